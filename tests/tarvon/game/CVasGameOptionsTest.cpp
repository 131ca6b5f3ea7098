// The game object's options: read from and written to the real settings
// store, the difficulty against the game's globals, the default permissions
// of a hosted session, the volumes on the real mixer, the scroll speed and
// the key table.

#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/sound/musSequencer.h"
#include "pellix/video/DrawInternal.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/network/CNetwork.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionByHand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

const char kGame[] = "Game Options";

class GameOptionsFixture : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // The difficulty notice's name.
        WriteSelfNamingStrings(m_install, {0xF003B5});
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_game->m_options = CGameOptions();
        m_game->m_variables.RemoveAll();
        m_app->m_router.DiscardMessages();
    }
    void TearDown() override
    {
        g_engineIdentity.engineMode = 0;
        TarvonAppTest::TearDown();
    }

    static void Set(const char* key, int value, const char* section = kGame)
    {
        WritePrivateProfileString(section, key, std::to_string(value).c_str());
    }
    static std::string Stored(const char* key, const char* section = kGame)
    {
        char text[64];
        GetPrivateProfileString(section, key, "<absent>", text, sizeof text);
        return text;
    }
    CGameOptions& Options() { return m_game->m_options; }
    static void RunChunk(const char* chunk)
    {
        lua_State* L = PellixGetLua();
        ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1);
    }
    static std::string LuaText(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        if (luaL_dostring(L, ("return " + expression).c_str()) != LUA_OK)
            return "<error>";
        const char* text = lua_tostring(L, -1);
        const std::string result = text ? text : "<nil>";
        lua_pop(L, 1);
        return result;
    }
    int32_t Global(const char* name)
    {
        const CVariable* variable = m_game->m_variables.Find(name);
        return variable ? variable->m_intValue : -999;
    }
    // The variable messages waiting in the router, as "NAME=value".
    std::vector<std::string> PostedVariables()
    {
        std::vector<std::string> posted;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION position = queue.GetHeadPosition(); position;) {
            auto* message = static_cast<CMessage*>(queue.GetNext(position));
            if (message->GetSubtype() != CMessageSetVariable::kSubtype)
                continue;
            auto* set = static_cast<CMessageSetVariable*>(message);
            EXPECT_EQ(std::string(set->m_scope.GetString()), "GLOBAL");
            EXPECT_EQ(set->m_nMode, 0);
            posted.push_back(std::string(set->m_name.GetString()) + "=" + std::to_string(set->m_nValue));
        }
        return posted;
    }
    void AddGlobal(const char* name, int32_t value)
    {
        CVariable variable;
        memset(&variable, 0, sizeof variable);
        variable.SetName(name);
        variable.m_intValue = value;
        m_game->m_variables.Add(variable);
    }
    void JoinSession(bool host)
    {
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = host ? 1 : 0;
        SetSessionSlot(network, 0, 1, "Host");
        SetSessionSlot(network, 1, 2, "Guest");
        SetLocalSlot(network, host ? 0 : 1);
        network.ClearSentPackets();
    }

    CVasGame* m_game = nullptr;
};

class ReadGameOptionsTest : public GameOptionsFixture {};

} // namespace

TEST_F(ReadGameOptionsTest, ValuesOutOfBoundsAreReplaced)
{
    struct Case {
        const char* key;
        int stored;
        int expected;
    };
    const Case cases[] = {
        {"Mouse Scroll Speed", 17, 36},      {"Mouse Scroll Speed", 151, 36},     {"Mouse Scroll Speed", 18, 18},
        {"Mouse Scroll Speed", 150, 150},    {"Keyboard Scroll Speed", 17, 36},   {"Keyboard Scroll Speed", 151, 36},
        {"Keyboard Scroll Speed", 18, 18},   {"Keyboard Scroll Speed", 150, 150}, {"GUI Feedback Level", 0, 5},
        {"GUI Feedback Level", 7, 5},        {"GUI Feedback Level", 6, 6},        {"Locator Feedback Level", 0, 3},
        {"Tiles Precache Percent", 120, 100}, {"Tiles Precache Percent", 300, 44}, {"Area Effects Density", 24, 100},
        {"Area Effects Density", 251, 100},  {"Area Effects Density", 65636, 100}, {"Area Effects Density", 25, 25},
        {"Bored Timeout", 0, 3000},          {"Bored Timeout", -5, -5},           {"Command Sounds Frequency", 4, 2},
        {"Selection Sounds Frequency", 0, 3}, {"Tutorial State", 9, 1},           {"Quick Item Mapping", -2, 1},
        {"Area Effects Refresh Probability", 251, 100},
    };
    auto value = [this](const char* key) -> int {
        const CGameOptions& o = Options();
        const std::string k = key;
        if (k == "Mouse Scroll Speed") return o.m_scrollSpeed;
        if (k == "Keyboard Scroll Speed") return o.m_nKeyBoardScrollAmount;
        if (k == "GUI Feedback Level") return o.m_guiFeedBackLevel;
        if (k == "Locator Feedback Level") return o.m_nLocatorFeedbackLevel;
        if (k == "Tiles Precache Percent") return o.m_nTilesPrecachePercent;
        if (k == "Area Effects Density") return o.m_nAreaEffectsDensity;
        if (k == "Bored Timeout") return o.m_nBoredTime;
        if (k == "Command Sounds Frequency") return o.m_nCommandSoundsFrequency;
        if (k == "Selection Sounds Frequency") return o.m_nSelectionSoundsFrequency;
        if (k == "Tutorial State") return o.m_nTutorialState;
        if (k == "Quick Item Mapping") return o.m_bStupidQuickItemStuff;
        return o.m_nAreaEffectsRefreshProb;
    };
    for (const Case& c : cases) {
        Set(c.key, c.stored);
        m_game->ReadGameOptions();
        EXPECT_EQ(value(c.key), c.expected) << c.key << " " << c.stored;
    }
}

TEST_F(ReadGameOptionsTest, DefaultsAndSpecialKeys)
{
    m_game->ReadGameOptions();
    const CGameOptions& o = Options();
    // Absent keys give their defaults; "Combat UI" is 1, not 2.
    EXPECT_EQ(o.m_nCombatUI, 1);
    EXPECT_EQ(o.m_scrollSpeed, 40);
    EXPECT_EQ(o.m_nBoredTime, 3000);
    EXPECT_EQ(o.m_nEffectTextLevel, 62);
    EXPECT_EQ(o.m_gore, 1);
    EXPECT_EQ(o.m_bUse3dAnimations, 1);
    // Touch-interface defaults.
    EXPECT_EQ(o.m_nSmartRadius, 24);
    EXPECT_EQ(o.m_nRenderActions, 2);
    EXPECT_EQ(o.m_bShowTriggersOnTab, 1);
    EXPECT_EQ(o.m_bNoDifficultyXPBonus, 1);
    EXPECT_EQ(o.m_nDifficultyLevel, 2);
    EXPECT_EQ(o.m_nDifficultyMultiplier, -25);
    // The automated speed adjustment: fixed states, thresholds as read
    // under their keys.
    const int32_t states[] = {1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0};
    const int32_t thresholds[] = {50, 30, 60, 40, 40, 33, 30, 60, 80, 70, 50, 80, 60, 70};
    Set("Automated Diable Casting Glows", 33);
    Options().m_automatedState[1] = 1;
    m_game->ReadGameOptions();
    for (int i = 0; i < CGameOptions::kAutomatedCount; ++i) {
        EXPECT_EQ(o.m_automatedState[i], states[i]) << i;
        EXPECT_EQ(o.m_automatedThresholds[i], thresholds[i]) << i;
    }
    EXPECT_EQ(o.m_bAutomatedSpeedAdjustment, 1);

    // "Memory Access" 0 takes the gore away whatever the level says.
    Set("Memory Access", 0);
    Set("Memory Level", 3);
    m_game->ReadGameOptions();
    EXPECT_EQ(o.m_gore, 0);
    Set("Memory Access", 1);
    m_game->ReadGameOptions();
    EXPECT_EQ(o.m_gore, 3);

    // A touch interface never shows hotkeys, whatever is stored.
    Set("Hotkeys On Tooltips", 1);
    Set("Backend", 2, "Graphics");
    Set("Enhanced Path Finding", 1);
    Set("Use Nearest Neighbour Scaling", 1, "Graphics");
    Set("Message Box Top", 210);
    m_game->ReadGameOptions();
    EXPECT_EQ(o.m_bHotkeysOnToolTips, 0);
    EXPECT_EQ(o.m_bBackend, 0);
    EXPECT_EQ(o.m_bEnhancedPathSearch, 1);
    EXPECT_EQ(m_app->m_bSmoothScaling, 0);
    Set("Backend", 1, "Graphics");
    Set("Use Nearest Neighbour Scaling", 0, "Graphics");
    m_game->ReadGameOptions();
    EXPECT_EQ(o.m_bBackend, 1);
    EXPECT_EQ(m_app->m_bSmoothScaling, 1);

    // The message box globals of the menus.
    lua_State* L = PellixGetLua();
    ASSERT_NE(L, nullptr);
    lua_getglobal(L, "worldMessageBoxTop");
    lua_getglobal(L, "worldMessageBoxClickedOnce");
    EXPECT_EQ(lua_tointeger(L, -2), 210);
    EXPECT_TRUE(lua_isnumber(L, -1));
    EXPECT_EQ(lua_tointeger(L, -1), 0);
    lua_pop(L, 2);

    // The character highlights follow the draw layer's shaders by default.
    const int32_t highlights = o.m_bUseCharacterHighlights;
    EXPECT_EQ(o.m_bGreyscaleOnPause, highlights);
}

TEST_F(ReadGameOptionsTest, EngineModeTwoChangesTheDifficultyDefaults)
{
    g_engineIdentity.engineMode = 2;
    Options().m_bStoryMode = 1;
    m_game->ReadGameOptions();
    const CGameOptions& o = Options();
    EXPECT_EQ(o.m_bNoDifficultyXPBonus, 0);
    EXPECT_EQ(o.m_bNightmareBonusGold, 1);
    EXPECT_EQ(o.m_bNightmareBonusXP, 1);
    EXPECT_EQ(o.m_nDifficultyLevel, 3);
    // The story flag belongs to the game in this mode.
    EXPECT_EQ(o.m_bStoryMode, 1);

    g_engineIdentity.engineMode = 0;
    m_game->ReadGameOptions();
    EXPECT_EQ(o.m_bNoDifficultyXPBonus, 1);
    EXPECT_EQ(o.m_bNightmareBonusGold, 0);
    EXPECT_EQ(o.m_nDifficultyLevel, 2);
    EXPECT_EQ(o.m_bStoryMode, 0);
}

TEST_F(ReadGameOptionsTest, DifficultyLevelSelectsOneAboveIt)
{
    const struct {
        int stored;
        int32_t multiplier;
        int32_t level;
    } cases[] = {
        // 0 selects story level 1 and 6 the highest, without their modes; 9
        // selects nothing, and the fresh record falls back to level 2.
        {0, -50, 1}, {1, -50, 1}, {2, -25, 2}, {3, 0, 3}, {4, 50, 4}, {5, 100, 5}, {6, 100, 5}, {9, -25, 2},
    };
    for (const auto& c : cases) {
        m_game->m_options = CGameOptions();
        Set("Difficulty Level", c.stored);
        m_game->ReadGameOptions();
        const CGameOptions& o = Options();
        EXPECT_EQ(o.m_nDifficultyMultiplier, c.multiplier) << c.stored;
        EXPECT_EQ(o.m_nDifficultyLevel, c.level) << c.stored;
        EXPECT_EQ(o.m_nMPDifficultyMultiplier, o.m_nDifficultyMultiplier) << c.stored;
        EXPECT_EQ(o.m_bStoryMode, 0) << c.stored;
        EXPECT_EQ(o.m_bNightmareMode, 0) << c.stored;
    }
    // A level that selects nothing keeps what the record had.
    Options().m_nDifficultyLevel = 4;
    Options().m_nDifficultyMultiplier = 50;
    Set("Difficulty Level", 9);
    m_game->ReadGameOptions();
    EXPECT_EQ(Options().m_nDifficultyLevel, 4);
    EXPECT_EQ(Options().m_nDifficultyMultiplier, 50);
}

TEST_F(ReadGameOptionsTest, ASessionClientAsksTheHostForTheDifficultyFlags)
{
    JoinSession(false);
    Set("Nightmare Bonus Gold", 1);
    Options().m_bStoryMode = 1;
    Options().m_bNightmareBonusXP = 1;
    m_game->ReadGameOptions();
    EXPECT_EQ(Options().m_bNightmareBonusGold, 0);
    EXPECT_EQ(Options().m_bNightmareBonusXP, 1);
    EXPECT_EQ(Options().m_bStoryMode, 1);
    const CPtrList& sent = m_app->m_network.GetSentPackets();
    ASSERT_FALSE(sent.IsEmpty());
    const auto* request = static_cast<const CNetwork::CPacket*>(sent.GetTail());
    EXPECT_EQ(request->m_nToPlayerId, 1u);
    EXPECT_EQ(request->m_major, 'M');
    EXPECT_EQ(request->m_minor, 'n');

    JoinSession(true);
    m_game->ReadGameOptions();
    EXPECT_EQ(Options().m_bNightmareBonusGold, 1);
    EXPECT_EQ(Options().m_bStoryMode, 0);
}

TEST_F(ReadGameOptionsTest, ClientTimeoutReachesTheMessenger)
{
    const struct {
        int stored;
        int32_t expected;
    } cases[] = {{30, 200}, {10000, 200}, {0, 200}, {31, 31}, {9999, 9999}};
    for (const auto& c : cases) {
        Set("Client Timeout", c.stored, "Multiplayer");
        m_game->ReadGameOptions();
        EXPECT_EQ(m_app->m_messenger.m_nClientTimeout, c.expected) << c.stored;
    }
    DeletePrivateProfileKey("Multiplayer", "Client Timeout");
    m_app->m_messenger.m_nClientTimeout = 5;
    m_game->ReadGameOptions();
    EXPECT_EQ(m_app->m_messenger.m_nClientTimeout, 200);
}

namespace {
class SaveGameOptionsTest : public GameOptionsFixture {};
} // namespace

TEST_F(SaveGameOptionsTest, WritesTheSavedFieldsAsDecimalText)
{
    m_game->ReadGameOptions();
    CGameOptions& o = Options();
    o.m_scrollSpeed = 77;
    o.m_bCheatsEnabled = 1;
    o.m_nAreaEffectsDensity = 120;
    o.m_gore = 2;
    o.m_bBackend = 1;
    o.m_bForceDialogPause = 1;
    lua_State* L = PellixGetLua();
    luaL_dostring(L, "worldMessageBoxTop = 99 worldMessageBoxClickedOnce = 1");
    m_game->SaveGameOptions();
    EXPECT_EQ(Stored("Mouse Scroll Speed"), "77");
    EXPECT_EQ(Stored("Area Effects Density"), "120");
    EXPECT_EQ(Stored("Memory Level"), "2");
    EXPECT_EQ(Stored("Backend", "Graphics"), "1");
    EXPECT_EQ(Stored("Hotkeys On Tooltips"), "0");
    EXPECT_EQ(Stored("Message Box Top"), "99");
    EXPECT_EQ(Stored("Show Message Box Hint"), "1");
    EXPECT_EQ(Stored("Difficulty Level"), "2");
    // Fields that are not saved stay out of the store.
    EXPECT_EQ(Stored("Cheats"), "<absent>");
    EXPECT_EQ(Stored("Force Dialog Pause"), "<absent>");
    EXPECT_EQ(Stored("Memory Access"), "<absent>");
    EXPECT_EQ(Stored("Smart Radius"), "<absent>");

    // Reading what was saved gives the same record.
    const CGameOptions saved = o;
    m_game->ReadGameOptions();
    EXPECT_EQ(o.m_scrollSpeed, 77);
    EXPECT_EQ(o.m_nAreaEffectsDensity, 120);
    EXPECT_EQ(o.m_gore, 2);
    EXPECT_EQ(o.m_bBackend, 1);
    EXPECT_EQ(o.m_nDifficultyLevel, saved.m_nDifficultyLevel);
    EXPECT_EQ(o.m_nDifficultyMultiplier, saved.m_nDifficultyMultiplier);
}

TEST_F(SaveGameOptionsTest, DifficultyAndGoreFollowTheModesAndTheSession)
{
    m_game->ReadGameOptions();
    CGameOptions& o = Options();
    o.m_bStoryMode = 1;
    m_game->SaveGameOptions();
    EXPECT_EQ(Stored("Difficulty Level"), "1");
    o.m_bStoryMode = 0;
    o.m_bNightmareMode = 1;
    m_game->SaveGameOptions();
    EXPECT_EQ(Stored("Difficulty Level"), "5");

    // Gore is the host's, and only while "Memory Access" allows it.
    DeletePrivateProfileKey(kGame, "Memory Level");
    JoinSession(false);
    m_game->SaveGameOptions();
    EXPECT_EQ(Stored("Memory Level"), "<absent>");
    JoinSession(true);
    o.m_bMemoryAccess = 0;
    m_game->SaveGameOptions();
    EXPECT_EQ(Stored("Memory Level"), "<absent>");
    o.m_bMemoryAccess = 1;
    m_game->SaveGameOptions();
    EXPECT_EQ(Stored("Memory Level"), "1");
}

namespace {
class CGameOptionsTest : public GameOptionsFixture {};
} // namespace

TEST_F(CGameOptionsTest, SetDifficultyMapsTheSelectionsAndTheModes)
{
    const struct {
        int32_t selection;
        int32_t multiplier;
        int32_t level;
        int32_t story;
        int32_t nightmare;
    } cases[] = {
        {1, -50, 1, 1, 0}, {2, -50, 1, 0, 0}, {3, -25, 2, 0, 0}, {4, 0, 3, 0, 0},
        {5, 50, 4, 0, 0},  {6, 100, 5, 0, 0}, {7, 100, 5, 0, 1},
    };
    for (const auto& c : cases) {
        CGameOptions& o = Options();
        o = CGameOptions();
        m_app->m_router.DiscardMessages();
        o.SetDifficulty(c.selection, 1);
        EXPECT_EQ(o.m_nDifficultyMultiplier, c.multiplier) << c.selection;
        EXPECT_EQ(o.m_nDifficultyLevel, c.level) << c.selection;
        EXPECT_EQ(o.m_bStoryMode, c.story) << c.selection;
        EXPECT_EQ(o.m_bNightmareMode, c.nightmare) << c.selection;
        EXPECT_EQ(Global("QV_STORY_MODE"), c.story) << c.selection;
        EXPECT_EQ(Global("QV_NIGHTMARE_MODE"), c.nightmare) << c.selection;
        EXPECT_EQ(Global("GameDifficulty"), c.selection) << c.selection;
        const std::vector<std::string> expected = {"QV_STORY_MODE=" + std::to_string(c.story),
                                                   "QV_NIGHTMARE_MODE=" + std::to_string(c.nightmare),
                                                   "GameDifficulty=" + std::to_string(c.selection)};
        EXPECT_EQ(PostedVariables(), expected) << c.selection;
        EXPECT_EQ(o.GetEffectiveDifficulty(1), c.level) << c.selection;
        EXPECT_EQ(o.GetEffectiveDifficulty(0), c.story ? 1 : c.nightmare ? 5 : c.level) << c.selection;
    }

    // Outside engine mode 2 nightmare mode is left only through the game.
    CGameOptions& o = Options();
    o.SetDifficulty(3, 1);
    EXPECT_EQ(o.m_bNightmareMode, 1);
    EXPECT_EQ(o.m_nDifficultyMultiplier, 100);
    EXPECT_EQ(o.m_nDifficultyLevel, 2);
    g_engineIdentity.engineMode = 2;
    o.SetDifficulty(3, 1);
    EXPECT_EQ(o.m_bNightmareMode, 0);
    EXPECT_EQ(o.m_nDifficultyMultiplier, -25);
}

TEST_F(CGameOptionsTest, MessagesSetTheGlobalsOnTheirMachine)
{
    Options().SetDifficulty(5, 0);
    // The variable messages run here too, setting the same values.
    m_game->m_variables.RemoveAll();
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(Global("GameDifficulty"), 5);
    CMessageSetVariable add("GLOBAL", "GameDifficulty", 3, 1, -1, -1);
    add.Run();
    EXPECT_EQ(Global("GameDifficulty"), 8);
    CMessageSetVariable area("AR0100", "GameDifficulty", 1, 0, -1, -1);
    area.Run();
    EXPECT_EQ(Global("GameDifficulty"), 8);
}

TEST_F(CGameOptionsTest, OnTheHostOfASessionEveryPlayerLearnsTheDifficulty)
{
    lua_State* L = PellixGetLua();
    ASSERT_EQ(luaL_dostring(L, "function t(key) return 'label ' .. key end"), LUA_OK);
    CNetwork& network = m_app->m_network;
    // The difficulty notices waiting here, and the flags and settings sent.
    auto notices = [&] {
        std::vector<std::string> texts;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION position = queue.GetHeadPosition(); position;)
            if (auto* text = dynamic_cast<CMessageDisplayText*>(static_cast<CMessage*>(queue.GetNext(position)))) {
                EXPECT_EQ(std::string(text->m_name.GetString()), SelfName(0xF003B5));
                EXPECT_EQ(text->m_nameColor, 0xBED7D7);
                EXPECT_EQ(text->m_textColor, 0xBED7D7);
                texts.push_back(text->m_text.GetString());
            }
        m_app->m_router.DiscardMessages();
        return texts;
    };
    auto sent = [&](uint8_t minor) {
        std::vector<int> flags; // the 'M','N' bytes, or 1 per 'M','S'
        const CPtrList& packets = network.GetSentPackets();
        for (POSITION position = packets.GetHeadPosition(); position;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(position));
            if (packet->m_major != 'M' || packet->m_minor != minor)
                continue;
            EXPECT_EQ(packet->m_nToPlayerId, 0u); // every player, joining ones too
            EXPECT_NE(packet->m_nFlags & NETWORK_SEND_INACTIVE, 0u);
            flags.push_back(minor == 'N' && packet->m_nLength == 1 ? packet->m_pData[0] : 1);
        }
        return flags;
    };

    JoinSession(true);
    CGameOptions& o = Options();
    o.SetDifficulty(3, 0);
    o.m_bNightmareBonusGold = 1;
    notices();
    network.ClearSentPackets();

    // A new multiplier is shown to all; both modes are sent after each
    // change (gold bonus bit 2), and the settings follow.
    o.SetDifficulty(5, 1);
    EXPECT_EQ(notices(), std::vector<std::string>{"label DIFFICULTY_LABEL_HARD_MIXED"});
    EXPECT_EQ(sent('N'), (std::vector<int>{0x04, 0x04}));
    EXPECT_EQ(sent('S'), std::vector<int>{1});
    EXPECT_EQ(o.m_nMPDifficultyMultiplier, 50);
    // The same multiplier again shows nothing.
    o.SetDifficulty(5, 0);
    EXPECT_TRUE(notices().empty());
    // Story mode announces itself as well, and its flag goes out.
    network.ClearSentPackets();
    o.SetDifficulty(1, 1);
    EXPECT_EQ(notices(), (std::vector<std::string>{"label DIFFICULTY_LABEL_STORYMODE_MIXED",
                                                   "label DIFFICULTY_LABEL_STORYMODE_MIXED"}));
    EXPECT_EQ(sent('N'), (std::vector<int>{0x06, 0x06}));

    // A client tells no one: the host decides.
    JoinSession(false);
    o.SetDifficulty(6, 1);
    EXPECT_TRUE(notices().empty());
    EXPECT_TRUE(sent('N').empty());
    EXPECT_TRUE(sent('S').empty());
    EXPECT_EQ(o.m_nMPDifficultyMultiplier, 100);
}

// Every (group, number) pair of the option menus: the value stored in its
// field, what the menu reads, a value the menu sets and what the field then
// holds (sliders scaled, flags normalised, bits masked, levels shifted,
// radio buttons naming their own value).
TEST_F(CGameOptionsTest, TheOptionTableReadsAndChangesEachPairOnItsField)
{
    using F = int32_t CGameOptions::*;
    struct Row {
        int group, number;
        F field;
        int32_t stored, read, value, after;
    };
    const Row rows[] = {
        {6, 13, &CGameOptions::m_bHardwareMouseCursor, 1, 1, 0, 0},
        {6, 14, &CGameOptions::m_bScaleUI, 0, 0, 7, 1},
        {6, 15, &CGameOptions::m_bUseSpriteOutlines, 1, 1, 0, 0},
        {6, 22, &CGameOptions::m_nFontZoom, 112, 2, 9, 100},
        {6, 22, &CGameOptions::m_nFontZoom, 113, 2, 0, 75},
        {6, 22, &CGameOptions::m_nFontZoom, 125, 3, 6, 200},
        {6, 22, &CGameOptions::m_nFontZoom, 75, 0, -1, 100},
        {6, 36, &CGameOptions::m_bZoomLock, 0, 0, 1, 1},
        {6, 52, &CGameOptions::m_bAlwaysDither, 1, 1, 0, 0},
        {6, 53, &CGameOptions::m_bShowCharacterHP, 0, 0, 3, 1},
        {6, 65, &CGameOptions::m_nCombatUI, 2, 2, 7, 7},
        {6, 66, &CGameOptions::m_bGreyscaleOnPause, 1, 1, 2, 1},
        {6, 67, &CGameOptions::m_bUseCharacterHighlights, 0, 0, 1, 1},
        {6, 68, &CGameOptions::m_bBackend, 1, 1, 0, 0},
        {6, 69, &CGameOptions::m_bShowBlackSpace, 1, 1, 0, 0},
        {6, 70, &CGameOptions::m_bNearestNeighbourScaling, 0, 0, 5, 1},
        {7, 1, &CGameOptions::m_soundAmbientVolume, 100, 39, 20, 51},
        {7, 2, &CGameOptions::m_soundFXVolume, 50, 20, 39, 100},
        {7, 3, &CGameOptions::m_soundDialogVolume, 2, 0, 0, 0},
        {7, 4, &CGameOptions::m_soundMusicVolume, 40, 16, 20, 51},
        {7, 22, &CGameOptions::m_soundMovieVolume, 90, 36, 1, 2},
        {7, 5, &CGameOptions::m_displayVerbalText, 1, 1, 0, 0},
        {7, 6, &CGameOptions::m_nAttackSounds, 0, 0, 9, 1},
        {7, 7, &CGameOptions::m_soundFootStepsOn, 1, 1, 0, 0},
        {7, 8, &CGameOptions::m_nCommandSoundsFrequency, 3, 1, 0, 3},
        {7, 9, &CGameOptions::m_nCommandSoundsFrequency, 3, 0, 0, 2},
        {7, 10, &CGameOptions::m_nCommandSoundsFrequency, 1, 1, 0, 1},
        {7, 58, &CGameOptions::m_nSelectionSoundsFrequency, 2, 0, 0, 3},
        {7, 59, &CGameOptions::m_nSelectionSoundsFrequency, 2, 1, 5, 2},
        {7, 60, &CGameOptions::m_nSelectionSoundsFrequency, 2, 0, 0, 1},
        {8, 1, &CGameOptions::m_toolTips, 0, 0, 39, 99},
        {8, 1, &CGameOptions::m_toolTips, 15, 6, 20, 50},
        {8, 1, &CGameOptions::m_toolTips, 99, 39, 0, 0},
        {8, 2, &CGameOptions::m_scrollSpeed, 40, 6, 6, 41},
        {8, 3, &CGameOptions::m_nKeyBoardScrollAmount, 150, 39, 0, 21},
        {8, 8, &CGameOptions::m_guiFeedBackLevel, 5, 4, 2, 3},
        {8, 9, &CGameOptions::m_nLocatorFeedbackLevel, 3, 2, 5, 6},
        {8, 12, &CGameOptions::m_nDifficultyLevel, 3, 2, 4, 4},
        {8, 42, &CGameOptions::m_bInfravision, 0, 0, 1, 1},
        {8, 47, &CGameOptions::m_bWeatherEnabled, 1, 1, 0, 0},
        {8, 50, &CGameOptions::m_bRestHealParty, 0, 0, 4, 1},
        {8, 55, &CGameOptions::m_bMaximumHP, 1, 1, 0, 0},
        {8, 57, &CGameOptions::m_bAltThiefSneakAttack, 0, 0, 1, 1},
        {8, 59, &CGameOptions::m_bNightmareMode, 0, 0, 3, 1},
        {8, 60, &CGameOptions::m_bCloudSavesEnabled, 0, 0, 3, 3},
        {8, 62, &CGameOptions::m_bNoDifficultyXPBonus, 1, 1, 2, 2},
        {8, 64, &CGameOptions::m_bSuppressExtraDifficultyDamage, 0, 0, -1, -1},
        {8, 65, &CGameOptions::m_bStoryMode, 2, 1, 1, 1},
        {8, 66, &CGameOptions::m_bRenderExploredMap, 3, 1, 0, 0},
        {8, 67, &CGameOptions::m_bEnableChatMenu, 1, 1, 0, 0},
        {8, 68, &CGameOptions::m_bRangedWeaponSwitching, 0, 0, 5, 5},
        {9, 8, &CGameOptions::m_guiFeedBackLevel, 1, 0, 5, 6},
        {9, 9, &CGameOptions::m_nLocatorFeedbackLevel, 6, 5, 0, 1},
        {9, 10, &CGameOptions::m_nEffectTextLevel, 0x3E, 0, 1, 0x3F},
        {9, 11, &CGameOptions::m_nEffectTextLevel, 0x3E, 0x2, 0, 0x3C},
        {9, 12, &CGameOptions::m_nEffectTextLevel, 0x3E, 0x4, 0, 0x3A},
        {9, 13, &CGameOptions::m_nEffectTextLevel, 0x3E, 0x8, 0, 0x36},
        {9, 14, &CGameOptions::m_nEffectTextLevel, 0x3E, 0x20, 0, 0x1E},
        {9, 15, &CGameOptions::m_nEffectTextLevel, 0x3E, 0x10, 0, 0x2E},
        {9, 38, &CGameOptions::m_bColorCircles, 0, 0, 2, 1},
        {9, 41, &CGameOptions::m_bOverConfirmEverything, 1, 1, 0, 0},
        {9, 43, &CGameOptions::m_bDisableCosmeticAttacks, 0, 0, 1, 1},
        {9, 44, &CGameOptions::m_bJournalPopups, 1, 1, 0, 0},
        {9, 45, &CGameOptions::m_bClassicSelectionCircles, 0, 0, 1, 1},
        {10, 1, &CGameOptions::m_nAutoPauseState, 0x7FF, 0x4, 0, 0x7FB},
        {10, 2, &CGameOptions::m_nAutoPauseState, 0, 0, 1, 0x8},
        {10, 3, &CGameOptions::m_nAutoPauseState, 0x10, 0x10, 0, 0},
        {10, 4, &CGameOptions::m_nAutoPauseState, 0, 0, 3, 0x2},
        {10, 5, &CGameOptions::m_nAutoPauseState, 0x1, 0x1, 0, 0},
        {10, 13, &CGameOptions::m_nAutoPauseState, 0x20, 0x20, 0, 0},
        {10, 25, &CGameOptions::m_nAutoPauseState, 0, 0, 1, 0x40},
        {10, 26, &CGameOptions::m_nAutoPauseState, 0x80, 0x80, 0, 0},
        {10, 31, &CGameOptions::m_nAutoPauseState, 0, 0, 1, 0x200},
        {10, 34, &CGameOptions::m_nAutoPauseState, 0x400, 0x400, 0, 0},
        {10, 37, &CGameOptions::m_bAutoPauseCenter, 1, 1, 0, 0},
    };
    for (const Row& row : rows) {
        Options() = CGameOptions();
        Options().*row.field = row.stored;
        const std::string what = std::to_string(row.group) + "/" + std::to_string(row.number) + " stored " +
                                 std::to_string(row.stored);
        EXPECT_EQ(Options().GetOptionValue(row.number, row.group), row.read) << what;
        Options().SetOptionValue(row.number, row.value, row.group);
        EXPECT_EQ(Options().*row.field, row.after) << what << " set " << row.value;
    }

    // The blur amount is kept in tenths and reaches the sprite program; the
    // memory level changes only while it may.
    Options().m_fSpriteBlurAmount = 5.0f;
    EXPECT_EQ(Options().GetOptionValue(23, 6), 50);
    Options().SetOptionValue(23, 12, 6);
    EXPECT_FLOAT_EQ(Options().m_fSpriteBlurAmount, 1.2f);
    EXPECT_FLOAT_EQ(g_draw.spriteBlur, 1.2f);
    Options().m_gore = 1;
    EXPECT_EQ(Options().GetOptionValue(19, 8), 1);
    Options().SetOptionValue(19, 0, 8);
    EXPECT_EQ(Options().m_gore, 1) << "no memory access";
    Options().m_bMemoryAccess = 1;
    Options().SetOptionValue(19, 0, 8);
    EXPECT_EQ(Options().m_gore, 0);
    // The window of a headless run is not full screen.
    EXPECT_EQ(Options().GetOptionValue(9, 6), 0);
}

// Pairs outside the table and groups outside 6 to 10 read 0 and leave the
// whole record as it was.
TEST_F(CGameOptionsTest, PairsOutsideTheTableReadZeroAndChangeNothing)
{
    Options().m_nCombatUI = 4;
    Options().m_soundMusicVolume = 40;
    Options().m_nAutoPauseState = 0x7FF;
    const CGameOptions before = Options();
    for (const auto& [number, group] : std::vector<std::pair<int, int>>{
             {10, 6}, {11, 7}, {4, 5}, {4, 11}, {65, 5}, {37, 9}, {0, 10}, {-1, 8}}) {
        EXPECT_EQ(Options().GetOptionValue(number, group), 0) << number << "/" << group;
        Options().SetOptionValue(number, 1, group);
        EXPECT_EQ(std::memcmp(&before, &Options(), sizeof before), 0) << number << "/" << group;
    }
}

// What a change applies at once: the two settings written there and then,
// the application's sprite smoothing, nightmare mode's level, the chat
// overlay; a joined player's difficulty and story mode stay the host's.
TEST_F(CGameOptionsTest, ChangesApplyAtOnceWhereTheGameShowsThem)
{
    Options().SetOptionValue(14, 1, 6);
    EXPECT_EQ(Stored("Scale UI", "Graphics"), "1");
    Options().SetOptionValue(14, 0, 6);
    EXPECT_EQ(Stored("Scale UI", "Graphics"), "0");
    Options().SetOptionValue(60, 3, 8);
    EXPECT_EQ(Stored("Cloud Saves Enabled", "Program Options"), "3");

    Options().SetOptionValue(70, 1, 6);
    EXPECT_EQ(m_app->m_bSmoothScaling, 0);
    Options().SetOptionValue(70, 0, 6);
    EXPECT_EQ(m_app->m_bSmoothScaling, 1);

    Options().m_nDifficultyLevel = 2;
    Options().SetOptionValue(59, 1, 8);
    EXPECT_EQ(Options().m_bNightmareMode, 1);
    EXPECT_EQ(Options().m_nDifficultyLevel, 5);
    Options().SetOptionValue(59, 0, 8);
    EXPECT_EQ(Options().m_bNightmareMode, 0);
    EXPECT_EQ(Options().m_nDifficultyLevel, 5) << "turning it off leaves the level";

    RunChunk("overlays = {} function Vastrium_SetOverlay(name) overlays[#overlays + 1] = tostring(name) end");
    Options().SetOptionValue(67, 1, 8);
    Options().SetOptionValue(67, 0, 8);
    EXPECT_EQ(LuaText("table.concat(overlays, ',')"), "MP_CHAT_OVERLAY,nil");

    JoinSession(false);
    Options() = CGameOptions();
    Options().m_nDifficultyLevel = 3;
    Options().SetOptionValue(12, 0, 8);
    Options().SetOptionValue(65, 1, 8);
    EXPECT_EQ(Options().m_nDifficultyLevel, 3);
    EXPECT_EQ(Options().m_bStoryMode, 0);
    JoinSession(true);
    Options().SetOptionValue(12, 0, 8);
    Options().SetOptionValue(65, 1, 8);
    EXPECT_EQ(Options().m_nDifficultyLevel, 1);
    EXPECT_EQ(Options().m_bStoryMode, 1);
}

namespace {
class SynchronizeDifficultyTest : public GameOptionsFixture {};
} // namespace

TEST_F(SynchronizeDifficultyTest, GlobalsOfTheLoadedGameDecide)
{
    CGameOptions& o = Options();
    // A game without any of the three: the level in force plus one, story
    // mode off, nightmare mode kept.
    o.SetDifficulty(5, 0);
    o.m_bNightmareMode = 1;
    m_game->m_variables.RemoveAll();
    m_app->m_router.DiscardMessages();
    m_game->m_characters[0] = 77;
    m_game->SynchronizeDifficulty();
    EXPECT_EQ(Global("GameDifficulty"), 6);
    EXPECT_EQ(Global("QV_STORY_MODE"), 0);
    EXPECT_EQ(Global("QV_NIGHTMARE_MODE"), 0);
    EXPECT_EQ(o.m_bStoryMode, 0);
    EXPECT_EQ(o.m_bNightmareMode, 1);
    EXPECT_EQ(o.m_nDifficultyLevel, 5);
    EXPECT_EQ(o.m_nDifficultyMultiplier, 100);
    const std::vector<std::string> posted = {"GameDifficulty=6", "GameDifficulty=6", "QV_STORY_MODE=0",
                                             "QV_NIGHTMARE_MODE=0"};
    EXPECT_EQ(PostedVariables(), posted);
    // Every message names the party leader.
    const CPtrList& queue = m_app->m_router.GetQueue();
    for (POSITION position = queue.GetHeadPosition(); position;) {
        auto* message = static_cast<CMessage*>(queue.GetNext(position));
        EXPECT_EQ(message->m_callerId, 77);
        EXPECT_EQ(message->m_targetId, 77);
    }

    // A game that has them.
    m_game->m_variables.RemoveAll();
    m_app->m_router.DiscardMessages();
    AddGlobal("GameDifficulty", 2);
    AddGlobal("QV_STORY_MODE", 4);
    AddGlobal("QV_NIGHTMARE_MODE", 0);
    m_game->SynchronizeDifficulty();
    EXPECT_EQ(o.m_bStoryMode, 1);
    EXPECT_EQ(o.m_bNightmareMode, 0);
    EXPECT_EQ(o.m_nDifficultyLevel, 1);
    EXPECT_EQ(o.m_nDifficultyMultiplier, -50);
    const std::vector<std::string> again = {"GameDifficulty=2", "GameDifficulty=2", "QV_STORY_MODE=1",
                                            "QV_NIGHTMARE_MODE=0"};
    EXPECT_EQ(PostedVariables(), again);
    EXPECT_EQ(Global("QV_STORY_MODE"), 4);

    // A nightmare game over story mode: nightmare's multiplier wins.
    m_game->m_variables.RemoveAll();
    AddGlobal("GameDifficulty", 4);
    AddGlobal("QV_STORY_MODE", 1);
    AddGlobal("QV_NIGHTMARE_MODE", 1);
    m_game->SynchronizeDifficulty();
    EXPECT_EQ(o.m_nDifficultyMultiplier, 100);
    EXPECT_EQ(o.m_nDifficultyLevel, 3);
}

namespace {
class DefaultPermissionsTest : public GameOptionsFixture {};
} // namespace

TEST_F(DefaultPermissionsTest, OnlyTheHostAppliesAndSavesThem)
{
    CSessionSettings& settings = m_game->m_multiplayerSettings;
    settings.m_sessionOption = 1;
    WritePrivateProfileString("Multiplayer", "Default Permissions", "10110001");
    Set("Pausing Dialog", 1, "Multiplayer");
    Set("Import Character", 0x1203, "Multiplayer");

    // Outside a session and on a client nothing happens.
    for (bool session : {false, true}) {
        if (session)
            JoinSession(false);
        uint8_t before[8];
        memcpy(before, settings.m_defaultPermissions, sizeof before);
        m_game->ApplyDefaultPermissions();
        EXPECT_EQ(memcmp(before, settings.m_defaultPermissions, sizeof before), 0);
        EXPECT_EQ(settings.m_sessionOption, 1);
        EXPECT_EQ(Options().m_bForceDialogPause, 0);
    }

    JoinSession(true);
    m_game->ApplyDefaultPermissions();
    const uint8_t expected[8] = {1, 0, 1, 1, 0, 0, 0, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(settings.GetPermission(-1, i), expected[i]) << i;
    EXPECT_EQ(settings.m_sessionOption, 0);
    EXPECT_EQ(Options().m_bForceDialogPause, 1);
    EXPECT_EQ(settings.GetImportSetting(), 0x03);

    // Seven characters leave the permissions as they are.
    WritePrivateProfileString("Multiplayer", "Default Permissions", "0000000");
    m_game->ApplyDefaultPermissions();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(settings.GetPermission(-1, i), expected[i]) << i;

    settings.SetPermission(-1, 1, 1, 1);
    Options().m_bForceDialogPause = 0;
    settings.SetImportSetting(5);
    m_game->SaveDefaultPermissions();
    EXPECT_EQ(Stored("Default Permissions", "Multiplayer"), "11110001");
    EXPECT_EQ(Stored("Pausing Dialog", "Multiplayer"), "0");
    EXPECT_EQ(Stored("Import Character", "Multiplayer"), "5");

    JoinSession(false);
    settings.SetPermission(-1, 0, 0, 1);
    m_game->SaveDefaultPermissions();
    EXPECT_EQ(Stored("Default Permissions", "Multiplayer"), "11110001");
}

namespace {
// The real mixer over OpenAL's null device.
class ApplySoundVolumesTest : public GameOptionsFixture {
protected:
    void SetUp() override
    {
        GameOptionsFixture::SetUp();
        SoundSetMixer(&m_mixer);
        m_mixer.Initialize(8, 21);
        ASSERT_TRUE(m_mixer.IsMusicEnabled());
    }
    void TearDown() override
    {
        m_app.reset();
        m_mixer.CleanUp();
        SoundSetMixer(nullptr);
        GameOptionsFixture::TearDown();
    }
    CSoundMixer m_mixer;
};
} // namespace

TEST_F(ApplySoundVolumesTest, EachVolumeReachesItsChannels)
{
    CGameOptions& o = Options();
    o.m_soundMusicVolume = 50;
    o.m_soundDialogVolume = 11;
    o.m_soundFXVolume = 22;
    o.m_soundAmbientVolume = 33;
    o.m_soundMovieVolume = 44;
    m_game->ApplySoundVolumes();
    EXPECT_EQ(musGetVolume(), 50 * 0x7FFF / 100);
    for (int channel : {0, 6, 7, 8, 9, 10, 11, 12})
        EXPECT_EQ(m_mixer.GetChannelVolume(channel, 1), 11) << channel;
    for (int channel : {2, 3, 4, 5, 13, 14, 15, 18, 19, 20})
        EXPECT_EQ(m_mixer.GetChannelVolume(channel, 1), 22) << channel;
    for (int channel : {1, 16, 17})
        EXPECT_EQ(m_mixer.GetChannelVolume(channel, 1), 33) << channel;
}

// The sound menu's sliders push the volumes to the mixer as they change
// (the movie volume only stores its percent), and reading the voice or
// music slider pushes them too.
TEST_F(ApplySoundVolumesTest, TheSoundSlidersReachTheMixer)
{
    CGameOptions& o = Options();
    o.SetOptionValue(4, 20, 7);
    EXPECT_EQ(o.m_soundMusicVolume, 51);
    EXPECT_EQ(musGetVolume(), 51 * 0x7FFF / 100);
    o.SetOptionValue(1, 39, 7);
    EXPECT_EQ(m_mixer.GetChannelVolume(1, 1), 100);
    o.m_soundFXVolume = 30;
    o.SetOptionValue(22, 10, 7);
    EXPECT_EQ(o.m_soundMovieVolume, 25);
    EXPECT_NE(m_mixer.GetChannelVolume(2, 1), 30) << "the movie volume pushed the others";
    EXPECT_EQ(o.GetOptionValue(3, 7), 0);
    EXPECT_EQ(m_mixer.GetChannelVolume(2, 1), 30) << "reading the voices pushed them";
}

namespace {
class SetKeyTest : public GameOptionsFixture {};
} // namespace

TEST_F(SetKeyTest, AKeyBelongsToOneBindingAndModifiersStay)
{
    int32_t* table = m_game->m_keyBindings;
    std::fill(table, table + 2 * CVasGame::kKeyBindingCount, 0);
    table[3] = 65;
    table[499] = 65;
    table[500 + 3] = 65;  // a modifier that happens to equal the key
    table[500 + 7] = 2;
    m_game->SetKey(65, 7);
    EXPECT_EQ(table[3], 0);
    EXPECT_EQ(table[499], 0);
    EXPECT_EQ(table[7], 65);
    EXPECT_EQ(table[500 + 3], 65);
    EXPECT_EQ(table[500 + 7], 2);
    // Indexes outside the key half change nothing.
    for (int16_t index : {int16_t(-1), int16_t(500), int16_t(999)}) {
        m_game->SetKey(65, index);
        EXPECT_EQ(table[7], 65) << index;
        EXPECT_EQ(table[500 + 3], 65) << index;
    }
    // Through the menus' Lua call: the binding number counts from 1.
    lua_State* L = PellixGetLua();
    ASSERT_EQ(luaL_dostring(L, "Vastrium_SetKey(66, 1)"), 0) << lua_tostring(L, -1);
    EXPECT_EQ(table[0], 66);
}

namespace {
class GetScrollSpeedTest : public GameOptionsFixture {};
} // namespace

TEST_F(GetScrollSpeedTest, FollowsTheKeysScrollingTheVisibleArea)
{
    Options().m_scrollSpeed = 40;
    Options().m_nKeyBoardScrollAmount = 90;
    EXPECT_EQ(m_game->GetScrollSpeed(), 40);
    auto* area = new CGameArea(0);
    m_game->m_gameAreas[0] = area;
    m_game->SetVisibleAreaIndex(0);
    EXPECT_EQ(m_game->GetScrollSpeed(), 40);
    area->m_nViewMovement = 4;
    EXPECT_EQ(m_game->GetScrollSpeed(), 90);
}
