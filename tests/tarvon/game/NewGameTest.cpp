/*
 * Exercises the game object from Start() through starting, initialising, saving, loading and
 * moving the party, mostly by calling one entry point and then reading public fields back. The
 * five aliases share one fixture, so the suites differ in name only. Each test calls Start()
 * before it touches m_game, and table overrides are put in place ahead of it. Several tests first
 * plant values that differ from the expected result, so a field left untouched fails the check.
 * The last test also runs the message router before it reads the members' action queues.
 */
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/objects/CGameAIGame.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIScript.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/game/GameStartFixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

namespace {

using NewGameTest = GameStartTest;
using InitGameTest = GameStartTest;
using SetCampaignTest = GameStartTest;
using LoadGameTest = GameStartTest;
using MovePartyToStartTest = GameStartTest;

TEST_F(NewGameTest, TheStartMenuPathPutsThePartyInTheStartAreaWithTheWorldScreenActive)
{
    Start();
    // Stops the test on failure, since the later checks read the area and party this call sets up.
    ASSERT_EQ(m_game->StartNewGame(), 1);

    CGameArea* area = m_game->GetLoadedArea("AR0100");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(m_game->GetVisibleArea(), area);
    ASSERT_EQ(m_game->m_nCharacters, 2);
    // Each member at its start point, in portrait order.
    const CPoint points[] = {CPoint(40, 44), CPoint(60, 64)};
    for (int i = 0; i < 2; ++i) {
        // Character(i) goes by portrait slot, so the last check in this loop ties the slot back to
        // the member's id.
        CGameSprite* member = Character(i);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->m_area, area) << i;
        EXPECT_EQ(member->m_position, points[i]) << i;
        EXPECT_EQ(m_game->GetPortraitSlot(member->m_id), i);
    }
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenWorld);
    EXPECT_EQ(m_game->GetPartyLeaderId(), Character(0)->m_id);
    EXPECT_EQ(Character(0)->m_bSelected, 1);

    // The game of the start file: its clock (2 s; the world screen may
    // have stopped it since), its gold; the start area's reputation
    // replaced the new game's -10.
    EXPECT_EQ(m_game->m_nLastSaveTime, 30u);
    // 75 is the start file's gold; the next test relies on the same figure to tell its sources
    // apart.
    EXPECT_EQ(m_game->m_nPartyGold, 75u);
    EXPECT_EQ(m_game->m_nReputation, 120);
    EXPECT_EQ(m_game->m_sLastSaveName, "default");
    EXPECT_EQ(m_game->m_bNewGameStart, 1);
    EXPECT_EQ(m_game->m_bRegisterAsHost, 0);
    EXPECT_EQ(m_game->m_bGameInProgress, 1);
    // Both variables must already exist with -1 when the game starts; a missing one would fail the
    // null check before its value is read.
    for (const char* name : {"CHAPTER", "DREAM"}) {
        const CVariable* variable = m_game->m_variables.Find(name);
        ASSERT_NE(variable, nullptr) << name;
        EXPECT_EQ(variable->m_intValue, -1);
    }
    // Main-campaign start: experience held to the start table's cap.
    EXPECT_EQ(Character(0)->m_baseStats.m_xp, 100u);
    EXPECT_EQ(Character(1)->m_baseStats.m_xp, 5000u);
    // Found by script name.
    const CVariable* named = m_game->m_namedCreatures.Find("BRIN");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->m_intValue, Character(1)->m_id);
}

TEST_F(NewGameTest, ASecondNewGameReplacesTheFirstAndReadsTheStartFileNotTheLastSave)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    // Three amounts keep the sources distinct: 5 would mean the running game was kept, 999 that
    // the cached save was read, and 75 that the start file was used.
    m_game->m_nPartyGold = 5;
    // A game file left in the resource cache by a save must not be read.
    datakit::GameFileContent saved = StartGame();
    saved.gold = 999;
    const std::string bytes = datakit::WriteGameFile(saved);
    // DIMM_CREATE makes the entry if the cache has none, so the planted data is present whether or
    // not an earlier step cached this name.
    CRes* res = dimmGetResByName("TARVON", 1013, DIMM_CREATE);
    ASSERT_NE(res, nullptr);
    res->SetData(const_cast<char*>(bytes.data()), int(bytes.size()), true, true);

    ASSERT_EQ(m_game->StartNewGame(), 1);
    EXPECT_EQ(m_game->m_nCharacters, 2);
    EXPECT_EQ(m_game->m_nPartyGold, 75u);
    EXPECT_EQ(m_game->GetLoadedArea("AR0100"), m_game->GetVisibleArea());
}

TEST_F(NewGameTest, ShowsItsProgressScreenAndFillsIt)
{
    Start();
    // Calls NewGame directly instead of StartNewGame, so the reputation checked below is still the
    // new game's own -10, not the 120 seen after a full start.
    m_game->NewGame(1, 0);
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[0], 0xF00522);
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[3], 8000000);
    // Entries 2 and 3 being equal is what counts as a filled progress screen; the load test
    // compares the same pair.
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[2], 8000000);
    EXPECT_EQ(m_game->m_nReputation, -10);
}

TEST_F(InitGameTest, ZeroesTheBindingsBeforeTheMenusFillThemAndSetsUpAnEmptyGame)
{
    Start();
    lua_State* L = PellixGetLua();
    ASSERT_NE(L, nullptr);
    // The script stubs make the Lua side observable: a counter shows how often loadBindings runs,
    // initQuests raises an error, and the two globals start with values that InitGame has to
    // replace.
    ASSERT_TRUE(LuaRunChunk(L,
                            "loadBindingsCalls = 0\n"
                            "function loadBindings() loadBindingsCalls = loadBindingsCalls + 1 end\n"
                            "function initQuests() error('no quests here') end\n"
                            "aiButtonToggle = 0 combatLog = {1, 2}",
                            "test"));
    // Dirties one low and one high binding, so clearing only part of the array would be noticed.
    m_game->m_keyBindings[5] = 77;
    m_game->m_keyBindings[999] = 3;
    m_game->m_worldTime.m_gameTime = 5000;
    m_game->m_bExpansionAreas = 1;
    // The last game ended with the party's death.
    m_game->BeginGameOver();
    // Created just before InitGame, so the captured text comes from that call and not from the
    // game over above.
    LogCapture log;

    m_game->InitGame();

    EXPECT_EQ(m_game->m_keyBindings[5], 0);
    EXPECT_EQ(m_game->m_keyBindings[999], 0);
    lua_getglobal(L, "loadBindingsCalls");
    // The count must be exactly 1: the menus fill the bindings once, after they were zeroed.
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_getglobal(L, "aiButtonToggle");
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_getglobal(L, "combatLog");
    ASSERT_TRUE(lua_istable(L, -1));
    EXPECT_EQ(lua_rawlen(L, -1), 0u);
    // Removes the three globals pushed above, leaving the Lua stack as it was found.
    lua_pop(L, 3);
    // The script error is logged and does not abort InitGame, as the state checked below is still
    // set up.
    EXPECT_TRUE(log.Contains("no quests here"));

    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), 1u);
    EXPECT_EQ(m_game->m_bGameInProgress, 1);
    EXPECT_EQ(m_game->m_bPartyAI, 1);
    EXPECT_EQ(m_game->m_bExpansionAreas, 0);
    EXPECT_EQ(m_game->m_bGameOverStarted, 0);
    EXPECT_EQ(m_game->m_bCutSceneMode, 0);
    EXPECT_EQ(m_game->m_nGameInputState, -1);
    EXPECT_NE(m_game->m_pScriptCompiler, nullptr);
    CGameObject* owner = nullptr;
    ASSERT_EQ(m_game->m_objectRegistry.GetShared(uint32_t(m_game->m_nGameScriptId), &owner),
              CGameObjectRegistry::kSuccess);
    // The type is checked before the static_casts below, which do no checking of their own.
    ASSERT_EQ(owner->GetObjectType(), CGameObject::kTypeGameScript);
    ASSERT_NE(static_cast<CGameAIGame*>(owner)->GetGameScript(), nullptr);
    EXPECT_EQ(static_cast<CGameAIGame*>(owner)->GetGameScript()->m_resRef, "TARVON");
}

TEST_F(SetCampaignTest, SelectsAKnownCampaignAndFallsBackToTheDefaultTablesOtherwise)
{
    Override("CAMPAIGN.2DA", datakit::TwoDAWriter()
                                 .Columns({"DESCRIPTION", "ICON", "WORLDMAP", "WORLDSCRIPT", "STARTARE"})
                                 .Row("SIDE", {"12", "3", "WMSIDE", "SIDESCR", "SIDESTRT"})
                                 .Row("PLAIN", {"13", "*", "*", "*", "*"})
                                 .Build());
    Override("SIDESTRT.2DA", datakit::TwoDAWriter().Columns({"VALUE"}).Row("START_AREA", {"AR0200"}).Build());
    Start();

    // The row's STARTARE entry names a second table, SIDESTRT, whose START_AREA is AR0200; that is
    // the area read back below.
    ASSERT_EQ(m_game->SetCampaign("SIDE"), 1);
    EXPECT_EQ(m_game->m_bCampaignSet, 1);
    EXPECT_EQ(m_game->m_sCampaign, "SIDE");
    EXPECT_EQ(m_game->GetCampaignIcon(), 3);
    CResRef area;
    CPoint point;
    m_game->m_ruleTables.GetStartArea(area, point);
    EXPECT_EQ(area, "AR0200");
    ASSERT_EQ(m_game->SetCampaign("PLAIN"), 1);
    // A "*" in the ICON column reads as icon 0.
    EXPECT_EQ(m_game->GetCampaignIcon(), 0);

    // An unknown name does not keep the previous campaign: the call returns 0, the name is emptied
    // and the default start area comes back.
    EXPECT_EQ(m_game->SetCampaign("NOSUCH"), 0);
    EXPECT_EQ(m_game->m_bCampaignSet, 0);
    EXPECT_TRUE(m_game->m_sCampaign.IsEmpty());
    // area still holds AR0200 from the earlier call, so reading AR0100 shows that it was written
    // anew.
    m_game->m_ruleTables.GetStartArea(area, point);
    EXPECT_EQ(area, "AR0100");

    struct Case {
        int32_t pack25, packQES, icon;
    };
    // With no campaign set, the pack flags choose the icon and m_bMissionPack25 takes precedence:
    // both set gives 1, m_bMissionPackQES alone gives 2, neither gives 0.
    for (const Case& c : {Case{1, 1, 1}, Case{0, 1, 2}, Case{1, 0, 1}, Case{0, 0, 0}}) {
        m_game->m_bMissionPack25 = c.pack25;
        m_game->m_bMissionPackQES = c.packQES;
        EXPECT_EQ(m_game->GetCampaignIcon(), c.icon) << c.pack25 << c.packQES;
    }
}

TEST_F(LoadGameTest, LoadsASaveThatTheGameWroteAndRefusesAFolderWithoutOne)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    // Moves only the second member away from its start point (60, 64), so the reload must restore
    // a saved position and not the start one.
    Character(1)->m_position = CPoint(70, 74);
    m_game->m_nPartyGold = 321;
    // The clock runs at 15 ticks a second, so this is 9000 ticks, or ten minutes.
    m_game->m_worldTime.m_gameTime = 15 * 600;
    const CString folder = m_game->GetSaveFolder(0) + "/Mine";
    m_game->SaveGameFile(folder);

    // LoadGame takes no name; it finds the save through this field, which must match the last part
    // of the folder written above.
    m_game->m_sLastSaveName = "Mine";
    ASSERT_EQ(m_game->LoadGame(1, 0), 1);
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[0], 0xF00521);
    EXPECT_EQ(m_game->m_nCharacters, 2);
    EXPECT_EQ(m_game->m_nPartyGold, 321u);
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), 15u * 600);
    EXPECT_EQ(m_game->m_nLastSaveTime, 15u * 600);
    EXPECT_EQ(m_game->m_bNewGameStart, 0);
    EXPECT_EQ(m_game->m_bRegisterAsHost, 0);
    CGameArea* area = m_game->GetLoadedArea("AR0100");
    ASSERT_NE(area, nullptr);
    ASSERT_NE(Character(1), nullptr);
    EXPECT_EQ(Character(1)->m_area, area);
    EXPECT_EQ(Character(1)->m_position, CPoint(70, 74));
    EXPECT_EQ(Character(0)->m_position, CPoint(40, 44));

    LogCapture log;
    m_game->m_sLastSaveName = "Nothing";
    EXPECT_EQ(m_game->LoadGame(1, 0), 0);
    EXPECT_EQ(m_game->m_bRegisterAsHost, 0);
    // A refused load still leaves the progress screen filled.
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[2], m_app->m_loadingProgress.m_nValues[3]);
    EXPECT_TRUE(log.Contains("Load game Nothing"));
}

TEST_F(MovePartyToStartTest, QueuesTheMoveToTheStartForEveryMemberAndTheCampaignMarksForTheFirst)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    // Bits 11 to 14 of the random value give the first parameter.
    const int values[] = {0x5800, 0x0800};
    // Scripts one value per member: 0x5800 >> 11 is 11 and 0x0800 >> 11 is 1, the numbers expected
    // in m_int1 below.
    PellixScriptRand(values, 2);
    m_game->MovePartyToStart(CResRef("WORLDMAP"), CResRef("AR0200"), CPoint(300, 310));
    PellixScriptRand(nullptr, 0);
    // The forwarded actions reach the members' queues through messages, so these must be processed
    // before the queues are read.
    GameGetRouter()->ProcessMessages();

    EXPECT_EQ(Character(0)->m_bSelected, 0);
    EXPECT_EQ(g_nLoadingPictureCount, 16);
    struct Expected {
        int slot;
        std::vector<int16_t> ids;
        int32_t random;
    };
    // Each forwarded action goes behind those forwarded before it.
    for (const Expected& e : {Expected{0, {0, 121, 110, 122}, 11}, Expected{1, {0, 110}, 1}}) {
        std::vector<int16_t> ids;
        const CAIAction* move = nullptr;
        CGameSprite* member = Character(e.slot);
        // GetNext advances the position itself, which is why the loop has no step expression.
        for (POSITION at = member->m_actionQueue.GetHeadPosition(); at;) {
            const CAIAction* action = member->m_actionQueue.GetNext(at);
            ids.push_back(action->m_actionId);
            EXPECT_EQ(action->m_flags & 1, 1) << e.slot;
            if (action->m_actionId == 110)
                move = action;
        }
        EXPECT_EQ(ids, e.ids) << e.slot;
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->m_name1, "AR0200");
        EXPECT_TRUE(move->m_name2.IsEmpty());
        EXPECT_EQ(move->m_point, CPoint(300, 310));
        EXPECT_EQ(move->m_int1, e.random);
    }
}

} // namespace
