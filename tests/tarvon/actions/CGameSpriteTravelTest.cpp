// The travel actions over a started game: a party of two in AR0100, the
// other areas loaded from their files when a member travels there. The
// search map of every area is open (8 x 10 cells, AR0300 24 x 24), so a
// member lands in the cell of the point it is sent to unless somebody stands
// there.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIAction.h"
#include "tests/tarvon/game/GameStartFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

CPoint CellCentre(const CPoint& point)
{
    return CPoint(point.x / 16 * 16 + 8, point.y / 12 * 12 + 6);
}

class CGameSpriteTravelTest : public GameStartTest {
protected:
    void SetUp() override
    {
        GameStartTest::SetUp();
        Override("AR4000.ARE", Area());
        // AR0300 is wider: room for a formation around its entrance.
        datakit::AreaFileWriter wide;
        wide.Header().Text(0x08, "ARWIDE", 8).Text(0x94, "ARWIDE", 8);
        Override("AR0300.ARE", wide.Image());
        Override("ARWIDE.WED", datakit::WedFile({datakit::WedOverlay{2, 2, "ARBASE"}}, 0));
        Override("ARWIDELM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARWIDEHT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARWIDESR.BMP", datakit::WriteUniformBmp(24, 24, 4));
        Override("PDIALOG.2DA",
                 datakit::TwoDAWriter("*").Columns({"JOIN_DIALOG_FILE"}).Row("ALDO", {"ALDOJ"}).Build());
        Override("ENTRIES.2DA", datakit::TwoDAWriter("*")
                                    .Columns({"EAST", "BROKEN"})
                                    .Row("AR0300", {"192.144", "*"})
                                    .Build());
        Start();
        ASSERT_EQ(m_game->StartNewGame(), 1);
        ASSERT_NE(Character(0)->m_area, nullptr);
    }
    // A creature outside the party, standing in the first member's area.
    CGameSprite* Stranger(const CPoint& at)
    {
        const std::string image = datakit::WriteCreatureFile(datakit::CreatureFile());
        CGameSprite* creature =
            CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
        creature->AddToArea(Character(0)->m_area, at, 0, 0);
        return creature;
    }
    static int16_t Travel(CGameSprite* creature, const CAIAction& action)
    {
        creature->ClearActions(0);
        creature->SetCurrentAction(action);
        return creature->ExecuteAction();
    }
    static CAIAction ToNamedArea(const char* area, const CPoint& point, int32_t facing, const char* picture = "")
    {
        return CAIAction(110, point, facing, area, picture);
    }
    static CAIAction ToTableEntrance(const char* area, const char* column, int32_t facing)
    {
        return CAIAction(350, CPoint(0, 0), facing, area, column);
    }
    // How many travel actions to the area wait in the creature's queue.
    static int QueuedTravels(CGameSprite* creature, const char* area)
    {
        int found = 0;
        for (POSITION pos = creature->m_actionQueue.GetHeadPosition(); pos;) {
            const CAIAction* action = creature->m_actionQueue.GetNext(pos);
            found += action->m_actionId == 110 && action->m_name1 == area ? 1 : 0;
        }
        return found;
    }
};

// The leader goes to an area not in memory: it is loaded with the named
// loading picture, the area left is kept in the cache, the member lands at the point
// facing as asked with its join dialog, and the familiars are sent after it.
TEST_F(CGameSpriteTravelTest, TheLeaderTravelsToANamedAreaAndItsFamiliarsFollow)
{
    CGameSprite* leader = Character(0);
    CGameArea* start = leader->m_area;
    CGameSprite* familiar = Stranger(CPoint(100, 100));
    familiar->MakeGlobal(0);
    m_game->AddFamiliar(familiar->m_id);

    ASSERT_EQ(Travel(leader, ToNamedArea("AR0300", CPoint(40, 40), 6, "LOADPICTURE")), -1);

    CGameArea* area = m_game->GetLoadedArea("AR0300");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(leader->m_area, area);
    EXPECT_EQ(leader->m_position, CellCentre(CPoint(40, 40)));
    EXPECT_EQ(leader->m_nDirection, 6);
    EXPECT_STREQ(leader->m_dialog.GetResRefStr().GetString(), "ALDOJ");
    EXPECT_STREQ(m_game->m_loadingPictureResRef.GetResRefStr().GetString(), "LOADPICT") << "eight characters";
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[3], 6000000);
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[2], 6000000) << "the progress is complete";
    EXPECT_EQ(start->m_savedToCache, 1) << "the area left is kept";
    EXPECT_EQ(m_game->GetPortraitSlot(leader->m_id), 0) << "still in the party";

    m_app->m_router.ProcessMessages();
    ASSERT_EQ(QueuedTravels(familiar, "AR0300"), 1);
    const CAIAction follow = *familiar->m_actionQueue.GetHead();
    EXPECT_EQ(follow.m_point, CPoint(40, 40));
    EXPECT_EQ(follow.m_int1, 6);
    EXPECT_STREQ(follow.m_name2.GetString(), "LOADPICT");

    // The familiar's own travel takes it there and sends nobody else.
    EXPECT_EQ(Travel(familiar, follow), -1);
    EXPECT_EQ(familiar->m_area, area);
    EXPECT_NE(familiar->m_position, leader->m_position) << "it finds a cell of its own";
    // A member who is not the leader sends no familiar either.
    EXPECT_EQ(Travel(Character(1), ToNamedArea("AR0300", CPoint(90, 90), 2)), -1);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(QueuedTravels(familiar, "AR0300"), 0);
    EXPECT_EQ(Character(1)->m_area, area);
}

// Failures leave the creature where it is; travelling within its own area
// (names compared ignoring case) is a jump to the point.
TEST_F(CGameSpriteTravelTest, OnlyKeptCreaturesTravelAndTheirOwnAreaIsAJump)
{
    CGameSprite* member = Character(0);
    CGameArea* start = member->m_area;
    const CPoint before = member->m_position;
    CGameSprite* stranger = Stranger(CPoint(100, 100));
    struct Case {
        const char* name;
        CGameSprite* creature;
        const char* area;
    };
    for (const Case& c : {Case{"no area named", member, ""}, Case{"an area without a file", member, "AR9999"},
                          Case{"a creature the game does not keep", stranger, "AR0300"}}) {
        m_app->m_loadingProgress.Start(5);
        m_app->m_loadingProgress.Advance(1);
        EXPECT_EQ(Travel(c.creature, ToNamedArea(c.area, CPoint(40, 40), 0)), -2) << c.name;
        EXPECT_EQ(c.creature->m_area, start) << c.name;
        // A load it started and that failed does not leave the loading
        // display waiting; one it never started is not touched.
        const CLoadingProgress& progress = m_app->m_loadingProgress;
        const bool loaded = std::string(c.area) == "AR9999";
        EXPECT_EQ(progress.m_nValues[CLoadingProgress::kDone],
                  loaded ? progress.m_nValues[CLoadingProgress::kTotal] : 1)
            << c.name;
    }
    EXPECT_EQ(member->m_position, before);

    EXPECT_EQ(Travel(member, ToNamedArea("ar0100", CPoint(70, 30), 3)), -1);
    EXPECT_EQ(member->m_area, start);
    // Open ground: the creature stands on the point itself.
    EXPECT_EQ(member->m_position, CPoint(70, 30));
    // The view scrolls to the point on every machine, gliding (speed -1).
    CMessageStartScroll* scroll = nullptr;
    const CPtrList& queue = m_app->m_router.GetQueue();
    for (POSITION pos = queue.GetHeadPosition(); pos;)
        if (auto* message = dynamic_cast<CMessageStartScroll*>(static_cast<CMessage*>(queue.GetNext(pos))))
            scroll = message;
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->m_scroll, CPoint(70, 30));
    EXPECT_EQ(scroll->m_speed, 255);
    EXPECT_EQ(scroll->m_callerId, member->m_id);
    // Run, it glides the view until the point stands in its middle.
    scroll->Run();
    const CRect& view = start->m_view.m_viewRect;
    EXPECT_EQ(m_app->m_pScreenWorld->m_nLastViewScrollSpeed, -1);
    EXPECT_EQ(m_app->m_pScreenWorld->m_lastViewScroll, CPoint(70 - view.Width() / 2, 30 - view.Height() / 2));
    EXPECT_EQ(m_game->GetLoadedArea("AR0300"), nullptr) << "nothing else was loaded";
}

// The party's gathering in the start area ends when a member leaves for
// any other area, the same name in other letters included.
TEST_F(CGameSpriteTravelTest, LeavingTheStartAreaEndsTheGathering)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    ASSERT_NE(world, nullptr);
    CGameSprite* member = Character(0);
    ASSERT_EQ(Travel(member, ToNamedArea("AR4000", CPoint(40, 40), 0)), -1);
    struct Case {
        const char* destination;
        int32_t gathering;
    };
    for (const Case& c : {Case{"AR4000", 1}, Case{"ar4000", 0}, Case{"AR0300", 0}}) {
        world->m_bInStartArea = 1;
        EXPECT_EQ(Travel(member, ToNamedArea(c.destination, CPoint(40, 40), 0)), -1) << c.destination;
        EXPECT_EQ(world->m_bInStartArea, c.gathering) << c.destination;
    }
    // From elsewhere nothing changes.
    world->m_bInStartArea = 1;
    EXPECT_EQ(Travel(member, ToNamedArea("AR0100", CPoint(40, 40), 0)), -1);
    EXPECT_EQ(world->m_bInStartArea, 1);
}

// While the leader gathers the party in the start area, each AI step of a
// member standing elsewhere sends it there; the leader, a member already
// there, an ended gathering and the other engine mode send nobody.
TEST_F(CGameSpriteTravelTest, TheGatheringSendsMembersOutsideTheStartAreaThere)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    ASSERT_NE(world, nullptr);
    CGameSprite* leader = Character(0);
    CGameSprite* member = Character(1);
    ASSERT_NE(member, nullptr);
    ASSERT_EQ(m_game->GetPartyLeaderId(), leader->m_id);
    const int32_t engineMode = g_engineIdentity.engineMode;
    struct Case {
        const char* memberArea;
        int32_t flag;
        int32_t updates;
        int32_t mode;
        int fetched;
    };
    for (const Case& c : {Case{"AR0300", 1, 14, 1, 1}, Case{"AR0300", 0, 0, 1, 0}, Case{"AR0300", 1, 15, 1, 0},
                          Case{"AR0300", 1, 3, 2, 0}, Case{"AR4000", 1, 3, 1, 0}}) {
        ASSERT_EQ(Travel(member, ToNamedArea(c.memberArea, CPoint(40, 40), 0)), -1) << c.memberArea;
        ASSERT_NE(member->m_area, leader->m_area) << "the two stand apart";
        member->ClearActions(0);
        leader->ClearActions(0);
        g_engineIdentity.engineMode = c.mode;
        world->m_bInStartArea = c.flag;
        world->m_nFramesInStartArea = c.updates;
        leader->ProcessAI();
        member->ProcessAI();
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(QueuedTravels(leader, "AR4000"), 0) << c.memberArea << " " << c.updates;
        ASSERT_EQ(QueuedTravels(member, "AR4000"), c.fetched) << c.memberArea << " " << c.updates << " " << c.mode;
        if (c.fetched) {
            const CAIAction& gather = *member->m_actionQueue.GetHead();
            EXPECT_EQ(gather.m_point, CPoint(1300, 1840));
            EXPECT_TRUE(gather.m_name2.IsEmpty());
            EXPECT_GE(gather.m_int1, 0);
            EXPECT_LE(gather.m_int1, 15) << "a facing";
            EXPECT_NE(gather.m_flags & CAIAction::kFlagHandedOver, 0);
        }
    }
    g_engineIdentity.engineMode = engineMode;
}

// Action 350 reads the point from "Entries" and puts each member on its own
// place of the formation, turned by the facing.
TEST_F(CGameSpriteTravelTest, ATableEntranceSpreadsTheMembersInFormation)
{
    struct Case {
        int32_t facing;
        int32_t heading;
    };
    for (const Case& c : {Case{8, 0}, Case{0, 180}, Case{4, 270}, Case{12, 90}, Case{-1, 157}}) {
        std::unique_ptr<CPoint[]> offsets(m_game->m_group.GetFormationOffsets(m_game->m_nCurrentFormation, c.heading, 1));
        for (int slot : {0, 1}) {
            CGameSprite* member = Character(slot);
            ASSERT_EQ(Travel(member, ToTableEntrance("AR0300", "EAST", c.facing)), -1) << c.facing;
            const CPoint place(192 + offsets[slot].x / 1000 * 16, 144 + offsets[slot].y / 1000 * 12);
            EXPECT_EQ(member->m_position, CellCentre(place)) << c.facing << " slot " << slot;
            EXPECT_EQ(member->m_nDirection, int16_t(c.facing) & 15) << c.facing;
        }
        // Back home for the next round.
        for (int slot : {0, 1})
            ASSERT_EQ(Travel(Character(slot), ToNamedArea("AR0100", CPoint(20 + 40 * slot, 20), 0)), -1);
    }
    // A cell without numbers sends the member to (0, 0) and its place.
    std::unique_ptr<CPoint[]> offsets(m_game->m_group.GetFormationOffsets(m_game->m_nCurrentFormation, 0, 1));
    ASSERT_EQ(Travel(Character(0), ToTableEntrance("AR0300", "BROKEN", 8)), -1);
    EXPECT_EQ(Character(0)->m_area, m_game->GetLoadedArea("AR0300"));
    EXPECT_EQ(Character(0)->m_position, CellCentre(CPoint(offsets[0].x / 1000 * 16, offsets[0].y / 1000 * 12)));
}

} // namespace
