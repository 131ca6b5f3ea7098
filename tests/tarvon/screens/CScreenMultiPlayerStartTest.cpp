// The lobby's done button: when the session may start, and the start
// itself between whole machines over the session harness. A machine that
// waits blocks, so the other side of each start is played by the harness
// turns: scripted peers that send and answer through their own machine's
// real network and messenger.
#include "pellix/base/PellixClock.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

class CScreenMultiPlayerStartTest : public SessionMachinesTest {
public:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        using datakit::TwoDAWriter;
        Override("STARTARE.2DA", TwoDAWriter()
                                     .Columns({"VALUE"})
                                     .Row("START_AREA", {"AR0100"})
                                     .Row("START_XPOS", {"100"})
                                     .Row("START_YPOS", {"120"})
                                     .Build());
        Override("STARTPOS.2DA", TwoDAWriter()
                                     .Columns({"1", "2", "3", "4", "5", "6"})
                                     .Row("START_XPOS", {"40", "60", "80", "90", "95", "99"})
                                     .Row("START_YPOS", {"44", "64", "84", "94", "96", "98"})
                                     .Build());
        Override("TARVON.GAM", datakit::WriteGameFile(datakit::GameFileContent{}));
        for (const char* name : {"Rowan", "Tamsin", "Ivo", "Una", "Pell", "Sorrel"}) {
            datakit::CreatureFile file;
            file.scriptName = name;
            file.gold = 40;
            m_images.push_back(datakit::WriteCreatureFile(file));
        }
    }

    // A character from image i made on the machine whose turn it is, in
    // the character slot, controlled by that player, filled and (unless
    // told otherwise) ready; on every machine of the session.
    void FillSlot(int slot, int image, int32_t controller, bool ready = true)
    {
        for (int i = 0; i < m_count; ++i) {
            Use(i);
            const std::string& bytes = m_images[size_t(image)];
            CGameSprite* creature = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                        CPoint(-1, -1), uint64_t(1) << 32, "LOBBY");
            ASSERT_NE(creature, nullptr);
            ASSERT_EQ(m_apps[i]->m_pGame->SetCharacterSlot(slot, creature->m_id), 1);
            CSessionSettings& settings = Settings(i);
            settings.m_characterControllers[slot] = controller;
            settings.m_characterStatus[slot] = 1;
            settings.m_characterReady[slot] = ready ? 1 : 0;
        }
    }
    // Every player listed on every machine, each lobby open before the
    // game.
    void OpenLobbies()
    {
        for (int i = 0; i < m_count; ++i) {
            for (int32_t player = 1; player <= m_count; ++player) {
                int free = 0;
                while (free < CSessionSettings::kSlotCount && Settings(i).m_playerIds[free] != 0
                       && Settings(i).m_playerIds[free] != player)
                    ++free;
                Settings(i).m_playerIds[free] = player;
            }
            Lobby(i)->m_nScreenState = 1;
        }
    }
    CScreenMultiPlayer* Lobby(int i) { return m_apps[i]->m_pScreenMultiPlayer; }
    CVasGame& GameOf(int i) { return *m_apps[i]->m_pGame; }
    CSessionSettings& SettingsOf(int i) { return Settings(i); }
    void Turn(int i) { Use(i); }
    bool CanStart(int i)
    {
        Use(i);
        return Lobby(i)->CanStartGame();
    }

    std::vector<std::string> m_images;
};

// Each row starts from a lobby of two players, slots 0 and 1 filled and
// ready, everybody listed; the change makes the case.
struct StartConditionCase {
    const char* name;
    int machine;
    std::function<void(CScreenMultiPlayerStartTest&)> change;
    bool expected;
};

class CScreenMultiPlayerStartConditionTest : public CScreenMultiPlayerStartTest,
                                             public testing::WithParamInterface<StartConditionCase> {
};

TEST_P(CScreenMultiPlayerStartConditionTest, TheDoneButtonFollowsTheStartCondition)
{
    const StartConditionCase& c = GetParam();
    StartMachines(2, true);
    FillSlot(0, 0, 1);
    FillSlot(1, 1, 2);
    OpenLobbies();
    Use(0);
    c.change(*this);
    EXPECT_EQ(CanStart(c.machine), c.expected);
    // The menu's done button shows the same.
    Use(c.machine);
    Lobby(c.machine)->RefreshSlots();
    lua_State* L = PellixGetLua();
    lua_getglobal(L, "multiplayer");
    lua_getfield(L, -1, "donebuttonclickable");
    EXPECT_EQ(lua_toboolean(L, -1) != 0, c.expected);
    lua_pop(L, 2);
}

using Fixture = CScreenMultiPlayerStartTest;
INSTANTIATE_TEST_SUITE_P(
    Cases, CScreenMultiPlayerStartConditionTest,
    testing::Values(
        StartConditionCase{"ReadyLobbyOnTheHost", 0, [](Fixture&) {}, true},
        StartConditionCase{"ReadyLobbyOnTheClient", 1, [](Fixture&) {}, true},
        StartConditionCase{"LobbyNotOpen", 0, [](Fixture& t) { t.Lobby(0)->m_nScreenState = 0; }, false},
        StartConditionCase{"EngineStateThree", 0, [](Fixture& t) { t.Lobby(0)->m_nScreenState = 3; }, false},
        StartConditionCase{"OverARunningGameNothingElseCounts", 0,
                           [](Fixture& t) {
                               t.Lobby(0)->m_nScreenState = 2;
                               t.GameOf(0).m_characters[0] = -1;
                               t.SettingsOf(0).m_characterReady[1] = 0;
                               t.SettingsOf(0).m_characterStatus[4] = 2;
                           },
                           true},
        StartConditionCase{"SlotZeroEmptyWithTheOtherFiveFilledAndReady", 0,
                           [](Fixture& t) {
                               for (int slot = 2; slot < 6; ++slot)
                                   t.FillSlot(slot, slot, 1);
                               t.Turn(0);
                               t.GameOf(0).m_characters[0] = -1;
                           },
                           false},
        StartConditionCase{"AnEmptySlotBeingCreated", 0, [](Fixture& t) { t.SettingsOf(0).m_characterStatus[4] = 2; },
                           false},
        StartConditionCase{"AnEmptySlotBeingCreatedSeenOnAClient", 1,
                           [](Fixture& t) { t.SettingsOf(1).m_characterStatus[4] = 2; }, false},
        StartConditionCase{"AFilledSlotNotReady", 0, [](Fixture& t) { t.SettingsOf(0).m_characterReady[1] = 0; }, false},
        StartConditionCase{"AClientFromARunningGame", 1, [](Fixture& t) { t.SettingsOf(1).m_fromInGame = 1; }, false},
        StartConditionCase{"TheHostFromARunningGame", 0, [](Fixture& t) { t.SettingsOf(0).m_fromInGame = 1; }, true},
        StartConditionCase{"APlayerNotListed", 0,
                           [](Fixture& t) {
                               for (int32_t& id : t.SettingsOf(0).m_playerIds)
                                   if (id == 2)
                                       id = 0;
                           },
                           false},
        StartConditionCase{"AClientStillFetchingTheParty", 1,
                           [](Fixture& t) { t.SettingsOf(1).m_bWaitingForCharacters = 1; }, false}),
    [](const testing::TestParamInfo<StartConditionCase>& info) { return std::string(info.param.name); });

} // namespace
