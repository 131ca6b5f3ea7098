// The game's upkeep in the real application: the steps of one update seen
// from the world screen and from a screen shown over it.

#include "tarvon/screens/CTarvonProjector.h"
#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "pellix/app/AppDisplay.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/objects/CGameAIGame.h"
#include "tarvon/rules/CItem.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tarvon/ui/MenuItems.h"

class CScreenWorldUpkeepTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        datakit::AreaFileWriter other;
        other.Header().Text(0x08, "AROTHER", 8).Text(0x94, "AROTHER", 8);
        Override("AROTHER.ARE", other.Image());
        Override("AROTHER.WED", datakit::WedFile({datakit::WedOverlay{4, 4, "AROTHER"}}, 0));
        Override("AROTHERLM.BMP", datakit::WriteUniformBmp(16, 16, 8));
        Override("AROTHERHT.BMP", datakit::WriteUniformBmp(16, 16, 8));
        Override("AROTHERSR.BMP", datakit::WriteUniformBmp(16, 22, 4));
        Override("PLAIN.ITM", datakit::ItemFile(datakit::ItemFileData{}));
        // A game script that counts its passes in a global variable.
        datakit::CompiledTrigger always;
        always.id = 0x4023;
        datakit::CompiledAction count;
        count.id = 109;
        count.int1 = 1;
        count.name1 = "GLOBALGAMEPASSES";
        datakit::CompiledBlock block;
        block.triggers.push_back(always);
        block.responses.push_back({100, {count}});
        Override("GAMETEST.qsc", datakit::CompiledScriptWriter().Block(block).Build());
    }
    // A party member of the visible area in portrait slot 0.
    CGameSprite* AddMember()
    {
        datakit::CreatureFile file;
        file.ea = 2;
        const std::string image = datakit::WriteCreatureFile(file);
        CGameSprite* member = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, "MEMBER");
        EXPECT_NE(member, nullptr);
        member->AddToArea(m_area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
        m_game->m_characterPortraits[0] = member->m_id;
        m_game->m_characters[0] = member->m_id;
        m_game->m_nCharacters = 1;
        return member;
    }
};

TEST_F(CScreenWorldUpkeepTest, AScreenOverTheWorldRunsItWithoutThePointerWork)
{
    Counter* counter = Register(new Counter);
    counter->m_updateMask = 0;
    counter->AddToArea(m_area, CPoint(40, 40), 0, DRAW_LIST_FRONT);
    CGameSprite* member = AddMember();
    GameLuaSetNumber("mouseOverPortrait", 0);
    m_world->MakeActive();
    Frames(2);
    EXPECT_EQ(m_area->m_bPortraitHover, 1);
    (void)member;

    m_world->OnLeftPanelButtonClick(3);
    ASSERT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenInventory);
    m_game->m_worldTime.StartTime();
    m_area->m_bPortraitHover = 0;
    const int updates = counter->m_nUpdates;
    const uint32_t time = m_game->m_worldTime.m_gameTime;
    const int32_t bored = m_world->m_nBoredCounter;
    Frames(4);
    // The clock and the area ran under the inventory...
    EXPECT_GT(counter->m_nUpdates, updates);
    EXPECT_GT(m_game->m_worldTime.m_gameTime, time);
    // ...but not the portrait hover nor the idle count.
    EXPECT_EQ(m_area->m_bPortraitHover, 0);
    EXPECT_EQ(m_world->m_nBoredCounter, bored);
}

TEST_F(CScreenWorldUpkeepTest, AnAreaThePartyLeftUnloadsAfterFifteenUpdatesTheMasterAndCurrentNever)
{
    m_world->MakeActive();
    Frames(1);
    CGameArea* other = m_game->LoadArea("AROTHER", 255, 0, 0);
    ASSERT_NE(other, nullptr);
    const int slot = other->m_areaSlot;
    m_area->m_nPartyCount = 1;
    struct Case {
        bool master, current;
        bool unloads;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "master " << c.master << " current " << c.current);
        if (!m_game->m_gameAreas[slot]) {
            other = m_game->LoadArea("AROTHER", 255, 0, 0);
            ASSERT_NE(other, nullptr);
        }
        other = m_game->m_gameAreas[slot];
        other->m_nPartyCount = 0;
        m_game->m_pMasterArea = c.master ? other : m_area;
        m_game->m_currentArea = c.current ? CResRef("AROTHER") : CResRef("ARWORLD");
        for (int i = 0; i < 14; ++i)
            m_world->UpdateGameState(1);
        EXPECT_NE(m_game->m_gameAreas[slot], nullptr) << "kept for 15 updates";
        m_world->UpdateGameState(1);
        EXPECT_EQ(m_game->m_gameAreas[slot] == nullptr, c.unloads);
        // The visible area needed by the party stays.
        EXPECT_EQ(m_game->GetVisibleArea(), m_area);
    }
    m_game->m_pMasterArea = m_area;
}

// The game's script joins the visible area and runs there: its script
// counts each of its passes into a global variable, one pass in sixteen
// ticks (the area's own update passes it by, or it would count twice); and
// an area letting all its objects go does not end it.
TEST_F(CScreenWorldUpkeepTest, TheGameScriptStandsInTheVisibleAreaAndItsScriptRuns)
{
    m_world->MakeActive();
    auto* script = new CGameAIGame;
    ASSERT_NE(script->m_id, -1);
    script->SetGameScript(CResRef("GAMETEST"));
    m_game->m_nGameScriptId = script->m_id;
    m_game->m_worldTime.StartTime();
    const auto passes = [this] {
        const CVariable* v = m_game->m_variables.Find(CString("GAMEPASSES"));
        return v != nullptr ? v->m_intValue : 0;
    };
    for (int i = 0; i < 64; ++i)
        m_world->UpdateGameState(1);
    EXPECT_EQ(script->m_area, m_area);
    EXPECT_GE(passes(), 3);
    EXPECT_LE(passes(), 5) << "one pass in 16 ticks";

    m_area->RemoveAllObjects();
    EXPECT_EQ(script->m_area, nullptr);
    CGameObject* found = nullptr;
    ASSERT_EQ(m_game->m_objectRegistry.GetShared(uint32_t(script->m_id), &found), CGameObjectRegistry::kSuccess);
    const int32_t before = passes();
    for (int i = 0; i < 32; ++i)
        m_world->UpdateGameState(1);
    EXPECT_EQ(script->m_area, m_area);
    EXPECT_GT(passes(), before);
}

// A creature sent to another area with a delay arrives when the delay has
// run out on the running clock; while the game stands it waits.
TEST_F(CScreenWorldUpkeepTest, ADelayedMoveArrivesOnlyWhileTheClockRuns)
{
    m_world->MakeActive();
    Frames(1);
    CGameArea* other = m_game->LoadArea("AROTHER", 255, 0, 0);
    ASSERT_NE(other, nullptr);
    other->m_nPartyCount = 1;
    CGameSprite* member = AddMember();
    member->RemoveFromArea();
    member->AddToArea(other, CPoint(60, 60), 0, DRAW_LIST_FRONT);
    member->MoveToArea("ARWORLD", CPoint(120, 130), 2, 3, 0, CPoint(60, 60));
    ASSERT_EQ(member->m_area, nullptr) << "on its way";
    m_game->m_worldTime.StopTime();
    for (int i = 0; i < 5; ++i)
        m_world->UpdateGameState(1);
    EXPECT_EQ(member->m_area, nullptr) << "the stopped clock holds it";
    m_game->m_worldTime.StartTime();
    m_world->UpdateGameState(1);
    m_world->UpdateGameState(1);
    EXPECT_EQ(member->m_area, nullptr);
    m_world->UpdateGameState(1);
    EXPECT_EQ(member->m_area, m_area);
    EXPECT_TRUE(m_game->m_delayedMoveList.IsEmpty());
}

// While the quick-loot bar is open, every update lists the items lying
// around the selection leader for it; closed, the menus' list is emptied.
TEST_F(CScreenWorldUpkeepTest, TheOpenQuickLootBarListsTheLeadersGroundItemsEachUpdate)
{
    const std::string menu = "menu\n{\n\tname 'WORLD_QUICKLOOT'\n\tlabel\n\t{\n\t\tarea 0 0 10 10\n\t}\n}\n";
    uiLoadMenuText(menu.data(), int(menu.size()));
    m_world->MakeActive();
    Frames(1);
    CGameSprite* member = AddMember();
    m_game->m_group.Add(member);
    CAreaFileContainer record{};
    record.m_x = 110, record.m_y = 104, record.m_type = CGameContainer::kTypePile;
    record.m_boxLeft = 102, record.m_boxTop = 98, record.m_boxRight = 118, record.m_boxBottom = 110;
    record.m_launchX = 110, record.m_launchY = 104;
    CGameContainer* pile = CGameContainer::Create(m_area, record, nullptr, 0, nullptr, 0);
    ASSERT_NE(pile, nullptr);
    pile->AddItem(new CItem(CResRef("PLAIN"), 1, 1, 1, 0, 0), 0, 0x7FFF, 0);
    m_area->SortDrawLists();
    auto listed = [] {
        GameLuaRun("groundCount = 0 for _ in pairs(loot.groundItems) do groundCount = groundCount + 1 end");
        return GameLuaGetNumber("groundCount", -1);
    };

    m_world->UpdateGameState(1);
    EXPECT_TRUE(member->m_groundItems.IsEmpty()) << "the bar is closed";
    m_world->StartGroundItems();
    m_world->UpdateGameState(1);
    ASSERT_EQ(member->m_groundItems.GetCount(), 1);
    EXPECT_EQ(member->m_groundItems.GetHead()->m_containerId, pile->m_id);
    EXPECT_EQ(listed(), 1.0);
    m_world->StopGroundItems();
    m_world->UpdateGameState(1);
    EXPECT_EQ(listed(), 0.0);

    // A container under the pointer in the open bar is the visible area's
    // hover, in the world screen's own update only.
    struct Case {
        const char* what;
        int32_t id;
        bool barOpen;
        int32_t worldFlag;
        uint8_t hover;
    } cases[] = {
        {"the pile", pile->m_id, true, 1, 1},
        {"bar closed", pile->m_id, false, 1, 0},
        {"under another screen", pile->m_id, true, 0, 0},
        {"not a container", member->m_id, true, 1, 0},
        {"nothing", -1, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.barOpen)
            m_world->StartGroundItems();
        GameLuaSetNumber("mouseOverQuicklootContainer", c.id);
        m_area->m_bPortraitHover = 0;
        m_world->UpdateGameState(c.worldFlag);
        EXPECT_EQ(m_area->m_bPortraitHover, c.hover);
        m_world->StopGroundItems();
    }
}

TEST_F(CScreenWorldUpkeepTest, ThePartysDeathCountdownStartsTheDeathMovieAtOne)
{
    m_world->MakeActive();
    Frames(1);
    AddMember();
    m_game->m_nGameOverTimer = 3;
    m_world->UpdateGameState(1);
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_app->m_pProjector->m_movie, CResRef());
    EXPECT_EQ(m_world->m_bDeathScreen, 0);
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_app->m_pProjector->m_movie, CResRef("DEATHAND"));
    EXPECT_EQ(m_world->m_bDeathScreen, 1) << "no such movie: the death screen follows at once";
    EXPECT_EQ(m_game->m_nGameOverTimer, 0);
}

TEST_F(CScreenWorldUpkeepTest, TheDisplayWatchdogRestoresTheFadeAfterThreeHundredRunningUpdates)
{
    m_world->MakeActive();
    Frames(1);
    m_game->m_worldTime.StartTime();
    CVidDisplay& vid = m_app->GetDisplay()->m_vid;
    vid.m_nFadeLevel = 0;
    vid.m_bFadeDirection = true;
    for (int i = 0; i < 299; ++i)
        m_world->UpdateGameState(1);
    EXPECT_EQ(vid.m_nFadeLevel, 0);
    m_world->UpdateGameState(1);
    EXPECT_EQ(vid.m_nFadeLevel, 1);
    EXPECT_FALSE(vid.m_bFadeDirection);
}

// A first game: no "TutorialShown" yet.
class CScreenWorldFirstGameTest : public CScreenWorldTest {
protected:
    CScreenWorldFirstGameTest() { m_bTutorialSeen = false; }
};

TEST_F(CScreenWorldFirstGameTest, TheFirstGameHelpOpensOnceOnTheTwentyFirstUpdate)
{
    const char* help = "menu\n{\n\tname 'HELP'\n\tlabel\n\t{\n\t\tarea 0 0 10 10\n\t}\n}\n";
    uiLoadMenuText(help, int(std::strlen(help)));
    ASSERT_EQ(m_game->m_variables.Find(CString("TutorialShown")), nullptr);
    m_world->MakeActive();
    ASSERT_EQ(m_world->m_nUpdatesSinceActivation, 0);
    m_game->m_worldTime.StartTime();
    for (int i = 0; i < 20; ++i)
        m_world->UpdateGameState(1);
    EXPECT_FALSE(uiIsMenuOnStack("HELP"));
    m_world->UpdateGameState(1);
    EXPECT_TRUE(uiIsMenuOnStack("HELP"));
    ASSERT_NE(m_game->m_variables.Find(CString("TutorialShown")), nullptr);
    EXPECT_EQ(m_world->m_bPaused, 1);

    // Never again once the variable exists.
    uiPopMenu("HELP");
    m_world->MakeActive();
    for (int i = 0; i < 30; ++i)
        m_world->UpdateGameState(1);
    EXPECT_FALSE(uiIsMenuOnStack("HELP"));
}

// The sequence countdown a cut scene starts (45, set by its message) holds
// while the full cut-scene input lasts and then runs out over 45 running
// updates, so creatures held by it move again; the light cut-scene state
// does not hold it.
TEST_F(CScreenWorldUpkeepTest, TheCutScenesSequenceCountdownRunsOutAfterTheCutScene)
{
    m_world->MakeActive();
    Frames(1);
    m_game->m_worldTime.StartTime();
    m_game->m_nGameOverDelay = 45;
    m_game->SetGameInputState(CVasGame::kInputCutScene);
    for (int i = 0; i < 60; ++i)
        m_world->UpdateGameState(1);
    EXPECT_EQ(m_game->m_nGameOverDelay, 45) << "held through the cut scene";

    m_game->SetGameInputState(CVasGame::kInputNormal);
    for (int i = 0; i < 44; ++i)
        m_world->UpdateGameState(1);
    EXPECT_EQ(m_game->m_nGameOverDelay, 1);
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_game->m_nGameOverDelay, 0);
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_game->m_nGameOverDelay, 0);

    m_game->m_nGameOverDelay = 2;
    m_game->SetGameInputState(CVasGame::kInputCutSceneAll);
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_game->m_nGameOverDelay, 1) << "the light cut scene does not hold it";
    m_game->SetGameInputState(CVasGame::kInputNormal);
    m_game->m_nGameOverDelay = 0;
}
