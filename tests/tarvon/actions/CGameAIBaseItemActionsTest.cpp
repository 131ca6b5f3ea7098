// Scripted objects placing, creating and taking items and moving gold,
// through the shared dispatcher: items from the data kit's item writer,
// bags and stores from the store writer, creatures from creature files in
// a data-kit area, messages read from the router's local queue.

#include "tarvon/area/CGameContainer.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/ui/CButtonData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/creature/CombatFixture.h"
#include "tools/datakit/StoreFileWriter.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace object_item_actions_test {

constexpr uint16_t kTypeRing = 10;
constexpr uint16_t kTypeSword = 20;
constexpr uint16_t kTypeBag = 36;
constexpr uint32_t kPassedThroughInventory = 0x2;
constexpr uint32_t kItemLine3 = 0xF00078;
constexpr uint32_t kItemLine4 = 0xF00094;

class CGameAIBaseItemActionsTest : public CombatTest {
protected:
    void MoreFiles() override
    {
        // The two item feedback lines name the item they are about.
        WriteSelfNamingStrings(m_install, {kItemLine3, kItemLine4}, 64,
                               {{kItemLine3, "three <ITEM>"}, {kItemLine4, "four <ITEM>"}});
        Item("SWORD", Weapon(kTypeSword, {Melee(1, 8, 0)}));
        datakit::ItemFileData gems = Weapon(34, {});
        gems.maxStack = 50;
        gems.identifiedName = gems.unidentifiedName = 2;
        Item("GEM", gems);
        // Items with charges: one ability, and four (more abilities than
        // an item keeps counts for).
        datakit::ItemAbilityRecord zap = Melee(1, 4, 0);
        zap.charges = 5;
        Item("WAND", Weapon(kTypeSword, {zap}));
        std::vector<datakit::ItemAbilityRecord> four(4, zap);
        for (uint16_t n = 1; n < 4; ++n)
            four[n].charges = uint16_t(n == 3 ? 2 : 5 + n);
        Item("STAFF", Weapon(kTypeSword, four));
        Table("RECHARGE", datakit::TwoDAWriter("wand").Columns({"ITEM"}).Row("0", {"WAND"}).Row("1", {"STAFF"}));
        datakit::ItemFileData gold = Weapon(0, {});
        gold.maxStack = 50000;
        Item("MISC07", gold);
        Item("BAGA", Weapon(kTypeBag, {}));
        // A ring whose wearer is stronger while its effect is on.
        datakit::ItemFileData talisman = Weapon(kTypeRing, {});
        datakit::EffectRecord stronger;
        stronger.opcode = 44;
        stronger.param1 = 1;
        stronger.timing = 2;
        talisman.equipEffects.push_back(stronger);
        Item("TALISMAN", talisman);
        datakit::StoreFileData bag;
        bag.type = CStore::kTypeBag;
        bag.items = {{"SWORD", 0, {1, 0, 0}, 0, 2}};
        Override("BAGA.sto", datakit::StoreFile(bag));
        datakit::StoreFileData shop;
        shop.items = {{"GEM", 0, {1, 0, 0}, 0, 7}};
        Override("SHOP.sto", datakit::StoreFile(shop));
        for (const char* empty : {"EMPTY0", "EMPTY1", "EMPTY2"})
            Override(std::string(empty) + ".sto", datakit::StoreFile(datakit::StoreFileData{}));
        Table("TAKE", datakit::TwoDAWriter("sword").Columns({"ITEM"}).Row("0", {"GEM"}).Row("1", {"SWORD"}));
    }
    void SetUp() override
    {
        CombatTest::SetUp();
        m_area = &Area({"..........", "..........", "..........", "..........", ".........."});
        m_actor = Fighter(StandInFile());
        m_member = Fighter(StandInFile());
        Place(*m_actor, *m_area, CPoint(40, 30));
        Place(*m_member, *m_area, CPoint(60, 30));
        Game().m_characterPortraits[0] = Game().m_characters[0] = m_member->m_id;
        Game().m_nCharacters = 1;
        m_chest = CGameContainer::CreatePile(m_area, CRect(100, 20, 110, 30));
        ASSERT_NE(m_chest, nullptr);
        m_area->SortDrawLists();
        Drain();
    }
    void TearDown() override
    {
        Drain();
        Game().m_characterPortraits[0] = Game().m_characters[0] = -1;
        Game().m_nCharacters = 0;
        CombatTest::TearDown();
    }
    static CAIAction Act(int16_t id, const char* name1 = "", int32_t int1 = 0, int32_t int2 = 0,
                         const char* name2 = "", const CGameObject* target = nullptr)
    {
        CAIAction action;
        action.m_actionId = id;
        action.m_name1 = name1;
        action.m_name2 = name2;
        action.m_int1 = int1;
        action.m_int2 = int2;
        if (target != nullptr) {
            action.m_target = CAIObjectType::AnyObject;
            action.m_target.m_instance = target->m_id;
        }
        return action;
    }
    // An action aimed at an object that no longer exists.
    static CAIAction Unaimed(CAIAction action)
    {
        action.m_target = CAIObjectType::AnyObject;
        action.m_target.m_instance = 0x7FFF0000;
        return action;
    }
    static int16_t Step(CGameAIBase& actor, const CAIAction& action)
    {
        actor.m_curAction = action;
        actor.m_nActionStepCount = 0;
        return actor.ExecuteAction();
    }
    std::vector<std::pair<std::string, int>> Piled()
    {
        std::vector<std::pair<std::string, int>> out;
        for (CMessageContainerAddItem* message : Queued<CMessageContainerAddItem>())
            out.emplace_back(std::string(message->m_item.m_itemId, strnlen(message->m_item.m_itemId, 8)),
                             message->m_item.m_usageCount[0]);
        return out;
    }
    std::vector<int> Filled(const CGameSprite& creature)
    {
        std::vector<int> slots;
        for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot)
            if (slot != CGameSprite::kSlotFist && creature.m_items[slot] != nullptr)
                slots.push_back(slot);
        return slots;
    }
    std::vector<int32_t> GoldPosted()
    {
        std::vector<int32_t> amounts;
        for (CMessagePartyGold* message : Queued<CMessagePartyGold>())
            amounts.push_back(message->m_amount);
        return amounts;
    }
    void Global(const char* name, int32_t value)
    {
        CVariable record{};
        record.SetName(name);
        record.m_intValue = value;
        Game().m_variables.Add(record);
    }
    int32_t GlobalValue(const char* name)
    {
        const CVariable* variable = Game().m_variables.Find(name);
        return variable ? variable->m_intValue : -999999;
    }
    void FillPack(CGameSprite& creature)
    {
        for (int slot = 15; slot <= 34; ++slot)
            Equip(creature, slot, "GEM");
    }

    CGameArea* m_area = nullptr;
    CGameSprite* m_actor = nullptr;
    CGameSprite* m_member = nullptr;
    CGameContainer* m_chest = nullptr;
};

TEST_F(CGameAIBaseItemActionsTest, PlacementByKindOfObject)
{
    // Outside the party: from the top of the pack down, copies first, the
    // copies with feedback; every placed item carries bit 0x2.
    auto* sword = new CItem(CResRef("SWORD"));
    EXPECT_EQ(m_actor->AddItemToInventory(sword, 1, 1, 3, 0), 1);
    EXPECT_EQ(Filled(*m_actor), (std::vector<int>{31, 32, 33}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"four #1", "four #1"}));
    for (int slot : {31, 32, 33})
        EXPECT_TRUE(m_actor->m_items[slot]->GetItemFlags() & kPassedThroughInventory) << slot;
    // The outsider's search ends at slot 15; with that taken too, the
    // item lies on the ground.
    for (int slot = 16; slot <= 30; ++slot)
        Equip(*m_actor, slot, "GEM");
    EXPECT_EQ(m_actor->AddItemToInventory(new CItem(CResRef("SWORD")), 0, 1, 1, 0), 1);
    EXPECT_NE(m_actor->m_items[15], nullptr);
    EXPECT_EQ(m_actor->AddItemToInventory(new CItem(CResRef("SWORD")), 0, 1, 1, 0), 0);
    EXPECT_EQ(m_actor->m_items[14], nullptr);
    EXPECT_EQ(Piled(), (std::vector<std::pair<std::string, int>>{{"SWORD", 1}}));
    Drain();
    // A member: the pack from its bottom up, through the registry.
    EXPECT_EQ(m_member->AddItemToInventory(new CItem(CResRef("SWORD")), 0, 1, 1, 0), 1);
    EXPECT_EQ(Filled(*m_member), std::vector<int>{18});
    // A container takes it by message.
    EXPECT_EQ(m_chest->AddItemToInventory(new CItem(CResRef("SWORD")), 0, 1, 1, 0), 1);
    EXPECT_EQ(Piled(), (std::vector<std::pair<std::string, int>>{{"SWORD", 1}}));
    Drain();
    // Another kind of object: deleted with drop set, left to the caller
    // without it.
    CGameAIBase plain;
    EXPECT_EQ(plain.AddItemToInventory(new CItem(CResRef("SWORD")), 1, 1, 1, 0), 0);
    CItem kept(CResRef("SWORD"));
    EXPECT_EQ(plain.AddItemToInventory(&kept, 1, 0, 1, 0), 0);
    // A full pack: dropped with drop set, else handed back.
    FillPack(*m_member);
    EXPECT_EQ(m_member->AddItemToInventory(new CItem(CResRef("SWORD")), 0, 1, 1, 0), 0);
    EXPECT_EQ(Piled(), (std::vector<std::pair<std::string, int>>{{"SWORD", 1}}));
    EXPECT_EQ(m_member->AddItemToInventory(&kept, 0, 0, 1, 0), 0);
}

// A creature the registry cannot give out for change is treated as one
// without room: never reported as holding the item.
TEST_F(CGameAIBaseItemActionsTest, AnObjectThatCannotBeHadTakesNothing)
{
    CGameSprite stray;
    LogCapture log;
    EXPECT_EQ(stray.AddItemToInventory(new CItem(CResRef("SWORD")), 0, 1, 1, 0), 0);
    EXPECT_TRUE(Filled(stray).empty());
    EXPECT_EQ(log.Count("Item SWORD has no place: the object is in no area"), 1u);
    CItem kept(CResRef("SWORD"));
    EXPECT_EQ(stray.AddItemToInventory(&kept, 0, 0, 1, 0), 0);
    EXPECT_TRUE(Filled(stray).empty());
}

TEST_F(CGameAIBaseItemActionsTest, AFamiliarHandsTheItemToTheLeader)
{
    ASSERT_EQ(Game().AddFamiliar(m_actor->m_id), 1);
    EXPECT_EQ(m_actor->AddItemToInventory(new CItem(CResRef("SWORD")), 0, 1, 1, 0), 1);
    EXPECT_TRUE(Filled(*m_actor).empty());
    auto added = Queued<CMessageAddItem>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->m_targetId, m_member->m_id);
    EXPECT_EQ(added[0]->m_callerId, m_actor->m_id);
    Game().RemoveFamiliar(m_actor->m_id);
}

TEST_F(CGameAIBaseItemActionsTest, CreatingItems)
{
    // A quantity above a stack's limit takes two steps.
    m_actor->m_curAction = Act(82, "GEM", 70000);
    m_actor->m_nActionStepCount = 0;
    EXPECT_EQ(m_actor->ExecuteAction(), CGameAIBase::STEP_BUSY);
    ASSERT_NE(m_actor->m_items[34], nullptr);
    EXPECT_EQ(m_actor->m_items[34]->GetUsageCount(0), 65535);
    EXPECT_EQ(m_actor->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    ASSERT_NE(m_actor->m_items[33], nullptr);
    EXPECT_EQ(m_actor->m_items[33]->GetUsageCount(0), 4465);
    // The quantity from a variable, then as the plain action.
    Global("GEMS", 12);
    EXPECT_EQ(Step(*m_actor, Act(256, "GLOBALGEMS", 0, 0, "GEM")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_actor->m_items[32]->GetUsageCount(0), 12);
    EXPECT_EQ(m_actor->m_curAction.m_actionId, 82);
    // No such item; a member with a full pack drops it and fails.
    EXPECT_EQ(Step(*m_actor, Act(82, "NOSUCH", 1)), CGameAIBase::STEP_FAILED);
    FillPack(*m_member);
    EXPECT_EQ(Step(*m_member, Act(82, "SWORD", 1)), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(Piled(), (std::vector<std::pair<std::string, int>>{{"SWORD", 1}}));
}

TEST_F(CGameAIBaseItemActionsTest, GivingAndReplacingATargetsItem)
{
    EXPECT_EQ(Step(*m_actor, Act(140, "SWORD", 1, 0, "", m_member)), CGameAIBase::STEP_FINISHED);
    auto added = Queued<CMessageAddItem>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->m_targetId, m_member->m_id);
    EXPECT_EQ(Game().m_nLastFeedbackKind, 3);
    Drain();
    EXPECT_EQ(Step(*m_actor, Act(278, "SWORD", 1, 0, "GEM", m_member)), CGameAIBase::STEP_FINISHED);
    auto replaced = Queued<CMessageReplaceItem>();
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]->m_oldName, CResRef("GEM"));
    EXPECT_EQ(Step(*m_actor, Act(278, "NOSUCH", 1, 0, "GEM", m_member)), CGameAIBase::STEP_FAILED);
}

// Giving and replacing tell the player only about a party member: 140 with
// the item's line of kind 3, 278 with kind 4 for the new item and kind 3
// for the one it replaces.
TEST_F(CGameAIBaseItemActionsTest, GivingAndReplacingTellThePlayerAboutMembersOnly)
{
    struct Case {
        int16_t id;
        bool member;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {140, true, {"three #1"}},
        {140, false, {}},
        {278, true, {"four #1", "three #2"}},
        {278, false, {}},
    };
    CGameSprite* outsider = Fighter(StandInFile());
    Place(*outsider, *m_area, CPoint(80, 40));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.member ? " member" : " outsider"));
        Drain();
        CGameSprite* target = c.member ? m_member : outsider;
        EXPECT_EQ(Step(*m_actor, Act(c.id, "SWORD", 1, 0, "GEM", target)), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(Texts(), c.lines);
        EXPECT_EQ(Queued<CMessageAddItem>().size(), c.id == 140 ? 1u : 0u);
        EXPECT_EQ(Queued<CMessageReplaceItem>().size(), c.id == 278 ? 1u : 0u);
    }
}

// 140 names its receiver itself; a party slot that holds nobody falls back
// to the first character slot (join order, which in a session need not be
// the first portrait), and with that empty too nobody is found.
TEST_F(CGameAIBaseItemActionsTest, GivingToAnEmptyPartySlotReachesTheFirstCharacterSlot)
{
    CGameSprite* first = Fighter(StandInFile());
    Place(*first, *m_area, CPoint(80, 40));
    struct Case {
        uint8_t special;
        bool firstSlotHeld;
        int16_t result;
    };
    const Case cases[] = {
        {21, true, CGameAIBase::STEP_FINISHED},
        {22, true, CGameAIBase::STEP_FINISHED},
        {26, true, CGameAIBase::STEP_FINISHED},
        {22, false, CGameAIBase::STEP_FAILED},
    };
    ASSERT_EQ(Game().m_characters[1], -1);
    EXPECT_EQ(Step(*m_actor, Unaimed(Act(140, "SWORD", 1))), CGameAIBase::STEP_FAILED);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.special) << (c.firstSlotHeld ? " held" : " empty"));
        Drain();
        Game().m_characters[0] = c.firstSlotHeld ? first->m_id : -1;
        CAIAction action = Act(140, "SWORD", 1);
        action.m_target = CAIObjectType::AnyObject;
        action.m_target.m_specialCase[0] = c.special;
        EXPECT_EQ(Step(*m_actor, action), c.result);
        auto added = Queued<CMessageAddItem>();
        ASSERT_EQ(added.size(), c.result == CGameAIBase::STEP_FINISHED ? 1u : 0u);
        if (!added.empty()) {
            EXPECT_EQ(added[0]->m_targetId, first->m_id);
        }
    }
}

TEST_F(CGameAIBaseItemActionsTest, TakingFromTheParty)
{
    // One copy from a bag when the slots hold none.
    Equip(*m_member, 18, "BAGA");
    EXPECT_EQ(Step(*m_actor, Act(116, "SWORD")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Game().CountItemsInStore(CResRef("BAGA"), "SWORD", 0), 1);
    EXPECT_EQ(Filled(*m_actor), std::vector<int>{33});
    Drain();
    // Every copy in one step: three removals queued, three items given.
    for (int slot : {20, 21, 22})
        Equip(*m_member, slot, "GEM");
    EXPECT_EQ(Step(*m_actor, Act(188, "GEM")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Queued<CMessageRemoveItem>().size(), 3u);
    EXPECT_EQ(Filled(*m_actor), (std::vector<int>{30, 31, 32, 33}));
    Drain();
    // Five of a stack of eight: five kept, three sent back.
    delete m_member->m_items[20];
    m_member->m_items[20] = new CItem(CResRef("GEM"), 8, 0, 0, 0, 0);
    EXPECT_EQ(Step(*m_actor, Act(204, "GEM", 5)), CGameAIBase::STEP_FINISHED);
    ASSERT_NE(m_actor->m_items[29], nullptr);
    EXPECT_EQ(m_actor->m_items[29]->GetUsageCount(0), 5);
    auto back = Queued<CMessageAddItem>();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->m_targetId, m_member->m_id);
    EXPECT_EQ(back[0]->m_item.m_usageCount[0], 3);
    Drain();
    // Beyond ten cells the nearby take finds nobody.
    m_member->m_position = CPoint(40 + 16 * 11, 30);
    EXPECT_EQ(Step(*m_actor, Act(193, "GEM")), CGameAIBase::STEP_FAILED);
    // A member id that no longer resolves retries.
    Game().m_characterPortraits[0] = 0x7FFF0000;
    EXPECT_EQ(Step(*m_actor, Act(116, "GEM")), CGameAIBase::STEP_BUSY);
}

TEST_F(CGameAIBaseItemActionsTest, TakingByTableStopsAfterTheRowsAskedFor)
{
    Equip(*m_member, 20, "GEM");
    Equip(*m_member, 21, "SWORD");
    EXPECT_EQ(Step(*m_actor, Act(226, "TAKE", 1)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Queued<CMessageRemoveItem>().size(), 1u);
    EXPECT_EQ(Filled(*m_actor), std::vector<int>{33});
    EXPECT_EQ(m_actor->m_items[33]->GetResRef(), CResRef("GEM"));
    Drain();
    // Nobody holds anything the table names: the table's default item.
    delete m_member->m_items[20];
    delete m_member->m_items[21];
    m_member->m_items[20] = m_member->m_items[21] = nullptr;
    EXPECT_EQ(Step(*m_actor, Act(226, "TAKE", 1)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageRemoveItem>().empty());
    ASSERT_NE(m_actor->m_items[32], nullptr);
    EXPECT_EQ(m_actor->m_items[32]->GetResRef(), CResRef("SWORD"));
}

// 220 takes every item the table names, each recharged to its full
// charges: an item of more abilities than it keeps counts for included.
TEST_F(CGameAIBaseItemActionsTest, TakingByTableRechargesWhatItTakes)
{
    Equip(*m_member, 20, "WAND");
    m_member->m_items[20]->SetUsageCount(0, 1);
    Equip(*m_member, 21, "STAFF");
    for (int ability = 0; ability < 3; ++ability)
        m_member->m_items[21]->SetUsageCount(ability, 1);
    EXPECT_EQ(Step(*m_actor, Act(220, "RECHARGE")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Queued<CMessageRemoveItem>().size(), 2u);
    ASSERT_EQ(Filled(*m_actor), (std::vector<int>{32, 33}));
    CItem& wand = *m_actor->m_items[33];
    EXPECT_EQ(wand.GetResRef(), CResRef("WAND"));
    EXPECT_EQ(wand.GetUsageCount(0), 5);
    CItem& staff = *m_actor->m_items[32];
    EXPECT_EQ(staff.GetResRef(), CResRef("STAFF"));
    EXPECT_EQ(staff.GetUsageCount(0), 5);
    EXPECT_EQ(staff.GetUsageCount(1), 6);
    EXPECT_EQ(staff.GetUsageCount(2), 7);
    // Taken silently.
    EXPECT_TRUE(Texts().empty());
}

TEST_F(CGameAIBaseItemActionsTest, GoldBetweenPurseCreaturesAndContainers)
{
    Game().m_nPartyGold = 30;
    // The party pays what it has; a negative amount asks for everything.
    for (int32_t asked : {100, -1}) {
        m_actor->m_baseStats.m_gold = 0;
        m_actor->m_derivedStats.m_gold = 0;
        EXPECT_EQ(Step(*m_actor, Act(117, "", asked)), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(GoldPosted(), std::vector<int32_t>{-30});
        EXPECT_EQ(m_actor->m_baseStats.m_gold, 30u);
        EXPECT_EQ(m_actor->m_derivedStats.m_gold, 30);
        Drain();
    }
    // A creature pays at most what it has; 171 costs nobody.
    m_actor->m_baseStats.m_gold = 20;
    m_actor->m_derivedStats.m_gold = 20;
    EXPECT_EQ(Step(*m_actor, Act(118, "", 50)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Step(*m_actor, Act(171, "", 50)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(GoldPosted(), (std::vector<int32_t>{20, 50}));
    EXPECT_EQ(m_actor->m_baseStats.m_gold, 0u);
    Drain();
    // Into a container in stacks, into a member's purse, not into nothing.
    Global("PAY", 120000);
    EXPECT_EQ(Step(*m_actor, Act(381, "pay", 0, 0, "global", m_chest)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Piled(), (std::vector<std::pair<std::string, int>>{{"MISC07", 50000}, {"MISC07", 50000},
                                                                   {"MISC07", 20000}}));
    EXPECT_EQ(Step(*m_actor, Act(381, "PAY", 0, 0, "GLOBAL", m_member)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(GoldPosted(), std::vector<int32_t>{120000});
    EXPECT_EQ(Step(*m_actor, Unaimed(Act(381, "PAY", 0, 0, "GLOBAL"))), CGameAIBase::STEP_FAILED);
    Drain();
    // A negative amount lowers an outsider's gold no further than nothing.
    Global("DEBT", -500);
    m_actor->m_baseStats.m_gold = 70;
    EXPECT_EQ(Step(*m_member, Act(381, "DEBT", 0, 0, "GLOBAL", m_actor)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_actor->m_baseStats.m_gold, 0u);
    // From a container every gold item goes, its other items stay.
    Drain();
    m_chest->m_items.AddTail(new CItem(CResRef("MISC07"), 300, 0, 0, 0, 0));
    m_chest->m_items.AddTail(new CItem(CResRef("SWORD")));
    m_chest->m_items.AddTail(new CItem(CResRef("MISC07"), 45, 0, 0, 0, 0));
    EXPECT_EQ(Step(*m_actor, Act(380, "FOUND", 0, 0, "GLOBAL", m_chest)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(GlobalValue("FOUND"), 345);
    ASSERT_EQ(m_chest->m_items.GetCount(), 1);
    EXPECT_EQ(m_chest->GetItem(0)->GetResRef(), CResRef("SWORD"));
    // An outsider's own gold, all of it.
    m_actor->m_baseStats.m_gold = 90;
    EXPECT_EQ(Step(*m_member, Act(380, "FOUND", 0, 0, "GLOBAL", m_actor)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(GlobalValue("FOUND"), 90);
    EXPECT_EQ(m_actor->m_baseStats.m_gold, 0u);
    EXPECT_TRUE(GoldPosted().empty());
    Drain();
    // Everything a member's party holds goes into the variable.
    Game().m_nPartyGold = 75;
    EXPECT_EQ(Step(*m_actor, Act(380, "TAKEN", 0, 0, "GLOBAL", m_member)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(GlobalValue("TAKEN"), 75);
    EXPECT_EQ(Game().GetPartyGold(), 0u);
    EXPECT_EQ(Queued<CMessageSetVariable>().size(), 1u);
}

TEST_F(CGameAIBaseItemActionsTest, SlotsAndDestroying)
{
    // Without a name the slot's item moves to the first empty pack slot.
    Equip(*m_member, 35, "SWORD");
    EXPECT_EQ(Step(*m_actor, Act(385, "", 35, 1, "", m_member)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Filled(*m_member), std::vector<int>{18});
    EXPECT_EQ(m_member->m_quickWeapons[0].m_resRef, CResRef());
    // By name into a weapon slot: selected, its quick button rebuilt.
    EXPECT_EQ(Step(*m_actor, Act(385, "SWORD", 36, 1, "", m_member)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Filled(*m_member), std::vector<int>{36});
    EXPECT_EQ(m_member->m_nSelectedWeaponSlot, 36);
    EXPECT_EQ(m_member->m_quickWeapons[1].m_resRef, CResRef("SWORD"));
    for (int32_t slot : {40, -1})
        EXPECT_EQ(Step(*m_actor, Act(385, "SWORD", slot, 1, "", m_member)), CGameAIBase::STEP_FAILED) << slot;
    // Destroying: from a slot, then from a bag, then nothing left.
    EXPECT_EQ(Step(*m_member, Act(169, "SWORD")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_member->m_items[36], nullptr);
    Equip(*m_member, 20, "BAGA");
    EXPECT_EQ(Step(*m_member, Act(169, "SWORD")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Game().CountItemsInStore(CResRef("BAGA"), "SWORD", 0), 1);
    EXPECT_EQ(Step(*m_member, Act(169, "GEM")), CGameAIBase::STEP_FAILED);
}

TEST_F(CGameAIBaseItemActionsTest, SettingASlotAndTheButtonsOfItsDestination)
{
    auto holds = [this](int slot) {
        const CItem* item = m_member->m_items[slot];
        return item ? std::string(item->GetResRef().GetResRefStr().GetString()) : std::string();
    };
    // Parameter 2 of 0 only takes the worn item's effect off: nothing moves.
    Equip(*m_member, 1, "TALISMAN");
    m_member->EquipSlot(1, 0);
    ASSERT_EQ(m_member->m_equipedEffectList.GetCount(), 1);
    Equip(*m_member, 20, "GEM");
    EXPECT_EQ(Step(*m_actor, Act(385, "GEM", 1, 0, "", m_member)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(holds(1), "TALISMAN");
    EXPECT_EQ(holds(20), "GEM");
    EXPECT_EQ(m_member->m_equipedEffectList.GetCount(), 0);
    // With 1 the named item changes place with the destination's and both
    // are equipped again: the ring's effect is back once it is worn.
    EXPECT_EQ(Step(*m_actor, Act(385, "GEM", 1, 1, "", m_member)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(holds(1), "GEM");
    EXPECT_EQ(holds(20), "TALISMAN");
    EXPECT_EQ(Step(*m_actor, Act(385, "TALISMAN", 1, 1, "", m_member)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(holds(1), "TALISMAN");
    EXPECT_EQ(holds(20), "GEM");
    EXPECT_EQ(m_member->m_equipedEffectList.GetCount(), 1);

    // Into the pack no quick record changes; into a weapon slot the weapon
    // is selected and only its own quick button is rebuilt.
    const CResRef mark("MARK");
    for (CButtonData& button : m_member->m_quickWeapons)
        button.m_resRef = mark;
    for (CButtonData& button : m_member->m_quickItems)
        button.m_resRef = mark;
    Equip(*m_member, 36, "SWORD");
    EXPECT_EQ(Step(*m_actor, Act(385, "SWORD", 18, 1, "", m_member)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(holds(18), "SWORD");
    EXPECT_EQ(holds(36), "");
    for (const CButtonData& button : m_member->m_quickWeapons)
        EXPECT_EQ(button.m_resRef, mark);
    for (const CButtonData& button : m_member->m_quickItems)
        EXPECT_EQ(button.m_resRef, mark);
    EXPECT_EQ(Step(*m_actor, Act(385, "SWORD", 35, 1, "", m_member)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(holds(35), "SWORD");
    EXPECT_EQ(m_member->m_nSelectedWeaponSlot, 35);
    EXPECT_EQ(m_member->m_quickWeapons[0].m_resRef, CResRef("SWORD"));
    EXPECT_EQ(m_member->m_quickWeapons[0].m_nSlot, 35);
    for (int n = 1; n < 4; ++n)
        EXPECT_EQ(m_member->m_quickWeapons[n].m_resRef, mark) << n;
    for (const CButtonData& button : m_member->m_quickItems)
        EXPECT_EQ(button.m_resRef, mark);
}

TEST_F(CGameAIBaseItemActionsTest, AddingToAStoresStock)
{
    struct Case {
        const char* item;
        int32_t count;
        uint32_t stock;
        bool unlimited;
    };
    // A stack of 50 gems counts 50 to a unit; a sword one.
    const Case cases[] = {
        {"SWORD", 3, 3, false},
        {"SWORD", 0, 3, true},
        {"GEM", 100, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " " << c.count);
        const std::string shop = "EMPTY" + std::to_string(&c - cases);
        EXPECT_EQ(Step(*m_actor, Act(363, shop.c_str(), c.count, 0, c.item)), CGameAIBase::STEP_FINISHED);
        CStore store;
        store.Load(CResRef(shop.c_str()));
        ASSERT_EQ(store.GetEntryCount(), 1);
        const CStoreFileItem* entry = store.GetItemEntry(0);
        EXPECT_EQ(std::string(entry->m_item.m_itemId, strnlen(entry->m_item.m_itemId, 8)), c.item);
        EXPECT_EQ(entry->m_nFlags & CStore::kInfinite, c.unlimited ? CStore::kInfinite : 0u);
        if (!c.unlimited) {
            EXPECT_EQ(entry->m_nInStock, c.stock);
        }
    }
}

// 234 in view stands the creature on the first edge point, in steps of 10
// along the edges, from which the object can be reached in a straight
// line; 291 always on the object itself.
TEST_F(CGameAIBaseItemActionsTest, MovingBesideAnObjectInView)
{
    // A wall down the first column: the lines from the top edge's points
    // 0, 10 and 20 still cross the wall or the cell beside it, which the
    // creature's size does not fit; the line from 30 is clear.
    CGameArea& walled = Area({"#.........", "#.........", "#.........", "#.........", "#........."});
    CGameContainer* chest = CGameContainer::CreatePile(&walled, CRect(100, 20, 110, 30));
    ASSERT_NE(chest, nullptr);
    walled.SortDrawLists();
    walled.m_view.m_viewRect = CRect(0, 0, 160, 60);
    walled.m_view.m_viewPosition = CPoint(0, 0);
    struct Case {
        int16_t id;
        CPoint point;
    };
    const Case cases[] = {{234, CPoint(30, 0)}, {291, chest->m_position}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Drain();
        CAIAction beside = Act(c.id, "", 0, 0, "", m_member);
        beside.m_target2 = CAIObjectType::AnyObject;
        beside.m_target2.m_instance = chest->m_id;
        EXPECT_EQ(Step(*m_actor, beside), CGameAIBase::STEP_FINISHED);
        auto moves = Queued<CMessageMoveGlobal>();
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0]->m_point, c.point);
        EXPECT_EQ(std::string(moves[0]->m_area.GetString()), walled.m_resourceName.GetResRefStr().GetString());
        EXPECT_EQ(moves[0]->m_targetId, m_member->m_id);
    }
}

TEST_F(CGameAIBaseItemActionsTest, StoresTransformationAndMoving)
{
    EXPECT_EQ(Step(*m_actor, Act(362, "SHOP", 0, 0, "GEM")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Game().CountItemsInStore(CResRef("SHOP"), "GEM", 0), 0);
    EXPECT_EQ(Step(*m_actor, Act(363, "SHOP", -1, 0, "GEM")), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(Step(*m_actor, Act(363, "NOSHOP", 1, 0, "GEM")), CGameAIBase::STEP_FAILED);
    // Turning an item into another is asked of its holder's machine only
    // when both exist.
    EXPECT_EQ(Step(*m_actor, Act(356, "GEM", 0, 0, "NOSUCH")), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(Queued<CMessageTransformItem>().empty());
    EXPECT_EQ(Step(*m_actor, Act(356, "GEM", 0, 0, "SWORD")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Queued<CMessageTransformItem>().size(), 1u);
    // The area's name travels upper-cased.
    EXPECT_EQ(Step(*m_actor, Act(197, "ar0700", 0, 0, "", m_member)), CGameAIBase::STEP_FINISHED);
    auto moves = Queued<CMessageMoveGlobal>();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(std::string(moves[0]->m_area.GetString()), "AR0700");
    EXPECT_EQ(moves[0]->m_targetId, m_member->m_id);
    EXPECT_EQ(Step(*m_actor, Unaimed(Act(197, "ar0700"))), CGameAIBase::STEP_FAILED);
    Drain();
    // Beside an object off screen: exactly on it.
    CAIAction beside = Act(234, "", 0, 0, "", m_member);
    beside.m_target2 = CAIObjectType::AnyObject;
    beside.m_target2.m_instance = m_chest->m_id;
    m_area->m_view.m_viewRect = CRect(0, 0, 20, 20);
    m_area->m_view.m_viewPosition = CPoint(300, 300);
    EXPECT_EQ(Step(*m_actor, beside), CGameAIBase::STEP_FINISHED);
    moves = Queued<CMessageMoveGlobal>();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->m_point, m_chest->m_position);
}

} // namespace object_item_actions_test
