// The options screen behind the escape menu of a running game: opening it
// from the world by Escape pauses and reloads the key bindings, closing it
// resumes and writes the settings; its keys, and its save, load and quit
// as the menus call them through Lua.

#include "tests/tarvon/screens/SaveLoadFixture.h"

#include "pellix/settings/PellixSettings.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"

#include <SDL.h>

namespace {

class CScreenOptionsTest : public SaveLoadScreensTest {
protected:
    void TearDown() override
    {
        m_app->m_network.m_nSessionState = 0;
        SaveLoadScreensTest::TearDown();
    }
    void Press(SDL_Keycode key)
    {
        for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event;
            SDL_zero(event);
            event.type = type;
            event.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
            m_app->PumpEvents();
        }
    }
    std::string Setting(const char* section, const char* key) const
    {
        char buffer[64] = {};
        GetPrivateProfileString(section, key, "", buffer, sizeof buffer);
        return buffer;
    }
    CScreenWorld* World() const { return m_app->m_pScreenWorld; }
};

TEST_F(CScreenOptionsTest, EscapeOpensTheEscapeMenuOverThePausedGameAndClosingResumes)
{
    ASSERT_TRUE(Active(World()));
    ASSERT_EQ(World()->m_bPaused, 0);
    m_game->m_keyBindings[5] = 'z';
    const size_t lines = World()->m_dialogLines.size();
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(Active(m_options));
    EXPECT_TRUE(uiIsMenuOnStack(CScreenOptions::kEscapeMenu));
    // The screen's pause is the system's: no player's, and no line.
    EXPECT_EQ(World()->m_bPaused, 1);
    EXPECT_EQ(World()->m_bPausedByPlayer, 0);
    EXPECT_EQ(World()->m_dialogLines.size(), lines);
    // The bindings were cleared and loaded again by the menus.
    EXPECT_EQ(m_game->m_keyBindings[5], 0);
    EXPECT_EQ(LuaText("bindingLoads"), "2");

    m_game->m_options.m_scrollSpeed = 77;
    Press(SDLK_ESCAPE);
    EXPECT_TRUE(Active(World()));
    EXPECT_FALSE(uiIsMenuOnStack(CScreenOptions::kEscapeMenu));
    EXPECT_EQ(World()->m_bPaused, 0);
    EXPECT_EQ(World()->m_dialogLines.size(), lines);
    EXPECT_EQ(Setting("Game Options", "Mouse Scroll Speed"), "77");
    EXPECT_FALSE(Setting("Program Options", "Volume Music").empty());
}

TEST_F(CScreenOptionsTest, APauseOfThePlayersOwnOrOfASessionIsLeftAsItWas)
{
    // Paused before: it stays paused.
    World()->TogglePauseGame(1, 1, 0, 1, 0);
    ASSERT_EQ(World()->m_bPaused, 1);
    m_app->SelectEngine(m_options);
    m_app->SelectEngine(World());
    EXPECT_EQ(World()->m_bPaused, 1);
    World()->TogglePauseGame(1, 1, 0, 1, 0);
    ASSERT_EQ(World()->m_bPaused, 0);

    // In a session the screen neither pauses nor resumes.
    m_app->m_network.m_nSessionState = 1;
    m_app->SelectEngine(m_options);
    EXPECT_EQ(World()->m_bPaused, 0);
    World()->m_bPaused = 1;
    m_app->SelectEngine(World());
    EXPECT_EQ(World()->m_bPaused, 1);
    World()->m_bPaused = 0;
}

TEST_F(CScreenOptionsTest, KeysActThroughTheBindingsOnlyInTheEscapeMenu)
{
    constexpr int kWorldBinding = 2;
    constexpr int kMultiplayerBinding = 8;
    constexpr int kSecondPortraitBinding = 56;
    auto bind = [this](int index, SDL_Keycode key, int ctrl) {
        m_game->m_keyBindings[index] = int32_t(key);
        m_game->m_keyBindings[CVasGame::kKeyBindingCount + index] = ctrl;
    };
    struct Case {
        const char* what;
        int32_t engineState;
        int binding;
        int ctrlNeeded;
        bool toWorld;
    };
    const Case cases[] = {
        {"world binding", 0, kWorldBinding, 0, true},
        {"another menu open", 1, kWorldBinding, 0, false},
        {"Ctrl differs", 0, kWorldBinding, 1, false},
        {"multiplayer outside a session", 0, kMultiplayerBinding, 0, false},
    };
    for (const Case& c : cases) {
        m_app->SelectEngine(m_options);
        m_options->m_nEngineState = c.engineState;
        bind(c.binding, SDLK_g, c.ctrlNeeded);
        Press(SDLK_g);
        EXPECT_EQ(Active(World()), c.toWorld) << c.what;
        EXPECT_EQ(Active(m_options), !c.toWorld) << c.what;
        bind(c.binding, 0, 0);
        // Return does nothing; Escape always returns to the world.
        if (!c.toWorld) {
            Press(SDLK_RETURN);
            EXPECT_TRUE(Active(m_options)) << c.what;
            Press(SDLK_ESCAPE);
            EXPECT_TRUE(Active(World())) << c.what;
        }
    }
    m_app->SelectEngine(m_options);
    m_options->m_nEngineState = 0;
    bind(kSecondPortraitBinding, SDLK_g, 0);
    Press(SDLK_g);
    EXPECT_EQ(m_options->m_nSelectedCharacter, 1);
    // The party has two members: a third portrait is no member.
    m_options->OnPortraitSelect(2);
    EXPECT_EQ(m_options->m_nSelectedCharacter, 1);
}

TEST_F(CScreenOptionsTest, SavingWhenTheGameCannotBeSavedSaysWhyAndStays)
{
    m_app->SelectEngine(m_options);
    m_game->m_nGameInputState = 0x502;
    Lua("optionsScreen:SaveGame(0)");
    EXPECT_TRUE(Active(m_options));
    EXPECT_TRUE(uiIsMenuOnStack("POPUP_INFO"));
    EXPECT_NE(GameLuaGetNumber("TEXT_popup_info", -1), -1);
    m_game->m_nGameInputState = -1;

    Lua("optionsScreen:SaveGame(1)");
    EXPECT_TRUE(Active(m_save));
    EXPECT_TRUE(uiIsMenuOnStack(CScreenSave::kSaveMenu));
    EXPECT_EQ(m_save->GetEngineState(), CScreenSave::kModeQuit);
}

// The round the player makes: Escape, save under a name, walk away,
// Escape, load, and the party stands where it was saved.
TEST_F(CScreenOptionsTest, SaveAndLoadThroughTheMenusBringThePartyBack)
{
    CGameSprite* member = Character(0);
    ASSERT_NE(member, nullptr);
    member->m_position = CPoint(64, 72);
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(Active(m_options));
    EXPECT_EQ(m_options->GetEngineState(), 0);
    Lua("optionsScreen:SaveGame(0)");
    ASSERT_TRUE(Active(m_save));
    Lua("saveScreen:SaveGame(#gameSaves.files, 'Sample')");
    EXPECT_TRUE(Active(World()));
    EXPECT_TRUE(SaveExists("000000003-Sample"));
    EXPECT_EQ(World()->m_bPaused, 0);

    Character(0)->m_position = CPoint(20, 24);
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(Active(m_options));
    Lua("optionsScreen:LoadGame()");
    ASSERT_TRUE(Active(m_load));
    EXPECT_TRUE(uiIsMenuOnStack(CScreenLoad::kLoadMenu));
    EXPECT_FALSE(uiIsMenuOnStack(CScreenOptions::kEscapeMenu));
    EXPECT_EQ(m_load->GetEngineState(), CScreenLoad::kModeSingleGame);
    EXPECT_EQ(LuaText("gameSaves.files[1].slotName"), "Sample");
    EXPECT_EQ(LuaText("loadScreen:LoadGame(gameSaves.files[1].fileName)"), "true");
    ASSERT_TRUE(Active(World()));
    EXPECT_FALSE(uiIsMenuOnStack(CScreenLoad::kLoadMenu));
    ASSERT_EQ(m_game->m_nCharacters, 2);
    EXPECT_EQ(Character(0)->m_position, CPoint(64, 72));
}

TEST_F(CScreenOptionsTest, QuitEndsTheGameAtTheStartScreen)
{
    m_app->SelectEngine(m_options);
    m_options->m_bOpenedFromStart = 1;
    m_app->m_pScreenStart->m_nEngineState = 3;
    Lua("optionsScreen:QuitGame()");
    EXPECT_TRUE(Active(m_app->m_pScreenStart));
    EXPECT_EQ(m_app->m_pScreenStart->m_nEngineState, 0);
    EXPECT_EQ(m_options->m_bOpenedFromStart, 0);
    EXPECT_EQ(m_game->m_nCharacters, 0);
    EXPECT_EQ(m_game->GetVisibleArea(), nullptr);

    // Out of the tutorial, the start screen comes back in its state 3.
    ASSERT_EQ(m_game->StartNewGame(), 1);
    m_game->m_bMissionPack = 1;
    m_app->SelectEngine(m_options);
    Lua("optionsScreen:QuitGame()");
    EXPECT_TRUE(Active(m_app->m_pScreenStart));
    EXPECT_EQ(m_app->m_pScreenStart->m_nEngineState, 3);
    m_game->m_bMissionPack = 0;
}

TEST_F(CScreenOptionsTest, TheMenusCanSetTheScreensState)
{
    Lua("optionsScreen:SetEngineState(4)");
    EXPECT_EQ(m_options->m_nEngineState, 4);
    // Opened in another state, the escape menu is not pushed.
    m_app->SelectEngine(m_options);
    EXPECT_FALSE(uiIsMenuOnStack(CScreenOptions::kEscapeMenu));
    // Wrong arguments are a Lua error, not a crash.
    lua_State* L = PellixGetLua();
    EXPECT_NE(luaL_dostring(L, "optionsScreen:SetEngineState('x')"), 0);
    lua_pop(L, 1);
    EXPECT_NE(luaL_dostring(L, "saveScreen:SaveGame('a', 1, 2)"), 0);
    lua_pop(L, 1);
}

} // namespace
