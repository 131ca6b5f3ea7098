// The base of the game screens inside the real application: the screens it
// builds and the order its broadcasts reach them, the selected and picked
// member's repairs, the key tables through the event pump, the screen
// switch and the left panel's buttons (through the Lua binding the menus
// call), the menu music, interface sounds, strings and the play-time count.

#include "tarvon/screens/CTarvonEngine.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/CVoice.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/screens/CScreenPriestSpell.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/charscreens/CScreenWizSpell.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/screens/CScreenAI.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenCreateParty.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenMovies.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/screens/CVaultKeeper.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/FakeAL.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/RecordingScreen.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/MenuTextWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/SoundFiles.h"
#include "tools/datakit/TwoDAWriter.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The menus the screen base opens and closes, read from the install's UI.
std::string BaseMenus()
{
    // The names must match those used with uiPushMenu and uiIsMenuOnStack below. One bare label
    // per menu is enough, since the tests ask whether a menu is on the stack, not what it draws.
    datakit::MenuTextWriter w;
    for (const char* name : {"JOURNAL", "HELP", "POPUP_INFO", "POPUP_TWOBUTTON", "POPUP_THREEBUTTON",
                             "POPUP_FOURBUTTON"})
        w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
    return w.Str();
}

// Fixture on the full application: real screens, the small menu file above and the Lua bindings,
// so a test can act through C++, through the event pump or through a Lua call as the menus do.
// CheckGUISongTest builds on it and adds a mixer.
class CTarvonEngineTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // The menu text and the keyboard setting are put in place before the application is made.
        // The menus and the Lua bindings come after it, because both calls work on what the
        // running application has set up.
        Override("UI.menu", BaseMenus());
        // Held keys repeat every few events rather than on each.
        WritePrivateProfileString("Keyboard", "Repeat Rate", "4");
        MakeWithEngines();
        uiLoadMenuFile("UI");
        OpenTarvonLUABindings(PellixGetLua());
        // Borrowed from the application: it must not be used once m_app is reset.
        m_game = m_app->m_pGame;
    }

    // Reads a Lua global as text. lua_tostring turns a number into its text and gives null for
    // nil, booleans and tables, so those come back as "nil"; an empty string stays "" and so
    // counts as set.
    std::string Global(const char* name)
    {
        lua_State* L = PellixGetLua();
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        // Copied before the pop, because Lua guarantees the characters only while the value is on
        // the stack.
        std::string out = text ? text : "nil";
        lua_pop(L, 1);
        return out;
    }
    // Queues one key event. The failed assertion leaves this helper only, not the test that called
    // it.
    static void PushKey(uint32_t type, SDL_Keycode key)
    {
        SDL_Event event;
        // The event is a union with many fields; clearing it keeps stray stack bytes out of the
        // modifiers, the repeat count and the scan code.
        SDL_zero(event);
        event.type = type;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // The keys the screen was given, in order, and the log emptied.
    static std::vector<int32_t> Keys(std::vector<ScreenNotice>& notices)
    {
        // Other notices, such as activations, are dropped together with the keys. Calling this
        // after a single press therefore tells whether that very press was delivered.
        std::vector<int32_t> keys;
        for (const ScreenNotice& notice : notices)
            if (notice.what == "OnKeyDown")
                keys.push_back(notice.value);
        notices.clear();
        return keys;
    }
    // Sends a key-down without a key-up and pumps at once. Repeated calls thus look like a held
    // key, with one pump for one event, which is what lets a test number the events.
    void Press(SDL_Keycode key)
    {
        PushKey(SDL_KEYDOWN, key);
        m_app->PumpEvents();
    }

    CVasGame* m_game = nullptr;
};

TEST_F(CTarvonEngineTest, TheScreensAreBuiltOnceInTheirOrderAndTheBroadcastsFollowIt)
{
    // The names come from typeid, so the comparison is on the exact class: a screen replaced by a
    // derived class would fail, as would one that is added, missing or moved.
    const char* const expected[] = {
        typeid(CVaultKeeper).name(),     typeid(CTarvonProjector).name(),   typeid(CScreenAI).name(),
        typeid(CScreenCharacter).name(), typeid(CScreenCreateChar).name(),  typeid(CScreenCreateParty).name(),
        typeid(CScreenInventory).name(), typeid(CScreenJournal).name(),     typeid(CScreenLoad).name(),
        typeid(CScreenMap).name(),       typeid(CScreenOptions).name(),     typeid(CScreenPriestSpell).name(),
        typeid(CScreenSave).name(),      typeid(CScreenStart).name(),       typeid(CScreenWizSpell).name(),
        typeid(CScreenWorld).name(),     typeid(CScreenStore).name(),       typeid(CScreenMultiPlayer).name(),
        typeid(CScreenConnection).name(), typeid(CScreenWorldMap).name(),   typeid(CScreenChapter).name(),
        typeid(CScreenMovies).name(),
    };
    std::vector<std::string> registered;
    for (POSITION at = m_app->m_engines.GetHeadPosition(); at;) {
        // GetNext returns the current element and moves the position on. Dereferencing inside
        // typeid gives the object's own class rather than CObject.
        CObject* engine = m_app->m_engines.GetNext(at);
        registered.push_back(typeid(*engine).name());
    }
    EXPECT_EQ(registered, std::vector<std::string>(std::begin(expected), std::end(expected)));

    // Each class's own object, recording, in the application's place.
    std::vector<ScreenNotice> notices;
#define STAND_IN(Class, member)                                                                                       \
    RecordingScreen<Class> member##Recorder(#Class, notices);                                                       \
    ScreenStandIn<Class> member##StandIn(*m_app, m_app->member, member##Recorder)
    STAND_IN(CVaultKeeper, m_pVaultKeeper);
    STAND_IN(CTarvonProjector, m_pProjector);
    STAND_IN(CScreenAI, m_pScreenAI);
    STAND_IN(CScreenCharacter, m_pScreenCharacter);
    STAND_IN(CScreenCreateChar, m_pScreenCreateChar);
    STAND_IN(CScreenCreateParty, m_pScreenCreateParty);
    STAND_IN(CScreenInventory, m_pScreenInventory);
    STAND_IN(CScreenJournal, m_pScreenJournal);
    STAND_IN(CScreenLoad, m_pScreenLoad);
    STAND_IN(CScreenMap, m_pScreenMap);
    STAND_IN(CScreenOptions, m_pScreenOptions);
    STAND_IN(CScreenPriestSpell, m_pScreenPriestSpell);
    STAND_IN(CScreenSave, m_pScreenSave);
    STAND_IN(CScreenStart, m_pScreenStart);
    STAND_IN(CScreenWizSpell, m_pScreenWizSpell);
    STAND_IN(CScreenWorld, m_pScreenWorld);
    STAND_IN(CScreenStore, m_pScreenStore);
    STAND_IN(CScreenMultiPlayer, m_pScreenMultiPlayer);
    STAND_IN(CScreenConnection, m_pScreenConnection);
    STAND_IN(CScreenWorldMap, m_pScreenWorldMap);
    STAND_IN(CScreenChapter, m_pScreenChapter);
    STAND_IN(CScreenMovies, m_pScreenMovies);
#undef STAND_IN
    const std::vector<std::string> order = {
        "CVaultKeeper",       "CTarvonProjector", "CScreenAI",         "CScreenCharacter", "CScreenCreateChar",
        "CScreenCreateParty", "CScreenInventory", "CScreenJournal",    "CScreenLoad",      "CScreenMap",
        "CScreenOptions",     "CScreenPriestSpell", "CScreenSave",     "CScreenStart",     "CScreenWizSpell",
        "CScreenWorld",       "CScreenStore",     "CScreenMultiPlayer", "CScreenConnection", "CScreenWorldMap",
        "CScreenChapter",     "CScreenMovies",
    };
    // Picks one kind of notice out of the shared log and keeps the order of arrival. It leaves the
    // log untouched, so the three broadcasts can be sent first and checked afterwards.
    auto reached = [&](const char* what) {
        std::vector<std::string> screens;
        for (const ScreenNotice& notice : notices)
            if (notice.what == what)
                screens.push_back(notice.screen);
        return screens;
    };
    m_app->BroadcastEngineEvent9();
    m_app->BroadcastEngineEvent10();
    m_app->ShutdownEngines();
    // Comparing with the whole list also catches a screen that is told twice or not at all, not
    // just one told out of turn.
    EXPECT_EQ(reached("OnGameInit"), order);
    EXPECT_EQ(reached("OnGameDestroy"), order);
    EXPECT_EQ(reached("OnShutdown"), order);
    // The portraits' refresh reaches the nine screens that show them.
    notices.clear();
    // This list has an order of its own: the world screen is told last, after the store, although
    // it stands before the store in the order of building.
    m_game->UpdatePortraitOnAllScreens(2, 1);
    EXPECT_EQ(reached("UpdatePortrait"),
              (std::vector<std::string>{"CScreenCharacter", "CScreenInventory", "CScreenJournal", "CScreenMap",
                                        "CScreenOptions", "CScreenPriestSpell", "CScreenWizSpell", "CScreenStore",
                                        "CScreenWorld"}));
}

TEST_F(CTarvonEngineTest, SelectedAndPickedMembersAreRepairedToTheParty)
{
    // Both indices belong to the base class, so the inventory serves here as an example of a
    // screen.
    CTarvonEngine& screen = *m_app->m_pScreenInventory;
    EXPECT_EQ(screen.m_nSelectedCharacter, 0) << "built with the first member selected";
    EXPECT_EQ(screen.m_nPickedCharacter, -1) << "and none picked";
    // With three members the valid indices are 0 to 2.
    m_game->m_nCharacters = 3;
    // Each row gives the value put in the field, the value the getter returns and the value left
    // in the field. The stored 3 is the edge: it equals the member count, so it is already outside
    // and becomes 0, while 2 is kept.
    const struct {
        int32_t stored, read, kept;
    } selected[] = {{4, 0, 0}, {-1, 0, 0}, {3, 0, 0}, {2, 2, 2}, {0, 0, 0}};
    for (const auto& c : selected) {
        screen.m_nSelectedCharacter = c.stored;
        // The getter must run before the field is looked at, because the repair happens inside the
        // getter: the stored 4 is rewritten to 0 by this call.
        EXPECT_EQ(screen.GetSelectedCharacter(), c.read) << c.stored;
        EXPECT_EQ(screen.m_nSelectedCharacter, c.kept) << c.stored;
    }
    // An index outside the party falls back to -1, no member picked, and not to the first member
    // as the selection does. So -1 is a valid value here and is left alone.
    const struct {
        int32_t stored, read, kept;
    } picked[] = {{5, -1, -1}, {3, -1, -1}, {-1, -1, -1}, {2, 2, 2}};
    for (const auto& c : picked) {
        screen.m_nPickedCharacter = c.stored;
        EXPECT_EQ(screen.GetPickedCharacter(), c.read) << c.stored;
        EXPECT_EQ(screen.m_nPickedCharacter, c.kept) << c.stored;
    }
}

TEST_F(CTarvonEngineTest, KeysReachAScreenThroughItsTableAsThePumpCountsThem)
{
    std::vector<ScreenNotice> notices;
    RecordingScreen<CScreenJournal> journal("journal", notices);
    RecordingScreen<CScreenLoad> load("load", notices);
    ScreenStandIn<CScreenJournal> journalIn(*m_app, m_app->m_pScreenJournal, journal);
    ScreenStandIn<CScreenLoad> loadIn(*m_app, m_app->m_pScreenLoad, load);
    ASSERT_EQ(journal.GetKeyRepeatCount(), 98);
    ASSERT_EQ(load.GetKeyRepeatCount(), 5);

    // A held Left on the full table: the first event, then from the 4th on
    // every "Repeat Rate" events.
    m_app->SelectEngine(&journal);
    // The entry is looked up by key code, so the test does not depend on where Left stands in the
    // table. The pointer stays null if the key is missing, which the assertion below stops on.
    const CKeyRepeatEntry* left = nullptr;
    for (int i = 0; i < journal.GetKeyRepeatCount(); ++i)
        if (journal.GetKeyRepeatEntries()[i].m_nKeyCode == uint32_t(SDLK_LEFT))
            left = &journal.GetKeyRepeatEntries()[i];
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->m_nDelay, 4);
    const int rate = left->m_nRate;
    // With a rate of 1 every event from the 4th on would arrive, and the expected positions could
    // not show that the rate is applied at all.
    ASSERT_GT(rate, 1) << "the Keyboard setting's rate";
    std::vector<int> deliveredAt;
    notices.clear();
    // Just enough events for two repeats after the delay. With a rate of 4, for example, 12 events
    // are sent and those numbered 1, 4, 8 and 12 arrive; 2, 3, 5 to 7 and 9 to 11 are swallowed.
    for (int event = 1; event <= 4 + 2 * rate; ++event) {
        Press(SDLK_LEFT);
        // Keys also empties the log, so a delivery is booked to the event that caused it and not
        // to a later one.
        if (!Keys(notices).empty())
            deliveredAt.push_back(event);
    }
    EXPECT_EQ(deliveredAt, (std::vector<int>{1, 4, 4 + rate, 4 + 2 * rate}));
    // Tab on every event.
    for (int event = 0; event < 3; ++event)
        Press(SDLK_TAB);
    EXPECT_EQ(Keys(notices), (std::vector<int32_t>{SDLK_TAB, SDLK_TAB, SDLK_TAB}));

    // Counts start again when the screen becomes active: a third Left after
    // two would not be delivered.
    Press(SDLK_LEFT);
    // The two presses leave a count on Left that the switch away and back has to clear. The log is
    // emptied after the switch, so a Left delivered here cannot be taken for the one under test.
    Press(SDLK_LEFT);
    m_app->SelectEngine(&load);
    m_app->SelectEngine(&journal);
    notices.clear();
    Press(SDLK_LEFT);
    EXPECT_EQ(Keys(notices), (std::vector<int32_t>{SDLK_LEFT}));

    // The short table: 'a' never arrives, its own keys do.
    m_app->SelectEngine(&load);
    notices.clear();
    // Each of the three keys in the table is pressed once and arrives on that first event. The 'a'
    // is tried twice, before and between them, to show that it neither arrives nor disturbs the
    // others.
    for (SDL_Keycode key : {SDLK_a, SDLK_ESCAPE, SDLK_a, SDLK_8, SDLK_TAB})
        Press(key);
    EXPECT_EQ(Keys(notices), (std::vector<int32_t>{SDLK_ESCAPE, SDLK_8, SDLK_TAB}));
}

TEST_F(CTarvonEngineTest, ASwitchCancelsTheOldScreenHandsOnTheChatAndClosesPopups)
{
    std::vector<ScreenNotice> notices;
    RecordingScreen<CScreenJournal> journal("journal", notices);
    RecordingScreen<CScreenOptions> options("options", notices);
    ScreenStandIn<CScreenJournal> journalIn(*m_app, m_app->m_pScreenJournal, journal);
    ScreenStandIn<CScreenOptions> optionsIn(*m_app, m_app->m_pScreenOptions, options);
    // Selected through the application, which serves as plain setup. The switch under test is the
    // screen's own SelectEngine further down.
    m_app->SelectEngine(&journal);
    journal.m_chatText = "half a line";
    journal.m_nChatFlag = 3;
    // Opened once the journal screen is active, so that the switch below is what has to close it.
    ASSERT_EQ(uiPushMenu("POPUP_TWOBUTTON"), 1);
    // Drops the notices of the setup, as the log is compared in full after the switch.
    notices.clear();

    journal.SelectEngine(&options);
    EXPECT_EQ(m_app->GetActiveEngine(), &options);
    EXPECT_EQ(notices, (std::vector<ScreenNotice>{{"journal", "CancelEngine", 0},
                                                  {"journal", "OnDeactivate", 0},
                                                  {"options", "OnActivate", 0}}))
        << "cancelled before the switch";
    EXPECT_STREQ(options.m_chatText.GetString(), "half a line");
    EXPECT_EQ(options.m_nChatFlag, 3);
    EXPECT_FALSE(uiIsMenuOnStack("POPUP_TWOBUTTON"));

    // The journal panel stays only where it may be opened, or everywhere
    // in engine mode 2.
    const struct {
        int mode;
        CWarp* to;
        bool stays;
    } journalCases[] = {
        {0, m_app->m_pScreenMap, true},
        {0, m_app->m_pScreenInventory, false},
        {2, m_app->m_pScreenInventory, true},
    };
    for (const auto& c : journalCases) {
        g_engineIdentity.engineMode = c.mode;
        m_app->SelectEngine(m_app->m_pScreenMap);
        ASSERT_EQ(uiPushMenu("JOURNAL"), 1);
        // The menu on the stack and the Lua flag are set together, as an open panel would have
        // them; both are checked, since closing one without the other would leave them
        // disagreeing.
        GameLuaSetNumber("showJournal", 1);
        m_app->m_pScreenMap->SelectEngine(c.to);
        EXPECT_EQ(uiIsMenuOnStack("JOURNAL"), c.stays) << c.mode;
        EXPECT_EQ(Global("showJournal"), c.stays ? "1" : "0") << c.mode;
        // A panel that stayed would otherwise still be on the stack when the next row pushes it.
        uiPopMenu("JOURNAL");
    }
}

TEST_F(CTarvonEngineTest, TheLeftPanelSwitchesScreensOrTogglesTheJournal)
{
    m_game->m_nCharacters = 3;
    CTarvonPellix& app = *m_app;
    CScreenWorld* world = app.m_pScreenWorld;
    std::vector<ScreenNotice> notices;
    RecordingScreen<CScreenMap> map("map", notices);
    RecordingScreen<CScreenOptions> options("options", notices);
    RecordingScreen<CScreenCharacter> character("character", notices);
    ScreenStandIn<CScreenMap> mapIn(app, app.m_pScreenMap, map);
    ScreenStandIn<CScreenOptions> optionsIn(app, app.m_pScreenOptions, options);
    ScreenStandIn<CScreenCharacter> characterIn(app, app.m_pScreenCharacter, character);

    // A row gives the state before the click, the button and the state after it. The rows do not
    // build on each other, as the loop sets the mode, the screen, the menu and the flag anew for
    // each.
    const struct Case {
        const char* what;
        int mode;
        CWarp* active;
        bool journalOpen;
        int button;
        CWarp* after;
        bool journalAfter;
        // The notices that carry a member index, in order. Empty means that the click passed no
        // selection on.
        std::vector<ScreenNotice> told;
    } cases[] = {
        // The world screen acts for its selection's leader or the first
        // member controlled here: with no party, member 0 (the index set
        // on the screen does not count there).
        {"area map from the world", 0, world, false, 1, &map, false, {{"map", "SetSelectedCharacterIndex", 0}}},
        {"its own button returns", 0, &map, false, 1, world, false, {}},
        {"character record", 0, world, false, 4, &character, false, {{"character", "OnPortraitSelect", 0}}},
        {"options", 0, world, false, 7, &options, false, {{"options", "OnPortraitSelect", 0}}},
        {"journal opens over the world", 0, world, false, 2, world, true, {}},
        {"journal closes", 0, world, true, 2, world, false, {}},
        {"journal opens over the map", 0, &map, false, 2, &map, true, {}},
        {"no journal from the options", 0, &options, false, 2, &options, false, {}},
        {"world button from the options", 0, &options, false, 0, world, false, {}},
        {"world button on the world", 0, world, false, 0, world, false, {}},
        {"unknown button", 0, world, false, 9, world, false, {}},
        {"mode 2: journal button closes it and returns", 2, world, true, 2, world, false, {}},
        {"mode 2: options button closes it and switches", 2, world, true, 7, &options, false,
         {{"options", "OnPortraitSelect", 0}}},
        {"mode 2: own button away from the world stays", 2, &options, true, 7, &options, false, {}},
        // The journal screen frames the menu "JOURNAL" while it shows.
        {"mode 2: journal screen", 2, world, false, 2, app.m_pScreenJournal, true, {}},
        {"mode 2: journal screen's button returns", 2, app.m_pScreenJournal, false, 2, world, false, {}},
    };
    for (const Case& c : cases) {
        g_engineIdentity.engineMode = c.mode;
        // The screen comes first and the menu second: activating a screen can itself change the
        // stack, as the journal screen does with "JOURNAL". Done the other way round, the row
        // would not start from the journalOpen it states.
        app.SelectEngine(c.active);
        if (uiIsMenuOnStack("JOURNAL"))
            uiPopMenu("JOURNAL");
        if (c.journalOpen)
            uiPushMenu("JOURNAL");
        GameLuaSetNumber("showJournal", c.journalOpen ? 1 : 0);
        // Index 2 is a marker. The rows expect 0 in the notices, so a 2 there would mean that the
        // active screen's own index had been handed on.
        if (auto* screen = dynamic_cast<CTarvonEngine*>(c.active))
            screen->m_nSelectedCharacter = 2;
        // A value other than 0, so that the check after the click can tell a reset from a field
        // nobody touched.
        options.m_nEngineState = 5;
        notices.clear();
        lua_State* L = PellixGetLua();
        // The call goes to worldScreen whichever screen is active, so rows that start on the map
        // or the options also show that the click is judged by the active screen and not by the
        // object called.
        const std::string call = "worldScreen:OnLeftPanelButtonClick(" + std::to_string(c.button) + ")";
        ASSERT_EQ(luaL_dostring(L, call.c_str()), LUA_OK) << lua_tostring(L, -1);

        EXPECT_EQ(app.GetActiveEngine(), c.after) << c.what;
        EXPECT_EQ(uiIsMenuOnStack("JOURNAL"), c.journalAfter) << c.what;
        // The toggle flag belongs to the menu shown over a screen, not to
        // the journal screen's own menu.
        const bool toggled = c.journalAfter && c.after != app.m_pScreenJournal;
        EXPECT_EQ(Global("showJournal"), toggled ? "1" : "0") << c.what;
        std::vector<ScreenNotice> told;
        for (const ScreenNotice& notice : notices)
            if (notice.what == "SetSelectedCharacterIndex" || notice.what == "OnPortraitSelect")
                told.push_back(notice);
        EXPECT_EQ(told, c.told) << c.what;
        // The reset is expected only on entering the options. Rows that start there and stay keep
        // the marker 5 and are left out.
        if (c.after == &options && c.active != &options) {
            EXPECT_EQ(options.m_nEngineState, 0) << c.what;
        }
    }
    // The mode is a global that outlives the application, so it is put back for whatever runs
    // next.
    g_engineIdentity.engineMode = 0;

    // The multiplayer screen opens in its session state; its button there
    // returns to the world.
    app.SelectEngine(world);
    world->OnLeftPanelButtonClick(CTarvonEngine::kButtonMultiplayer);
    EXPECT_EQ(app.GetActiveEngine(), app.m_pScreenMultiPlayer);
    EXPECT_EQ(app.m_pScreenMultiPlayer->m_nScreenState, 2);
    EXPECT_EQ(app.m_pScreenMultiPlayer->m_nNotifiedState, 2);
    world->OnLeftPanelButtonClick(CTarvonEngine::kButtonMultiplayer);
    EXPECT_EQ(app.GetActiveEngine(), world);

    // The inventory runs its entry check once it is up: outside a session,
    // with the difficulty multiplier 0 or more, its error text is set (the
    // game stands paused, so opening the screen does not pause it).
    app.SelectEngine(world);
    // The call toggles, so it is made only when the game is running; otherwise it would start a
    // paused game.
    if (!world->m_bPaused)
        world->TogglePauseGame(1, 1, 0, 1, 0);
    // The two values on either side of the limit: with -1 the text must stay unset, with 0 it must
    // be set.
    for (const int32_t multiplier : {-1, 0}) {
        app.SelectEngine(world);
        ASSERT_EQ(world->m_bPaused, 1);
        m_game->m_options.m_nDifficultyMultiplier = multiplier;
        lua_State* L = PellixGetLua();
        // Cleared on each pass, so that a text left by an earlier opening cannot count as set by
        // this one.
        lua_pushnil(L);
        lua_setglobal(L, "TEXT_inventoryError");
        world->OnLeftPanelButtonClick(CTarvonEngine::kButtonInventory);
        EXPECT_EQ(app.GetActiveEngine(), app.m_pScreenInventory);
        EXPECT_EQ(Global("TEXT_inventoryError") != "nil", multiplier >= 0) << multiplier;
    }
    // Opened over a running game the screen pauses it and says so, whatever
    // the multiplier; leaving it runs the game again.
    app.SelectEngine(world);
    // The game is known to be paused here, so one toggle sets it running.
    world->TogglePauseGame(1, 1, 0, 1, 0);
    ASSERT_EQ(world->m_bPaused, 0);
    lua_pushnil(PellixGetLua());
    lua_setglobal(PellixGetLua(), "TEXT_inventoryError");
    world->OnLeftPanelButtonClick(CTarvonEngine::kButtonInventory);
    EXPECT_EQ(world->m_bPaused, 1);
    EXPECT_NE(Global("TEXT_inventoryError"), "nil");
    app.SelectEngine(world);
    // The pause made on entry is undone by the switch back alone, with no toggle in between.
    EXPECT_EQ(world->m_bPaused, 0);
    // The rest button reaches the active screen's own operation.
    app.SelectEngine(world);
    // Checks that the binding exists and runs without a Lua error; the effect of the rest is not
    // examined here.
    ASSERT_EQ(luaL_dostring(PellixGetLua(), "worldScreen:OnRestButtonClick()"), LUA_OK);
}

TEST_F(CTarvonEngineTest, StringsOfNoReferenceAreEmptyAndPlayTimeCountsEverySecondUpdate)
{
    // Both the all-ones reference and 0 give an empty string here.
    EXPECT_STREQ(CTarvonEngine::FetchString(0xFFFFFFFFu).GetString(), "");
    EXPECT_STREQ(CTarvonEngine::FetchString(0).GetString(), "");

    m_app->SelectEngine(m_app->m_pScreenOptions);
    m_game->m_nRealTime = 0;
    // UpdateTimers is called directly with the update count set by hand, so no frames are needed.
    // Six counts in a row, 0 to 5, hold three even and three odd ones, which gives the 3 expected.
    for (int update = 0; update < 6; ++update) {
        m_app->m_nUpdateCount = update;
        m_app->m_pScreenOptions->UpdateTimers();
    }
    EXPECT_EQ(m_game->m_nRealTime, 3u);
    m_app->m_nStateFlags |= CTarvonPellix::kStateSuspended;
    m_app->m_pScreenOptions->UpdateTimers();
    EXPECT_EQ(m_game->m_nRealTime, 3u) << "not while suspended";
    m_app->m_nStateFlags = 0;
}

// The menus' music over a mixer on the loopback device: songs 7, 33, 81,
// 82, 88 and 106 of a list of 107 exist, one short section each.
class CheckGUISongTest : public CTarvonEngineTest {
protected:
    void SetUp() override
    {
        CTarvonEngineTest::SetUp();
        std::vector<std::string> names;
        // The list has an entry for every number, so that a song's place in it equals its number;
        // files are written only for the six songs that the test expects to hear.
        for (int n = 0; n <= 106; ++n)
            names.push_back("s" + std::to_string(n) + ".mus");
        for (int n : {7, 33, 81, 82, 88, 106}) {
            const std::string name = "s" + std::to_string(n);
            // The three lines are the song's name, its number of sections and the section. Song 7
            // thus has "s7", "1" and "a", which leads to the sound file music/s7/s7a.acm.
            m_install.WriteFile("music/" + name + ".mus", name + "\n1\na\n");
            m_install.WriteFile("music/" + name + "/" + name + "a.acm",
                                datakit::AcmEncodePcm(datakit::Sine(2205, 2, 22050, 440.0, 8000), 2, 22050, 256));
        }
        // The pointers are taken in a second pass, once names is complete. Adding to the vector
        // could move its strings and leave earlier pointers stale.
        std::vector<const char*> list;
        for (const std::string& name : names)
            list.push_back(name.c_str());
        SoundSetMixer(&m_mixer);
        m_mixer.Initialize(8, 21);
        ASSERT_EQ(m_mixer.IsMusicEnabled(), 1);
        m_mixer.SetSongList(int(list.size()), list.data());
        // HARBOUR names song 7. MARSH has "*" in the music column and so stands for a campaign
        // that is listed but brings no song.
        const std::string campaigns = datakit::TwoDAWriter()
                                          .Columns({"MUSIC", "ICON"})
                                          .Row("HARBOUR", {"7", "1"})
                                          .Row("MARSH", {"*", "2"})
                                          .Build();
        m_game->m_ruleTables.m_tabCAMPAIGN.LoadText(campaigns.data(), campaigns.size());
    }
    void TearDown() override
    {
        // The application goes first, while the mixer is still set, so that sounds it lets go of
        // on the way down still find one. The pointer is cleared next, because m_mixer is
        // destroyed with the fixture after this method.
        m_app.reset();
        SoundSetMixer(nullptr);
        CTarvonEngineTest::TearDown();
    }

    // Declared before the mixer, so it is built earlier and destroyed later: the mixer never
    // outlives the device table it plays through.
    LoopbackAudioTable m_loopback{22050};
    CSoundMixer m_mixer;
};

TEST_F(CheckGUISongTest, TheCampaignsSongOrTheEngineModesPlaysWhenNothingDoes)
{
    // The campaign's own song wins over everything: HARBOUR gives 7 even in mode 2 with the
    // expansion flag set. Without one the mode decides. Mode 2 gives 33. Mode 1 gives 81 with the
    // expansion, 106 with the arena and 33 with neither. Mode 0 gives 81, 88 and 82 in the same
    // order. An empty or unlisted campaign is treated like MARSH.
    const struct {
        const char* campaign;
        int mode;
        int32_t expansion, arena;
        int song;
    } cases[] = {
        {"HARBOUR", 0, 0, 0, 7},   {"HARBOUR", 2, 1, 0, 7},  {"MARSH", 2, 0, 0, 33},  {"MARSH", 1, 1, 0, 81},
        {"MARSH", 1, 0, 1, 106},   {"MARSH", 1, 0, 0, 33},   {"MARSH", 0, 1, 0, 81},  {"MARSH", 0, 0, 1, 88},
        {"MARSH", 0, 0, 0, 82},    {"", 0, 0, 0, 82},        {"NOWHERE", 2, 0, 0, 33},
    };
    for (const auto& c : cases) {
        // Song -1 stops the music. Without this the song of the previous row would still be
        // playing, and the check would leave it as it is.
        m_mixer.StartSong(-1, 1, 0);
        ASSERT_EQ(m_mixer.GetCurrentSong(), -1);
        m_game->m_sCampaign = c.campaign;
        g_engineIdentity.engineMode = c.mode;
        m_game->m_bMissionPack25 = c.expansion;
        m_game->m_bMissionPackQES = c.arena;
        ASSERT_EQ(luaL_dostring(PellixGetLua(), "g_pTarvonPellix:CheckGUISong()"), LUA_OK);
        EXPECT_EQ(m_mixer.GetCurrentSong(), c.song) << c.campaign << " " << c.mode;
    }
    // A song playing is left alone.
    m_game->m_sCampaign = "HARBOUR";
    m_mixer.StartSong(-1, 1, 0);
    m_mixer.StartSong(82, 1, 1);
    m_app->CheckGUISong();
    EXPECT_EQ(m_mixer.GetCurrentSong(), 82);
    g_engineIdentity.engineMode = 0;
}

TEST_F(CTarvonEngineTest, InterfaceSoundsPlayOnTheirChannelToTheEnd)
{
    // Declared before the mixer, so the fake sound library is still there when the mixer is
    // destroyed.
    FakeAL al;
    CSoundMixer mixer;
    SoundSetMixer(&mixer);
    mixer.Initialize(8, 21);
    Override("CLICK.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                  {"data", std::string(4000, '\x10')}}));
    // CLICK.wav is written after SetUp has made the application, so the list of override files is
    // built again and scanned before the sound is asked for.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");

    CTarvonEngine::PlayGUISound(CResRef("CLICK"));
    // Its object is gone; the voice plays on, unpositioned, on channel 5.
    ASSERT_EQ(mixer.GetVoiceCount(), 1);
    const CVoice* voice = mixer.GetVoice(0);
    EXPECT_EQ(voice->GetSound(), nullptr);
    EXPECT_EQ(voice->GetChannel(), 5);
    // Checked first, because at() throws on a missing source and would hide the reason for the
    // failure.
    ASSERT_EQ(al.sources.count(voice->GetSourceId()), 1u);
    EXPECT_EQ(al.sources.at(voice->GetSourceId()).state, AL_PLAYING);
    EXPECT_EQ(al.sources.at(voice->GetSourceId()).relative, 1);
    // An update is where a finished voice would be dropped. The source still reports playing, so
    // this one must remain.
    mixer.UpdateVoices();
    EXPECT_EQ(mixer.GetVoiceCount(), 1) << "still playing";
    // The mixer is a local, so the global pointer to it has to be cleared before the test returns
    // and the application is taken down.
    SoundSetMixer(nullptr);
}

} // namespace
