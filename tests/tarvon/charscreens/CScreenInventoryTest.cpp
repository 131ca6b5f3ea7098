// The inventory screen over the real application: its buttons, the ground
// pile and its pages, the item moves with their refusals, gold, quick
// buttons, portrait highlights and messages, the drop-back when the screen
// is left, and the menus' inventory functions in the Lua state.

#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuLoader.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/rules/ItemMoveFixture.h"
#include "tools/datakit/MenuTextWriter.h"

#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

#include <cstdint>
#include <string>

namespace {

constexpr uint32_t kTooFar = 0xF00383;
constexpr uint32_t kUnavailable = 0xF00382;
constexpr uint32_t kLocked = 0xF0040D;
constexpr uint32_t kTrapSeen = 0xF0040E;
constexpr uint32_t kTrapHidden = 0xF0040F;

class CScreenInventoryTest : public ItemMoveTest {
protected:
    void WriteMore() override
    {
        WriteSelfNamingStrings(m_install, {kTooFar, kUnavailable, kLocked, kTrapSeen, kTrapHidden, 0xF0003A});
        Item("MISC07", Stack(0, 10000));
        datakit::ItemFileData wand = Kind(35);
        wand.abilities[0].charges = 9;
        Item("WAND", wand);
        datakit::ItemFileData plate = Kind(2);
        plate.animation[0] = 'A';
        plate.animation[1] = '2';
        Item("PLATE", plate);
        datakit::ItemFileData robe = Kind(2);
        robe.animation[0] = 'W';
        robe.animation[1] = '1';
        Item("ROBE", robe);
        datakit::ItemFileData precious = Kind(7, kMovable | 0x1);
        Item("PRECIOUS", precious);
        // Sound cells of "0" leave the sound to the item's type; a slot of
        // -1 leaves the slot rules to the type.
        datakit::TwoDAWriter types("-1");
        types.Columns({"SLOT", "DROPSOUND", "TAKESOUND"}).Row("2", {"1", "0", "0"}).Row("9", {"-1", "POTDROP", "0"});
        for (const char* type : {"5", "7", "10", "15", "35"})
            types.Row(type, {"-1", "0", "0"});
        Table("ITEMTYPE", types);
        // A blade only the strong may use; its damage is all a comparison
        // weighs.
        datakit::ItemFileData heavy = Kind(20);
        heavy.abilities[0].diceCount = 1;
        heavy.abilities[0].diceSides = 8;
        heavy.minSTR = 18;
        Item("HEAVY", heavy);
        Table("STATVAL", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("DAMAGE_MAX", {"2"}));
        // Three weapon buttons for the fighter: the fourth is disabled.
        Table("NUMWSLOT", datakit::TwoDAWriter("4").Columns({"SLOTS"}).Row("FIGHTER", {"3"}));
    }
    void SetUp() override
    {
        ItemMoveTest::SetUp();
        m_inventory = m_app->m_pScreenInventory;
        Place(m_hero, 300, 300);
    }
    void TearDown() override
    {
        delete m_inventory->m_pTempItem;
        m_inventory->m_pTempItem = nullptr;
        ItemMoveTest::TearDown();
    }
    std::string ErrorText()
    {
        lua_State* L = PellixGetLua();
        lua_getglobal(L, "TEXT_inventoryError");
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }
    void ClearError() { m_inventory->ShowInventoryError(uint32_t(-1)); }
    int LuaInt(const std::string& code)
    {
        lua_State* L = PellixGetLua();
        EXPECT_EQ(luaL_dostring(L, ("return " + code).c_str()), LUA_OK) << lua_tostring(L, -1);
        const int value = int(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return value;
    }
    // A pile at the hero's feet with n arrows in it.
    CGameContainer* PileWith(int n)
    {
        CGameContainer* pile = Pile(296, 296);
        for (int i = 0; i < n; ++i)
            pile->SetItem(i, New("ARROW", 1));
        return pile;
    }
    static CItem* New(const char* name, uint16_t count = 1, uint32_t flags = 1)
    {
        return new CItem(CResRef(name), count, 0, 0, 0, flags);
    }
    CScreenInventory* m_inventory = nullptr;
};

TEST_F(CScreenInventoryTest, ButtonsWithoutASlotHaveNoNameAndWeaponButtonsFollowTheSlotCount)
{
    for (int button : {0, 8, 9, 10, 18, 19, 20, 27, 28, 29, 46, 55, 67, 76, 200, -3}) {
        EXPECT_EQ(CScreenInventory::GetSlotFromButton(button), -1) << button;
        EXPECT_STREQ(CScreenInventory::GetInventorySlotName(button), "") << button;
    }
    const struct {
        int button;
        const char* name;
        int slot;
    } named[] = {{1, "weapon0", 35}, {7, "personal2", 17}, {13, "helmet", 6}, {17, "quiver2", 13},
                 {26, "shield", 9},  {30, "group0", 18},   {45, "group15", 33}, {75, "ground7", -1}};
    for (const auto& c : named) {
        EXPECT_STREQ(CScreenInventory::GetInventorySlotName(c.button), c.name);
        EXPECT_EQ(CScreenInventory::GetSlotFromButton(c.button), c.slot);
    }
    const int usable = m_game->GetPortraitWeaponSlotCount(0);
    ASSERT_GE(usable, 1);
    ASSERT_LT(usable, 4) << "the fighter's weapon slot table leaves a weapon button disabled";
    EXPECT_TRUE(m_inventory->IsSlotButtonEnabled(usable));
    EXPECT_FALSE(m_inventory->IsSlotButtonEnabled(usable + 1));
    EXPECT_TRUE(m_inventory->IsSlotButtonEnabled(40));
    // A disabled weapon button refuses silently and leaves the hand alone.
    m_inventory->m_pTempItem = New("SWORD");
    m_inventory->ShowInventoryError(kTooFar);
    EXPECT_FALSE(m_inventory->SwapSlot(usable + 1, true, 0xFFFF, false));
    EXPECT_EQ(ErrorText(), SelfName(kTooFar));
    EXPECT_EQ(m_hero->m_items[35 + usable], nullptr);
    ASSERT_NE(m_inventory->m_pTempItem, nullptr);
}

TEST_F(CScreenInventoryTest, GroundPileLookupsAndPages)
{
    // No pile at the feet yet: one is laid, empty.
    const int32_t laid = m_inventory->GetGroundContainer(0, false);
    EXPECT_NE(laid, -1);
    EXPECT_EQ(m_inventory->GetMaxGroundPage(), 0);

    // A dead member sees no pile unless forced.
    m_inventory->ResetGroundLookup();
    m_hero->m_baseStats.m_hitPoints = 0;
    EXPECT_EQ(m_inventory->GetGroundContainer(0, false), -1);
    EXPECT_EQ(m_inventory->GetGroundContainer(0, true), laid);
    m_hero->m_baseStats.m_hitPoints = 30;

    CGameContainer* pile = static_cast<CGameContainer*>(nullptr);
    CGameObject* object = nullptr;
    ASSERT_EQ(m_game->m_objectRegistry.GetShared(uint32_t(laid), &object), CGameObjectRegistry::kSuccess);
    pile = static_cast<CGameContainer*>(object);
    for (int i = 0; i < 8; ++i)
        pile->SetItem(i, New("ARROW"));
    m_inventory->ResetGroundLookup();
    EXPECT_EQ(m_inventory->GetMaxGroundPage(), 1);
    m_inventory->OnGroundPage(1);
    EXPECT_EQ(m_inventory->GetCurrentGroundPage(), 1);
    m_inventory->OnGroundPage(1);
    EXPECT_EQ(m_inventory->GetCurrentGroundPage(), 1) << "past the pile's end";
    m_inventory->OnGroundPage(-5);
    EXPECT_EQ(m_inventory->GetCurrentGroundPage(), 0) << "a step below the first page clamps";
    m_inventory->OnGroundPage(-2147483647 - 1);
    EXPECT_EQ(m_inventory->GetCurrentGroundPage(), 0);
    // With 7 items the same page step does not move.
    delete pile->GetItem(7);
    pile->SetItem(7, nullptr);
    pile->CompressItemList();
    m_inventory->ResetGroundLookup();
    EXPECT_EQ(m_inventory->GetMaxGroundPage(), 0);
    m_inventory->OnGroundPage(1);
    EXPECT_EQ(m_inventory->GetCurrentGroundPage(), 0);

    // Ground entries read the page's items.
    CItem* item = nullptr;
    int32_t usages = 0, count = 0;
    CResRef icon, name;
    m_inventory->GetSlotItemInfo(68, item, usages, icon, name, count);
    EXPECT_EQ(item, pile->GetItem(0));
    EXPECT_EQ(name, CResRef("ARROW"));
    m_inventory->GetSlotItemInfo(75, item, usages, icon, name, count);
    EXPECT_EQ(item, nullptr);

    // A locked pile shows its message once per lookup and counts as absent;
    // a trapped one tells whether the trap was seen.
    const struct {
        uint32_t flags;
        uint16_t trapped, detected;
        uint32_t message;
    } barred[] = {{1, 0, 0, kLocked}, {0, 1, 1, kTrapSeen}, {0, 1, 0, kTrapHidden}};
    for (const auto& c : barred) {
        pile->SetFlags(c.flags);
        pile->SetTrapped(c.trapped);
        pile->SetTrapDetected(c.detected);
        m_inventory->ResetGroundLookup();
        ClearError();
        EXPECT_EQ(m_inventory->GetGroundContainer(0, false), -1);
        EXPECT_EQ(ErrorText(), SelfName(c.message));
        ClearError();
        EXPECT_EQ(m_inventory->GetMaxGroundPage(), 0);
        EXPECT_EQ(ErrorText(), "") << "shown once per lookup";
    }
}

TEST_F(CScreenInventoryTest, MovesWithTheirRefusalsGoldAndQuickButtons)
{
    // Gold taken from any slot goes to the party's purse.
    for (int button : {30, 5, 68}) {
        const uint32_t before = m_game->GetPartyGold();
        if (button == 68) {
            m_inventory->ResetGroundLookup();
            const int32_t pile = m_inventory->GetGroundContainer(0, false);
            CItem* gold = New("MISC07", 25);
            uint32_t ref = 0;
            ASSERT_TRUE(m_game->SwapItemWithContainer(pile, 0, &gold, ref, 0xFFFF, 0));
            m_app->m_router.ProcessMessages();
        } else {
            Put(m_hero, CScreenInventory::GetSlotFromButton(button), "MISC07", 25);
        }
        EXPECT_TRUE(m_inventory->SwapSlot(button, true, 0xFFFF, false)) << button;
        EXPECT_EQ(m_inventory->m_pTempItem, nullptr) << button;
        EXPECT_EQ(m_game->GetPartyGold(), before + 25) << button;
        EXPECT_EQ(m_inventory->m_nHeldSourceMember, -1);
    }

    // A weapon put in button 2 is selected and fills its quick record;
    // taking it out selects the fist.
    Put(m_hero, 18, "SWORD");
    ASSERT_TRUE(m_inventory->SwapSlot(30, true, 0xFFFF, false));
    ASSERT_NE(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(m_inventory->m_nHeldSourceMember, 0);
    EXPECT_EQ(m_inventory->m_nHeldSourceButton, 30);
    ASSERT_TRUE(m_inventory->SwapSlot(2, true, 0xFFFF, false));
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(m_hero->m_nSelectedWeaponSlot, 36);
    EXPECT_EQ(m_hero->m_quickWeapons[1].m_nSlot, 36);
    EXPECT_EQ(m_hero->m_quickWeapons[1].m_resRef, CResRef("SWORD"));
    EXPECT_EQ(m_inventory->GetSlotHighlight(2), 3) << "the selected weapon with nothing held";
    ASSERT_TRUE(m_inventory->SwapSlot(2, true, 0xFFFF, false));
    EXPECT_NE(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(m_hero->m_nSelectedWeaponSlot, CGameSprite::kSlotFist);
    EXPECT_TRUE(m_hero->m_quickWeapons[1].IsEmpty());
    EXPECT_EQ(m_inventory->GetSlotHighlight(35), 2) << "the backpack takes whatever is held";
    ASSERT_TRUE(m_inventory->SwapSlot(31, true, 0xFFFF, false));

    // Arrows onto a full quiver stack of their kind: refused silently.
    Put(m_hero, 11, "ARROW", 20);
    m_inventory->m_pTempItem = New("ARROW", 5);
    m_inventory->ShowInventoryError(kLocked);
    EXPECT_FALSE(m_inventory->SwapSlot(15, true, 0xFFFF, true));
    EXPECT_EQ(m_inventory->m_pTempItem->GetUsageCount(0), 5);
    EXPECT_EQ(m_hero->m_items[11]->GetUsageCount(0), 20);
    EXPECT_EQ(ErrorText(), "") << "the refusal has no message of its own";
}

// The world's action bar, open on the hero's ability list for his second
// weapon button, follows a sword put there, taken out and put back while
// the inventory is open, and shows it when the world is back.
TEST_F(CScreenInventoryTest, TheWorldsActionBarFollowsAWeaponMovedOnTheScreen)
{
    CVasButtonArray& bar = m_game->m_cButtonArray;
    m_game->UpdateButtonArrayForSelection();
    bar.m_nEditedSlot = 1;
    bar.SetState(101);
    m_app->SelectEngine(m_inventory);
    ASSERT_FALSE(bar.m_buttons[0].m_bFilled) << "nothing in the slot: no ability to choose";

    Put(m_hero, 18, "SWORD");
    ASSERT_TRUE(m_inventory->SwapSlot(30, true, 0xFFFF, false));
    ASSERT_TRUE(m_inventory->SwapSlot(2, true, 0xFFFF, false));
    m_inventory->OnUpdate();
    EXPECT_TRUE(bar.m_buttons[0].m_bFilled) << "the sword's ability";
    ASSERT_TRUE(m_inventory->SwapSlot(2, true, 0xFFFF, false));
    m_inventory->OnUpdate();
    EXPECT_FALSE(bar.m_buttons[0].m_bFilled) << "taken out again";
    ASSERT_TRUE(m_inventory->SwapSlot(2, true, 0xFFFF, false));

    m_app->SelectEngine(m_app->m_pScreenWorld);
    EXPECT_EQ(bar.m_nState, 101) << "the list the player opened stays open";
    EXPECT_TRUE(bar.m_buttons[0].m_bFilled) << "the sword, put back, on the world's bar";
    EXPECT_EQ(m_hero->m_nSelectedWeaponSlot, 36);
}

TEST_F(CScreenInventoryTest, AnItemPutOnAGroundEntryPastThePilesEndJoinsThePile)
{
    CGameContainer* pile = PileWith(2);
    m_inventory->ResetGroundLookup();
    Put(m_hero, 20, "HELM");
    ASSERT_TRUE(m_inventory->SwapSlot(32, true, 0xFFFF, false));
    // The last entry of the first page (index 7) lies five past the end.
    ASSERT_TRUE(m_inventory->SwapSlot(75, true, 0xFFFF, false));
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(m_hero->m_items[20], nullptr);
    // The pile's controller (this machine) stores it, and the pile is
    // compressed and sent on.
    m_app->m_router.ProcessMessages();
    ASSERT_EQ(pile->m_items.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(pile->GetItem(i), nullptr) << "no empty entry is left in the pile at " << i;
    EXPECT_EQ(pile->GetItem(2)->GetResRef(), CResRef("HELM"));
    // Taken back from where the pile shows it now.
    ASSERT_TRUE(m_inventory->SwapSlot(70, true, 0xFFFF, false));
    ASSERT_NE(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(m_inventory->m_pTempItem->GetResRef(), CResRef("HELM"));
}

TEST_F(CScreenInventoryTest, AFreeButtonIsSoughtOnlyAmongTheButtonsThatHoldSlots)
{
    // A full pack: every pack button is looked at and the last one given,
    // however far the range reaches (the search once ran to its bound).
    for (int slot = 18; slot <= 33; ++slot)
        Put(m_hero, slot, "RING");
    EXPECT_EQ(m_inventory->FindFreeButton(30, INT32_MAX), 45);
    delete m_hero->m_items[25];
    m_hero->m_items[25] = nullptr;
    EXPECT_EQ(m_inventory->FindFreeButton(INT32_MIN + 1, INT32_MAX), m_inventory->FindFreeButton(1, 45));
    EXPECT_EQ(m_inventory->FindFreeButton(30, INT32_MAX), 37) << "the pack's free slot 25";
}

TEST_F(CScreenInventoryTest, PortraitGiftsFollowDistanceAreaAndLife)
{
    CGameSprite* near = AddMember("NEAR");
    CGameSprite* far = AddMember("FAR");
    CGameSprite* away = AddMember("AWAY");
    CGameSprite* dead = AddMember("DEAD");
    Place(near, 350, 320);
    Place(far, 900, 300);
    Place(dead, 310, 300);
    dead->m_derivedState |= CGameSprite::kStateDead;
    auto* other = new CGameArea(0);
    other->m_resourceName = "AR0200";
    m_game->m_gameAreas[1] = other;
    away->m_area = other;
    away->m_position = CPoint(300, 300);

    // Nothing held and no source: a failed gift from Lua gives 0.
    EXPECT_EQ(LuaInt("Vastrium_SwapWithPortrait(9)"), 0);

    Put(m_hero, 20, "HELM");
    ASSERT_TRUE(m_inventory->SwapSlot(32, true, 0xFFFF, false));
    const struct {
        int index;
        bool given;
        uint32_t message;
    } cases[] = {{2, false, kTooFar}, {4, false, kUnavailable}, {1, true, 0}};
    for (const auto& c : cases) {
        ClearError();
        EXPECT_EQ(m_inventory->SwapWithPortrait(c.index, true), c.given) << c.index;
        EXPECT_EQ(ErrorText(), c.given ? "" : SelfName(c.message)) << c.index;
    }
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(near->m_items[18] != nullptr ? near->m_items[18]->GetResRef() : CResRef(), CResRef("HELM"));
    // Another area refuses as distance does.
    Put(m_hero, 20, "HELM");
    ASSERT_TRUE(m_inventory->SwapSlot(32, true, 0xFFFF, false));
    EXPECT_FALSE(m_inventory->SwapWithPortrait(3, true));
    EXPECT_EQ(ErrorText(), SelfName(kTooFar));
    away->m_area = nullptr;
}

TEST_F(CScreenInventoryTest, PortraitsShowWhoCannotUseTheHeldItemAndWhoGainsMost)
{
    // Two strong members gain equally from the heavy blade; two weak ones
    // may not use it.
    CGameSprite* strong = AddMember("STRONG");
    CGameSprite* weak = AddMember("WEAK");
    CGameSprite* weaker = AddMember("WEAKER");
    for (CGameSprite* member : {m_hero, strong, weak, weaker})
        Place(member, 300, 300);
    for (CGameSprite* member : {m_hero, strong}) {
        member->GetActiveStats().m_strength = 18;
        member->m_baseStats.m_str = 18;
    }
    Put(m_hero, 18, "HEAVY");
    ASSERT_TRUE(m_inventory->SwapSlot(30, true, 0xFFFF, false));
    ASSERT_NE(m_inventory->m_pTempItem, nullptr);
    const struct {
        CGameSprite* member;
        uint32_t colour;
    } expected[] = {{m_hero, CScreenInventory::kHighlightBest},
                    {strong, CScreenInventory::kHighlightBest},
                    {weak, CScreenInventory::kHighlightUnusable},
                    {weaker, CScreenInventory::kHighlightUnusable}};
    for (const auto& c : expected) {
        EXPECT_EQ(c.member->m_bPortraitHighlight, 1) << c.member->m_scriptName;
        EXPECT_EQ(c.member->m_nPortraitHighlightColor, c.colour) << c.member->m_scriptName;
    }
    // Put down, the highlights go.
    ASSERT_TRUE(m_inventory->SwapSlot(30, true, 0xFFFF, false));
    for (const auto& c : expected)
        EXPECT_EQ(c.member->m_bPortraitHighlight, 0) << c.member->m_scriptName;
}

TEST_F(CScreenInventoryTest, LeavingTheScreenPutsTheHeldItemBack)
{
    // The source slot was filled meanwhile: the first empty backpack slot.
    Put(m_hero, 18, "HELM");
    ASSERT_TRUE(m_inventory->SwapSlot(30, false, 0xFFFF, false));
    Put(m_hero, 18, "RING");
    m_inventory->CancelEngine();
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    ASSERT_NE(m_hero->m_items[19], nullptr);
    EXPECT_EQ(m_hero->m_items[19]->GetResRef(), CResRef("HELM"));
    EXPECT_EQ(m_inventory->m_bDroppedItem, 1);

    // A full backpack: the ground.
    for (int slot = 18; slot <= 33; ++slot)
        Put(m_hero, slot, "RING");
    m_inventory->m_pTempItem = New("HELM");
    m_app->m_router.ProcessMessages();
    m_inventory->CancelEngine();
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    m_app->m_router.ProcessMessages();
    m_inventory->ResetGroundLookup();
    const int32_t pile = m_inventory->GetGroundContainer(0, true);
    ASSERT_NE(pile, -1);
    EXPECT_EQ(m_game->GetContainerItemCount(pile), 1);

    // No ground either (the member stands nowhere): an item that must not
    // be lost takes a backpack item's place, which leaves play.
    m_hero->m_area = nullptr;
    m_inventory->m_pTempItem = New("PRECIOUS");
    m_game->DeleteQueuedItems();
    m_inventory->CancelEngine();
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    ASSERT_NE(m_hero->m_items[18], nullptr);
    EXPECT_EQ(m_hero->m_items[18]->GetResRef(), CResRef("PRECIOUS"));
    // The displaced ring went to the pointer (the comparison's copy) and
    // from there out of play.
    ASSERT_EQ(m_game->m_lstItemsToDelete.GetCount(), 1);
    EXPECT_EQ(static_cast<CItem*>(m_game->m_lstItemsToDelete.GetHead())->GetResRef(), CResRef("RING"));
    m_hero->m_area = Area();
}

// A held item whose source is still empty goes back there when the screen
// is left, whether it came from the paper doll or from the ground (then
// the pile has it again, and the pack, with room to spare, stays empty).
TEST_F(CScreenInventoryTest, LeavingTheScreenReturnsTheHeldItemToItsEmptySource)
{
    CGameContainer* pile = PileWith(2);
    m_inventory->ResetGroundLookup();
    Put(m_hero, 6, "HELM");
    const struct {
        int button;
        const char* item;
    } sources[] = {{13, "HELM"}, {69, "ARROW"}};
    for (const auto& c : sources) {
        ASSERT_TRUE(m_inventory->SwapSlot(c.button, false, 0xFFFF, false)) << c.button;
        ASSERT_NE(m_inventory->m_pTempItem, nullptr) << c.button;
        m_inventory->CancelEngine();
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(m_inventory->m_pTempItem, nullptr) << c.button;
        for (int slot = 18; slot <= 33; ++slot)
            EXPECT_EQ(m_hero->m_items[slot], nullptr) << c.item << " went to the pack slot " << slot;
    }
    ASSERT_NE(m_hero->m_items[6], nullptr);
    EXPECT_EQ(m_hero->m_items[6]->GetResRef(), CResRef("HELM"));
    EXPECT_EQ(pile->CountItems(), 2);
    EXPECT_EQ(pile->CountItemsByName(CResRef("ARROW")), 2);
}

TEST_F(CScreenInventoryTest, ItemSoundsFollowTheTypeTableAndTheColumns)
{
    const struct {
        const char* item;
        const char* down;
        const char* up;
    } cases[] = {
        {"PLATE", "GAM_15B", "GAM_15A"}, {"ROBE", "GAM_36B", "GAM_36A"}, {"ARMOR", "GAM_21B", "GAM_21A"},
        {"HELM", "GAM_22B", "GAM_22A"},  {"RING", "GAM_43B", "GAM_43A"}, {"ARROW", "GAM_20B", "GAM_20A"},
        {"WAND", "GAM_39B", "GAM_39A"},  {"BOW", "GAM_28B", "GAM_28A"},  {"POTION", "POTDROP", "GAM_38A"},
    };
    for (const auto& c : cases) {
        CItem item(CResRef(c.item), 1, 0, 0, 0, 1);
        EXPECT_EQ(CScreenInventory::GetItemSound(&item, false), CResRef(c.down)) << c.item;
        EXPECT_EQ(CScreenInventory::GetItemSound(&item, true), CResRef(c.up)) << c.item;
    }
}

TEST(CScreenInventoryEncumbrance, TheNumeralFontFollowsTheShareOfTheAllowance)
{
    const struct {
        int32_t weight, allowance;
        const char* font;
    } cases[] = {{80, 100, "NUMBER"},   {81, 100, "NUMBER3"}, {99, 100, "NUMBER3"}, {100, 100, "NUMBER2"},
                 {250, 100, "NUMBER2"}, {0, 0, "NUMBER"},     {5, -1, "NUMBER"},    {79, 99, "NUMBER"}};
    for (const auto& c : cases)
        EXPECT_STREQ(CScreenInventory::GetEncumbranceFont(c.weight, c.allowance), c.font) << c.weight << "/"
                                                                                           << c.allowance;
}

TEST_F(CScreenInventoryTest, FindSlotForItemByType)
{
    EXPECT_EQ(m_inventory->FindSlotForItem(), 0) << "nothing held";
    Put(m_hero, 7, "RING");
    Put(m_hero, 11, "ARROW", 20);
    Put(m_hero, 12, "DART");
    Put(m_hero, 13, "ARROW", 3);
    const struct {
        const char* item;
        int button;
    } cases[] = {{"HELM", 13}, {"ARMOR", 11}, {"SHIELD", 26}, {"RING", 23}, {"POTION", 5}, {"SWORD", 1},
                 {"ARROW", 17}};
    for (const auto& c : cases) {
        m_inventory->m_pTempItem = New(c.item);
        EXPECT_EQ(m_inventory->FindSlotForItem(), c.button) << c.item;
        delete m_inventory->m_pTempItem;
        m_inventory->m_pTempItem = nullptr;
    }
}

TEST_F(CScreenInventoryTest, MenuFunctionsReportTheMoveAndTheDragDisplay)
{
    EXPECT_EQ(LuaInt("Vastrium_SwapSlot(33)"), 2) << "an empty slot with nothing held";
    Put(m_hero, 18, "ARROW", 20);
    EXPECT_EQ(LuaInt("Vastrium_SwapSlot(30)"), 1);
    EXPECT_EQ(uiDrawState().drag.count, 20);
    EXPECT_EQ(uiDrawState().drag.icon, "ICON");
    EXPECT_EQ(LuaInt("Vastrium_SwapSlot(30)"), 2);

    const struct {
        uint32_t flags;
        int usages;
    } wands[] = {{1, 5}, {0, 0}};
    for (const auto& c : wands) {
        Put(m_hero, 19, "WAND", 5, c.flags);
        EXPECT_EQ(LuaInt("Vastrium_SwapSlot(31)"), 1);
        EXPECT_EQ(uiDrawState().drag.usages, c.usages) << c.flags;
        EXPECT_EQ(LuaInt("Vastrium_SwapSlot(31)"), 2);
    }
    Put(m_hero, 20, "ARROW", 20);
    lua_State* L = PellixGetLua();
    ASSERT_EQ(luaL_dostring(L, "Vastrium_SplitItemStack(32, 0)"), LUA_OK);
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(m_hero->m_items[20]->GetUsageCount(0), 20);
    EXPECT_EQ(LuaInt("Vastrium_GetMaxGroundPage()"), 0);
    EXPECT_EQ(LuaInt("Vastrium_GetCurrentGroundPage()"), 0);
}

// The menus' functions that start a drag from a slot item of "INVENTORY"
// (the held item onto the slot that suits it, part of a stack onto the
// pointer) and those of the ground pages, through the Lua state.
TEST_F(CScreenInventoryTest, MenuFunctionsDropOnTheSuitingSlotSplitStacksAndTurnPages)
{
    datakit::MenuTextWriter w;
    w.Open("menu").Line("name 'INVENTORY'");
    for (int button : {13, 30, 31})
        w.Open("slot").Line("name 'slot_inv_" + std::to_string(button) + "'").Line("area 0 0 48 48").Close();
    w.Close();
    uiLoadMenuText(w.Str().data(), int(w.Str().size()));
    lua_State* L = PellixGetLua();

    EXPECT_EQ(LuaInt("Vastrium_SwapWithAppearance()"), 0) << "nothing held";
    // A helm from the pack goes onto the empty head: nothing comes back.
    Put(m_hero, 18, "HELM");
    ASSERT_EQ(LuaInt("Vastrium_SwapSlot(30)"), 1);
    EXPECT_EQ(LuaInt("Vastrium_SwapWithAppearance()"), 2);
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    ASSERT_NE(m_hero->m_items[6], nullptr);
    EXPECT_EQ(m_hero->m_items[6]->GetResRef(), CResRef("HELM"));
    // Another one takes its place and the first is on the pointer.
    Put(m_hero, 19, "PRECIOUS");
    ASSERT_EQ(LuaInt("Vastrium_SwapSlot(31)"), 1);
    EXPECT_EQ(LuaInt("Vastrium_SwapWithAppearance()"), 1);
    ASSERT_NE(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(m_inventory->m_pTempItem->GetResRef(), CResRef("HELM"));
    EXPECT_EQ(m_hero->m_items[6]->GetResRef(), CResRef("PRECIOUS"));
    EXPECT_EQ(uiDrawState().drag.icon, "ICON");
    ASSERT_EQ(LuaInt("Vastrium_SwapSlot(30)"), 2);

    // Five of a stack of twenty onto the pointer.
    Put(m_hero, 19, "ARROW", 20);
    ASSERT_EQ(luaL_dostring(L, "Vastrium_SplitItemStack(31, 5)"), LUA_OK);
    ASSERT_NE(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(m_inventory->m_pTempItem->GetUsageCount(0), 5);
    EXPECT_EQ(m_hero->m_items[19]->GetUsageCount(0), 15);
    EXPECT_EQ(uiDrawState().drag.count, 5);

    // The ground pages from Lua; opening the inventory goes back to the
    // first.
    PileWith(8);
    m_inventory->ResetGroundLookup();
    EXPECT_EQ(LuaInt("Vastrium_GetMaxGroundPage()"), 1);
    ASSERT_EQ(luaL_dostring(L, "Vastrium_OnGroundPage(1)"), LUA_OK);
    EXPECT_EQ(LuaInt("Vastrium_GetCurrentGroundPage()"), 1);
    // Past the pile's end the page stays, and the member's table is
    // refreshed all the same.
    ASSERT_EQ(luaL_dostring(L, "characters = {}"), LUA_OK);
    ASSERT_EQ(luaL_dostring(L, "Vastrium_OnGroundPage(1)"), LUA_OK);
    EXPECT_EQ(LuaInt("Vastrium_GetCurrentGroundPage()"), 1);
    EXPECT_EQ(LuaInt("characters[" + std::to_string(m_hero->m_id) + "] and 1 or 0"), 1);
    ASSERT_EQ(luaL_dostring(L, "Vastrium_ActivateInventory()"), LUA_OK);
    EXPECT_EQ(LuaInt("Vastrium_GetCurrentGroundPage()"), 0);
}

} // namespace
