#include "pellix/resman/ResLanguages.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/VastriumSettings.h"
#include "tests/support/TempDir.h"
#include "tests/tarvon/ui/MenuFixture.h"
#include "tools/datakit/ZipWriter.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

class VastriumSettingsTest : public MenuFixture {
protected:
    void SetUp() override
    {
        // The base goes first because registering the functions and running script below both need
        // the Lua state L.
        MenuFixture::SetUp();
        s_game.m_options = CGameOptions();
        std::fill(std::begin(s_game.m_keyBindings), std::end(s_game.m_keyBindings), 0);
        s_calls.clear();
        s_cloudState = 0;
        s_listed = 0;
        VastriumSettingsServices services;
        services.pGetGame = [] { return &s_game; };
        services.pGetGameOptions = [] { return &s_game.m_options; };
        services.pSetWaitingForKey = [](bool on) { s_calls.push_back(on ? "wait on" : "wait off"); };
        services.pSetSubtitles = [](bool on) { s_calls.push_back(on ? "subtitles on" : "subtitles off"); };
        services.pLoadStringTables = [] { s_calls.push_back("strings " + std::string(dimmGetLanguage())); };
        services.pGetCloudSaveState = [] { return s_cloudState; };
        // The count returned here is what the save list claims to hold; a test sets s_listed to
        // steer which save is shown first.
        services.pRefreshSaveList = [] {
            s_calls.push_back("refresh");
            return s_listed;
        };
        services.pSetFirstShownSave = [](int first) { s_calls.push_back("first " + std::to_string(first)); };
        uiSetSettingsServices(services);
        uiRegisterSettingsFunctions(L);
        Run("options = {}");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the callbacks go before the base fixture is torn
        // down.
        uiSetSettingsServices({});
        dimmResetAll();
        MenuFixture::TearDown();
    }
    // Evaluates one Lua expression and gives its value as text. lua_isstring also accepts numbers,
    // so 42 comes back as "42", while booleans and nil come back as "<nil>"; wrap a boolean in
    // tostring() to see it. When the expression fails, the error message is the value on the stack
    // and so becomes the result.
    std::string Text(const std::string& expr)
    {
        luaL_dostring(L, ("return " + expr).c_str());
        std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<nil>";
        lua_pop(L, 1);
        return s;
    }

    // Static because the service callbacks are lambdas without captures and can reach only static
    // state.
    static inline CVasGame s_game;
    static inline std::vector<std::string> s_calls;
    static inline int s_cloudState = 0;
    static inline int s_listed = 0;
};

TEST_F(VastriumSettingsTest, SettingsStoreReadsWritesAndRemoves)
{
    Run("Vastrium_SetINIValue('Program Options', 'Tooltips', 42)");
    EXPECT_EQ(GetPrivateProfileInt("Program Options", "Tooltips", 0), 42);
    EXPECT_EQ(Text("Vastrium_GetINIValue('Program Options', 'Tooltips', 7)"), "42");
    EXPECT_EQ(Text("Vastrium_GetINIValue('Program Options', 'Absent', 7)"), "7");
    EXPECT_EQ(Text("Vastrium_GetINIString('Language', 'Text', 'en_US')"), "en_US");
    // Longer than the limit on purpose: 600 characters go in and 511 come back, so a text is cut
    // rather than refused.
    Run("Vastrium_SetINIValue('Language', 'Text', string.rep('x', 600))");
    EXPECT_EQ(Text("#Vastrium_GetINIString('Language', 'Text', '')"), "511");
    Run("Vastrium_RemoveINIEntry('Program Options', 'Tooltips')");
    // The default -1 cannot be mistaken for the 42 stored above, so it shows that the entry is
    // gone.
    EXPECT_EQ(Text("Vastrium_GetINIValue('Program Options', 'Tooltips', -1)"), "-1");
    // Wrong argument types read as no text: nothing is written or found.
    Run("Vastrium_SetINIValue({}, 'Key', 'v')");
    EXPECT_EQ(Text("Vastrium_GetINIString(nil, 'Key', 'none')"), "none");
}

// Every number argument takes a text that reads as a number as that number.
TEST_F(VastriumSettingsTest, TextThatReadsAsANumberIsThatNumber)
{
    EXPECT_EQ(Text("Vastrium_GetINIValue('A', 'B', '7')"), "7");
    // The fraction is cut towards zero: -2.9 gives -2, where rounding down would give -3. Spaces
    // around the number do not matter.
    EXPECT_EQ(Text("Vastrium_GetINIValue('A', 'B', ' -2.9 ')"), "-2");
    // A default that is no number becomes 0.
    EXPECT_EQ(Text("Vastrium_GetINIValue('A', 'B', 'seven')"), "0");
    Run("Vastrium_SetKey('70', '4')");
    EXPECT_EQ(s_game.GetKeyBinding(3), 70);
    Run("Vastrium_ChangeOption('65', '3', '6')");
    EXPECT_EQ(Text("Vastrium_GetOption('65', '6')"), "3");
}

TEST_F(VastriumSettingsTest, WriteINILineWritesTheTextUnchanged)
{
    TempDir dir;
    FILE* f = fopen((dir / "out.lua").c_str(), "wb");
    lua_getglobal(L, "Vastrium_WriteINILine");
    lua_pushlightuserdata(L, f);
    // The length is passed because the text holds a zero byte: six bytes up to the newline, the
    // zero and the 'b' make 8. A length taken from the C string would stop at 6.
    lua_pushlstring(L, "a = 1\n\0b", 8);
    ASSERT_EQ(lua_pcall(L, 2, 0, 0), 0);
    // Closing flushes the buffered bytes, so it has to come before the file is read back.
    fclose(f);
    EXPECT_EQ(dir.ReadFile("out.lua"), std::string("a = 1\n\0b", 8));
}

TEST_F(VastriumSettingsTest, SetKeyMovesAKeyCodeBetweenBindings)
{
    s_game.m_keyBindings[6] = 65;  // binding 7
    Run("Vastrium_SetKey(65, 3)");
    // Bindings count from 1 in Lua and from 0 in the game, so binding 7 is index 6 and binding 3
    // is index 2. A key code sits in one binding at a time: giving 65 to binding 3 empties binding
    // 7.
    EXPECT_EQ(s_game.GetKeyBinding(6), 0);
    EXPECT_EQ(s_game.GetKeyBinding(2), 65);
    // 0 and 501 lie just outside the range 1 to 500, and 'x' reads as 0. An ignored call must not
    // take the key from its old binding either, hence the check that index 2 still holds 65.
    for (const char* ignored : {"Vastrium_SetKey(65, 0)", "Vastrium_SetKey(65, 501)", "Vastrium_SetKey(65, 'x')"}) {
        Run(ignored);
        EXPECT_EQ(s_game.GetKeyBinding(2), 65) << ignored;
    }
    Run("Vastrium_SetKey(66, 500)");
    EXPECT_EQ(s_game.GetKeyBinding(499), 66);
    Run("Vastrium_StartKeybind(1) Vastrium_StopKeybind()");
    EXPECT_EQ(s_calls, (std::vector<std::string>{"wait on", "wait off"}));
}

TEST_F(VastriumSettingsTest, ChangeOptionConvertsValuesAndIgnoresOtherGroups)
{
    // The first part is Lua source pasted into the call, which is why the text case carries its
    // own quotes. The last case leaves the option at 0, and the check after the loop builds on
    // that.
    const std::vector<std::pair<std::string, int>> cases = {
        {"true", 1}, {"false", 0}, {"2.9", 2}, {"-3.5", -3}, {"'text'", 0},
    };
    // The combat interface kind (graphics option 65) is stored unchanged.
    for (const auto& [value, expected] : cases) {
        Run("Vastrium_ChangeOption(65, " + value + ", 6)");
        EXPECT_EQ(s_game.m_options.m_nCombatUI, expected) << value;
        EXPECT_EQ(Text("Vastrium_GetOption(65, 6)"), std::to_string(expected)) << value;
    }
    // Groups 11 and 5 must not reach the option that group 6 sets: a 5 showing up here would mean
    // the group was not looked at.
    Run("Vastrium_ChangeOption(65, 5, 11) Vastrium_ChangeOption(65, 5, 5)");
    EXPECT_EQ(s_game.m_options.m_nCombatUI, 0);
    EXPECT_EQ(Text("Vastrium_GetOption(65, 11)"), "0");
}

TEST_F(VastriumSettingsTest, SetLanguageRunsItsSequenceAndRetranslatesMenus)
{
    AddResource("L_fr_FR", 1033, "function t(s) if s == 'Hello' then return 'Bonjour' end return s end");
    Load("menu { name 'M' label { area 0 0 1 1 text 'Hello' } }");
    EXPECT_EQ(uiVariantText(uiFindMenu("M", 0, 0)->items->text), "Hello");
    // The menu is not loaded again after this call, so the changed label below shows that
    // SetLanguage translates menus already in memory.
    Run("Vastrium_SetLanguage('fr_FR', 1)");
    EXPECT_EQ(GetPrivateProfileValue("Language", "Text"), std::string("fr_FR"));
    EXPECT_EQ(GetPrivateProfileValue("Program Options", "Display Subtitles"), std::string("1"));
    // The string tables load last, and the callback already sees fr_FR as the current language, so
    // the language must be set before they are loaded.
    EXPECT_EQ(s_calls, (std::vector<std::string>{"subtitles on", "strings fr_FR"}));
    EXPECT_EQ(uiVariantText(uiFindMenu("M", 0, 0)->items->text), "Bonjour");
}

TEST_F(VastriumSettingsTest, CloudFunctionsSetTheirStateAndCopyWhenReady)
{
    Run("Vastrium_SetCloudEnabled(1)");
    EXPECT_EQ(GetPrivateProfileValue("Program Options", "Cloud Saves Enabled"), std::string("1"));
    EXPECT_EQ(s_game.m_options.m_bCloudSavesEnabled, 1);
    EXPECT_EQ(Text("tostring(Vastrium_CanCloudSave())"), "false");
    EXPECT_EQ(Text("Vastrium_GamePortalSignedIn()"), "0");
    EXPECT_EQ(Text("Vastrium_SignInOutButtonEnabled()"), "0");
    Run("Vastrium_SetGamePortalSigninState()");

    s_cloudState = 2;
    // In state 2 the state is only passed on to Lua: the empty call list shows that no save list
    // refresh happened.
    Run("Vastrium_UpdateCloudSaveState()");
    EXPECT_EQ(Text("cloudLoadState"), "2");
    EXPECT_TRUE(s_calls.empty());

    TempDir home;
    // Both root paths point into the temporary folder, so the archive is found there and the
    // unpacked save lands there.
    dimmSetRootPaths(home.Path().c_str(), home.Path().c_str());
    ASSERT_TRUE(datakit::WriteZip(home / "cloudsave/save_Slot.cloud", {{"TARVON.gam", "cloud"}}));
    s_cloudState = 0;
    s_listed = 6;
    Run("Vastrium_UpdateCloudSaveState()");
    EXPECT_EQ(Text("cloudLoadState"), "0");
    EXPECT_EQ(home.ReadFile("save/Slot/TARVON.gam"), "cloud");
    // Six listed saves put the first shown one at 2, and three put it at 0 further down, which
    // fits the count less four, held at zero.
    EXPECT_EQ(s_calls, (std::vector<std::string>{"refresh", "first 2"}));
    s_calls.clear();
    s_listed = 3;
    Run("Vastrium_UpdateCloudSaveState()");
    EXPECT_EQ(s_calls, (std::vector<std::string>{"refresh", "first 0"}));
}
