// Creature actions on carried items, run through the creature's own
// dispatcher: items from the data kit's item writer, bags from the store
// writer, the ground pile made by the game, hand-overs read from the
// router's local queue.

#include "tarvon/area/CGameContainer.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/rules/CStore.h"
#include "tests/tarvon/creature/CombatFixture.h"
#include "tools/datakit/StoreFileWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace item_actions_test {

// Runs a creature's item actions one step at a time and checks what moved, what stayed and which
// result code came back. The fixture writes the item files and one bag, then places a holder and a
// second creature in a small area. Step starts an action on a creature, and the tests then look at
// its slots, at the bag's stock and at the messages waiting in the router. Since items can be on
// their way in a queued message, an emptied slot and a queued item are checked as two separate
// facts. Drain clears the queue between steps so that one step's messages are not counted for the
// next.
constexpr uint16_t kTypeRing = 10;
constexpr uint16_t kTypeSword = 20;
constexpr uint16_t kTypeBag = 36;
constexpr uint32_t kMustKeep = 0x1;
// Set on a single carried item through SetItemFlags, while kMustKeep sits in the item file and so
// holds for each BLADE.
constexpr uint32_t kOwnUndroppable = 0x8;

class CGameSpriteItemActionsTest : public CombatTest {
protected:
    void MoreFiles() override
    {
        Item("SWORD", Weapon(kTypeSword, {Melee(1, 8, 0)}));
        Item("BLADE", Weapon(kTypeSword, {Melee(1, 6, 0)}, kMustKeep));
        // A ring whose wearer is stronger while its effect is on.
        datakit::ItemFileData ring = Weapon(kTypeRing, {});
        datakit::EffectRecord stronger;
        stronger.opcode = 44;
        stronger.param1 = 1;
        stronger.timing = 2;
        ring.equipEffects.push_back(stronger);
        Item("RING", ring);
        datakit::ItemFileData kept = Weapon(kTypeSword, {Melee(1, 8, 0)});
        // With no flags in its file the item may not be dropped: KEPT stays in its slot in each
        // test that drops or hands over items.
        kept.flags = 0;
        Item("KEPT", kept);
        datakit::ItemFileData gold = Weapon(0, {});
        // The stack limit decides how dropped gold is split: 120000 becomes 50000, 50000 and
        // 20000.
        gold.maxStack = 50000;
        Item("MISC07", gold);
        Item("GEM", Weapon(34, {}));
        Item("BAGA", Weapon(kTypeBag, {}));
        datakit::StoreFileData bag;
        bag.type = CStore::kTypeBag;
        // The closing 2 is the stock: the bag starts with two gems, which the bag test takes out
        // one by one.
        bag.items = {{"GEM", 0, {1, 0, 0}, 0, 2}};
        Override("BAGA.sto", datakit::StoreFile(bag));
    }
    void SetUp() override
    {
        CombatTest::SetUp();
        m_area = &Area({"..........", "..........", "..........", "..........", ".........."});
        m_holder = Fighter(StandInFile());
        m_other = Fighter(StandInFile());
        Place(*m_holder, *m_area, CPoint(40, 30));
        Place(*m_other, *m_area, CPoint(100, 30));
        // Messages left from placing the creatures must not show up in a test's first look at the
        // queue.
        Drain();
    }
    void TearDown() override
    {
        Drain();
        // Undoes Join, which sets both the portrait slot and the count, before the base class
        // tears down.
        Game().m_characterPortraits[0] = -1;
        Game().m_nCharacters = 0;
        CombatTest::TearDown();
    }
    // Always fills portrait 0, so a second call would replace the member, not add one.
    void Join(CGameSprite& member)
    {
        Game().m_characterPortraits[0] = member.m_id;
        Game().m_nCharacters = 1;
    }
    // Replaces the whole current action and sets its step count to zero, so each call starts
    // afresh and forgets any target an earlier step remembered. A test that wants to go on with
    // the same action calls ExecuteAction itself.
    static int16_t Step(CGameSprite& actor, int16_t id, const char* name = "", int32_t int1 = 0,
                        const CGameObject* target = nullptr)
    {
        CAIAction action;
        action.m_actionId = id;
        action.m_name1 = name;
        action.m_int1 = int1;
        action.m_point = CPoint(-1, -1);
        if (target != nullptr) {
            // The wildcard matches by no other trait, so the instance id alone picks the object.
            action.m_target = CAIObjectType::AnyObject;
            action.m_target.m_instance = target->m_id;
        }
        actor.m_curAction = action;
        actor.m_nActionStepCount = 0;
        return actor.ExecuteAction();
    }
    // What went into containers, as (name, first usage count), in order.
    std::vector<std::pair<std::string, int>> Piled()
    {
        std::vector<std::pair<std::string, int>> out;
        // The id is a field of eight bytes that has no closing zero when the name fills it, hence
        // the bounded length.
        for (CMessageContainerAddItem* message : Queued<CMessageContainerAddItem>())
            out.emplace_back(std::string(message->m_item.m_itemId, strnlen(message->m_item.m_itemId, 8)),
                             message->m_item.m_usageCount[0]);
        return out;
    }
    std::string NameIn(const CGameSprite& creature, int slot)
    {
        const CItem* item = creature.m_items[slot];
        return item ? std::string(item->GetResRef().GetResRefStr().GetString()) : "";
    }
    // The bag's contents are kept in the store named like the bag item, not in the item in the
    // slot.
    int GemsInBag() { return Game().CountItemsInStore(CResRef("BAGA"), "GEM", 0); }

    CGameArea* m_area = nullptr;
    CGameSprite* m_holder = nullptr;
    CGameSprite* m_other = nullptr;
};

TEST_F(CGameSpriteItemActionsTest, DropAllGoesToThePileWithGoldInStacks)
{
    struct Case {
        uint32_t gold;
        std::vector<std::pair<std::string, int>> piled;
    };
    // Gold leaves as MISC07 items with the amount as their first usage count. 250 fits in one
    // stack, and no gold makes no item at all.
    const Case cases[] = {
        {250, {{"MISC07", 250}}},
        {120000, {{"MISC07", 50000}, {"MISC07", 50000}, {"MISC07", 20000}}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        Equip(*m_holder, 20, "KEPT");
        m_holder->m_baseStats.m_gold = c.gold;
        EXPECT_EQ(Step(*m_holder, 119), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(Piled(), c.piled);
        EXPECT_EQ(m_holder->m_baseStats.m_gold, 0u);
        EXPECT_EQ(NameIn(*m_holder, 20), "KEPT");
        Drain();
    }
}

TEST_F(CGameSpriteItemActionsTest, DropAllKeepsWhatMayNotLeaveAndOnlyCarriedKeepsEquipment)
{
    Equip(*m_holder, 1, "RING");
    Equip(*m_holder, 21, "SWORD");
    Equip(*m_holder, 22, "SWORD");
    // Slot 21 holds a sword of the same file, so only this flag can explain why one goes and the
    // other stays.
    m_holder->m_items[22]->SetItemFlags(kOwnUndroppable);
    Equip(*m_holder, 23, "KEPT");
    Equip(*m_holder, 34, "SWORD");
    Equip(*m_holder, 35, "BLADE");
    m_holder->m_quickWeapons[0].m_nSlot = 35;
    // The buttons are filled first so that finding them empty later proves something. They are
    // cleared even where the item stays: button 0 stands for slot 35, whose blade is kept.
    for (CButtonData& button : m_holder->m_quickWeapons)
        button.m_resRef = CResRef("BLADE");
    for (CButtonData& button : m_holder->m_quickItems)
        button.m_resRef = CResRef("GEM");
    EXPECT_EQ(m_holder->DropAllItems(0, 1), CGameAIBase::STEP_FINISHED);
    // The pack's droppable sword and slot 34 go; ring and weapon stay.
    EXPECT_EQ(Piled(), (std::vector<std::pair<std::string, int>>{{"SWORD", 1}, {"SWORD", 1}}));
    for (int slot : {21, 34})
        EXPECT_EQ(m_holder->m_items[slot], nullptr) << slot;
    EXPECT_EQ(NameIn(*m_holder, 1), "RING");
    EXPECT_EQ(NameIn(*m_holder, 22), "SWORD");
    EXPECT_EQ(NameIn(*m_holder, 23), "KEPT");
    EXPECT_EQ(NameIn(*m_holder, 35), "BLADE");
    // Every quick weapon and quick item button is emptied.
    for (const CButtonData& button : m_holder->m_quickWeapons)
        EXPECT_TRUE(button.IsEmpty());
    for (const CButtonData& button : m_holder->m_quickItems)
        EXPECT_TRUE(button.IsEmpty());
    // Otherwise the two swords would still be queued and be listed along with the blade.
    Drain();
    // Only flagged: the must-keep blade goes, the ring does not.
    EXPECT_EQ(m_holder->DropAllItems(1, 0), CGameAIBase::STEP_FINISHED);
    // The sword in slot 22 and KEPT in slot 23 are still carried, but neither has kMustKeep, so
    // the blade goes alone.
    EXPECT_EQ(Piled(), (std::vector<std::pair<std::string, int>>{{"BLADE", 1}}));
    EXPECT_EQ(NameIn(*m_holder, 1), "RING");
}

TEST_F(CGameSpriteItemActionsTest, DropByNameAtTheFeetKeepsWhatMayNotBeDropped)
{
    Equip(*m_holder, 20, "SWORD");
    Equip(*m_holder, 21, "KEPT");
    EXPECT_EQ(Step(*m_holder, 9, "SWORD"), CGameAIBase::STEP_FINISHED);
    auto added = Queued<CMessageContainerAddItem>();
    ASSERT_EQ(added.size(), 1u);
    CGameObject* pile = nullptr;
    // The pile is already registered while its item still waits in the queue, so the message's
    // target id leads to it.
    Game().m_objectRegistry.GetShared(uint32_t(added[0]->m_targetId), &pile);
    ASSERT_NE(pile, nullptr);
    EXPECT_TRUE(static_cast<CGameContainer*>(pile)->m_box.PtInRect(m_holder->m_position));
    EXPECT_EQ(m_holder->m_items[20], nullptr);
    Drain();
    // Finished does not mean that something was dropped: an item that must stay also ends the
    // action normally, and only a name not carried fails.
    EXPECT_EQ(Step(*m_holder, 9, "KEPT"), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Piled().empty());
    EXPECT_EQ(NameIn(*m_holder, 21), "KEPT");
    EXPECT_EQ(Step(*m_holder, 9, "NOSUCH"), CGameAIBase::STEP_FAILED);
}

TEST_F(CGameSpriteItemActionsTest, AnItemOnlyInABagLeavesTheBagOnce)
{
    Equip(*m_holder, 18, "BAGA");
    // The drop takes the stock from 2 to 1, the gift from 1 to 0, and the third request finds
    // none.
    ASSERT_EQ(GemsInBag(), 2);
    EXPECT_EQ(Step(*m_holder, 9, "GEM"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Piled(), (std::vector<std::pair<std::string, int>>{{"GEM", 1}}));
    EXPECT_EQ(GemsInBag(), 1);
    Drain();
    EXPECT_EQ(Step(*m_holder, 15, "GEM", 0, m_other), CGameAIBase::STEP_FINISHED);
    auto given = Queued<CMessageAddItem>();
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0]->m_targetId, m_other->m_id);
    EXPECT_EQ(GemsInBag(), 0);
    EXPECT_EQ(NameIn(*m_holder, 18), "BAGA");
    // An empty bag gives nothing.
    EXPECT_EQ(Step(*m_holder, 15, "GEM", 0, m_other), CGameAIBase::STEP_FAILED);
}

TEST_F(CGameSpriteItemActionsTest, GivingToAMemberTellsThePlayer)
{
    // The non-member case has to come first, because Join lasts until the end of the test.
    for (bool member : {false, true}) {
        SCOPED_TRACE(member);
        if (member)
            Join(*m_other);
        Equip(*m_holder, 20, "SWORD");
        // Cleared so that a 3 afterwards can only come from this step.
        Game().m_nLastFeedbackKind = 0;
        EXPECT_EQ(Step(*m_holder, 15, "SWORD", 0, m_other), CGameAIBase::STEP_FINISHED);
        // The giver loses the sword at once, though the receiver's copy is still a queued message.
        EXPECT_EQ(m_holder->m_items[20], nullptr);
        EXPECT_EQ(Queued<CMessageAddItem>().size(), 1u);
        EXPECT_EQ(Game().m_nLastFeedbackKind, member ? 3 : 0);
        Drain();
    }
    EXPECT_EQ(Step(*m_holder, 15, "SWORD", 0, nullptr), CGameAIBase::STEP_FAILED);
}

TEST_F(CGameSpriteItemActionsTest, EquipByNameKeepsTheItemInItsSlot)
{
    // Parameter 0 puts the ring's effect on, 1 takes it off again; the
    // ring stays in its slot either way.
    Equip(*m_holder, 1, "RING");
    // Equip only puts the ring in its slot; its effect is not on yet. The second pass relies on
    // the first having put it on: the count goes from 0 to 1 and back to 0.
    ASSERT_EQ(m_holder->m_equipedEffectList.GetCount(), 0);
    for (int32_t remove : {0, 1}) {
        SCOPED_TRACE(remove);
        EXPECT_EQ(Step(*m_holder, 11, "RING", remove), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(NameIn(*m_holder, 1), "RING");
        EXPECT_EQ(m_holder->m_equipedEffectList.GetCount(), remove ? 0 : 1);
    }
    EXPECT_EQ(Step(*m_holder, 11, "NOSUCH"), CGameAIBase::STEP_FAILED);
}

TEST_F(CGameSpriteItemActionsTest, HandingToThePartyFallsBackToTheGround)
{
    Equip(*m_holder, 20, "SWORD");
    Equip(*m_holder, 21, "KEPT");
    m_holder->m_baseStats.m_gold = 40;
    // Nobody in the party: the droppable item lies beside the creature.
    EXPECT_EQ(Step(*m_holder, 224), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Piled(), (std::vector<std::pair<std::string, int>>{{"SWORD", 1}}));
    EXPECT_EQ(NameIn(*m_holder, 21), "KEPT");
    // Action 224 leaves the gold alone, unlike action 119, which drops it too.
    EXPECT_EQ(m_holder->m_baseStats.m_gold, 40u);
    Drain();
    // A member takes it into its pack.
    Join(*m_other);
    Equip(*m_holder, 20, "SWORD");
    EXPECT_EQ(Step(*m_holder, 224), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Piled().empty());
    // No message has to be processed here: the sword is in the member's slot as soon as the step
    // returns.
    EXPECT_EQ(NameIn(*m_other, 18), "SWORD");
}

TEST_F(CGameSpriteItemActionsTest, PickingUpKeepsWaitingOnceTheItemIsGone)
{
    // The box is centred 8 pixels from the holder at (40, 30), near enough to take the item
    // without walking.
    CGameContainer* chest = CGameContainer::CreatePile(m_area, CRect(44, 26, 52, 34));
    ASSERT_NE(chest, nullptr);
    chest->m_items.AddTail(new CItem(CResRef("SWORD")));
    m_area->SortDrawLists();
    EXPECT_EQ(Step(*m_holder, 257, "SWORD"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(NameIn(*m_holder, 33), "SWORD");
    EXPECT_EQ(chest->m_items.GetCount(), 0);
    // The remembered container no longer holds one: the action goes on.
    CAIAction again = m_holder->m_curAction;
    EXPECT_EQ(again.m_target.m_instance, chest->m_id);
    m_holder->m_curAction = again;
    // The remembered target makes the difference: with it an emptied container keeps the action
    // going, while a fresh search that finds nothing fails.
    EXPECT_EQ(m_holder->ExecuteAction(), CGameAIBase::STEP_INTERRUPTIBLE);
    // Nothing in range holds it: failed.
    EXPECT_EQ(Step(*m_holder, 257, "RING"), CGameAIBase::STEP_FAILED);
}

TEST_F(CGameSpriteItemActionsTest, PickingUpWalksToAContainerOutOfReach)
{
    // Six cells away: seen, but beyond the creature's reach.
    CGameContainer* chest = CGameContainer::CreatePile(m_area, CRect(136, 20, 152, 34));
    ASSERT_NE(chest, nullptr);
    chest->m_items.AddTail(new CItem(CResRef("SWORD")));
    m_area->SortDrawLists();
    EXPECT_EQ(Step(*m_holder, 257, "SWORD"), CGameAIBase::STEP_INTERRUPTIBLE);
    EXPECT_EQ(m_holder->m_curAction.m_target.m_instance, chest->m_id);
    EXPECT_EQ(m_holder->m_lastSearchDestination, chest->m_position);
    EXPECT_EQ(chest->m_items.GetCount(), 1);
    EXPECT_EQ(m_holder->m_items[33], nullptr);
    // Arrived beside it, the next step takes the item.
    m_holder->CancelPathSearch();
    // Stands in for the walk: one cell of 16 pixels to the left of the chest. The search begun by
    // the first step is cancelled before the move, and the action keeps the chest as its target.
    m_holder->m_position = chest->m_position - CPoint(16, 0);
    EXPECT_EQ(m_holder->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(NameIn(*m_holder, 33), "SWORD");
    EXPECT_EQ(chest->m_items.GetCount(), 0);
}

TEST_F(CGameSpriteItemActionsTest, EquippingFromThePackTakesOnlyTheSourceSlots)
{
    // A member's swords in a quick-item slot and in slot 34 are no
    // source; one in the pack is.
    Join(*m_holder);
    Equip(*m_holder, 16, "SWORD");
    Equip(*m_holder, 34, "SWORD");
    // Parameter 1 is the slot to fill. Finding no source is no failure: the action finishes and
    // slot 35 stays empty.
    EXPECT_EQ(Step(*m_holder, 258, "", 35), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_holder->m_items[35], nullptr);
    EXPECT_EQ(NameIn(*m_holder, 16), "SWORD");
    Equip(*m_holder, 25, "SWORD");
    EXPECT_EQ(Step(*m_holder, 258, "", 35), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(NameIn(*m_holder, 35), "SWORD");
    EXPECT_EQ(m_holder->m_items[25], nullptr);
    // Filling slot 35 also sets the first quick weapon button.
    EXPECT_EQ(m_holder->m_quickWeapons[0].m_resRef, CResRef("SWORD"));
    // Slots the creature does not have change nothing.
    Equip(*m_holder, 26, "SWORD");
    // The sword in slot 26 could be taken as a source, so its staying put shows that the slot
    // number itself was turned down, below zero as well as too high.
    for (int32_t slot : {-1, 39, 1000}) {
        EXPECT_EQ(Step(*m_holder, 258, "", slot), CGameAIBase::STEP_FINISHED) << slot;
        EXPECT_EQ(NameIn(*m_holder, 26), "SWORD") << slot;
    }
}

} // namespace item_actions_test
