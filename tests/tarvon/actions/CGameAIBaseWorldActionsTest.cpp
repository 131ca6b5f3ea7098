// Actions on areas and the world, through the real dispatcher of objects in
// a data-kit area with a second area beside it: exploration, music, map
// notes, area flags, the master area from "MastArea", ground piles, the
// world map's links and the messages the others carry.

#include "tarvon/area/CAreaNoteList.h"
#include "tarvon/messages/CMessageScripts.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"
#include "tools/datakit/WorldMapWriter.h"

#include <string>
#include <vector>

namespace {

class CGameAIBaseWorldActionsTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        m_tables.push_back({"MASTAREA", "2DA V1.0\n*\n  NAME\nA  TESTAR\nB  OTHERAR\nC  FARAWAY\n"});
        m_itemFiles.push_back({"AXE", datakit::ItemFileData{}});
        datakit::WorldMapFile map;
        datakit::WorldMapMap first;
        first.mosaic = "WORLD";
        datakit::WorldMapArea a;
        a.name = "TESTAR";
        a.groups[0][0] = 0;
        a.groups[0][1] = 2;
        a.groups[1][0] = 2;
        a.groups[1][1] = 1;
        datakit::WorldMapArea b;
        b.name = "OTHERAR";
        b.groups[0][0] = 3;
        b.groups[0][1] = 1;
        first.areas = {a, b};
        datakit::WorldMapLink toB;
        toB.target = 1;
        datakit::WorldMapLink toA;
        toA.target = 0;
        first.links = {toB, toA, toB, toA};
        map.maps.push_back(first);
        m_files.push_back({"WMTEST.wmp", datakit::WriteWorldMap(map)});
        StartObjects();
        m_other = new CGameArea(1);
        m_other->m_resourceName = "OTHERAR";
        m_game->m_gameAreas[1] = m_other;
        m_leader = Standing(CPoint(20, 20));
        m_game->m_characterPortraits[0] = m_game->m_characters[0] = m_leader->m_id;
        m_game->m_nCharacters = 1;
        m_game->m_group.Add(m_leader->m_id);
    }
    void TearDown() override
    {
        m_game->m_group.RemoveAll();
        m_game->m_characterPortraits[0] = m_game->m_characters[0] = -1;
        m_game->m_nCharacters = 0;
        ObjectActionTest::TearDown();
    }
    int16_t Run(CGameAIBase& actor, int16_t id, int32_t p1 = 0, int32_t p2 = 0, const char* s1 = "",
                const char* s2 = "", CPoint point = CPoint(0, 0))
    {
        m_app->m_router.DiscardMessages();
        CAIAction action = Act(id, p1, p2, 0, s1, s2);
        action.m_point = point;
        return Step(actor, action);
    }
    CGameContainer* Pile(CGameArea* area, int16_t x, int16_t y)
    {
        CAreaFileContainer record{};
        record.m_x = x, record.m_y = y, record.m_type = 4;
        record.m_boxLeft = int16_t(x - 10), record.m_boxTop = int16_t(y - 10);
        record.m_boxRight = int16_t(x + 10), record.m_boxBottom = int16_t(y + 10);
        record.m_launchX = x, record.m_launchY = y;
        record.m_outlineCount = 4;
        const CAreaFileVertex outline[4] = {{int16_t(x - 10), int16_t(y - 10)},
                                            {int16_t(x + 10), int16_t(y - 10)},
                                            {int16_t(x + 10), int16_t(y + 10)},
                                            {int16_t(x - 10), int16_t(y + 10)}};
        CGameContainer* pile = CGameContainer::Create(area, record, outline, 4, nullptr, 0);
        pile->AddItem(new CItem(CResRef("AXE")), 1, 0x7FFF, 0);
        area->SortDrawLists();
        return pile;
    }
    int Piles(CGameArea* area)
    {
        m_app->m_router.ProcessMessages();
        area->SortDrawLists();
        int count = 0;
        for (POSITION at = area->m_backList.GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(area->m_backList.GetNext(at))),
                                               &object);
            if (auto* container = dynamic_cast<CGameContainer*>(object); container && container->IsPile())
                count += container->CountItems();
        }
        return count;
    }

    CGameArea* m_other = nullptr;
    CGameSprite* m_leader = nullptr;
};

TEST_F(CGameAIBaseWorldActionsTest, ExplorationForgottenThenSharedAgain)
{
    m_area->m_visibility.Init(640, 320);
    m_area->m_visibility.ExploreAll();
    EXPECT_EQ(Run(*m_door, 64), CGameAIBase::STEP_FINISHED);
    EXPECT_FALSE(m_area->m_visibility.IsExplored(CPoint(100, 100)));
    EXPECT_TRUE(Queued<CMessage>().empty()) << "forgetting is local";
    EXPECT_EQ(Run(*m_door, 65), CGameAIBase::STEP_FINISHED);
    const auto explore = Queued<CMessageExploreArea>();
    ASSERT_EQ(explore.size(), 1u);
    EXPECT_EQ(explore[0]->m_areaName, "TESTAR");
    m_app->m_router.ProcessMessages();
    EXPECT_TRUE(m_area->m_visibility.IsExplored(CPoint(100, 100)));
}

TEST_F(CGameAIBaseWorldActionsTest, MasterAreaNeedsTheTableAndALoadedArea)
{
    m_game->m_pMasterArea = m_area;
    LogCapture log;
    struct Case {
        const char* name;
        int16_t result;
        CGameArea* master;
    };
    const Case cases[] = {
        {"FARAWAY", CGameAIBase::STEP_FAILED, m_area},   // listed, not loaded
        {"NOWHERE", CGameAIBase::STEP_FAILED, m_area},   // not listed
        {"OTHERAR", CGameAIBase::STEP_FINISHED, nullptr}, // becomes the master
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(*m_plain, 185, 0, 0, c.name), c.result) << c.name;
        EXPECT_EQ(m_game->m_pMasterArea, c.master != nullptr ? c.master : m_other) << c.name;
    }
    EXPECT_TRUE(log.Contains("NOWHERE: That's no master area, that's my wife!"));
    EXPECT_FALSE(log.Contains("FARAWAY: That's no master area"));
}

TEST_F(CGameAIBaseWorldActionsTest, MusicStartsAtOnce)
{
    m_area->m_musicStarted = 0;
    m_area->m_musicDelay = 40;
    EXPECT_EQ(Run(*m_plain, 317, 0x10007), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_area->m_musicStarted, 1);
    EXPECT_EQ(m_area->m_musicDelay, 0);

    EXPECT_EQ(Run(*m_plain, 187, 2, 9), CGameAIBase::STEP_FINISHED);
    const auto start = Queued<CMessageStartSong>();
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]->m_startMode, 9);
    EXPECT_EQ(start[0]->m_songType, 2);
    EXPECT_EQ(Run(*m_plain, 359, 4, 0x1FF), CGameAIBase::STEP_FINISHED);
    const auto music = Queued<CMessageSetMusic>();
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]->m_area, CResRef("TESTAR"));
    EXPECT_EQ(music[0]->m_slot, 4);
    EXPECT_EQ(music[0]->m_song, 0xFF);
}

TEST_F(CGameAIBaseWorldActionsTest, MapNotesGoToTheVisibleArea)
{
    // An object standing in the second area still writes on the area shown.
    CGameAIBase* elsewhere = Register(new CGameAIBase);
    elsewhere->AddToArea(m_other, CPoint(40, 40), 0, DRAW_LIST_FRONT);
    int32_t count = 0;
    for (CGameAIBase* actor : {static_cast<CGameAIBase*>(m_door), elsewhere}) {
        EXPECT_EQ(Run(*actor, 308, 1234 + count, 2, "", "", CPoint(50 + 100 * count, 60)),
                  CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(m_area->m_noteList.GetCount(), ++count);
        EXPECT_EQ(m_other->m_noteList.GetCount(), 0);
    }
}

TEST_F(CGameAIBaseWorldActionsTest, AreaFlags)
{
    m_area->SetAreaTypeFlags(0x0001);
    struct Case {
        int16_t id;
        int32_t param;
        uint16_t typeFlags;
    };
    const Case cases[] = {
        {321, 5, 0x0081}, {321, 0, 0x0001}, {330, 0x0300, 0x0301}, {331, 0x0101, 0x0200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(*m_plain, c.id, c.param), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(m_area->GetAreaTypeFlags(), c.typeFlags) << c.id << " " << c.param;
    }
    m_area->SetAreaFlags(0x10);
    EXPECT_EQ(Run(*m_plain, 332, 0x3), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_area->GetAreaFlags(), 0x13u);
    EXPECT_EQ(Run(*m_plain, 333, 0x11), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_area->GetAreaFlags(), 0x02u);
    EXPECT_EQ(m_app->m_network.GetSentPackets().GetCount(), 0) << "outside a session nothing is sent";
}

TEST_F(CGameAIBaseWorldActionsTest, PartyAndPilesMoveElsewhere)
{
    EXPECT_EQ(Run(*m_plain, 310, 0, 0, "OTHERAR", ""), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(Run(*m_plain, 310, 0, 0, "", "EXIT"), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(Queued<CMessage>().empty());
    EXPECT_EQ(Run(*m_plain, 310, 0, 0, "OTHERAR", "EXIT", CPoint(70, 80)), CGameAIBase::STEP_FINISHED);
    bool travel = false;
    for (CMessageAddAction* m : Queued<CMessageAddAction>())
        travel |= m->m_targetId == m_leader->m_id && m->m_action.m_actionId == 110
                  && m->m_action.m_name1 == "OTHERAR" && m->m_action.m_point == CPoint(70, 80);
    EXPECT_TRUE(travel) << "the member travels to the point when the area has no such entrance";

    CGameContainer* first = Pile(m_area, 100, 100);
    EXPECT_EQ(Run(*m_plain, 264, 0, 0, "FARAWAY", "", CPoint(60, 60)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_game->m_sPendingTransferArea, "FARAWAY");
    EXPECT_EQ(m_game->m_lstPendingTransfer.GetCount(), 1) << "kept until that area loads";
    CGameContainer* second = Pile(m_area, 150, 100);
    EXPECT_EQ(Run(*m_plain, 264, 0, 0, "OTHERAR", "", CPoint(60, 60)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Piles(m_other), 2) << "both piles' items arrive in the loaded area";
    EXPECT_FALSE(first->m_bLeave || second->m_bLeave);
    EXPECT_EQ(Run(*m_plain, 365), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(first->m_bLeave && second->m_bLeave) << "the originals leave at their next update";
}

TEST_F(CGameAIBaseWorldActionsTest, WorldMapLinksAndMessages)
{
    m_game->m_worldMap.Load(CResRef("WMTEST"));
    ASSERT_EQ(m_game->m_worldMap.GetLinkCount(0), 4u);
    EXPECT_EQ(Run(*m_plain, 347, 55, 0, "TESTAR", "OTHERAR"), CGameAIBase::STEP_FINISHED);
    std::vector<uint32_t> values;
    for (uint32_t k = 0; k < 4; ++k)
        values.push_back(m_game->m_worldMap.GetLink(0, k)->m_nEncounterChance);
    EXPECT_EQ(values, (std::vector<uint32_t>{55, 0, 55, 0})) << "every link from the first to the second";
    EXPECT_EQ(Run(*m_plain, 347, 66, 0, "TESTAR", "NOWHERE"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_game->m_worldMap.GetLink(0, 0)->m_nEncounterChance, 55u);

    EXPECT_EQ(Run(*m_plain, 373, 0x4, 0, "OTHERAR"), CGameAIBase::STEP_FINISHED);
    const auto flag = Queued<CMessageSetWorldmapAreaFlag>();
    ASSERT_EQ(flag.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(flag[0]->m_area), 7), "OTHERAR");
    EXPECT_EQ(flag[0]->m_flags, 4u);
    EXPECT_EQ(flag[0]->m_set, 1);
    EXPECT_EQ(Run(*m_plain, 374, 0x4, 0, "OTHERAR"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Queued<CMessageSetWorldmapAreaFlag>()[0]->m_set, 0);

    EXPECT_EQ(Run(*m_plain, 314, 30), CGameAIBase::STEP_FINISHED);
    const auto rest = Queued<CMessageSetRestEncounterProbability>();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0]->m_area, CResRef("TESTAR"));
    EXPECT_EQ(rest[0]->m_value, 30);
    EXPECT_EQ(rest[0]->m_day, 1);
    EXPECT_EQ(Run(*m_plain, 315, 20), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Queued<CMessageSetRestEncounterProbability>()[0]->m_day, 0);
    EXPECT_EQ(Run(*m_plain, 352, 0x10002, 0, "NEWSCR"), CGameAIBase::STEP_FINISHED);
    const auto script = Queued<CMessageSetAreaScript>();
    ASSERT_EQ(script.size(), 1u);
    EXPECT_EQ(script[0]->m_script, CResRef("NEWSCR"));
    EXPECT_EQ(script[0]->m_kind, 2);
    EXPECT_EQ(Run(*m_plain, 357, 0, 0, "AMBUSH", "EDGE"), CGameAIBase::STEP_FINISHED);
    const auto encounter = Queued<CMessageForceRandomEncounter>();
    ASSERT_EQ(encounter.size(), 1u);
    EXPECT_EQ(encounter[0]->m_area, CResRef("AMBUSH"));
    EXPECT_EQ(encounter[0]->m_entrance, "EDGE");
    EXPECT_EQ(Run(*m_plain, 372, 0, 0, "CAMP"), CGameAIBase::STEP_FINISHED);
    ASSERT_EQ(Queued<CMessageSetCampaign>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetCampaign>()[0]->m_campaign, CResRef("CAMP"));
}

} // namespace
