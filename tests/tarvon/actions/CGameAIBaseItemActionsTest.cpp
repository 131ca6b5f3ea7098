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
#include "tarvon/rules/CStore.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/creature/CombatFixture.h"
#include "tools/datakit/StoreFileWriter.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace object_item_actions_test {

constexpr uint16_t kTypeSword = 20;
constexpr uint16_t kTypeBag = 36;
constexpr uint32_t kPassedThroughInventory = 0x2;

class CGameAIBaseItemActionsTest : public CombatTest {
protected:
    void MoreFiles() override
    {
        Item("SWORD", Weapon(kTypeSword, {Melee(1, 8, 0)}));
        datakit::ItemFileData gems = Weapon(34, {});
        gems.maxStack = 50;
        Item("GEM", gems);
        datakit::ItemFileData gold = Weapon(0, {});
        gold.maxStack = 50000;
        Item("MISC07", gold);
        Item("BAGA", Weapon(kTypeBag, {}));
        datakit::StoreFileData bag;
        bag.type = CStore::kTypeBag;
        bag.items = {{"SWORD", 0, {1, 0, 0}, 0, 2}};
        Override("BAGA.sto", datakit::StoreFile(bag));
        datakit::StoreFileData shop;
        shop.items = {{"GEM", 0, {1, 0, 0}, 0, 7}};
        Override("SHOP.sto", datakit::StoreFile(shop));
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
    EXPECT_EQ(Game().m_nLastFeedbackKind, 4);
    for (int slot : {31, 32, 33})
        EXPECT_TRUE(m_actor->m_items[slot]->GetItemFlags() & kPassedThroughInventory) << slot;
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
