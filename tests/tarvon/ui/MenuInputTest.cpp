/*
 * Sends hand-made SDL events to the menu input code and checks whether they were consumed and what
 * they changed in the menu stack, the items or Lua. A typical test loads menu source, pushes a
 * menu by name and then sends events, because targets are looked up on the stack. Actions are
 * small Lua chunks that set globals, so a global still nil shows that its action did not run.
 * Hooks and draw state are shared by the input code and the tests, and must be set before the
 * event that needs them. The editor tests drag items while the debug overlay is on.
 */
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuTransition.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/ui/InputFixture.h"

#include <cstring>

using uiHandleEventTest = InputFixture;

// Menus sit at the top-left of the 1024 x 768 screen unless aligned.
TEST_F(uiHandleEventTest, ModalMenuTakesPressesButLetsMotionThrough)
{
    Load("menu { name 'A' button { area 0 0 100 100 action \"a = 1\" } }"
         "menu { name 'B' modal button { area 500 500 50 50 action \"b = 1\" } }");
    uiPushMenu("A");
    // B goes on top of A. The point (10, 10) lies on A's button but outside B's, so the modal B
    // has to swallow both halves of the click to keep "a" nil.
    uiPushMenu("B");
    EXPECT_TRUE(Send(Button(SDL_MOUSEBUTTONDOWN, 10, 10)));
    EXPECT_TRUE(Send(Button(SDL_MOUSEBUTTONUP, 10, 10)));
    EXPECT_TRUE(IsNil("a"));
    EXPECT_FALSE(Send(Motion(10, 10)));
    // A bare modifier key passes even a modal menu, as motion does.
    EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDLK_LCTRL)) == false);
    Click(510, 510);
    EXPECT_EQ(Number("b"), 1);
}

TEST_F(uiHandleEventTest, EscapePopsTheFirstMenuThatDoesNotIgnoreIt)
{
    // An empty option string lets B take Escape, which leaves A. With ignoreEsc the search goes on
    // below B and pops A, which leaves B. With modal added the search ends at B and nothing is
    // popped.
    struct Case {
        const char* topOptions;
        std::vector<std::string> left;
    } cases[] = {
        {"", {"A"}},
        {"ignoreEsc", {"B"}},
        {"ignoreEsc modal", {"A", "B"}},
    };
    for (const Case& c : cases) {
        // The cases reuse the names A and B, so the stack is emptied before the menus are loaded
        // again.
        uiClearMenus();
        Load(std::string("menu { name 'A' label { area 0 0 1 1 } } menu { name 'B' ") + c.topOptions +
             " label { area 0 0 1 1 } }");
        uiPushMenu("A");
        uiPushMenu("B");
        Send(Key(SDL_KEYDOWN, SDLK_ESCAPE));
        EXPECT_EQ(StackNames(), c.left) << c.topOptions;
    }
}

TEST_F(uiHandleEventTest, LaterOverlappingItemGetsThePress)
{
    // The areas overlap from 50 to 100 on both axes. (60, 60) lies in both buttons and goes to the
    // later one; (10, 10) lies in the first alone.
    Load("menu { name 'A' button { area 0 0 100 100 action \"hit = 'first'\" }"
         " button { area 50 50 100 100 action \"hit = 'second'\" } }");
    uiPushMenu("A");
    Click(60, 60);
    EXPECT_EQ(Text("hit"), "second");
    Click(10, 10);
    EXPECT_EQ(Text("hit"), "first");
}

TEST_F(uiHandleEventTest, WheelScrollsSixtyPixelsAStepOrOneClunkyStep)
{
    // The item is 100 high with 1000 of content, so its lowest position is 100 - 1000 = -900.
    // Twenty plain steps would give -1200; the fifteenth reaches -900 and the rest change nothing.
    struct Case {
        const char* options;
        int wheel;
        int steps;
        int expected;
    } cases[] = {
        {"", -1, 1, -60},
        {"", -1, 20, -900},          // clamped at height - extent
        {"clunky", -1, 1, -50},
        {"clunky", 1, 1, 0}, // clamped at the top
    };
    for (const Case& c : cases) {
        uiClearMenus();
        Load("menu { name 'A' text { area 0 0 200 100 scrollbar 'SB' } }");
        uiPushMenu("A");
        MenuItem* item = uiGetStackMenu(0)->items;
        item->clunkyScrollStep = std::string(c.options) == "clunky" ? 50 : 0;
        // Nothing is drawn here, so the extent that sets the scroll range has to be written by
        // hand.
        item->contentExtent = 1000;
        // The wheel acts on the item under the last known pointer position, so the pointer must be
        // placed before the first wheel event.
        uiHoverPointerMoved(50, 50);
        // A wheel step is consumed even when the item already stands at its limit and does not
        // move.
        for (int i = 0; i < c.steps; ++i)
            EXPECT_TRUE(Send(Wheel(c.wheel)));
        EXPECT_EQ(item->scrollPosition, c.expected) << c.options << " " << c.steps;
    }
}

TEST_F(uiHandleEventTest, WheelRunsScrollActionWhenThereIsNoScrollBar)
{
    Load("menu { name 'A' label { area 0 0 100 100 actionScroll \"seen = scrollDirection\" } }");
    uiPushMenu("A");
    EXPECT_FALSE(Send(Wheel(2))); // no pointer seen yet: not over the label
    EXPECT_FALSE(Send(Motion(50, 50)));
    EXPECT_TRUE(Send(Wheel(2)));
    // The action sees the signed distance, 2 steps of 60 = 120. The global is back at 0 once the
    // action has run, so Lua code can read it only from inside the action.
    EXPECT_EQ(Number("seen"), 120);
    EXPECT_EQ(Number("scrollDirection"), 0);
}

TEST_F(uiHandleEventTest, LongPressOnButtonIsARightClick)
{
    Load("menu { name 'A' button { area 0 0 100 100 action \"left = 1\" actionalt \"right = 1\" } }");
    uiPushMenu("A");
    EXPECT_TRUE(Send(Gesture(kGestureLongPress, 20, 20)));
    EXPECT_EQ(Number("right"), 1);
    EXPECT_TRUE(IsNil("left"));
    // The gesture is turned into a right button press and release pushed as platform events, in
    // that order. Without the release the button would stay captured, which the last check rules
    // out.
    ASSERT_EQ(s_pushed.size(), 2u);
    EXPECT_EQ(s_pushed[0].type, uint32_t(SDL_MOUSEBUTTONDOWN));
    EXPECT_EQ(s_pushed[1].type, uint32_t(SDL_MOUSEBUTTONUP));
    EXPECT_EQ(s_pushed[0].button.button, SDL_BUTTON_RIGHT);
    EXPECT_EQ(uiDrawState().capturedItem, nullptr);
}

TEST_F(uiHandleEventTest, WaitingForKeyRunsSetKey)
{
    Load("menu { name 'A' label { area 0 0 1 1 } }");
    uiPushMenu("A");
    Run("function setKey(k) bound = k end");
    // A printable key reaches setKey as its character code, such as 97 for 'a'. Escape, Space, F1
    // and Delete arrive as 0.
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_a, 97}, {SDLK_ESCAPE, 0}, {SDLK_SPACE, 0}, {SDLK_F1, 0}, {SDLK_BACKQUOTE, 96}, {SDLK_DELETE, 0}};
    for (auto [key, expected] : cases) {
        // One key press ends the wait, so the flag is set again for each case.
        uiInput().waitingForKey = true;
        EXPECT_TRUE(Send(Key(SDL_KEYDOWN, key)));
        EXPECT_EQ(Number("bound"), expected) << key;
        EXPECT_FALSE(uiInput().waitingForKey);
    }
    EXPECT_EQ(StackNames(), std::vector<std::string>{"A"}); // Escape went to setKey only
}

TEST_F(uiHandleEventTest, TransitionSwallowsAndTabArmsTooltip)
{
    Load("menu { name 'A' label { area 0 0 1 1 } } menu { name 'B' label { area 0 0 1 1 } }");
    uiPushMenu("A");
    // Tab sets the hover frame count to 60 but is not consumed, so it stays available to others.
    EXPECT_FALSE(Send(Key(SDL_KEYDOWN, SDLK_TAB)));
    EXPECT_EQ(uiDrawState().hover.frames, 60);
    // While the transition to B runs, even motion is swallowed, though it passes in the normal
    // state. Resetting the transition gives the normal answer back.
    uiStartTransition("B", 0, 0);
    EXPECT_TRUE(Send(Motion(500, 500)));
    uiResetTransition();
    EXPECT_FALSE(Send(Motion(500, 500)));
}

TEST_F(uiHandleEventTest, GuiHiddenOverWorldTakesNothing)
{
    Load("menu { name 'A' modal label { area 0 0 1 1 } }");
    uiPushMenu("A");
    // The hidden GUI is tested with the world screen active. A is modal and would otherwise take a
    // press anywhere, so a false result can come only from the hiding.
    uiHooks().worldScreenActive = [] { return true; };
    uiSetGuiHidden(1);
    EXPECT_FALSE(Send(Button(SDL_MOUSEBUTTONDOWN, 1, 1)));
    uiSetGuiHidden(0);
    EXPECT_TRUE(Send(Button(SDL_MOUSEBUTTONDOWN, 1, 1)));
}

TEST_F(uiHandleEventTest, OverlayIsAskedBeforeTheStack)
{
    // Both buttons cover the same area, so the order of asking alone decides who gets the click.
    Load("menu { name 'O' button { area 0 0 50 50 action \"who = 'overlay'\" } }"
         "menu { name 'A' button { area 0 0 50 50 action \"who = 'stack'\" } }");
    uiPushMenu("A");
    uiSetOverlayMenu("O");
    Click(5, 5);
    EXPECT_EQ(Text("who"), "overlay");
}

namespace {
// Written by the viewport hook. -1 means that the hook was not called; 0 would not do, as it is a
// real offset, sent when the keyboard goes away.
int g_offset = -1;
}

TEST_F(uiHandleEventTest, KeyboardHeightLiftsTheEditedFieldIntoView)
{
    Load("menu { name 'A' edit { area 0 700 200 40 var 'txt' } }");
    uiPushMenu("A");
    g_offset = -1;
    uiInputHooks().setViewportOffsetY = [](int offset) { g_offset = offset; };
    // Builds the keyboard event with its height as a 32-bit integer at byte 8, just behind SDL's
    // common type and timestamp fields. The copy goes through memcpy because the event has no
    // typed member for it.
    auto keyboard = [](int height) {
        SDL_Event e = Blank(MENU_EVENT_KEYBOARD_HEIGHT);
        int32_t h = height;
        memcpy(reinterpret_cast<char*>(&e) + 8, &h, sizeof h);
        return e;
    };
    Run("txt = 'x'");
    MenuItem* edit = uiGetStackMenu(0)->items;
    uiBeginEdit(edit, uiMenuPlacement(edit->menu), nullptr);
    // The text's extent counts here, not the area: 700 + 50 = 750, where the area alone would end
    // at 740. The lift of 322 is the overlap of 282 plus 40.
    edit->contentExtent = 50; // the field's text is taller than its area
    // bottom 750, visible 768 - 300 = 468: overlap 282, lifted by 322
    EXPECT_TRUE(Send(keyboard(300)));
    EXPECT_EQ(g_offset, 322);
    EXPECT_TRUE(Send(keyboard(0)));
    EXPECT_EQ(g_offset, 0);
    // Back to the marker, so that the last check can tell "no call" from a call with offset 0.
    g_offset = -1;
    Send(keyboard(10)); // bottom 750 < 758: no overlap
    EXPECT_EQ(g_offset, -1);
}

TEST_F(uiHandleEventTest, HoverRunsEnterAndExitAndTracksListRow)
{
    Load("menu { name 'A' button { area 0 0 50 50 actionenter \"enter = (enter or 0) + 1\""
         " actionexit \"left = (left or 0) + 1\" }"
         " list { column { width 100 label { area 0 0 10 10 } } area 100 0 100 90 rowheight 30"
         " table \"rows\" actionenter \"rowSeen = mouseoverRow\" } }");
    uiPushMenu("A");
    MenuItem* list = uiGetStackMenu(0)->items->next;
    // Fills the list's row heights by hand, since no draw has done it. The row under the pointer
    // is found from them: y = 45 lies in 30 to 60, which is row 2, counted from 1.
    Run(uiListTableName(list) + " = {30, 30, 30}");
    Send(Motion(10, 10));
    // A second motion inside the same button must not run the enter action again.
    Send(Motion(20, 20));
    EXPECT_EQ(Number("enter"), 1);
    EXPECT_TRUE(IsNil("left"));
    Send(Motion(150, 45));
    EXPECT_EQ(Number("left"), 1);
    EXPECT_EQ(Number("rowSeen"), 2);
    // Moving to another row of the same list runs the enter action again: y = 75 lies in row 3,
    // and rowSeen follows.
    Send(Motion(150, 75));
    EXPECT_EQ(Number("mouseoverRow"), 3);
    EXPECT_EQ(Number("rowSeen"), 3);
}

TEST_F(uiHandleEventTest, KeyShortcutActivatesFirstClickableItem)
{
    // The first button is barred by its clickable value of 0. The second is taken although it
    // names 'K' and the key is k, so letter case does not matter. The third would match too but
    // comes later.
    Load("menu { name 'A' button { area 0 0 1 1 on 'k' clickable lua \"0\" action \"which = 1\" }"
         " button { area 0 0 1 1 on 'K' action \"which = 2\" } button { area 0 0 1 1 on 'k' action \"which = 3\" } }");
    uiPushMenu("A");
    EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDLK_k)));
    EXPECT_EQ(Number("which"), 2);
    EXPECT_FALSE(Send(Key(SDL_KEYDOWN, SDLK_j)));
}

TEST_F(uiHandleEventTest, PassThroughEventsOfModalMenus)
{
    // The modifier decides for Return, F4 and q: Alt+Return passes while plain Return is held
    // back. Either side's Alt will do, as the left and the right one are both used here.
    struct Case {
        SDL_Keycode key;
        uint16_t mod;
        bool passes;
    } cases[] = {
        {SDLK_RETURN, KMOD_LALT, true}, {SDLK_RETURN, 0, false}, {SDLK_F4, KMOD_RALT, true},
        {SDLK_q, KMOD_LGUI, true},      {SDLK_q, 0, false},      {SDLK_PRINTSCREEN, 0, true},
        {SDLK_RCTRL, 0, true},          {SDLK_x, KMOD_LGUI, false},
    };
    for (const Case& c : cases) {
        SDL_Event e = Key(SDL_KEYUP, c.key, c.mod);
        EXPECT_EQ(uiIsPassThroughEvent(&e), c.passes) << c.key;
    }
    SDL_Event quit = Blank(SDL_QUIT), window = Blank(SDL_WINDOWEVENT), down = Blank(SDL_MOUSEBUTTONDOWN);
    EXPECT_TRUE(uiIsPassThroughEvent(&quit));
    EXPECT_TRUE(uiIsPassThroughEvent(&window));
    EXPECT_FALSE(uiIsPassThroughEvent(&down));
}

TEST_F(uiHandleEventTest, ActivateFlipsToggleAndPicksActionByKind)
{
    Load("menu { name 'A' button { area 0 0 1 1 name 'b' toggle 'flag' highlightgroup 'grp'"
         " action \"what = 'press'\" actiondbl \"what = 'double'\" actionalt \"what = 'alt'\" } }");
    MenuItem* item = uiFindItem("b");
    // The toggle turns a nonzero value into 0 and 0 into 1, so 5 becomes 0 at the first activation
    // and 1 at the second.
    Run("flag = 5 grp = nil");
    uiActivateItem(item, 1, 1);
    EXPECT_EQ(Text("what"), "press");
    EXPECT_EQ(Number("flag"), 0);
    EXPECT_EQ(Pointer("grp"), item);
    uiActivateItem(item, 1, 2);
    EXPECT_EQ(Text("what"), "double");
    EXPECT_EQ(Number("flag"), 1);
    // Button 5 has no action here. The text left by the double click is still there, which shows
    // that nothing ran.
    uiActivateItem(item, 5, 1);
    EXPECT_EQ(Text("what"), "double");
    uiActivateItem(item, 3, 1);
    EXPECT_EQ(Text("what"), "alt");
}

TEST_F(uiHandleEventTest, LuaErrorsInMenuCallsAreLoggedWithTheMenuAndInputGoesOn)
{
    Load("menu { name 'A' button { area 0 0 100 100 name 'b' toggle 'flag' highlightgroup 'grp'"
         " action \"what = 'press'\" } }");
    uiPushMenu("A");
    // Globals that fail to read or write, as a menu's own code may leave them.
    Run("setmetatable(_G, { __index = function(_, k) error('no global ' .. k) end,"
        " __newindex = function(_, k) error('read only ' .. k) end })");
    LogCapture log;
    // Reading the toggle and writing "what" both fail inside these clicks. The second click shows
    // that the first failure did not stop input handling.
    Click(10, 10);
    Click(10, 10);
    EXPECT_TRUE(log.Contains("menu A: Lua error reading global \"flag\""));
    EXPECT_TRUE(log.Contains("menu A: "));
    EXPECT_TRUE(log.Contains("read only what"));
    // This call still works under the failing metatable, because __index and __newindex act only
    // on absent globals and setmetatable exists. It has to come before flag is set, which would
    // otherwise raise the write error.
    Run("setmetatable(_G, nil)");
    // The menus still answer.
    Run("flag = 0");
    Click(10, 10);
    EXPECT_EQ(Number("flag"), 1);
}

using uiEditorTest = InputFixture;

TEST_F(uiEditorTest, DragSnapsWithinReachUnlessShiftAndWritesBackOnRelease)
{
    const char* text = "menu { name 'A' label { area 100 100 40 40 } label { area 300 300 40 40 } }";
    // The menu is loaded as a named resource because the editor writes its changes back under that
    // name and type.
    AddResource("UI", RES_TYPE_MENU, text);
    uiLoadMenuFile("UI");
    uiPushMenu("A");
    uiInputHooks().editModeSetting = [] { return 1; };
    EXPECT_TRUE(Send(Key(SDL_KEYUP, SDLK_F11)));
    ASSERT_TRUE(uiDrawState().debugOverlay);
    MenuItem* moved = uiGetStackMenu(0)->items->next;

    // The press is at 320, so the item moves by toX - 320. For 123 that is -197, from 300 to 103;
    // for 85 it is -235, to 65, made even as 64.
    struct Case {
        int toX;         // press at the item's centre, move the centre here
        uint16_t mod;
        int expectedX;
    } cases[] = {
        {123, 0, 100},           // left edge at 103: within 3 of 100, snaps
        {128, 0, 108},           // 108: stays (made even)
        {123, KMOD_LSHIFT, 103}, // Shift: no snapping, odd allowed
        {85, 0, 60},             // 64: its right edge 104 within 4 of the other's left
    };
    for (const Case& c : cases) {
        // The previous case left the item elsewhere, so it is put back before the press, from
        // which the drag is measured.
        moved->x = moved->y = 300;
        SDL_SetModState(KMOD_NONE);
        Send(Button(SDL_MOUSEBUTTONDOWN, 320, 320));
        // SDL motion events carry no modifiers, so Shift is given through SDL's global state. It
        // is set after the press and cleared again for the next case.
        SDL_SetModState(SDL_Keymod(c.mod));
        Send(Motion(c.toX, 320));
        EXPECT_EQ(moved->x, c.expectedX) << c.toX << " " << c.mod;
        Send(Button(SDL_MOUSEBUTTONUP, c.toX, 320));
    }
    SDL_SetModState(KMOD_NONE);
    // Four releases still leave one entry, as each write replaces the one before under the same
    // name and type. The text found there is that of the last drag, to 60.
    ASSERT_EQ(s_overrides.size(), 1u);
    const std::string& written = s_overrides[std::make_pair(std::string("UI"), int(RES_TYPE_MENU))];
    EXPECT_NE(written.find("area 60 300 40 40"), std::string::npos) << written;

    // Control+Z swaps the last edit with the area saved at its press.
    EXPECT_FALSE(Send(Key(SDL_KEYUP, SDLK_z, KMOD_LCTRL)));
    EXPECT_EQ(moved->x, 300);
    // A second Control+Z swaps again and so acts as redo. There is one saved area, not a history.
    Send(Key(SDL_KEYUP, SDLK_z, KMOD_LCTRL));
    EXPECT_EQ(moved->x, 60);

    EXPECT_TRUE(Send(Key(SDL_KEYUP, SDLK_F11)));
    EXPECT_FALSE(uiDrawState().debugOverlay);
}

TEST_F(uiEditorTest, EdgeDragResizes)
{
    Load("menu { name 'A' label { area 100 100 100 100 } }");
    uiPushMenu("A");
    // Dragging depends on this flag alone, so the test sets it directly and needs neither F11 nor
    // the setting.
    uiDrawState().debugOverlay = true;
    MenuItem* item = uiGetStackMenu(0)->items;
    Send(Button(SDL_MOUSEBUTTONDOWN, 195, 150)); // near the right edge
    Send(Motion(215, 150));
    EXPECT_EQ(item->x, 100);
    EXPECT_EQ(item->width, 120);
    Send(Button(SDL_MOUSEBUTTONUP, 215, 150));
    // The item now spans 100 to 220. Dragging the left edge by -20 moves x to 80 and widens the
    // item to 140, so the right edge stays at 220.
    Send(Button(SDL_MOUSEBUTTONDOWN, 102, 150)); // near the left edge
    Send(Motion(82, 150));
    EXPECT_EQ(item->x, 80);
    EXPECT_EQ(item->width, 140);
}

// With no setting hook installed by the test, F11 is neither consumed nor able to turn the overlay
// on.
TEST_F(uiEditorTest, KeysNeedTheSetting)
{
    Load("menu { name 'A' label { area 0 0 1 1 } }");
    uiPushMenu("A");
    EXPECT_FALSE(Send(Key(SDL_KEYUP, SDLK_F11)));
    EXPECT_FALSE(uiDrawState().debugOverlay);
}
