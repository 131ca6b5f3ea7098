// The world screen's keys, pointer and gestures through the application's
// event pump: bindings set the way the menus set them, the sample's world
// menus on the stack, and what the keys change read back from the game.

#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "pellix/platform/PlatformGestures.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tarvon/ui/MenuItems.h"

#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

#include <cmath>

namespace {

// Gives a Lua global as text, or an empty string where it is unset or has no text form. The text
// is copied before the pop because the pointer from lua_tostring belongs to the Lua value, which
// may be collected once it is off the stack.
std::string LuaString(const char* name)
{
    lua_State* L = PellixGetLua();
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    std::string value = text ? text : "";
    lua_pop(L, 1);
    return value;
}

} // namespace

// Tests on this fixture bind a key with Bind, send input through SDL's queue, and read the result
// from the game's own fields. Gesture and Pinch pump the queue before they return, so their direct
// effects can be checked on the next line. Orders that a creature carries out still need Frames
// after them.
class CScreenWorldInputTest : public CScreenWorldTest {
protected:
    // An area wider and higher than the view, for moves the view's limits
    // would otherwise stop.
    void AddFiles() override
    {
        // The tests put views at (500, 300) and centre them near (1500, 900) here. A smaller
        // overlay would let the view's limits clamp those positions, and the exact comparisons
        // would fail.
        datakit::AreaFileWriter wide;
        wide.Header().Text(0x08, "ARWIDE", 8).Text(0x94, "ARWIDE", 8);
        Override("ARWIDE.ARE", wide.Image());
        Override("ARWIDE.WED", datakit::WedFile({datakit::WedOverlay{60, 40, "ARWIDE"}}, 0));
        Override("ARWIDELM.BMP", datakit::WriteUniformBmp(16, 16, 8));
        Override("ARWIDEHT.BMP", datakit::WriteUniformBmp(16, 16, 8));
        Override("ARWIDESR.BMP", datakit::WriteUniformBmp(16, 22, 4));
        // A sword (melee) and darts thrown without a launcher (ranged).
        datakit::ItemFileData sword;
        sword.itemType = 20;
        datakit::ItemAbilityRecord swing;
        swing.type = 1, swing.location = 1, swing.diceSides = 8, swing.diceCount = 1;
        sword.abilities = {swing};
        Override("SWORD.ITM", datakit::ItemFile(sword));
        datakit::ItemFileData darts;
        darts.itemType = 24;
        datakit::ItemAbilityRecord throw_;
        throw_.type = 2, throw_.location = 1, throw_.diceSides = 3, throw_.diceCount = 1;
        darts.abilities = {throw_};
        Override("DARTS.ITM", datakit::ItemFile(darts));
    }
    // The base comes first because the steps below need its world screen. A fatal assertion in
    // here also keeps the test's body from running, so no test starts with the menus half set up.
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        std::ifstream file(SourceTreeRoot() + "/data/sample/menus/world.menu", std::ios::binary);
        ASSERT_TRUE(file) << "the sample's world menus";
        std::stringstream text;
        text << file.rdbuf();
        // With a quick-loot bar of its own, which the sample has not.
        const std::string menus = text.str() + "\nmenu\n{\n\tname 'WORLD_QUICKLOOT'\n\tlabel\n\t{\n\t\tarea 0 0 10 10\n\t}\n}\n";
        // Loaded before MakeActive, so that activating the world finds these menus; the action bar
        // on the stack after two frames is the proof.
        uiLoadMenuText(menus.data(), int(menus.size()));
        m_world->MakeActive();
        Frames(2);
        ASSERT_TRUE(uiIsMenuOnStack("WORLD_ACTIONBAR"));
    }
    // A binding (index) set as the key-binding menu sets it.
    void Bind(SDL_Keycode key, int index, bool ctrl = false)
    {
        // The Lua side counts bindings from 1 and the tests count from 0: index 14 is passed as
        // 15.
        GameLuaRun(("Vastrium_SetKey(" + std::to_string(int(key)) + ", " + std::to_string(index + 1) + ")").c_str());
        // The Ctrl flags lie in the same array as the keys, kKeyBindingCount entries further on.
        // The flag is written on each call, also when it is 0, so a Ctrl requirement from an
        // earlier Bind of the same index does not carry over.
        m_game->m_keyBindings[CVasGame::kKeyBindingCount + index] = ctrl ? 1 : 0;
    }
    // What x and y mean depends on the type: a pan passes a movement and a tap passes a point,
    // both in window pixels, not virtual ones. The assertion ends this helper but not the calling
    // test.
    void Gesture(uint32_t type, float x, float y)
    {
        SDL_Event event;
        SDL_zero(event);
        MakeGesturePointEvent(event, type, x, y);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        m_app->PumpEvents();
    }
    // The value is a factor on the zoom when it stays within the limits: 1.2 takes zoom 1.0 to
    // 1.2.
    void Pinch(float value)
    {
        SDL_Event event;
        SDL_zero(event);
        MakeGesturePinchEvent(event, value);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        m_app->PumpEvents();
    }
};

// Bindings on the action bar in its group layout: talk (type 5) and guard
// (type 8) in slots 0 and 1, the quick formations (types 16 to 20) in
// slots 7 to 11.
TEST_F(CScreenWorldInputTest, BindingsPressTheirScreensAndActionBarButtonsUnderTheirRules)
{
    CVasButtonArray& bar = m_game->m_cButtonArray;
    // Formations 3 and 6 differ from the 1 that each row starts with, so a row that chooses a
    // formation shows as a change.
    m_game->m_formationButtons[0] = 3;
    m_game->m_formationButtons[4] = 6;
    enum Expect { kNothing, kTalk, kGuard, kFormation3, kEditSlot0, kEditSlot4, kInventory, kOptions };
    struct Case {
        int index;
        bool ctrlFlag, ctrlHeld, shift, actionBar;
        Expect expect;
    } cases[] = {
        {14, false, false, false, true, kTalk},      // type 5
        {19, false, false, false, true, kGuard},     // type 8
        {14, false, false, false, false, kNothing},  // the action bar closed
        {50, false, false, false, true, kFormation3},  // 50 - 34 = type 16, left click
        {50, false, false, true, true, kEditSlot0},    // Shift: right click
        {54, false, false, true, true, kEditSlot4},    // type 20
        {14, true, false, false, true, kNothing},      // needs Ctrl, Ctrl up
        {14, true, true, false, true, kTalk},          // needs Ctrl, Ctrl held
        {0, false, false, false, true, kInventory},    // left-panel button 3
        {7, false, false, false, true, kOptions},      // left-panel button 7
        {8, false, false, false, true, kNothing},      // multiplayer: only in a session
    };
    // Each row sets up its own start, since the one before may have left another screen active,
    // the bar in its formation editing state, an action waiting for a target or another formation
    // chosen.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "binding " << c.index << " ctrl " << c.ctrlFlag << c.ctrlHeld << " shift "
                                        << c.shift << " bar " << c.actionBar);
        m_world->MakeActive();
        Frames(1);
        if (!c.actionBar)
            uiPopMenu("WORLD_ACTIONBAR");
        bar.SetState(CVasButtonArray::kStateGroup);
        m_game->m_nActionMode = CVasGame::kTargetNone;
        m_game->m_nCurrentFormation = 1;
        Bind('q', c.index, c.ctrlFlag);
        // The modifiers go down before the bound key and come up after it, so both its press and
        // its release happen with them held.
        if (c.ctrlHeld)
            Key(SDL_KEYDOWN, SDLK_LCTRL);
        if (c.shift)
            Key(SDL_KEYDOWN, SDLK_LSHIFT);
        Key(SDL_KEYDOWN, 'q');
        Key(SDL_KEYUP, 'q');
        if (c.shift)
            Key(SDL_KEYUP, SDLK_LSHIFT);
        if (c.ctrlHeld)
            Key(SDL_KEYUP, SDLK_LCTRL);
        // The cursor number counts as an action only in the target mode. Otherwise it may be left
        // over from an earlier row, and -1 stands for no action.
        const int32_t action = m_game->m_nActionMode == CVasGame::kTargetAction ? m_game->m_nCursorNumber : -1;
        switch (c.expect) {
        // A row that should do nothing is checked against every effect the other rows can have: an
        // action, a formation, the bar's state and a change of screen.
        case kNothing:
            EXPECT_EQ(action, -1);
            EXPECT_EQ(m_game->m_nCurrentFormation, 1);
            EXPECT_EQ(bar.m_nState, CVasButtonArray::kStateGroup);
            EXPECT_TRUE(m_world->IsActive());
            break;
        case kTalk:
            EXPECT_EQ(action, 18);
            break;
        case kGuard:
            EXPECT_EQ(action, 12);
            break;
        case kFormation3:
            EXPECT_EQ(m_game->m_nCurrentFormation, 3);
            break;
        // The slot edited is the binding's place among the formations, not the formation stored
        // there: binding 50 gives slot 0 and binding 54 gives slot 4.
        case kEditSlot0:
        case kEditSlot4:
            EXPECT_EQ(bar.m_nState, CVasButtonArray::kStateEditFormation);
            EXPECT_EQ(bar.m_nEditedSlot, c.expect == kEditSlot0 ? 0 : 4);
            break;
        case kInventory:
            EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenInventory);
            break;
        case kOptions:
            EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenOptions);
            break;
        }
        // Puts back the bar that a row with a closed action bar popped. After the inventory and
        // options rows the world is not the active screen, so nothing is pushed onto the other
        // screen's menus.
        if (!uiIsMenuOnStack("WORLD_ACTIONBAR") && m_world->IsActive())
            uiPushMenu("WORLD_ACTIONBAR");
    }
}

// 64 with a party of two selects both; pressed again with both selected,
// the view centres on the first member.
TEST_F(CScreenWorldInputTest, TheFirstThreeKeySelectsATwoMemberPartyThenCentresOnTheFirst)
{
    CGameArea* wide = m_game->LoadArea("ARWIDE", 255, 0, 0);
    ASSERT_NE(wide, nullptr);
    // The keys act on the visible area, so the wide one has to be shown before the presses. The
    // fixture's own area is put back at the end.
    m_game->SetVisibleAreaIndex(wide->m_areaSlot);
    wide->m_view.SetViewRect(CRect(0, 0, VidVirtualWidth(), VidVirtualHeight()));
    wide->m_view.SetViewPosition(0, 0, true);
    datakit::CreatureFile file;
    file.ea = 2;
    const std::string image = datakit::WriteCreatureFile(file);
    std::vector<CGameSprite*> party;
    for (int slot = 0; slot < 2; ++slot) {
        CGameSprite* member = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, slot ? "SECOND" : "FIRST");
        ASSERT_NE(member, nullptr);
        member->AddToArea(wide, CPoint(1500 + 40 * slot, 900), 0, DRAW_LIST_FRONT);
        member->m_subclassCounter = 10;
        // The party is built by hand: each member's id goes into both the character and the
        // portrait table, and the count is set once both are in.
        m_game->m_characters[slot] = member->m_id;
        m_game->m_characterPortraits[slot] = member->m_id;
        party.push_back(member);
    }
    m_game->m_nCharacters = 2;
    Bind('g', 64);
    Press('g');
    EXPECT_EQ(m_game->m_group.GetCount(), 2);
    EXPECT_TRUE(m_game->m_group.Contains(party[0]->m_id));
    EXPECT_TRUE(m_game->m_group.Contains(party[1]->m_id));
    // The first press changes the selection alone. The view must still be at the origin, or the
    // centring checked below could have come from this press.
    EXPECT_EQ(wide->m_view.GetViewPosition(), CPoint(0, 0));
    Press('g');
    EXPECT_EQ(m_game->m_group.GetCount(), 2);
    const CRect& rect = wide->m_view.m_viewRect;
    // With a view of 1024 by 768 this is (988, 516). The second member stands 40 pixels to the
    // right, so centring on it would give x 1028, and centring between the two 1008.
    EXPECT_EQ(wide->m_view.GetViewPosition(), CPoint(1500 - rect.Width() / 2, 900 - rect.Height() / 2));
    m_game->SetVisibleAreaIndex(m_area->m_areaSlot);
}

// 21 and 22 choose the leader's best or first ranged weapon, only while
// the action bar offers the weapon choice.
TEST_F(CScreenWorldInputTest, TheWeaponBindingsChooseTheLeadersWeaponWithTheWeaponChoiceOnTheBar)
{
    datakit::CreatureFile file;
    file.ea = 2;
    const std::string image = datakit::WriteCreatureFile(file);
    CGameSprite* leader = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                              CPoint(0, 0), 0, "LEADER");
    ASSERT_NE(leader, nullptr);
    leader->AddToArea(m_area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
    m_game->m_characters[0] = leader->m_id;
    m_game->m_characterPortraits[0] = leader->m_id;
    m_game->m_nCharacters = 1;
    // The slot between the sword and the darts stays empty, so the ranged choice has to pass a
    // melee weapon and a gap before it finds the darts.
    leader->m_items[CGameSprite::kSlotFirstWeapon] = new CItem(CResRef("SWORD"), 1, 0, 0, 0, 0);
    leader->m_items[CGameSprite::kSlotFirstWeapon + 2] = new CItem(CResRef("DARTS"), 10, 0, 0, 0, 0);
    Bind('w', 21);
    Bind('r', 22);
    CVasButtonArray& bar = m_game->m_cButtonArray;
    // The rows build on each other, and their order matters. Each row without the weapon choice
    // expects the slot the row before it left: the fist stays, then the darts are chosen, stay,
    // and give way to the sword.
    struct Case {
        SDL_Keycode key;
        bool weaponChoice;
        int32_t slot;
    } cases[] = {
        {'r', false, CGameSprite::kSlotFist},
        {'r', true, CGameSprite::kSlotFirstWeapon + 2},
        {'w', false, CGameSprite::kSlotFirstWeapon + 2},
        {'w', true, CGameSprite::kSlotFirstWeapon},
    };
    // Starts on the fist, which neither binding should choose, so the first row can show that
    // nothing was changed.
    leader->SetSelectedWeapon(CGameSprite::kSlotFist, 0, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << char(c.key) << " weapon choice " << c.weaponChoice);
        // A single button with function 27 is enough to offer the weapon choice; emptying that
        // button takes the offer away again.
        bar.m_functions[0] = c.weaponChoice ? 27 : CVasButtonArray::kFunctionEmpty;
        Press(c.key);
        EXPECT_EQ(leader->m_nSelectedWeaponSlot, c.slot);
    }
}

// Every row of the press and release tables of the keyboard scroll
// direction (0 none, 1 up, clockwise to 8 up-left), keypad keys included.
TEST_F(CScreenWorldInputTest, TheScrollDirectionFollowsEveryRowOfThePressAndReleaseTables)
{
    // Up is 1, right 3, down 5 and left 7, with the diagonals between them. Pressing an arrow adds
    // its part, so up with right gives 2, while an opposite direction stays: 7 with right is still
    // 7. Releasing takes the part away, 2 without right being 1, and does nothing if the part is
    // not there. A diagonal keypad key sets its direction whatever was there, 5 becoming 2 with
    // keypad 9, and its release clears that direction alone.
    struct Case {
        int32_t from;
        SDL_Keycode key;
        bool press;
        int32_t to;
    } cases[] = {
        {0, SDLK_RIGHT, true, 3},    {1, SDLK_RIGHT, true, 2},    {5, SDLK_RIGHT, true, 4},
        {7, SDLK_RIGHT, true, 7},    {0, SDLK_KP_6, true, 3},     {0, SDLK_LEFT, true, 7},
        {1, SDLK_LEFT, true, 8},     {5, SDLK_KP_4, true, 6},     {0, SDLK_DOWN, true, 5},
        {3, SDLK_DOWN, true, 4},     {7, SDLK_KP_2, true, 6},     {1, SDLK_DOWN, true, 1},
        {0, SDLK_UP, true, 1},       {3, SDLK_KP_8, true, 2},     {7, SDLK_UP, true, 8},
        {0, SDLK_KP_1, true, 6},     {2, SDLK_KP_3, true, 4},     {0, SDLK_KP_7, true, 8},
        {5, SDLK_KP_9, true, 2},     {2, SDLK_RIGHT, false, 1},   {4, SDLK_KP_6, false, 5},
        {3, SDLK_RIGHT, false, 0},   {7, SDLK_RIGHT, false, 7},   {6, SDLK_LEFT, false, 5},
        {8, SDLK_KP_4, false, 1},    {7, SDLK_LEFT, false, 0},    {4, SDLK_DOWN, false, 3},
        {6, SDLK_KP_2, false, 7},    {5, SDLK_DOWN, false, 0},    {8, SDLK_UP, false, 7},
        {2, SDLK_KP_8, false, 3},    {1, SDLK_UP, false, 0},      {6, SDLK_KP_1, false, 0},
        {4, SDLK_KP_3, false, 0},    {8, SDLK_KP_7, false, 0},    {2, SDLK_KP_9, false, 0},
        {3, SDLK_KP_9, false, 3},
    };
    for (const Case& c : cases) {
        // A release follows a press of the same key; a press is released
        // after the check.
        if (!c.press)
            Key(SDL_KEYDOWN, c.key);
        // Written after the preparing press of a release row, because that press changes the
        // direction itself. The event under test then starts from exactly the row's value.
        m_area->m_keyScrollDirection = c.from;
        Key(c.press ? SDL_KEYDOWN : SDL_KEYUP, c.key);
        EXPECT_EQ(m_area->m_keyScrollDirection, c.to)
            << c.from << (c.press ? " press " : " release ") << SDL_GetKeyName(c.key);
        if (c.press)
            Key(SDL_KEYUP, c.key);
    }
}

// Escape stops keyboard scrolling in both passes. With the skip allowed it also queues three
// messages and turns zooming back on; without it, the queue and the zoom stay as they were.
TEST_F(CScreenWorldInputTest, EscapeSkipsACutSceneOnlyWhenAScriptAllowsIt)
{
    const CPtrList& queue = m_app->m_router.GetQueue();
    for (const int32_t skip : {0, 1}) {
        m_game->m_nGameInputState = CVasGame::kInputCutScene;
        m_game->m_bCutSceneSkip = skip;
        m_area->m_view.SetZoomEnabled(0);
        m_area->m_keyScrollDirection = 3;
        // Messages may already be waiting, so the new ones are counted from here. The queue is
        // held by reference and shows them as soon as they are added.
        const int before = int(queue.GetCount());
        Press(SDLK_ESCAPE);
        EXPECT_EQ(m_area->m_keyScrollDirection, 0);
        if (!skip) {
            EXPECT_EQ(int(queue.GetCount()), before);
            EXPECT_EQ(m_area->m_view.m_bZoomEnabled, 0);
            continue;
        }
        // Fatal, because the lines below walk the queue and need all three entries. With 5 waiting
        // before, the new ones are at indices 5, 6 and 7.
        ASSERT_EQ(int(queue.GetCount()), before + 3);
        POSITION pos = queue.FindIndex(before);
        // The order is checked too: first the trigger for the area's script, then the forced pick
        // with value 1, then the cut-scene mode status. The dynamic casts give null for a message
        // of another type.
        auto* trigger = static_cast<CMessageSetTrigger*>(queue.GetNext(pos));
        EXPECT_EQ(trigger->m_trigger.m_triggerId, 235);
        EXPECT_EQ(trigger->m_targetId, m_area->m_areaScriptId);
        auto* pick = dynamic_cast<CMessageSetForceActionPick*>(static_cast<CMessage*>(queue.GetNext(pos)));
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->m_value, 1);
        EXPECT_NE(dynamic_cast<CMessageCutSceneModeStatus*>(static_cast<CMessage*>(queue.GetNext(pos))), nullptr);
        EXPECT_EQ(m_area->m_view.m_bZoomEnabled, 1);
    }
    m_game->m_nGameInputState = CVasGame::kInputNormal;
}

// The two keys work in opposite cases. With the button enabled Return steps the dialog and digits
// are ignored; with it disabled a digit picks a reply and Return does nothing. Replies count from
// 0, so the key 3 gives reply 2.
TEST_F(CScreenWorldInputTest, DigitsPickARepliesOnlyWithTheDialogButtonDisabled)
{
    m_game->m_nGameInputState = 0x182;
    m_world->m_bDialogMode = 1;
    for (const bool enabled : {true, false}) {
        GameLuaRun(enabled ? "function getDialogButtonEnabled() return true end"
                           : "function getDialogButtonEnabled() return false end");
        // Both results are cleared in each pass, as Return in the first pass leaves the step
        // requested, which the second pass expects not to see.
        m_world->m_pDialog->SetChosenReply(-1);
        m_world->m_bDialogStepRequested = 0;
        Press('3');
        EXPECT_EQ(m_world->m_pDialog->m_chosenReply, enabled ? -1 : 2) << enabled;
        // Return steps the dialog only while the button is enabled.
        Press(SDLK_RETURN);
        EXPECT_EQ(m_world->m_bDialogStepRequested, enabled ? 1 : 0) << enabled;
    }
    m_world->m_bDialogMode = 0;
    m_game->m_nGameInputState = CVasGame::kInputNormal;
}

TEST_F(CScreenWorldInputTest, ZoomPositionAndQuickLootBindings)
{
    // 37 and 38: a zoom step of 0.05 each, held within the limits.
    Bind('-', 37);
    // The key for 38 raises the zoom value and the one for 37 lowers it: 1.0 goes to 1.05, then
    // two steps down give 0.95. At the maximum a further step up leaves the value where it is.
    Bind('=', 38);
    m_area->m_view.SetZoom(1.0f);
    Press('=');
    EXPECT_NEAR(m_area->m_view.m_fZoom, 1.05f, 1e-5);
    Press('-');
    Press('-');
    EXPECT_NEAR(m_area->m_view.m_fZoom, 0.95f, 1e-5);
    m_area->m_view.SetZoom(CAreaView::GetMaxZoom());
    Press('=');
    EXPECT_FLOAT_EQ(m_area->m_view.m_fZoom, CAreaView::GetMaxZoom());

    // 27: the pointer's world point and the area's name.
    Bind('p', 27);
    m_area->m_view.SetZoom(1.0f);
    m_area->m_view.SetViewPosition(0, 0, false);
    m_app->m_lastMousePoint = CPoint(m_area->m_view.m_viewRect.left + 10, m_area->m_view.m_viewRect.top + 20);
    // Worked out before the press, with zoom, view position and pointer all fixed, so the text can
    // be compared exactly. It is searched for in the message box's text, which may hold other
    // lines.
    const CPoint world = m_area->m_view.ScreenToWorld(m_app->m_lastMousePoint);
    Press('p');
    const std::string log = LuaString("worldMessageBoxText");
    const std::string expected = "Mouse Position: x=" + std::to_string(world.x) + ", y=" + std::to_string(world.y) +
                                 "   Area: ARWORLD";
    EXPECT_NE(log.find(expected), std::string::npos) << log;

    // 39: the quick-loot bar and its button, open and closed.
    Bind('l', 39);
    ASSERT_FALSE(uiIsMenuOnStack("WORLD_QUICKLOOT"));
    Press('l');
    EXPECT_TRUE(uiIsMenuOnStack("WORLD_QUICKLOOT"));
    // The default of -1 tells a global that was never set from one that was set to 0.
    EXPECT_EQ(GameLuaGetNumber("groundItemsButtonToggle", -1), 1);
    Press('l');
    EXPECT_FALSE(uiIsMenuOnStack("WORLD_QUICKLOOT"));
    EXPECT_EQ(GameLuaGetNumber("groundItemsButtonToggle", -1), 0);
}

TEST_F(CScreenWorldInputTest, GesturesZoomPanTapAndKeepThePanEnd)
{
    CAreaView& view = m_area->m_view;
    // A lost render device frees the tile cache's slots.
    ASSERT_GE(m_game->GetTileCache()->AllocSlot(nullptr, 0), 0);
    ASSERT_GT(m_game->GetTileCache()->GetTileCount(), 0);
    SDL_Event reset;
    SDL_zero(reset);
    reset.type = 0x2001;
    ASSERT_EQ(SDL_PushEvent(&reset), 1);
    m_app->PumpEvents();
    EXPECT_EQ(m_game->GetTileCache()->GetTileCount(), 0);

    // A pinch out at the maximum zoom opens the area map.
    view.SetZoom(CAreaView::GetMaxZoom());
    Pinch(-0.5f);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenMap);
    // The pinch before left the world for the map, so the world has to be active again before it
    // can take the next pinch.
    m_world->MakeActive();
    Frames(1);
    // A pinch inside the limits scales the zoom.
    view.SetZoom(1.0f);
    Pinch(1.2f);
    EXPECT_NEAR(view.m_fZoom, std::min(1.2f, CAreaView::GetMaxZoom()), 1e-5);

    // A pan of (10, 0) at zoom 2 on a window twice the virtual width moves
    // the view 10 pixels (over an area wider than the view).
    CGameArea* wide = m_game->LoadArea("ARWIDE", 255, 0, 0);
    ASSERT_NE(wide, nullptr);
    m_game->SetVisibleAreaIndex(wide->m_areaSlot);
    CAreaView& wideView = wide->m_view;
    wideView.SetViewRect(CRect(0, 0, VidVirtualWidth(), VidVirtualHeight()));
    CAppDisplay* display = m_app->GetDisplay();
    // The display belongs to the application, so its real size is kept here and put back at the
    // end.
    const int realWidth = display->m_nRealWidth, realHeight = display->m_nRealHeight;
    display->m_nRealWidth = 2 * VidVirtualWidth();
    display->m_nRealHeight = 2 * VidVirtualHeight();
    // Set on the field itself, so the value is exactly 2 whatever the maximum zoom is.
    wideView.m_fZoom = 2.0f;
    wideView.SetViewPosition(500, 300, false);
    const CPoint before = wideView.GetViewPosition();
    ASSERT_EQ(before, CPoint(500, 300));
    m_app->m_lastMousePoint = CPoint(wideView.m_viewRect.left + 5, wideView.m_viewRect.top + 5);
    Gesture(kGesturePan, 10.0f, 0.0f);
    // Ten window pixels are 5 virtual ones on a window of twice the size, and zoom 2 turns these
    // into 10 pixels of the world. A pan to the right moves the view left, from 500 to 490.
    EXPECT_EQ(wideView.GetViewPosition().x, before.x - 10);
    EXPECT_EQ(wideView.GetViewPosition().y, before.y);
    // The pan end is kept for gliding and moves the view as a pan.
    Gesture(kGesturePanEnd, 10.0f, 0.0f);
    // The pan end brings a movement of its own, so the view goes on from 490 to 480. The kept
    // event holds the 10 window pixels as they came, not the scaled distance.
    EXPECT_EQ(wideView.GetViewPosition().x, before.x - 20);
    EXPECT_FLOAT_EQ(m_world->m_panEndEvent.x, 10.0f);
    display->m_nRealWidth = realWidth;
    display->m_nRealHeight = realHeight;
}

// A tap over the ground is a click there: the selected creature is sent;
// a finger's own press and release (the platform's touch mouse) are not.
TEST_F(CScreenWorldInputTest, ATapOrdersTheSelectedCreatureAndAFingersPressDoesNot)
{
    datakit::CreatureFile file;
    file.ea = 2;
    const std::string image = datakit::WriteCreatureFile(file);
    CGameSprite* walker = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                              CPoint(0, 0), 0, "WALKER");
    ASSERT_NE(walker, nullptr);
    walker->AddToArea(m_area, SearchCellCentre(CPoint(2, 3)), 0, DRAW_LIST_FRONT);
    m_game->m_group.Add(walker);
    Frames(2);
    const CPoint target = SearchCellCentre(CPoint(12, 15));
    const CPoint screen = m_area->m_view.WorldToScreen(target);
    const CAppDisplay* display = m_app->GetDisplay();
    // Turns the virtual point back into window pixels, which a tap carries: scaled by real over
    // virtual size, then shifted by the offset. Integer division can lose a pixel, so the check
    // below makes sure the point converts back exactly.
    const int wx = screen.x * display->m_nRealWidth / display->m_nVirtualWidth + display->m_nOffsetX;
    const int wy = screen.y * display->m_nRealHeight / display->m_nVirtualHeight + display->m_nOffsetY;
    ASSERT_EQ(display->WindowToScreen(wx, wy), screen);

    for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        // SDL gives this id to mouse events it makes from touches. It is what sets this press
        // apart from a real mouse click at the same place.
        event.button.which = SDL_TOUCH_MOUSEID;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = screen.x;
        event.button.y = screen.y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    m_app->PumpEvents();
    // Far enough apart that the next press is no double click.
    Frames(30);
    // 23 is the action that the tap below gives the walker, together with the target point.
    // Finding it here would mean the touch had already counted as a click.
    EXPECT_NE(walker->m_curAction.m_actionId, 23) << "a finger's press is no click";

    Gesture(kGestureTap, float(wx), float(wy));
    Frames(30);
    EXPECT_EQ(walker->m_curAction.m_actionId, 23);
    EXPECT_EQ(walker->m_curAction.m_point, target);
}

namespace {

// Two mage spells named by strings 1 ("Spark") and 2 ("Frost"); string 3
// ("Gale") names no spell.
class CScreenWorldQuickSpellTest : public CScreenWorldInputTest {
protected:
    // The base's files are kept, since its SetUp runs for these tests as well.
    void AddFiles() override
    {
        CScreenWorldInputTest::AddFiles();
        // The table starts with an empty entry, so the three names get the numbers 1 to 3.
        std::vector<datakit::TlkEntry> entries(1, {0, "", 0, 0, ""});
        for (const char* text : {"Spark", "Frost", "Gale"})
            entries.push_back({1, "", 0, 0, text});
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(entries));
        for (uint32_t n : {1u, 2u}) {
            datakit::SpellFileData spell;
            spell.level = 1;
            // The name's number is also the last digit of the file: SPWI101 is "Spark" and SPWI102
            // is "Frost".
            spell.name = n;
            datakit::SpellAbilityRecord cast;
            cast.location = 2;
            cast.minLevel = 1;
            cast.targetType = 1;
            cast.targetCount = 1;
            spell.abilities.push_back(cast);
            Override("SPWI10" + std::to_string(n) + ".SPL", datakit::SpellFile(spell));
        }
    }
    void SetUp() override
    {
        CScreenWorldInputTest::SetUp();
        // The string table is opened on the application, which exists only after the base's SetUp.
        // Without it the names of spells and bindings could not be read as text.
        m_app->m_stringTable.OpenFile(0, "install:/dialog.tlk");
    }
};

} // namespace

// A quick-spell binding readies the selection leader's castable spell whose
// name reads as the menus' name of the binding, ending a modal state; a
// name no spell has, a failing menu function or no selection leave all as
// it was.
TEST_F(CScreenWorldQuickSpellTest, AQuickSpellBindingReadiesTheLeadersSpellOfItsName)
{
    datakit::CreatureFile file;
    file.ea = 2;
    const std::string image = datakit::WriteCreatureFile(file);
    CGameSprite* leader = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                              CPoint(0, 0), 0, "LEADER");
    ASSERT_NE(leader, nullptr);
    leader->AddToArea(m_area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
    m_game->m_characters[0] = leader->m_id;
    m_game->m_characterPortraits[0] = leader->m_id;
    m_game->m_nCharacters = 1;
    for (const char* name : {"SPWI101", "SPWI102"}) {
        auto* copy = new CCreatureFileMemorizedSpell{};
        // The names have seven letters, so the eighth byte is filled with zero.
        std::strncpy(copy->m_spellId, name, 8);
        copy->m_flags = 1;
        leader->m_memorizedSpellsMage[0].AddTail(copy);
    }
    // The menus name binding 68 (index 67) "Frost", 24 (index 23) "Spark",
    // 100 "Gale"; 200 fails.
    GameLuaRun("function findKeyNameById(id)\n"
               "  if id == 200 then error('no such key') end\n"
               "  return ({[68] = 2, [24] = 1, [100] = 3})[id]\n"
               "end");
    // The menu function gets the index plus one: 67 asks for id 68, which gives string 2, "Frost",
    // and so SPWI102. Index 99 leads to "Gale", which no spell bears, and 199 raises the Lua
    // error.
    Bind('q', 67);
    Bind('s', 23);
    Bind('g', 99);
    Bind('f', 199);
    struct Case {
        SDL_Keycode key;
        bool selected;
        const char* readied;
    } cases[] = {
        {'q', true, "SPWI102"}, {'s', true, "SPWI101"}, {'g', true, ""},
        {'f', true, ""},        {'q', false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << char(c.key) << (c.selected ? " selected" : " nothing selected"));
        m_game->UnselectAll();
        if (c.selected)
            m_game->SelectCharacter(leader->m_id, 0);
        // The button is emptied and a modal state set for each row, so a spell readied by the row
        // before cannot pass for this row's result.
        leader->m_currentButton = CButtonData();
        leader->m_nModalState = 3;
        Key(SDL_KEYDOWN, c.key);
        EXPECT_EQ(CString(leader->m_currentButton.m_resRef.GetResRefStr()), CString(c.readied));
        // The modal state ends only together with a readied spell; an empty expected name means it
        // must still be 3. Both checks come before the key is released, as the binding acts on the
        // press.
        EXPECT_EQ(leader->m_nModalState, *c.readied ? 0 : 3);
        Key(SDL_KEYUP, c.key);
    }
}
