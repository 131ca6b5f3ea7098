#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/VastriumAutomation.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/ui/MenuFixture.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

// Lives outside the fixture because the services are plain functions with no access to it; SetUp
// empties it so that no test sees the events of the one before.
std::vector<SDL_Event> g_posted;

// Window pixels are twice the virtual ones here, so a missing conversion
// shows.
void Record(SDL_Event& event)
{
    g_posted.push_back(event);
}
void Double(int x, int y, int* wx, int* wy)
{
    *wx = 2 * x;
    *wy = 2 * y;
}
// Knows the single reference 7. For another number it returns false and leaves the text untouched.
bool FetchStrref(int strref, std::string* text)
{
    if (strref != 7)
        return false;
    *text = "Seven";
    return true;
}
std::vector<int> g_scrolled;
// Keeps the amount exactly as the service receives it and also moves the item, so the scroll
// position still follows the call.
void RecordScroll(MenuItem* item, int amount)
{
    g_scrolled.push_back(amount);
    item->scrollPosition += amount;
}

class VastriumAutomationTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        g_posted.clear();
        g_scrolled.clear();
        // Four entries are filled in here. Those for object points, world points and selection
        // keep their defaults, and the scenario test relies on this when it expects no results
        // before it sets them.
        VastriumAutomationServices services;
        services.pPostEvent = Record;
        services.pVirtualToWindow = Double;
        services.pFetchString = FetchStrref;
        services.pScrollItem = RecordScroll;
        uiSetAutomationServices(services);
        uiRegisterAutomationFunctions(L);
        Run("function t(s) return s end");
    }
    void TearDown() override
    {
        // The services are shared by the whole program, so they are put back before the base
        // fixture takes down its own state.
        uiResetAutomationServices();
        MenuFixture::TearDown();
    }

    // A click is a down and an up at the same window point, left button,
    // state 1 in both, no click count.
    void ExpectClickAt(int x, int y)
    {
        // A failed ASSERT leaves only this helper, not the calling test, but it does keep the
        // indexing below from reading past a short list.
        ASSERT_EQ(g_posted.size(), 2u);
        EXPECT_EQ(g_posted[0].type, 0x401u);
        EXPECT_EQ(g_posted[1].type, 0x402u);
        for (const SDL_Event& e : g_posted) {
            EXPECT_EQ(e.button.button, 1);
            // SDL's own release carries state 0, so with these events a press and a release can be
            // told apart by type but not by state.
            EXPECT_EQ(e.button.state, 1);
            EXPECT_EQ(e.button.clicks, 0);
            EXPECT_EQ(e.button.x, x);
            EXPECT_EQ(e.button.y, y);
        }
    }

    // Passes the result through the Lua global found, so that it can be compared with item
    // addresses taken on the C++ side. The assignment overwrites found each time, with nil if the
    // expression gives nothing, so an earlier result can't be mistaken for a new one.
    void* Call(const std::string& expression)
    {
        Run("found = " + expression);
        return Pointer("found");
    }
};

} // namespace

TEST_F(VastriumAutomationTest, KeyNamesPostKeyDownThenUp)
{
    // Key names match in either case, Escape and ESCAPE both giving 27, but a single letter keeps
    // its own case: b gives 98 and R gives 82. Bx names no key, so this function falls back to its
    // first letter, 66.
    const struct {
        const char* name;
        int code;
    } cases[] = {{"Escape", 27},          {"ESCAPE", 27},     {"space", 32},       {"Space", 32},
                 {"b", 98},               {"R", 82},          {"Bx", 66},          {"right", SDLK_RIGHT},
                 {"return", SDLK_RETURN}, {"F1", SDLK_F1},    {"f12", SDLK_F12},   {"Tab", SDLK_TAB}};
    for (const auto& c : cases) {
        g_posted.clear();
        Run(std::string("Vastrium_PressKeyboardButton('") + c.name + "')");
        ASSERT_EQ(g_posted.size(), 2u) << c.name;
        EXPECT_EQ(g_posted[0].type, 0x300u) << c.name;
        EXPECT_EQ(g_posted[1].type, 0x301u) << c.name;
        for (const SDL_Event& e : g_posted) {
            EXPECT_EQ(e.key.keysym.sym, c.code) << c.name;
            EXPECT_EQ(e.key.keysym.scancode, 0) << c.name;
            EXPECT_EQ(e.key.keysym.mod, 0) << c.name;
            EXPECT_EQ(e.key.state, 0) << c.name;
        }
    }
    // The key name is the last argument; nothing for no name.
    g_posted.clear();
    Run("Vastrium_PressKeyboardButton(1, 'space')");
    ASSERT_EQ(g_posted.size(), 2u);
    EXPECT_EQ(g_posted[0].key.keysym.sym, 32);
    g_posted.clear();
    // A table in the last place counts as no name, just like an empty argument list.
    Run("Vastrium_PressKeyboardButton() Vastrium_PressKeyboardButton({})");
    EXPECT_TRUE(g_posted.empty());
    // The scenario-only calls know the named keys; a longer name that is
    // no key presses nothing (not its first letter) and says so once.
    {
        const struct {
            const char* name;
            int code;
        } named[] = {{"right", SDLK_RIGHT}, {"Left", SDLK_LEFT}, {"UP", SDLK_UP}, {"return", 13}, {"f5", SDLK_F5}};
        for (const auto& c : named) {
            g_posted.clear();
            Run(std::string("Vastrium_HoldKeyboardButton('") + c.name + "', true)");
            ASSERT_EQ(g_posted.size(), 1u) << c.name;
            EXPECT_EQ(g_posted[0].key.keysym.sym, c.code) << c.name;
        }
        g_posted.clear();
        LogCapture log;
        // The same Bx that pressed 66 through Vastrium_PressKeyboardButton is refused here. The
        // log capture has to exist before this run, since it is what counts the messages.
        Run("Vastrium_HoldKeyboardButton('rightt', true) Vastrium_PressKeyWithCtrl('Bx')");
        EXPECT_TRUE(g_posted.empty());
        EXPECT_EQ(log.Count("unknown key name 'rightt' ignored"), 1u);
        EXPECT_EQ(log.Count("unknown key name 'Bx' ignored"), 1u);
    }

    // With Ctrl: Ctrl down, the key down and up with the modifier, Ctrl up.
    Run("Vastrium_PressKeyWithCtrl('t')");
    // The list needed no clearing before this call: the refused names above posted nothing, so the
    // four events are all its own.
    ASSERT_EQ(g_posted.size(), 4u);
    // Ctrl's own down already carries the modifier and its up carries 0, so KMOD_LCTRL spans both
    // events of the t key and is gone once Ctrl is released.
    const struct {
        uint32_t type;
        int32_t sym;
        uint16_t mod;
    } ctrl[] = {{0x300u, SDLK_LCTRL, KMOD_LCTRL}, {0x300u, 't', KMOD_LCTRL}, {0x301u, 't', KMOD_LCTRL},
                {0x301u, SDLK_LCTRL, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g_posted[i].type, ctrl[i].type) << i;
        EXPECT_EQ(g_posted[i].key.keysym.sym, ctrl[i].sym) << i;
        EXPECT_EQ(g_posted[i].key.keysym.mod, ctrl[i].mod) << i;
    }
    g_posted.clear();
    Run("Vastrium_PressKeyWithCtrl() Vastrium_PressKeyWithCtrl('')");
    EXPECT_TRUE(g_posted.empty());

    // A held key: its down alone, later its up alone.
    Run("Vastrium_HoldKeyboardButton('right', true)");
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].type, 0x300u);
    EXPECT_EQ(g_posted[0].key.keysym.sym, SDLK_RIGHT);
    Run("Vastrium_HoldKeyboardButton('right', false) Vastrium_HoldKeyboardButton('rightt', true)");
    // The list was not cleared after the down, so a size of 2 shows two things: the release added
    // one event, and the unknown name after it added none.
    ASSERT_EQ(g_posted.size(), 2u);
    EXPECT_EQ(g_posted[1].type, 0x301u);
    EXPECT_EQ(g_posted[1].key.keysym.sym, SDLK_RIGHT);
}

TEST_F(VastriumAutomationTest, ClickAndHoverItemUseTheAlignedOriginWithoutTheOffset)
{
    Load("menu { name 'M' align center center size 200 100 offset 50 30 "
         "button { name 'b' area 10 20 40 60 } }");
    ASSERT_EQ(uiPushMenu("M"), 1);
    // In virtual pixels the origin is 412, 334 and the button's middle 442, 384, which makes 884,
    // 768 in the window. Were the menu's offset of 50 30 counted, the click would land at 984, 828
    // instead.
    Run("Vastrium_ClickItem(Vastrium_GetMenuItemByName('b'))");
    // Origin (512 - 100, 384 - 50); centre of the item; doubled to window.
    ExpectClickAt(2 * (412 + 10 + 20), 2 * (334 + 20 + 30));

    // The pointer moved over the same middle, as a slot drag needs it.
    g_posted.clear();
    Run("Vastrium_HoverItem(Vastrium_GetMenuItemByName('b'))");
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].type, 0x400u);
    EXPECT_EQ(g_posted[0].motion.x, 2 * (412 + 10 + 20));
    EXPECT_EQ(g_posted[0].motion.y, 2 * (334 + 20 + 30));

    g_posted.clear();
    // Neither nil nor a plain number is taken for an item, and both calls return without raising
    // an error in the script.
    Run("Vastrium_ClickItem(nil) Vastrium_ClickItem(5) Vastrium_HoverItem(nil)");
    EXPECT_TRUE(g_posted.empty());
}

TEST_F(VastriumAutomationTest, ClickScreenHitsTheCentreAndMotionCarriesItsFields)
{
    // The middle of the 1024 by 768 virtual screen is 512, 384, which Double turns into 1024, 768.
    Run("Vastrium_ClickScreen()");
    ExpectClickAt(1024, 768);

    g_posted.clear();
    // Called directly with window coordinates: 30, 40 comes out unchanged, whereas a virtual point
    // would have been doubled.
    uiPostMotion(30, 40);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].type, 0x400u);
    EXPECT_EQ(g_posted[0].motion.windowID, 1u);
    EXPECT_EQ(g_posted[0].motion.state, 0u);
    EXPECT_EQ(g_posted[0].motion.x, 30);
    EXPECT_EQ(g_posted[0].motion.y, 40);
    EXPECT_EQ(g_posted[0].motion.xrel, 1);
    EXPECT_EQ(g_posted[0].motion.yrel, 1);

    // Without a current area the world functions post nothing.
    g_posted.clear();
    Run("Vastrium_ClickWorldAt(10, 10) Vastrium_HoverMouseOver(1, 1) Vastrium_ClickObjectInWorld('X') "
        "Vastrium_HoverMouseOverObject('X') Vastrium_LookAtObjectInWorld('X')");
    EXPECT_TRUE(g_posted.empty());
}

TEST_F(VastriumAutomationTest, FindersSearchTheStackTopDownWithoutCase)
{
    Load("menu { name 'Low' button { name 'okButton' text 'Hello' area 0 0 1 1 } }"
         "menu { name 'High' button { name 'first' area 0 0 1 1 } button { name 'okbutton' text 7 area 0 0 1 1 }"
         "  button { name 'cevA' cev 'GUIBTBUT' sequence 1 area 0 0 1 1 }"
         "  button { name 'cevB' cev 'guibtbut' sequence 2 area 0 0 1 1 }"
         "  button { name 'iconC' icon 'ICNSWORD' area 0 0 1 1 } }");
    uiPushMenu("Low");
    uiPushMenu("High");
    // This is okbutton, the second item of High. The next links follow the order of the menu text,
    // so cevA, cevB and iconC come after it.
    MenuItem* top = uiFindMenu("High", 0, 0)->items->next;

    // Both menus hold an item of this name if case is ignored; High was pushed last and wins. Once
    // it is popped, the same search reaches the one in Low.
    EXPECT_EQ(Call("Vastrium_GetMenuItemByName('OKBUTTON')"), top);
    EXPECT_EQ(Call("Vastrium_GetMenuItemByName('nothing')"), nullptr);
    // No item in High has this text, so the search goes on to the menu below.
    EXPECT_EQ(Call("Vastrium_FindItemWithText('hello')"), uiFindMenu("Low", 0, 0)->items);
    // A number is a string reference, compared by its text.
    EXPECT_EQ(Call("Vastrium_FindItemWithText('SEVEN')"), top);
    // With no sequence given the first item with a matching cev is taken, here cevA. Adding 2
    // skips it and reaches cevB.
    EXPECT_EQ(Call("Vastrium_FindItemWithCev('GUIBTBUT')"), top->next);
    EXPECT_EQ(Call("Vastrium_FindItemWithCev('GUIBTBUT', 2)"), top->next->next);
    // An icon name is matched as well, but only while no sequence is asked for: an explicit 0
    // already rules the icon item out.
    EXPECT_EQ(Call("Vastrium_FindItemWithCev('icnsword')"), top->next->next->next);
    EXPECT_EQ(Call("Vastrium_FindItemWithCev('icnsword', 0)"), nullptr);

    uiPopMenu("High");
    EXPECT_EQ(Call("Vastrium_GetMenuItemByName('okButton')"), uiFindMenu("Low", 0, 0)->items);
}

TEST_F(VastriumAutomationTest, EnterEditSetsTheVariableOfEveryMatchingEditField)
{
    Load("menu { name 'M' edit { name 'e' var 'playerName' area 0 0 10 10 }"
         " list { column { width 100 label { area 0 0 1 1 } } area 0 0 100 100 rowheight 10 table 'rows' } }");
    uiPushMenu("M");
    Run("Vastrium_EnterEdit('Ayla', 'PLAYERNAME')");
    // The field is matched without case, yet the global that gets written is the one spelled in
    // the menu, playerName.
    lua_getglobal(L, "playerName");
    EXPECT_STREQ(lua_tostring(L, -1), "Ayla");
    // The text belongs to the value on the Lua stack, so the value is popped only after the
    // comparison.
    lua_pop(L, 1);

    Run("Vastrium_ScrollLists(-2)");
    // A step of -2 reaches the scroll service as -120, which is 60 for each step and does not
    // depend on the row height of 10.
    EXPECT_EQ(g_scrolled, std::vector<int>{-120});
}

// The dialog menu with two lists of two rows, moved by an offset: the
// running row count is shared by the lists and the offset is added.
TEST_F(VastriumAutomationTest, SelectDialogueOptionCountsRowsAcrossLists)
{
    Run("rowsA = {'one', 'two'} rowsB = {'three', 'four'}");
    // Stops short of the area and the table, which each of the two lists below adds for itself.
    const std::string list = "list { column { width 50 label { text lua \"'reply'\" area 0 0 1 1 } } "
                             "column { width 50 label { area 0 0 1 1 } } ";
    Load("menu { name 'WORLD_DIALOG' offset 7 9 " + list + " area 10 0 201 40 rowheight 20 table 'rowsA' }" + list +
         " area 10 100 201 40 rowheight 20 table 'rowsB' } }");
    // Options 1 and 2 are the rows of the first list, so 3 is the first row of the second. The
    // menu is only loaded, not pushed, and the option can be selected all the same.
    Run("Vastrium_SelectDialogueOption(3)");
    // First column: (201 - 1) * 50 / 100 = 100 wide; row 1 of list 2.
    ExpectClickAt(2 * (7 + 10 + 50), 2 * (9 + 100 + 10));

    g_posted.clear();
    // The two lists have four rows between them, so option 5 is past the end and nothing is
    // clicked.
    Run("Vastrium_SelectDialogueOption(5)");
    EXPECT_TRUE(g_posted.empty());
}

TEST_F(VastriumAutomationTest, SelectListItemClicksTheMatchingRowsCell)
{
    Run("names = {'Sword', 'Shield', 'Helm'}");
    Load("menu { name 'Store' list { column { width 50 label { text lua 'names[rowNumber]' area 0 0 1 1 } }"
         " column { width 50 label { cev 'STONSLOT' sequence lua 'rowNumber' area 0 0 1 1 } }"
         " area 0 0 201 200 rowheight 30 table 'names' } }");
    uiPushMenu("Store");
    // Each column is (201 - 1) * 50 / 100 = 100 wide, so the cell centres lie at x 50 and 150;
    // rows of 30 put them at y 15, 45 and 75. A cev moves the click from the text's column to the
    // column showing it. The lone space, which is in none of the names, clicks the first row.
    const struct {
        const char* call;
        int x, y;
    } cases[] = {
        {"Vastrium_SelectListItem('shield')", 50, 45},
        {"Vastrium_SelectListItem('HELM', 'stonslot')", 150, 75},
        {"Vastrium_SelectListItem('Shield', 'STONSLOT', 2)", 150, 45},
        {"Vastrium_SelectListItem(' ')", 50, 15},
    };
    for (const auto& c : cases) {
        g_posted.clear();
        Run(c.call);
        // ExpectClickAt adds no message of its own, so this names the call when a check inside it
        // fails.
        SCOPED_TRACE(c.call);
        ExpectClickAt(2 * c.x, 2 * c.y);
    }
    // Three ways to miss: no row has the text, Shield's row has sequence 2 rather than 3, and no
    // column shows the cev asked for.
    for (const char* miss : {"Vastrium_SelectListItem('Axe')", "Vastrium_SelectListItem('Shield', 'STONSLOT', 3)",
                             "Vastrium_SelectListItem('Shield', 'OTHER')"}) {
        g_posted.clear();
        Run(miss);
        EXPECT_TRUE(g_posted.empty()) << miss;
    }
}

namespace {
// Leaves x and y unset for another name, so the caller may use them only when the result is true.
bool OneGuard(const char* name, int* x, int* y)
{
    if (std::string(name) != "Guard")
        return false;
    *x = 300;
    *y = 120;
    return true;
}
// Three answers: 1 for selected, 0 for not selected and -1 for no such object. The script sees
// them as true, false and no value at all.
int GuardSelected(const char* name)
{
    return std::string(name) == "Guard" ? 1 : std::string(name) == "Cook" ? 0 : -1;
}
// Turns 300, 120 into 200, 170. The outputs are written even for a negative x, so only the return
// value tells that the point is off the world.
bool ShiftedWorld(int x, int y, int* wx, int* wy)
{
    *wx = x - 100;
    *wy = y + 50;
    return x >= 0;
}
} // namespace

// The scenario queries answer with the world services' results, and with
// nothing (not zeros) where there is no object, no area or no service.
TEST_F(VastriumAutomationTest, ScenarioQueriesGiveObjectPointsAndWindowPoints)
{
    // select('#', ...) counts the returned values, which tells a call that returns nothing from
    // one that returns nil.
    Run("n0 = select('#', Vastrium_GetObjectPoint('Guard')) w0 = select('#', Vastrium_WorldToWindow(1, 2))"
        " s0 = select('#', Vastrium_IsObjectSelected('Guard'))");
    EXPECT_EQ(Number("n0"), 0);
    EXPECT_EQ(Number("w0"), 0);
    EXPECT_EQ(Number("s0"), 0);

    // Starts from the installed set, so that the recorder from SetUp stays in place for the right
    // click at the end.
    VastriumAutomationServices services = uiGetAutomationServices();
    services.pFindObjectPoint = OneGuard;
    services.pWorldToWindow = ShiftedWorld;
    services.pObjectSelected = GuardSelected;
    uiSetAutomationServices(services);
    // Booleans, not numbers: a scenario tests them with `not`.
    Run("guard = Vastrium_IsObjectSelected('Guard') == true and 1 or 0"
        " cook = Vastrium_IsObjectSelected('Cook') == false and 1 or 0"
        " s1 = select('#', Vastrium_IsObjectSelected('Nobody'))");
    // A number or nil equals neither true nor false in Lua and would have given 0 here.
    EXPECT_EQ(Number("guard"), 1);
    EXPECT_EQ(Number("cook"), 1);
    EXPECT_EQ(Number("s1"), 0);
    Run("gx, gy = Vastrium_GetObjectPoint('Guard') n1 = select('#', Vastrium_GetObjectPoint('Nobody'))"
        " wx, wy = Vastrium_WorldToWindow(gx, gy) w1 = select('#', Vastrium_WorldToWindow(-5, 0))");
    EXPECT_EQ(Number("gx"), 300);
    EXPECT_EQ(Number("gy"), 120);
    EXPECT_EQ(Number("n1"), 0);
    EXPECT_EQ(Number("wx"), 200);
    EXPECT_EQ(Number("wy"), 170);
    EXPECT_EQ(Number("w1"), 0);

    // A right click where the world point shows: the right button's down
    // and up there; none for a point off the world.
    g_posted.clear();
    Run("Vastrium_RightClickWorldAt(-5, 0)");
    EXPECT_TRUE(g_posted.empty());
    // The point is posted just as the world service gives it; another pass through Double would
    // make it 400, 340.
    Run("Vastrium_RightClickWorldAt(gx, gy)");
    ASSERT_EQ(g_posted.size(), 2u);
    EXPECT_EQ(g_posted[0].type, uint32_t(SDL_MOUSEBUTTONDOWN));
    EXPECT_EQ(g_posted[1].type, uint32_t(SDL_MOUSEBUTTONUP));
    for (const SDL_Event& e : g_posted) {
        EXPECT_EQ(e.button.button, SDL_BUTTON_RIGHT);
        EXPECT_EQ(e.button.x, 200);
        EXPECT_EQ(e.button.y, 170);
    }
}
