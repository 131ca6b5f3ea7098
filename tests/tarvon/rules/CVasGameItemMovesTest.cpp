// Moving items between the hand and character slots, backpack slots,
// containers and the ground: refusals, stacks, equipment and the messages
// the moves post.

#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/rules/CStore.h"
#include "tests/tarvon/rules/ItemMoveFixture.h"
#include "tools/datakit/StoreFileWriter.h"
#include "tests/support/RecordingScreen.h"
#include "tests/support/SessionByHand.h"

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;

// Cases that need more items than the base fixture writes. The tests act on m_hero, who is party
// member 0, and pass the held item by address. A completed swap changes that pointer, while a
// refused one leaves it and stores the reason's text number in m_ref.
class CVasGameItemMovesTest : public ItemMoveTest {
protected:
    void WriteMore() override
    {
        // Kind 7 is what slot 6 accepts, so a refusal of DEMAND there comes from its minimums and
        // not from the slot. The creature needs level 9 and 18 in five abilities; charisma has its
        // own item below, because it follows another rule.
        datakit::ItemFileData demanding = Kind(7);
        demanding.minLevel = 9;
        demanding.minSTR = 18;
        demanding.minINT = 18;
        demanding.minDEX = 18;
        demanding.minWIS = 18;
        demanding.minCON = 18;
        Item("DEMAND", demanding);
        datakit::ItemFileData charming = Kind(7);
        charming.minCHR = 18;
        Item("CHARM", charming);
        // The same kind as SWORD with one more flag. In slot 34 it makes the moves refuse weapons,
        // ammunition and shields elsewhere.
        Item("CREATED", Kind(20, kMovable | 0x2000));
        datakit::ItemFileData hidden = Kind(9);
        // typeHigh is the upper byte of the ability's first word, so 0x01 here is 0x01 << 8 =
        // 0x100 in the whole word.
        hidden.abilities[0].typeHigh = 0x01;
        Item("HIDDEN", hidden);
        Item("QUIVER", Kind(36));
        datakit::StoreFileData quiver;
        quiver.type = CStore::kTypeBag;
        // The bag buys a single type, which lets ARROW in and turns SWORD, of type 20, away.
        quiver.boughtTypes = {5};
        Override("QUIVER.sto", datakit::StoreFile(quiver));
    }
    // A new item for the hand, owned by the test until a move takes it.
    static CItem* New(const char* name, uint16_t count = 1, uint32_t flags = 1)
    {
        // Flag 1 means identified, so passing 0 makes an unidentified item. The count goes into
        // usage count 0, which is where stacks keep their size.
        return new CItem(CResRef(name), count, 0, 0, 0, flags);
    }
    // Deletes the items straight from the slots, without a move. Each pointer is cleared as well,
    // so that no later check or move reads a deleted item.
    void Empty(CGameSprite* creature)
    {
        for (CItem*& slot : creature->m_items) {
            delete slot;
            slot = nullptr;
        }
    }
    // Slots 18 to 33 are the backpack. HELM does not stack, so a pack filled this way has no room
    // for a held item, not even by merging.
    void FillPack(CGameSprite* creature)
    {
        for (int slot = 18; slot <= 33; ++slot)
            Put(creature, slot, "HELM");
    }
    // Kept between calls, so after a refusal it holds that reason until another call writes to it.
    // A move that succeeds may set it too, as the cursed ring shows, so the return value decides
    // and not this number.
    uint32_t m_ref = 0;
};

// One helm stays in the hand through every refusal. The checks at the end would therefore notice
// if an earlier call had taken it or put it in the slot.
TEST_F(CVasGameItemMovesTest, RefusalsLeaveHandAndSlotAlone)
{
    CItem* helm = New("HELM");
    CItem* hand = helm;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 39, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF00028u);
    // The party holds one member, so index 1 is just past it. The text is about the member, not
    // the slot: slot 6 would take a helm.
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(1, 6, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF00047u);
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(-1, 6, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF00047u) << "a slot below 0 names no member";
    EXPECT_EQ(m_game->SwapItemWithBackpackSlot(-2, &hand, 20, m_ref, 0xFFFF, 0, 0, 0), 0);
    EXPECT_EQ(m_ref, 0xF00047u);
    // 17 is one below the first backpack slot. The member is valid here, so the slot text 0xF00028
    // comes back instead of the member text.
    EXPECT_EQ(m_game->SwapItemWithBackpackSlot(0, &hand, 17, m_ref, 0xFFFF, 0, 0, 0), 0);
    EXPECT_EQ(m_ref, 0xF00028u);

    m_hero->m_derivedState |= CGameSprite::kStateDead;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 6, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF00382u);
    // The state has to be cleared first, or the refusal for the dead could hide the one for
    // control that is tested next.
    m_hero->m_derivedState = 0;

    // A member another machine controls.
    CNetwork& network = m_app->m_network;
    network.m_nSessionState = 1;
    SetSessionSlot(network, 0, 1, "Host");
    SetSessionSlot(network, 1, 2, "Guest");
    SetLocalSlot(network, 0);
    // The local machine is player 1 and the hero now belongs to player 2, the guest. Such a member
    // may not be changed directly from here.
    m_hero->m_controllerPlayer = 2;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 6, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF00030u);
    network.m_nSessionState = 0;

    EXPECT_EQ(hand, helm);
    EXPECT_EQ(m_hero->m_items[6], nullptr);
    // No move took the helm, so the test still owns it.
    delete hand;
}

TEST_F(CVasGameItemMovesTest, MinimumsRefuseWithTheLastFailingCode)
{
    // The checks do not stop at the first failure, and each failing one overwrites the reference.
    // Raising the abilities from the last check backwards exposes the order: with constitution at
    // 18, wisdom is the last to fail and its 0xF00039 stays.
    const struct {
        void (*raise)(CEffectiveStats&);
        uint32_t ref;
    } cases[] = {
        // Everything low: constitution is the last checked.
        {[](CEffectiveStats&) {}, 0xF00034},
        {[](CEffectiveStats& s) { s.m_constitution = 18; }, 0xF00039},
        {[](CEffectiveStats& s) { s.m_constitution = s.m_wisdom = 18; }, 0xF00035},
        {[](CEffectiveStats& s) { s.m_constitution = s.m_wisdom = s.m_dexterity = 18; }, 0xF00036},
        {[](CEffectiveStats& s) { s.m_constitution = s.m_wisdom = s.m_dexterity = s.m_intelligence = 18; },
         0xF00038},
        {[](CEffectiveStats& s) {
             // With the five abilities at 18 only the level minimum of 9 is still unmet, so
             // 0xF00037 is the level's text.
             s.m_constitution = s.m_wisdom = s.m_dexterity = s.m_intelligence = s.m_strength = 18;
         },
         0xF00037},
    };
    for (const auto& c : cases) {
        // A new creature for each row keeps the raised abilities of one row out of the next. It
        // joins at the end of the party, which is why the move names m_nCharacters - 1.
        CGameSprite* creature = AddMember("X");
        c.raise(creature->GetActiveStats());
        CItem* hand = New("DEMAND");
        EXPECT_EQ(m_game->SwapItemWithCharacterSlot(m_game->m_nCharacters - 1, 6, &hand, m_ref, 0xFFFF, 0), 0);
        EXPECT_EQ(m_ref, c.ref);
        delete hand;
        // Shrinks the party back to the hero, so the next creature gets index 1 again.
        m_game->m_nCharacters = 1;
    }
    // Charisma refuses even a creature that may use any item.
    m_hero->GetActiveStats().m_useAnyItem = 1;
    CItem charm(CResRef("CHARM"), 1, 0, 0, 0, 1);
    // The usability test accepts the item, so the refusal below must come from the move's own
    // charisma check.
    EXPECT_EQ(m_game->IsItemUsableBy(m_hero, &charm, m_ref), 1);
    CItem* hand = New("CHARM");
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 6, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF00033u);
    delete hand;
}

TEST_F(CVasGameItemMovesTest, MoveSlotRulesOfTheirOwn)
{
    // Slot numbers as the tests use them: 1 armour, 6 helmet, 7 and 8 rings, 9 shield, 10 fist, 12
    // ammunition, 15 and 16 quick items, 34 the created weapon, 35 to 37 weapons. A row puts one
    // item beside the target slot where the rule depends on a pair. The three CREATED rows share
    // one text, whatever the slot.
    const struct {
        int32_t slot;
        const char* item;
        const char* beside;
        int32_t besideSlot;
        uint32_t ref;
    } cases[] = {
        {10, "SWORD", nullptr, 0, 0xF0004B},
        {16, "MISC86", nullptr, 0, 0xF0004B},
        {9, "HALB", nullptr, 0, 0xF00013},
        {9, "DART", nullptr, 0, 0xF00042},
        {9, "SHIELD", "HALB", 10, 0xF0004A},
        {36, "BOW2", "BOW", 35, 0xF00031},
        {6, "SWORD", nullptr, 0, 0xF0004B},
        {35, "SWORD", "CREATED", 34, 0xF0003E},
        {12, "ARROW", "CREATED", 34, 0xF0003E},
        {9, "SHIELD", "CREATED", 34, 0xF0003E},
    };
    for (const auto& c : cases) {
        // Removes the neighbour of the row before, which could otherwise cause the refusal in this
        // row.
        Empty(m_hero);
        if (c.beside)
            Put(m_hero, c.besideSlot, c.beside);
        CItem* hand = New(c.item);
        EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, c.slot, &hand, m_ref, 0xFFFF, 0), 0) << c.item;
        EXPECT_EQ(m_ref, c.ref) << c.item << " in " << c.slot;
        delete hand;
    }
    // The created weapon under another look gives the other text.
    Empty(m_hero);
    Put(m_hero, 34, "CREATED");
    // Item and slot are those of the SWORD and CREATED row above; just the animation differs, and
    // the text changes from 0xF0003E to 0xF00048.
    m_hero->m_animationId = 0x6000;
    CItem* hand = New("SWORD");
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 35, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF00048u);
    delete hand;
    // Armour cannot change while the area fights.
    Place(m_hero, 10, 10);
    // The counter belongs to the area, so the hero has to be placed in one first. Once it is back
    // at 0 the same armour goes into slot 1.
    Area()->m_combatCounter = 1;
    hand = New("ARMOR");
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 1, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF0002Bu);
    Area()->m_combatCounter = 0;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 1, &hand, m_ref, 0xFFFF, 0), 1);
    EXPECT_EQ(hand, nullptr);
}

TEST_F(CVasGameItemMovesTest, QuickSlotIdentificationReadsAbilityZero)
{
    // Bit 0x100 of ability 0's first word: not while unidentified.
    CItem* hand = New("HIDDEN", 1, 0);
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 15, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF0003Cu);
    ASSERT_NE(hand, nullptr);
    // Identifying the item is the single change between the two calls, so the first refusal was
    // about identification and not about the slot.
    hand->SetItemFlags(1);
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 15, &hand, m_ref, 0xFFFF, 0), 1);
}

TEST_F(CVasGameItemMovesTest, CursedAndUnmovableItemsRevealThemselves)
{
    // Put in unidentified, so that the flag check below can see the failed attempt reveal it. The
    // item stays in its slot, yet the refused move still changes its flags.
    CItem* cursed = Put(m_hero, 7, "CURSED", 1, 0);
    CItem* hand = nullptr;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 7, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF0003Du);
    EXPECT_EQ(cursed->GetItemFlags() & 1u, 1u);
    EXPECT_EQ(m_hero->m_items[7], cursed);
    CItem* stuck = Put(m_hero, 6, "STUCK", 1, 0);
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 6, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF0002Eu);
    EXPECT_EQ(stuck->GetItemFlags() & 1u, 1u);
    EXPECT_EQ(hand, nullptr);
    // A cursed hand item goes in, and shows what it is.
    CItem* ring = New("CURSED", 1, 0);
    hand = ring;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 8, &hand, m_ref, 0xFFFF, 0), 1);
    // The move succeeds and still sets the reference, here to tell the player that the ring is
    // cursed. Callers must not read a reference as a refusal.
    EXPECT_EQ(m_ref, 0xF0003Du);
    EXPECT_EQ(m_hero->m_items[8], ring);
    EXPECT_EQ(ring->GetItemFlags() & 1u, 1u);
}

TEST_F(CVasGameItemMovesTest, WornSlotsEquipAndTheSelectedWeaponFallsBackToTheFist)
{
    // A single-player game stops the clock on the inventory screen.
    m_game->m_worldTime.StopTime();
    std::vector<ScreenNotice> notices;
    RecordingScreen<CScreenInventory> inventory("inventory", notices);
    ScreenStandIn<CScreenInventory> standIn(*m_app, m_app->m_pScreenInventory, inventory);
    m_app->SelectEngine(&inventory);
    // Cleared after the screen is selected, because the exact comparison below may hold nothing
    // but what the move itself causes.
    notices.clear();
    CItem* glow = New("GLOW");
    CItem* hand = glow;
    const int32_t refreshes = m_hero->m_nStatsRefreshes;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 7, &hand, m_ref, 0xFFFF, 0), 1);
    EXPECT_EQ(hand, nullptr);
    EXPECT_EQ(m_hero->m_items[7], glow);
    EXPECT_EQ(m_hero->m_equipedEffectList.GetCount(), 1);
    EXPECT_GT(m_hero->m_nStatsRefreshes, refreshes);
    // Each statistics pass tells it of the member: the one the ring's
    // effect runs as it goes on while the clock stands, then the swap's
    // own; then the move of the items.
    EXPECT_EQ(notices, (std::vector<ScreenNotice>{{"inventory", "OnCharacterUpdate", m_hero->m_id},
                                                  {"inventory", "OnCharacterUpdate", m_hero->m_id},
                                                  {"inventory", "OnInventoryUpdate", m_hero->m_id}}))
        << "the active screen is told";
    // Taken out again: its effect goes with it.
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 7, &hand, m_ref, 0xFFFF, 0), 1);
    EXPECT_EQ(hand, glow);
    EXPECT_EQ(m_hero->m_equipedEffectList.GetCount(), 0);
    delete hand;

    CItem* sword = Put(m_hero, 36, "SWORD");
    // Sets up three things that refer to the sword: the selection, the second quick weapon button
    // (slot 36 is the second weapon slot) and the item of a pending use action. Taking the sword
    // out has to reset them, or they would still refer to an item that has left the slot.
    m_hero->SetSelectedWeapon(36, 0);
    m_hero->m_quickWeapons[1].m_icon = "ICON";
    m_hero->m_pUseItemActionItem = sword;
    hand = nullptr;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 36, &hand, m_ref, 0xFFFF, 0), 1);
    EXPECT_EQ(hand, sword);
    // Slot 10 is the fist, which the creature falls back to when the selected weapon leaves.
    EXPECT_EQ(m_hero->m_nSelectedWeaponSlot, 10);
    EXPECT_EQ(m_hero->m_nSelectedWeaponAbility, 0);
    EXPECT_EQ(m_hero->m_quickWeapons[1].m_icon, CResRef());
    EXPECT_EQ(m_hero->m_pUseItemActionItem, nullptr);
    delete hand;
}

TEST_F(CVasGameItemMovesTest, StacksSplitMergeAndExchange)
{
    // Split: 20 in the slot, an empty hand, 5 asked for.
    CItem* stack = Put(m_hero, 12, "ARROW", 20, 1);
    CItem* hand = nullptr;
    // The count matters when the hand is empty: 5 of 20 go to a new item and 15 stay in the slot.
    // With 0xFFFF the item moves whole. The new stack copies the resource and the identified flag.
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 12, &hand, m_ref, 5, 0), 1);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(stack->GetUsageCount(0), 15);
    EXPECT_EQ(hand->GetUsageCount(0), 5);
    EXPECT_EQ(hand->GetResRef(), CResRef("ARROW"));
    EXPECT_EQ(hand->GetItemFlags() & 1u, 1u);
    delete hand;

    // Merge: 15 onto 18 of 20 leaves 13; 2 onto 18 empties the hand.
    stack->SetUsageCount(0, 18);
    // The two stacks get different expiry values, so the merge has to choose: of 900 and 700 the
    // merged stack keeps 700.
    stack->m_wear = 900;
    hand = New("ARROW", 15);
    hand->m_wear = 700;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 12, &hand, m_ref, 0xFFFF, 0), 1);
    EXPECT_EQ(stack->GetUsageCount(0), 20);
    EXPECT_EQ(hand->GetUsageCount(0), 13);
    EXPECT_EQ(stack->GetExpiry(), 700) << "the earlier expiry wins";
    // A full stack takes nothing and moves nothing.
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 12, &hand, m_ref, 0xFFFF, 0), 1);
    EXPECT_EQ(hand->GetUsageCount(0), 13);
    EXPECT_EQ(m_hero->m_items[12], stack);
    delete hand;
    stack->SetUsageCount(0, 18);
    CItem* two = New("ARROW", 2);
    hand = two;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 12, &hand, m_ref, 0xFFFF, 0), 1);
    EXPECT_EQ(hand, nullptr);
    EXPECT_EQ(stack->GetUsageCount(0), 20);
    // A stack merged away is queued for deletion and not deleted at once. The test must not delete
    // it as well.
    EXPECT_TRUE(IsQueuedForDeletion(two));

    // Identified and unidentified never merge: they change places.
    CItem* unknown = New("ARROW", 3, 0);
    hand = unknown;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 12, &hand, m_ref, 0xFFFF, 0), 1);
    EXPECT_EQ(hand, stack);
    EXPECT_EQ(m_hero->m_items[12], unknown);

    // In the backpack a full stack is exchanged with the hand.
    CItem* full = Put(m_hero, 20, "ARROW", 20, 1);
    // Both stacks hold 20 arrows, so the counts cannot show the exchange and the pointers are
    // compared instead. Ammunition slot 12 behaves differently: there a full stack leaves the hand
    // as it was.
    EXPECT_EQ(m_game->SwapItemWithBackpackSlot(0, &hand, 20, m_ref, 0xFFFF, 0, 0, 0), 1);
    EXPECT_EQ(hand, full);
    EXPECT_EQ(m_hero->m_items[20], stack);
    delete hand;
}

TEST_F(CVasGameItemMovesTest, ContainersTakeCopiesThroughTheirController)
{
    CGameContainer* chest = Pile(0, 0);
    CItem* old = New("HELM");
    chest->m_items.AddTail(old);
    CItem* held = New("SWORD", 1, 1);
    CItem* hand = held;
    // The old item reaches the hand at once, but the held one travels as a copy in a message to
    // the container's controller. The original is then queued for deletion, and the chest shows
    // the sword after the message has been processed.
    EXPECT_EQ(m_game->SwapItemWithContainer(chest->m_id, 0, &hand, m_ref, 0xFFFF, 0), 1);
    EXPECT_EQ(hand, old);
    EXPECT_TRUE(IsQueuedForDeletion(held));
    auto added = Queued<CMessageContainerAddItem>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(CResRef(reinterpret_cast<const uint8_t*>(added[0]->m_item.m_itemId)), CResRef("SWORD"));
    EXPECT_EQ(added[0]->m_index, 0);
    EXPECT_EQ(added[0]->m_bCompress, 0);
    m_app->m_router.ProcessMessages();
    ASSERT_NE(chest->GetItem(0), nullptr);
    EXPECT_EQ(chest->GetItem(0)->GetResRef(), CResRef("SWORD"));
    // The message fills entry 0, which the helm left, and does not append, so the count stays 1.
    EXPECT_EQ(m_game->GetContainerItemCount(chest->m_id), 1);
    EXPECT_EQ(m_game->GetContainerType(chest->m_id), CGameContainer::kTypePile);
    // An id that names no container gives type 0xFFFF and count 0, so callers need no check
    // beforehand.
    EXPECT_EQ(m_game->GetContainerType(-1), 0xFFFF);
    EXPECT_EQ(m_game->GetContainerItemCount(-1), 0);

    // Taking the only item: emptied here, and an empty item posted.
    CItem* sword = chest->GetItem(0);
    delete hand;
    hand = nullptr;
    EXPECT_EQ(m_game->SwapItemWithContainer(chest->m_id, 0, &hand, m_ref, 0xFFFF, 0), 1);
    EXPECT_EQ(hand, sword);
    // The entry is emptied before any message is processed. The message with a blank item id
    // carries the same change to the controller.
    EXPECT_EQ(chest->GetItem(0), nullptr);
    added = Queued<CMessageContainerAddItem>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->m_item.m_itemId[0], 0);
    delete hand;
    hand = nullptr;
    EXPECT_EQ(m_game->SwapItemWithContainer(12345, 0, &hand, m_ref, 0xFFFF, 0), 0);
}

// The machine that carries out another's request moves at once, though the
// container is not its own (the request itself: CGameMessengerItemSwapTest).
TEST_F(CVasGameItemMovesTest, ForcedMovesSkipTheRequest)
{
    CGameContainer* chest = Pile(0, 0);
    CItem* old = New("HELM");
    chest->m_items.AddTail(old);
    CNetwork& network = m_app->m_network;
    network.m_nSessionState = 1;
    SetSessionSlot(network, 0, 1, "Host");
    SetSessionSlot(network, 1, 2, "Guest");
    SetLocalSlot(network, 0);
    // The chest belongs to the guest while this machine is the host. The last argument of the
    // move, 1, makes it go ahead regardless and hand over the old item at once.
    chest->m_controllerPlayer = 2;
    CItem* held = New("SWORD");
    CItem* hand = held;
    EXPECT_EQ(m_game->SwapItemWithContainer(chest->m_id, 0, &hand, m_ref, 0xFFFF, 1), 1);
    EXPECT_EQ(hand, old);
    EXPECT_TRUE(IsQueuedForDeletion(held));
    // The copy went to the controller, whose answer would replace the
    // entry; here the entry is taken out by hand.
    EXPECT_TRUE(Queued<CMessageContainerAddItem>().empty());
    chest->m_items.RemoveHead();
    network.m_nSessionState = 0;
    delete hand;
}

TEST_F(CVasGameItemMovesTest, FullBackpackRefusesOrDropsToTheGround)
{
    Place(m_hero, 45, 30);
    FillPack(m_hero);
    CItem* held = New("SWORD");
    CItem* hand = held;
    // 0x7FFF names no slot but asks for a free one. With 16 helmets in the pack there is none, so
    // the move is refused and a sound is posted for the hero.
    EXPECT_EQ(m_game->SwapItemWithBackpackSlot(0, &hand, 0x7FFF, m_ref, 0xFFFF, 0, 0, 0), 0);
    EXPECT_EQ(m_ref, 0xF0003Au);
    auto sounds = Queued<CMessagePlaySound>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->m_category, 40);
    EXPECT_EQ(sounds[0]->m_targetId, m_hero->m_id);

    // Avoid swap with a named slot: that slot's item goes to the ground and
    // the hand keeps its item.
    CItem* dropped = m_hero->m_items[20];
    // Returns 0 because the held item found no place, yet slot 20 has been emptied. A 0 from this
    // call does not mean that the backpack is unchanged.
    EXPECT_EQ(m_game->SwapItemWithBackpackSlot(0, &hand, 20, m_ref, 0xFFFF, 0, 0, 1), 0);
    EXPECT_EQ(hand, held);
    EXPECT_EQ(m_hero->m_items[20], nullptr);
    EXPECT_TRUE(IsQueuedForDeletion(dropped));
    const int32_t pile = Area()->GetContainerAtPoint(CPoint(45, 30));
    ASSERT_NE(pile, -1);
    auto added = Queued<CMessageContainerAddItem>();
    // The first message adds the copy of the dropped helmet. The second has a blank item and the
    // compress flag, and removes empty entries from the pile.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1]->m_index, 0x7FFF);
    EXPECT_EQ(added[1]->m_bCompress, 1);
    EXPECT_EQ(added[1]->m_item.m_itemId[0], 0);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(m_game->GetContainerItemCount(pile), 1) << "the dropped copy, the empty entry compacted away";
    // The freed slot takes the hand now.
    EXPECT_EQ(m_game->SwapItemWithBackpackSlot(0, &hand, 0x7FFF, m_ref, 0xFFFF, 0, 0, 0), 1);
    EXPECT_EQ(m_hero->m_items[20], held);
    // The pack is full again. -1 stands both for no free slot and for a member index outside the
    // party.
    EXPECT_EQ(m_game->FindFreeInventorySlot(0), -1);
    EXPECT_EQ(m_game->FindFreeInventorySlot(-1), -1);
}

TEST_F(CVasGameItemMovesTest, ABagInTheNamedSlotTakesTheHeldItem)
{
    CItem* quiver = Put(m_hero, 22, "QUIVER");
    CItem* arrows = New("ARROW", 12);
    CItem* hand = arrows;
    // The slot holds a bag that accepts the arrows, so they go inside and the bag is not exchanged
    // with the hand. The held original is queued for deletion.
    EXPECT_EQ(m_game->SwapItemWithBackpackSlot(0, &hand, 22, m_ref, 0xFFFF, 0, 0, 0), 1);
    EXPECT_EQ(hand, nullptr);
    EXPECT_TRUE(IsQueuedForDeletion(arrows));
    EXPECT_EQ(m_hero->m_items[22], quiver);
    // What the bag does not take stays in the hand, with the bag's reason.
    CItem* sword = New("SWORD");
    hand = sword;
    EXPECT_EQ(m_game->SwapItemWithBackpackSlot(0, &hand, 22, m_ref, 0xFFFF, 0, 0, 0), 0);
    EXPECT_EQ(m_ref, 0xF00340u);
    EXPECT_EQ(hand, sword);
    EXPECT_EQ(m_hero->m_items[22], quiver);
    // With avoid swap and a full backpack the bag makes room on the ground.
    Place(m_hero, 45, 30);
    for (int slot = 18; slot <= 33; ++slot)
        if (slot != 22)
            Put(m_hero, slot, "HELM");
    // The bag refuses the sword first, then the bag itself is dropped to free its slot. The
    // reference keeps the bag's reason and not the full backpack's 0xF0003A.
    EXPECT_EQ(m_game->SwapItemWithBackpackSlot(0, &hand, 22, m_ref, 0xFFFF, 0, 0, 1), 0);
    EXPECT_EQ(m_ref, 0xF00340u);
    EXPECT_EQ(m_hero->m_items[22], nullptr);
    EXPECT_TRUE(IsQueuedForDeletion(quiver));
    EXPECT_EQ(hand, sword);
    delete hand;
}

TEST_F(CVasGameItemMovesTest, MergeStacksFillsMatchingBackpackStacksFirst)
{
    CItem* first = Put(m_hero, 19, "ARROW", 18, 1);
    CItem* second = Put(m_hero, 25, "ARROW", 10, 1);
    CItem* held = New("ARROW", 7);
    CItem* hand = held;
    // With stack merging on, the 7 arrows are shared out in slot order: 2 bring slot 19 from 18 to
    // 20, and the other 5 bring slot 25 from 10 to 15. Nothing is left to need a slot of its own,
    // so slot 18 stays free.
    EXPECT_EQ(m_game->SwapItemWithBackpackSlot(0, &hand, 0x7FFF, m_ref, 0xFFFF, 0, 1, 0), 1);
    EXPECT_EQ(first->GetUsageCount(0), 20);
    EXPECT_EQ(second->GetUsageCount(0), 15);
    EXPECT_EQ(hand, nullptr);
    EXPECT_TRUE(IsQueuedForDeletion(held));
    EXPECT_EQ(m_game->FindFreeInventorySlot(0), 18);
}

TEST_F(CVasGameItemMovesTest, GroundPileLiesOnTheGrid)
{
    Place(m_hero, 45, 30);
    const int32_t id = m_game->FindOrCreateGroundPile(m_hero->m_id);
    ASSERT_NE(id, -1);
    CGameObject* object = nullptr;
    ASSERT_EQ(m_game->m_objectRegistry.GetShared(uint32_t(id), &object), CGameObjectRegistry::kSuccess);
    auto* pile = static_cast<CGameContainer*>(object);
    // The corner is the position rounded down to a grid of 16 by 12: 45 gives 32 and 30 gives 24.
    // The far edges lie 17 and 13 further on, at 49 and 37.
    EXPECT_EQ(pile->m_box, CRect(32, 24, 49, 37));
    EXPECT_EQ(m_game->FindOrCreateGroundPile(m_hero->m_id), id) << "the same pile is found again";
    m_hero->m_area = nullptr;
    // A creature outside any area has no ground to drop on, so no pile is made. The same -1
    // answers an id that names no object.
    EXPECT_EQ(m_game->FindOrCreateGroundPile(m_hero->m_id), -1);
    EXPECT_EQ(m_game->FindOrCreateGroundPile(-1), -1);
}

TEST_F(CVasGameItemMovesTest, InfoQueriesDescribeTheSlot)
{
    Put(m_hero, 12, "ARROW", 14, 1);
    Put(m_hero, 6, "HELM");
    CItem* item = nullptr;
    int32_t name = 0, count = 0;
    CResRef icon, res;
    m_game->GetCharacterItemInfo(0, 12, item, name, icon, res, count);
    EXPECT_EQ(item, m_hero->m_items[12]);
    EXPECT_EQ(name, 77);
    EXPECT_EQ(icon, CResRef("ICON"));
    EXPECT_EQ(res, CResRef("ARROW"));
    EXPECT_EQ(count, 14);
    m_game->GetCharacterItemInfo(0, 6, item, name, icon, res, count);
    EXPECT_EQ(count, 0) << "not stackable";
    // Past the end, below 0, and a valid but empty slot. The outputs still hold the helmet's
    // values before the first pass, so the query has to reset them and not just return early.
    for (int32_t slot : {39, -1, 7}) {
        m_game->GetCharacterItemInfo(0, slot, item, name, icon, res, count);
        EXPECT_EQ(item, nullptr);
        EXPECT_EQ(name, -1);
        EXPECT_EQ(res, CResRef());
    }
    m_game->GetContainerItemInfo(-1, 0, item, name, icon, res, count);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(m_game->GetPortraitWeaponSlotCount(-1), 0);
}

} // namespace
