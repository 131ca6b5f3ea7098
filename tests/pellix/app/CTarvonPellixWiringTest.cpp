// The game application connects the menus, the pointer and the option
// functions to its real neighbours: everything here runs through the
// application object the program builds, its screens, its cursor and the
// menus loaded from its install root.

#include "tests/support/MessageBoxText.h"
#include "tests/support/TarvonAppSupport.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/FrameRate.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/ui/VastriumAutomation.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuEngineWiring.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/VastriumAutomation.h"
#include "tarvon/ui/CVasToolTip.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <SDL.h>
#include <lua.hpp>

#include <cstring>

namespace {

class CTarvonPellixWiringTest : public TarvonAppTest {
protected:
    // The menus of the install root; the application with its screens and
    // a 1024 x 768 virtual screen on a window of the same size.
    CTarvonPellix& Start(const std::string& menus)
    {
        Override("UI.menu", menus);
        CTarvonPellix& app = MakeWithEngines();
        app.SetWindowSize(1024, 768);
        return app;
    }
    static SDL_Event Button(uint32_t type, int x, int y)
    {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    std::string Lua(const char* expression)
    {
        const std::string chunk = std::string("return tostring(") + expression + ")";
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + error;
        }
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
};

TEST_F(CTarvonPellixWiringTest, ModalMenuBringsTheDefaultPointerAgain)
{
    CTarvonPellix& app = Start("menu { name 'PLAIN' label { area 0 0 10 10 } }\n"
                               "menu { name 'MODAL' modal label { area 0 0 10 10 } }\n");
    CGameCursor& cursor = *app.m_pCursor;
    CVidDisplay& display = app.GetDisplay()->m_vid;
    for (int before : {4, 0}) {
        cursor.SetCursor(before, false, -1);
        display.m_nPointerShown = 0;
        ASSERT_EQ(uiPushMenu("PLAIN"), 1);
        EXPECT_EQ(cursor.m_nCurrentCursor, before);
        EXPECT_EQ(display.m_nPointerShown, 0);
        // Forced: the default pointer is set again even when it is current.
        ASSERT_EQ(uiPushMenu("MODAL"), 1);
        EXPECT_EQ(cursor.m_nCurrentCursor, 0) << before;
        EXPECT_EQ(display.m_nPointerShown, 1) << before;
        uiPopMenu("MODAL");
        uiPopMenu("PLAIN");
    }
}

TEST_F(CTarvonPellixWiringTest, PressOnAnActiveButtonShowsThePressedPointerUntilRelease)
{
    CTarvonPellix& app = Start("menu { name 'M' button { name 'b' area 100 100 200 50 action \"x = 1\" } }\n");
    ASSERT_EQ(uiPushMenu("M"), 1);
    CGameCursor& cursor = *app.m_pCursor;
    cursor.LoadCursors();
    cursor.SetCursor(4, false, -1);

    SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, 150, 120);
    EXPECT_TRUE(uiHandleEvent(&down));
    EXPECT_EQ(cursor.m_bPressed, 1);
    cursor.Update();
    EXPECT_EQ(cursor.m_cursors.m_nCurrentSequence, 5); // cursor 4, pressed form

    SDL_Event up = Button(SDL_MOUSEBUTTONUP, 150, 120);
    uiHandleEvent(&up);
    EXPECT_EQ(cursor.m_bPressed, 0);
    cursor.Update();
    EXPECT_EQ(cursor.m_cursors.m_nCurrentSequence, 4);
}

// The application is a touch interface: a press beside the edited field
// leaves the field in edit (the on-screen keyboard stays), where a desktop
// interface would end the edit.
TEST_F(CTarvonPellixWiringTest, MenusTakeTheApplicationsTouchBranches)
{
    Start("menu { name 'A' edit { name 'field' area 100 100 300 40 var 'txt' } }\n");
    ASSERT_EQ(uiPushMenu("A"), 1);
    ASSERT_EQ(luaL_dostring(L, "txt = 'abc'"), LUA_OK);
    uiFocusTextEdit("field");
    ASSERT_TRUE(uiIsEditFocused());
    SDL_Event outside = Button(SDL_MOUSEBUTTONDOWN, 10, 10);
    EXPECT_FALSE(uiHandleEvent(&outside));
    EXPECT_TRUE(uiIsEditFocused());
    uiEndEdit();
}

// The per-update menu event carries the virtual screen size in its two
// data words (here read by a press held on a menu).
TEST_F(CTarvonPellixWiringTest, FrameEventCarriesTheVirtualScreenSize)
{
    static int32_t s_words[2];
    static int s_frames;
    s_frames = 0;
    CTarvonPellix& app = Start("menu { name 'M' label { area 0 0 10 10 } }\n");
    app.SetWindowSize(1365, 768);
    ASSERT_EQ(uiPushMenu("M"), 1);
    uiInput().captureMenu = uiFindMenu("M", 0, 0);
    uiInput().captureHandler = [](MenuRecord*, const MenuRect&, SDL_Event* e) {
        if (e->type != MENU_EVENT_FRAME)
            return false;
        ++s_frames;
        std::memcpy(&s_words[0], reinterpret_cast<const char*>(e) + kMenuEventWord0, sizeof s_words[0]);
        std::memcpy(&s_words[1], reinterpret_cast<const char*>(e) + kMenuEventWord1, sizeof s_words[1]);
        return true;
    };
    app.Update();
    uiInput().captureMenu = nullptr;
    uiInput().captureHandler = nullptr;
    EXPECT_EQ(s_frames, 1);
    EXPECT_EQ(s_words[0], app.GetDisplay()->m_nVirtualWidth);
    EXPECT_EQ(s_words[1], app.GetDisplay()->m_nVirtualHeight);
    EXPECT_GT(s_words[0], 1024);
}

TEST_F(CTarvonPellixWiringTest, LibraryFunctionsAnswerFromTheApplication)
{
    CTarvonPellix& app = Start("");
    const int before = std::stoi(Lua("Vastrium_GetFrameCounter()"));
    for (int i = 0; i < 3; ++i)
        app.Update();
    EXPECT_EQ(std::stoi(Lua("Vastrium_GetFrameCounter()")), before + 3);
    EXPECT_EQ(app.m_nUpdateCount, before + 3);

    app.m_pGame->GetWorldTimer()->m_gameTime = 150;
    EXPECT_EQ(std::stoul(Lua("Vastrium_GetGameTicks()")), 150u * PellixGetFrameRate() * 2);

    // The movie screen's movie, only while that screen shows.
    app.m_pProjector->m_movie = "INTRO123";
    EXPECT_EQ(Lua("Vastrium_GetCurrentMovie()"), "nil");
    app.SelectEngine(app.m_pProjector);
    EXPECT_EQ(Lua("Vastrium_GetCurrentMovie()"), "INTRO123");
    app.m_pProjector->m_movie = "";
    EXPECT_EQ(Lua("Vastrium_GetCurrentMovie()"), "nil");
    app.SelectEngine(app.m_pScreenStart);

    app.m_pGame->m_bGameInProgress = 1;
    Lua("Vastrium_DisplayString('the gate opens')");
    EXPECT_EQ(MessageBoxLastLine(), "the gate opens");
    app.m_pGame->m_bGameInProgress = 0;

    Lua("Vastrium_StartKeybind(0)");
    EXPECT_TRUE(uiInput().waitingForKey);
    Lua("Vastrium_StopKeybind()");
    EXPECT_FALSE(uiInput().waitingForKey);

    // No client library here: no cloud copies, nobody signed in.
    EXPECT_EQ(Lua("Vastrium_CanCloudSave()"), "false");
    EXPECT_EQ(Lua("Vastrium_GamePortalSignedIn()"), "0");
}

// The sound layer asks the application: the game's environmental-audio
// option switches positional sound, the display gives the audible height.
TEST_F(CTarvonPellixWiringTest, SoundAsksTheApplicationAndItsGame)
{
    CTarvonPellix& app = Start("");
    EXPECT_EQ(SoundApp().screenHeight(), 768);
    app.GetDisplay()->m_nVirtualHeight = 900;
    EXPECT_EQ(SoundApp().screenHeight(), 900);
    for (int on : {1, 0}) {
        app.m_pGame->m_options.m_bEnvironmentalAudio = on;
        EXPECT_EQ(SoundApp().positionalSound(), on == 1);
    }
    EXPECT_TRUE(SoundApp().isChannelPositional(8));
    EXPECT_EQ(SoundApp().channelCount(), 21);
}

// Without the client library the cloud state is -1: the menus learn it and
// nothing is copied from the cloud folder.
TEST_F(CTarvonPellixWiringTest, CloudStateWithoutTheLibraryOnlySetsTheLoadState)
{
    m_home.WriteFile("cloudsave/save_party.cloud", "not an archive");
    Start("");
    LogCapture log;
    Lua("Vastrium_UpdateCloudSaveState()");
    EXPECT_EQ(Lua("cloudLoadState"), "-1");
    EXPECT_FALSE(log.Contains("dimmCopyFromCloud"));
}

// The library's script variables, time text and the tooltips' key names
// come from the running game: its GLOBAL variables, its world clock and
// its options.
TEST_F(CTarvonPellixWiringTest, ScriptVariablesTimeTextAndTooltipKeysComeFromTheGame)
{
    // A one-month calendar of 30 days and the engine's date pattern (engine
    // string 0x44C) on talk-table entry 1.
    datakit::TwoDAWriter months("0");
    months.Columns({"DAYS", "NAME"});
    months.Row("0", {"30", "0"});
    Override("MONTHS.2da", months.Build());
    datakit::TwoDAWriter years("0");
    years.Columns({"VALUE"});
    years.Row("STARTYEAR", {"1200"});
    years.Row("STARTTIME", {"0"});
    Override("YEARS.2da", years.Build());
    std::vector<datakit::TlkEntry> entries(2, {0, "", 0, 0, ""});
    entries[1] = {5, "", 0, 0, "hour <HOUR> of day <GAMEDAY>"};
    m_install.WriteFile("dialog.tlk", datakit::WriteTlk(entries));
    datakit::TwoDAWriter engine("0");
    engine.Columns({"STRREF"});
    for (uint32_t row = 0; row <= 0x44C; ++row)
        engine.Row(std::to_string(row), {row == 0x44C ? "1" : "0"});
    Override("ENGINEST.2da", engine.Build());

    CTarvonPellix& app = Start("");
    CVasGame& game = *app.m_pGame;

    EXPECT_EQ(Lua("Vastrium_GetScriptVarInt('CHAPTER')"), "0");
    EXPECT_EQ(Lua("Vastrium_GetMaxChapterPage()"), "-1");
    CVariable chapter{};
    chapter.SetName("CHAPTER");
    chapter.m_intValue = 3;
    game.m_variables.Add(chapter);
    // Names are found as the variables store them: blanks and case ignored.
    EXPECT_EQ(Lua("Vastrium_GetScriptVarInt('chap ter')"), "3");
    EXPECT_EQ(Lua("Vastrium_GetMaxChapterPage()"), "3");

    struct Case {
        uint32_t ticks;
        const char* text;
    } cases[] = {{0, "hour 0 of day 1"}, {CTimerWorld::kTicksPerDay + 5 * CTimerWorld::kTicksPerHour, "hour 5 of day 2"}};
    for (const Case& c : cases) {
        game.GetWorldTimer()->m_gameTime = c.ticks;
        EXPECT_EQ(Lua("Vastrium_GetTimeString()"), c.text) << c.ticks;
    }

    // Key names lead a tooltip only while the option is on.
    game.m_keyBindings[0] = 'a';
    game.m_keyBindings[CVasGame::kKeyBindingCount] = 0;
    for (int on : {0, 1}) {
        game.m_options.m_bHotkeysOnToolTips = on;
        const CString prefix = CVasToolTip::FormatTooltipPrefix("tip", 0, CVasToolTip::kNoKey);
        EXPECT_STREQ(prefix.GetString(), on ? "A : " : "") << on;
    }
}

// Automation clicks on the world land where the visible area's view shows
// the point, in window pixels.
TEST_F(CTarvonPellixWiringTest, WorldPointsReachTheWindowThroughTheVisibleAreasView)
{
    CTarvonPellix& app = Start("");
    app.SetWindowSize(2048, 1536); // window pixels twice the virtual screen
    const auto worldToWindow = uiGetAutomationServices().pWorldToWindow;
    ASSERT_NE(worldToWindow, nullptr);
    int wx = -7, wy = -7;
    EXPECT_FALSE(worldToWindow(10, 10, &wx, &wy)); // no area yet

    auto* area = new CGameArea(0);
    app.m_pGame->m_gameAreas[0] = area;
    app.m_pGame->SetVisibleAreaIndex(0);
    CAreaView& view = area->m_view;
    view.SetAreaSize(40, 40);
    ASSERT_EQ(view.InitViewport(CRect(0, 0, 1024, 768)), 1);
    view.SetViewPosition(100, 200, true);

    struct Case {
        float zoom;
        int x, y;
        bool shown;
        int windowX, windowY;
    } cases[] = {
        {1.0f, 150, 260, true, 100, 120},
        {1.0f, 50, 260, false, 0, 0},   // left of the view
        {1.0f, 1200, 260, false, 0, 0}, // right of the view
        // Zoomed out: the view shows twice the world on the same screen.
        {2.0f, 300, 300, true, 200, 100},
    };
    for (const Case& c : cases) {
        view.m_fZoom = c.zoom;
        ASSERT_EQ(view.SetViewRect(CRect(0, 0, 1024, 768)), 1);
        ASSERT_EQ(view.GetViewPosition(), CPoint(100, 200));
        EXPECT_EQ(worldToWindow(c.x, c.y, &wx, &wy), c.shown) << c.x;
        if (c.shown) {
            EXPECT_EQ(wx, c.windowX) << c.x;
            EXPECT_EQ(wy, c.windowY) << c.x;
        }
    }
}

// Automation finds world objects by their script name in the visible area
// and can centre the view on them.
TEST_F(CTarvonPellixWiringTest, AutomationFindsObjectsOfTheVisibleAreaByScriptName)
{
    CTarvonPellix& app = Start("");
    const VastriumAutomationServices& automation = uiGetAutomationServices();
    ASSERT_NE(automation.pFindObjectPoint, nullptr);
    ASSERT_NE(automation.pLookAtObject, nullptr);
    int x = -7, y = -7;
    EXPECT_FALSE(automation.pFindObjectPoint("Guard", &x, &y)); // no area yet

    auto* area = new CGameArea(0);
    app.m_pGame->m_gameAreas[0] = area;
    app.m_pGame->SetVisibleAreaIndex(0);
    area->m_view.SetAreaSize(40, 40);
    ASSERT_EQ(area->m_view.InitViewport(CRect(0, 0, 1024, 768)), 1);
    auto* guard = new CGameObject;
    uint32_t id = 0;
    ASSERT_EQ(app.m_pGame->m_objectRegistry.Add(&id, guard, 0), CGameObjectRegistry::kSuccess);
    guard->m_id = int32_t(id);
    guard->AddToArea(area, CPoint(900, 700), 0, DRAW_LIST_FRONT);
    area->AddScriptingName("Guard", guard->m_id);

    EXPECT_TRUE(automation.pFindObjectPoint("GUARD", &x, &y));
    EXPECT_EQ(CPoint(x, y), CPoint(900, 700));
    EXPECT_FALSE(automation.pFindObjectPoint("Nobody", &x, &y));
    automation.pLookAtObject("Guard");
    EXPECT_EQ(area->m_view.m_scrollTarget, CPoint(900 - 512, 700 - 384));

    // Gone from the registry, it is found no more.
    app.m_pGame->m_objectRegistry.Delete(id);
    guard->m_area = nullptr;
    delete guard;
    EXPECT_FALSE(automation.pFindObjectPoint("Guard", &x, &y));
}

// Hiding the menus on the world screen frees the sidebar's margin: the
// visible area's view is clamped again at once.
TEST_F(CTarvonPellixWiringTest, HidingTheMenusClampsTheWorldViewAgain)
{
    CTarvonPellix& app = Start("menu { name 'LEFT_SIDEBAR' label { name 'leftSidebarBackground' area 0 0 200 768 } }\n");
    auto* area = new CGameArea(0);
    app.m_pGame->m_gameAreas[0] = area;
    app.m_pGame->SetVisibleAreaIndex(0);
    CAreaView& view = area->m_view;
    view.SetAreaSize(40, 40);
    ASSERT_EQ(view.InitViewport(CRect(0, 0, 1024, 768)), 1);
    app.SelectEngine(app.m_pScreenWorld);
    uiSetGuiHidden(0);
    ASSERT_EQ(uiPushMenu("LEFT_SIDEBAR"), 1);

    // Scrolled as far left as the sidebar allows; hidden, the view stops
    // the sidebar's 200 pixels further right.
    view.SetViewPosition(-5000, 100, true);
    const int32_t withSidebar = view.GetViewPosition().x;
    uiSetGuiHidden(1);
    EXPECT_EQ(view.GetViewPosition(), CPoint(withSidebar + 200, 100));
    uiSetGuiHidden(0);
    EXPECT_EQ(view.GetViewPosition(), CPoint(withSidebar + 200, 100));

    // Off the world screen the view is left alone.
    view.SetViewPosition(-5000, 100, true);
    app.SelectEngine(app.m_pScreenStart);
    uiSetGuiHidden(1);
    EXPECT_EQ(view.GetViewPosition().x, withSidebar);
    uiSetGuiHidden(0);
    uiPopMenu("LEFT_SIDEBAR");
}

} // namespace

// Starting to edit text clears the modifiers the world screen keeps for
// the area's next pointer order.
TEST_F(CTarvonPellixWiringTest, TextEditingClearsTheWorldScreensOrderModifiers)
{
    CTarvonPellix& app = Start("menu { name 'EDITOR' edit { name 'e' area 0 0 200 100 var 'editText' } }\n");
    ASSERT_EQ(uiPushMenu("EDITOR"), 1);
    app.m_pScreenWorld->m_nOrderFlag = 1;
    app.m_pScreenWorld->m_bSecondModifier = 1;
    MenuItem* edit = uiFindItem("e");
    ASSERT_NE(edit, nullptr);
    uiBeginEdit(edit, uiMenuPlacement(edit->menu), nullptr);
    EXPECT_EQ(app.m_pScreenWorld->m_nOrderFlag, 0);
    EXPECT_EQ(app.m_pScreenWorld->m_bSecondModifier, 0);
    uiEndEdit();
}

namespace {

// A party member that notes when it sets the pointer.
class PointerSettingObject : public CGameObject {
public:
    void SetCursor(int32_t hoverTime) override { m_hoverTimes.push_back(hoverTime); }
    std::vector<int32_t> m_hoverTimes;
};

// The menus' hovered portrait reaches the party member in that portrait
// slot of the application's game.
TEST_F(CTarvonPellixWiringTest, AHoveredPortraitLetsItsPartyMemberSetThePointer)
{
    CTarvonPellix& app = Start("");
    const auto portraitCursor = uiInputHooks().portraitCursor;
    EXPECT_FALSE(portraitCursor(0));
    auto* member = new PointerSettingObject;
    uint32_t id = 0;
    ASSERT_EQ(app.m_pGame->m_objectRegistry.Add(&id, member, 0), 0);
    member->m_id = int32_t(id);
    app.m_pGame->m_characterPortraits[1] = member->m_id;
    EXPECT_TRUE(portraitCursor(1));
    EXPECT_EQ(member->m_hoverTimes, std::vector<int32_t>{0});
    for (int slot : {0, -1, 6})
        EXPECT_FALSE(portraitCursor(slot)) << slot;
    app.m_pGame->m_objectRegistry.Delete(id);
    delete member;
    EXPECT_FALSE(portraitCursor(1));
}

} // namespace
