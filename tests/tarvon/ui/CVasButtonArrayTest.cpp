// The action bar: layout states, button looks, background and icon frames,
// formation choices, target modes, tooltips, and the menu items that draw it.

#include "tarvon/game/CVasGame.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuItems.h"
#include "tests/tarvon/ui/MenuDrawFixture.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using Functions = std::array<int, 12>;

// Each test gets a fresh game whose own button array is the bar under test. The inherited drawing
// fixture records draw calls in s_calls instead of painting, so a look is checked by cell name,
// frame, tint and position.
class CVasButtonArrayTest : public MenuDrawFixture {
protected:
    void SetUp() override
    {
        MenuDrawFixture::SetUp();
        for (const char* name : {"GUIWDBUT", "GUIBTACT", "STONSLOT", "HIGHLGHT"})
            AddCell(name, 1, 80);
        // These icon cells get 20 x 20 frames, a size the centring checks depend on: in a 40 x 40
        // slot such an icon starts 10 pixels in.
        for (const char* name : {"STONWEAP", "STONSPEL", "STONITEM", "SWORD", "BOW", "NUMBER"})
            AddCell(name, 1, 10, MenuFrame{20, 20, 0, 0});
        m_game = std::make_unique<CVasGame>();
        Bar().SetState(0);
    }
    void TearDown() override
    {
        m_game.reset();
        // The tooltip test installs callbacks that reach the game through a static pointer. They
        // are replaced here because the game they point to has just been destroyed.
        GameCursorGetServices() = GameCursorServices{};
        MenuDrawFixture::TearDown();
    }

    CVasButtonArray& Bar() { return m_game->m_cButtonArray; }
    Functions FunctionsOf() const
    {
        Functions f{};
        for (int i = 0; i < 12; ++i)
            f[size_t(i)] = m_game->m_cButtonArray.GetButtonType(i);
        return f;
    }
    std::vector<std::string> Icons() const
    {
        std::vector<std::string> icons;
        for (int i = 0; i < 12; ++i)
            icons.push_back(m_game->m_cButtonArray.GetButtonCev(i).GetString());
        return icons;
    }
    std::string Tooltip(int slot)
    {
        lua_getglobal(L, "actionBarTooltip");
        lua_rawgeti(L, -1, slot);
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 2);
        return text;
    }

    std::unique_ptr<CVasGame> m_game;
};

// Function number of an unfilled slot. GetButtonType also answers it for an index past the last
// slot, and m_nActiveFunction holds it while no target mode runs.
constexpr int E = 100;

// Each case enters one state from another and compares all twelve functions. A normal state
// becomes its own return state, while 105, 106, 108 and 110 keep the state they were entered from.
// The numbers 19 and 77 have no layout: they empty the bar and leave both state fields at 0.
TEST_F(CVasButtonArrayTest, StatesWriteTheirLayoutAndReturnState)
{
    struct Case {
        int before, state;
        Functions functions;
        int current, returnState;
    };
    // The two kinds of 106 differ by where they start. From 15 slot 0 keeps function 12, so the
    // list runs from 31 in slot 1 to 41 in slot 11. From 1 nothing is kept and the list fills
    // slots 0 to 11 with 31 to 42.
    const Case cases[] = {
        {0, 1, {5, 27, 28, 24, 25, 26, 3, 14, 21, 22, 23, 10}, 1, 1},
        {0, 16, {5, 27, 28, 24, 25, 26, 3, 14, 21, 22, 23, 10}, 16, 16},
        {0, 2, {5, 27, 28, 29, 30, 7, E, 14, 21, 22, 23, 10}, 2, 2},
        {0, 9, {5, 27, 28, 4, 12, 11, E, 14, 21, 22, 23, 10}, 9, 9},
        {0, 21, {5, 27, 28, 2, 4, 24, 3, 14, 21, 22, 23, 10}, 21, 21},
        {0, 109, {5, 8, 15, E, E, E, E, 16, 17, 18, 19, 20}, 109, 109},
        {0, 112, {5, 8, E, 24, 25, 26, 3, 14, 21, 22, 23, 10}, 112, 112},
        {3, 19, {E, E, E, E, E, E, E, E, E, E, E, E}, 0, 0},
        {3, 77, {E, E, E, E, E, E, E, E, E, E, E, E}, 0, 0},
        {3, 110, {E, E, E, E, E, E, E, E, E, E, E, E}, 110, 3},
        {109, 108, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}, 108, 109},
        {15, 106, {12, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}, 106, 15},
        {1, 106, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}, 106, 1},
        {1, 105, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}, 105, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The starting state has to be entered first, because a list state takes its return state
        // from the one it replaces. It also stops a case from depending on the one before it.
        Bar().SetState(c.before);
        Bar().SetState(c.state);
        EXPECT_EQ(FunctionsOf(), c.functions);
        EXPECT_EQ(Bar().m_nState, c.current);
        EXPECT_EQ(Bar().m_nReturnState, c.returnState);
    }
    // A list state shows its list: with no entries every entry slot is empty,
    // while the kept target button of state 106 stays.
    EXPECT_TRUE(Bar().GetButtonEnabled(0) == false && Bar().GetButtonEnabled(11) == false);
    // Entered from 15, slot 0 holds function 12 instead of the first list entry, so it stays
    // enabled although the list is empty.
    Bar().SetState(15);
    Bar().SetState(106);
    EXPECT_TRUE(Bar().GetButtonEnabled(0));
    EXPECT_FALSE(Bar().GetButtonEnabled(1));
    // Back to the state the list was opened from.
    Bar().RestoreState();
    EXPECT_EQ(Bar().m_nState, 15);
}

TEST_F(CVasButtonArrayTest, ButtonsOfAClassLayout)
{
    Bar().SetState(1);
    // The icons follow the functions of state 1 in the layout table: 5, 3, 14 and 10 use the
    // shared GUIBTACT cell, 27 and 28 show STONWEAP, 24 to 26 STONSPEL, and 21 to 23 STONITEM.
    EXPECT_EQ(Icons(), (std::vector<std::string>{"GUIBTACT", "STONWEAP", "STONWEAP", "STONSPEL", "STONSPEL",
                                                 "STONSPEL", "GUIBTACT", "GUIBTACT", "STONITEM", "STONITEM",
                                                 "STONITEM", "GUIBTACT"}));
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(Bar().GetButtonEnabled(i)) << i;
    // Target button 5: frames 4 and 6, the active one while its mode runs.
    EXPECT_EQ(Bar().GetButtonSequence(0), 4);
    // Setting the active function alone is not what a click does, so UpdateButtons is called
    // afterwards to bring the button looks in line with it.
    Bar().m_nActiveFunction = 5;
    Bar().UpdateButtons();
    EXPECT_EQ(Bar().GetButtonSequence(0), 6);
    // A slot that shows an icon of its own has no frame in the shared action cell, and -1 says so.
    EXPECT_EQ(Bar().GetButtonSequence(1), -1); // own icon
    // The song button dances in state 21.
    Bar().SetState(5);
    EXPECT_EQ(Bar().GetButtonSequence(3), 22);
    Bar().SetState(21);
    EXPECT_EQ(Bar().GetButtonSequence(3), 72);
    // An empty layout has nothing to offer.
    Bar().SetState(0);
    EXPECT_FALSE(Bar().GetButtonEnabled(0));
    EXPECT_EQ(Bar().GetButtonCev(0), CString(""));
    // Slot numbers run from 0 to 11, so 12 is the first one outside and must be answered without
    // reading the button array.
    EXPECT_EQ(Bar().GetButtonType(12), E);
}

// DrawButtonBackground both draws and reports whether the bar has dealt with the background.
// Pressing moves to the next frame: 4 becomes 5, the active 6 becomes 7, and 40 becomes 41.
// Disabling keeps the frame and darkens the tint to 0x3C3C3C.
TEST_F(CVasButtonArrayTest, BackgroundFramesByButtonState)
{
    struct Case {
        const char* what;
        int state, slot;
        bool active, disabled, pressed;
        // The expected return value, which is not the same as something having been drawn. An
        // unfilled slot and one outside the bar return true with no draw call. Only a filled slot
        // with its own icon and no active mode returns false, and the menu item then draws the
        // empty slot picture.
        bool drew;
        const char* cell; // nullptr: nothing drawn
        int frame;
        uint32_t tint;
    };
    const Case cases[] = {
        {"standard", 1, 0, false, false, false, true, "GUIBTACT", 4, 0xFFFFFF},
        {"standard pressed", 1, 0, false, false, true, true, "GUIBTACT", 5, 0xFFFFFF},
        {"standard active pressed", 1, 0, true, false, true, true, "GUIBTACT", 7, 0xFFFFFF},
        {"standard disabled", 1, 6, false, true, false, true, "GUIBTACT", 12, 0x3C3C3C},
        {"own icon", 1, 1, false, false, false, false, nullptr, 0, 0},
        {"own icon active", 1, 1, true, false, false, true, "GUIWDBUT", 26, 0xFFFFFF},
        {"own icon active pressed", 1, 8, true, false, true, true, "GUIWDBUT", 41, 0xFFFFFF},
        {"own icon active disabled", 1, 8, true, true, false, true, "GUIWDBUT", 40, 0x3C3C3C},
        {"unfilled", 0, 3, false, false, false, true, nullptr, 0, 0},
        {"outside the bar", 1, 12, false, false, false, true, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bar().SetState(c.state);
        if (c.slot < 12) {
            // The flags go straight into the slot with no UpdateButtons call, so the drawing code
            // has to read them itself. Slot 12 is skipped because it has no button to write to.
            Bar().m_buttons[c.slot].m_bActive = c.active;
            Bar().m_buttons[c.slot].m_bDisabled = c.disabled;
        }
        s_calls.clear();
        const CRect clip(100, 200, 140, 240);
        EXPECT_EQ(Bar().DrawButtonBackground(c.slot, CPoint(100, 200), clip, c.pressed), c.drew);
        const std::vector<MenuDrawCall> cells = Calls("cell");
        if (!c.cell) {
            EXPECT_TRUE(cells.empty());
            continue;
        }
        // Stops the test here if the count is wrong, since the lines below index the first call.
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0].name, c.cell);
        // The number GetButtonSequence reports is used as the frame: the target button answers 4
        // there and is drawn as frame 4 of sequence 0.
        EXPECT_EQ(cells[0].sequence, 0);
        EXPECT_EQ(cells[0].frame, c.frame);
        EXPECT_EQ(cells[0].tint, c.tint);
        EXPECT_EQ(cells[0].flags, 0u);
        EXPECT_EQ(cells[0].alpha, 255);
        EXPECT_EQ(cells[0].x, 100);
        EXPECT_EQ(cells[0].y, 200);
        EXPECT_EQ(cells[0].clip.right, 140);
    }
}

TEST_F(CVasButtonArrayTest, IconsMoveWhenPressedAndShowWhatTheButtonHolds)
{
    Bar().SetState(1);
    const CRect clip(100, 200, 140, 240);
    // A 20 x 20 icon centred in the 40 x 40 slot, 2 further when pressed.
    for (bool pressed : {false, true}) {
        s_calls.clear();
        Bar().DrawButtonIcon(1, CPoint(100, 200), clip, pressed);
        const std::vector<MenuDrawCall> cells = Calls("cell");
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0].name, "STONWEAP");
        // The free space is 40 - 20 = 20, half of it on each side, so the icon starts at 110 and
        // 210. Pressing adds 2 to both coordinates.
        EXPECT_EQ(cells[0].destination.left, pressed ? 112 : 110);
        EXPECT_EQ(cells[0].destination.top, pressed ? 212 : 210);
        // An enabled icon is drawn with tint 0, unlike an enabled background, which uses 0xFFFFFF.
        EXPECT_EQ(cells[0].tint, 0u);
    }
    // An equipped weapon with a launcher: the highlight under both icons,
    // the launcher under the ammunition, all of it toned when disabled.
    CVasButton& weapon = Bar().m_buttons[1];
    weapon.m_icon = "SWORD";
    weapon.m_secondIcon = "BOW";
    weapon.m_bEquipped = 1;
    weapon.m_bDisabled = 1;
    s_calls.clear();
    Bar().DrawButtonIcon(1, CPoint(100, 200), clip, false);
    // Calls are listed in paint order, so a later cell covers an earlier one: m_icon ends up on
    // top of m_secondIcon.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"cell:HIGHLGHT", "cell:BOW", "cell:SWORD"}));
    // The highlight is toned by a drawing flag, whereas the two icons are toned through their
    // tint.
    EXPECT_EQ(s_calls[0].flags, uint32_t(MENU_DRAW_GREYSCALE));
    EXPECT_EQ(s_calls[1].tint, 0xB4B4B4u);
    EXPECT_EQ(s_calls[2].tint, 0xB4B4B4u);
    // Active, it is not highlighted.
    weapon.m_bActive = 1;
    s_calls.clear();
    Bar().DrawButtonIcon(1, CPoint(100, 200), clip, false);
    // The weapon is still marked equipped, so it is the active flag alone that removes the
    // highlight.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"cell:BOW", "cell:SWORD"}));

    // Quick spells show a count of 0 unless the slot is empty; others only
    // a count that is not 0.
    struct Case {
        int slot;
        const char* icon;
        int count;
        // Number of NUMBER cells expected, one for each digit: a count of 12 draws two.
        size_t figures;
    };
    // In state 1 slot 3 is a quick spell and slot 8 a quick item. STONSPEL is the picture of an
    // empty spell slot, which is why its count of 0 stays hidden while the 0 beside SWORD is
    // drawn.
    const Case cases[] = {{3, "SWORD", 0, 1}, {3, "STONSPEL", 0, 0}, {3, "SWORD", 12, 2}, {8, "SWORD", 0, 0},
                          {8, "SWORD", 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + c.icon + std::to_string(c.count));
        Bar().m_buttons[c.slot].m_icon = c.icon;
        Bar().m_buttons[c.slot].m_nCount = c.count;
        s_calls.clear();
        Bar().DrawButtonIcon(c.slot, CPoint(100, 200), clip, false);
        size_t figures = 0;
        for (const MenuDrawCall& call : Calls("cell"))
            figures += call.name == "NUMBER" ? 1 : 0;
        EXPECT_EQ(figures, c.figures);
    }
    // Nothing for an empty slot or outside the bar.
    Bar().SetState(0);
    s_calls.clear();
    Bar().DrawButtonIcon(1, CPoint(100, 200), clip, false);
    Bar().DrawButtonIcon(-1, CPoint(100, 200), clip, false);
    EXPECT_TRUE(s_calls.empty());
}

// In state 109 slots 7 to 11 stand for quick formations 0 to 4, so the index into
// m_formationButtons is the slot less 7. Icon names end in the formation number as a hexadecimal
// digit: 10 is FORMA and 11 is FORMB.
TEST_F(CVasButtonArrayTest, GroupFormationsAreChosenThroughTheFormationChoice)
{
    // The formations are stored before SetState, which builds the icons from them. The three left
    // alone show STONFORM.
    m_game->m_formationButtons[0] = 2;
    m_game->m_formationButtons[1] = 10;
    m_game->m_nCurrentFormation = 2;
    Bar().SetState(109);
    EXPECT_EQ(Icons(), (std::vector<std::string>{"GUIBTACT", "GUIBTACT", "GUIBTACT", "", "", "", "", "FORM2",
                                                 "FORMA", "STONFORM", "STONFORM", "STONFORM"}));
    // Slot 7 is active because its formation, 2, is the current one. Activity follows the
    // formation number, not the last slot clicked.
    EXPECT_TRUE(Bar().m_buttons[7].m_bActive);
    EXPECT_FALSE(Bar().m_buttons[8].m_bActive);

    // Quick formation 1 made current.
    Bar().OnLButtonPressed(8);
    EXPECT_EQ(m_game->m_nCurrentFormation, 10);
    EXPECT_TRUE(Bar().m_buttons[8].m_bActive);

    // Right click on the third quick formation opens the choice of twelve.
    Bar().OnRButtonPressed(9);
    EXPECT_EQ(Bar().m_nState, 107);
    // Slot 9 less 7 gives 2, the entry the next left click will overwrite.
    EXPECT_EQ(Bar().m_nEditedSlot, 2);
    EXPECT_EQ(Icons(), (std::vector<std::string>{"FORM0", "FORM1", "FORM2", "FORM3", "FORM4", "FORM5", "FORM6",
                                                 "FORM7", "FORM8", "FORM9", "FORMA", "FORMB"}));
    Bar().OnRButtonPressed(3); // the choice ignores right clicks
    EXPECT_EQ(Bar().m_nState, 107);
    Bar().OnLButtonPressed(11);
    // One click in state 107 does three things: it stores formation 11 in the edited entry, makes
    // it current, and returns the bar to 109.
    EXPECT_EQ(m_game->m_formationButtons[2], 11);
    EXPECT_EQ(m_game->m_nCurrentFormation, 11);
    EXPECT_EQ(Bar().m_nState, 109);
    EXPECT_EQ(Bar().GetButtonCev(9), CString("FORMB"));
    EXPECT_TRUE(Bar().m_buttons[9].m_bActive);

    // State 108 only makes a formation current.
    Bar().SetState(108);
    Bar().OnLButtonPressed(4);
    EXPECT_EQ(m_game->m_nCurrentFormation, 4);
    EXPECT_EQ(m_game->m_formationButtons[2], 11);
    EXPECT_EQ(Bar().m_nState, 109);
}

// In state 109 slot 0 holds function 5, slot 1 function 8 and slot 2 function 15. The first two
// switch target modes, which exclude each other and are told apart by the cursor number, 18
// against 12.
TEST_F(CVasButtonArrayTest, GroupTargetModesToggle)
{
    Bar().SetState(109);
    // Any valid object number would do here; it lets the check below see that starting a target
    // mode clears the hover to -1.
    m_game->m_nHoverObjectId = 7;
    Bar().OnLButtonPressed(0); // target mode with action 18
    EXPECT_EQ(m_game->m_nHoverObjectId, -1);
    EXPECT_EQ(m_game->m_nActionMode, CVasGame::kTargetAction);
    EXPECT_EQ(m_game->m_nCursorNumber, 18);
    EXPECT_EQ(Bar().m_nActiveFunction, 5);
    EXPECT_EQ(Bar().GetButtonSequence(0), 6);
    Bar().OnLButtonPressed(1); // another action replaces it
    EXPECT_EQ(m_game->m_nCursorNumber, 12);
    EXPECT_EQ(Bar().m_nActiveFunction, 8);
    // The test does not call UpdateButtons between clicks, so the click itself must refresh the
    // looks: slot 0 falls back from 6 to 4.
    EXPECT_EQ(Bar().GetButtonSequence(0), 4);
    Bar().OnLButtonPressed(1); // the same one switches it off
    EXPECT_EQ(m_game->m_nActionMode, CVasGame::kTargetNone);
    EXPECT_EQ(Bar().m_nActiveFunction, E);
    // The mode was just switched off, so it is started again to give the stop button something to
    // end.
    Bar().OnLButtonPressed(0);
    Bar().OnLButtonPressed(2); // stop
    EXPECT_EQ(m_game->m_nActionMode, CVasGame::kTargetNone);
    EXPECT_EQ(Bar().m_nActiveFunction, E);
    // A disabled button ignores clicks.
    Bar().m_buttons[0].m_bDisabled = 1;
    // No mode is running at this point. An accepted click would start kTargetAction, as the first
    // click of the test did.
    Bar().OnLButtonPressed(0);
    EXPECT_EQ(m_game->m_nActionMode, CVasGame::kTargetNone);
}

TEST_F(CVasButtonArrayTest, TooltipsCarryTheKeyNameOutsideStateZero)
{
    // The callbacks capture nothing and therefore cannot see a local variable, but they can use a
    // static. It is assigned on every run because the fixture builds a new game each time.
    static CVasGame* game = nullptr;
    game = m_game.get();
    GameCursorServices& services = GameCursorGetServices();
    services.keyNamesInTooltips = [] { return 1; };
    services.keyBinding = [](int index, int32_t* code, bool* modifier) {
        *code = game->GetKeyBinding(index);
        *modifier = false;
        return true;
    };
    m_game->SetKey(SDLK_t, 14);     // function 5's key
    m_game->SetKey(SDLK_q, 27 + 16); // the first quick weapon's
    Bar().SetState(1);
    EXPECT_EQ(Tooltip(0), "T : str15728853"); // 0xF000D5
    EXPECT_EQ(Tooltip(1), "Q : str15728861"); // 0xF000DD
    // The fallback name is the slot number plus one, so slot 2 gives F3 and slot 11 gives F12.
    EXPECT_EQ(Tooltip(2), "F3 : str15728861"); // no key bound: its slot's name
    EXPECT_EQ(Tooltip(11), "F12 : str15728857"); // 0xF000D9
    // Quick spells take their second key only while keyExists says 0.
    m_game->SetKey(SDLK_s, 24 + 16);
    Run("function keyExists(name, kind) return spellKeys end spellKeys = 1");
    // Tooltips are written when the buttons are updated. Changing the Lua variable has no effect
    // on the table until this call.
    Bar().UpdateButtons();
    EXPECT_EQ(Tooltip(3), "F4 : str15728860");
    Run("spellKeys = 0");
    Bar().UpdateButtons();
    EXPECT_EQ(Tooltip(3), "S : str15728860");
    Bar().SetState(110);
    // An unfilled slot in state 110 still carries its key name, with nothing after the separator.
    // State 0 leaves out the key name as well.
    EXPECT_EQ(Tooltip(0), "F1 : ");
    Bar().SetState(0);
    EXPECT_EQ(Tooltip(0), "");
}

// The menu item that shows a bar button.
class uiDrawItemActionBarTest : public CVasButtonArrayTest {
protected:
    // Draws a single item at full alpha, clipped to its own area, after clearing the recorded
    // calls. The trace afterwards holds just that item. It returns void because ASSERT_NE leaves
    // by a plain return.
    void DrawButton(const char* name)
    {
        MenuItem* item = uiFindItem(name);
        ASSERT_NE(item, nullptr);
        s_calls.clear();
        uiDrawItem(item, 0, 0, GuiClip{item->x, item->y, item->width, item->height}, 255, item->menu);
    }
};

TEST_F(uiDrawItemActionBarTest, BarBackgroundOrTheEmptySlotPictureThenTheIcon)
{
    // The menu item finds the bar through this service, so without it the buttons would draw
    // nothing.
    uiDrawServices().game = m_game.get();
    Bar().SetState(1);
    Load("menu { name 'M' button { name 'target' area 10 20 40 40 actionbar 0 }"
         " button { name 'weapon' area 60 20 40 40 actionbar 1 }"
         " button { name 'far' area 110 20 40 40 actionbar 12 } }");
    DrawButton("target");
    // One call is enough for the target button: the background already carries its picture, so
    // neither the slot picture nor a separate icon follows.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"cell:GUIBTACT"}));
    EXPECT_EQ(s_calls[0].frame, 4);
    EXPECT_EQ(s_calls[0].x, 10);
    EXPECT_EQ(s_calls[0].y, 20);

    // No background of the bar's own: the empty slot picture, frame 1 while
    // captured, then the icon moved with the press.
    for (bool captured : {false, true}) {
        SCOPED_TRACE(captured);
        // An item counts as pressed while it is the captured one; no mouse event is needed.
        uiDrawState().capturedItem = captured ? uiFindItem("weapon") : nullptr;
        DrawButton("weapon");
        EXPECT_EQ(Trace(), (std::vector<std::string>{"cell:STONSLOT", "cell:STONWEAP"}));
        EXPECT_EQ(s_calls[0].frame, captured ? 1 : 0);
        EXPECT_EQ(s_calls[0].sequence, 0);
        EXPECT_EQ(s_calls[0].flags, 0u);
        EXPECT_EQ(s_calls[0].alpha, 255);
        EXPECT_EQ(s_calls[0].x, 60);
        // The item starts at 60 and the centred icon 10 further at 70, or at 72 with the press
        // offset.
        EXPECT_EQ(s_calls[1].destination.left, captured ? 72 : 70);
    }
    uiDrawState().capturedItem = nullptr;
    // Outside the bar and without a game nothing is drawn.
    DrawButton("far");
    EXPECT_TRUE(s_calls.empty());
    uiDrawServices().game = nullptr;
    // The same button drew two cells a moment ago, so the missing game is what leaves the trace
    // empty.
    DrawButton("weapon");
    EXPECT_TRUE(s_calls.empty());
}

} // namespace
