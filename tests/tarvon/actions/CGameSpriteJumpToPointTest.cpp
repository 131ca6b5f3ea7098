// Placing a creature at a point: where it lands, what happens to its path,
// its nudge and its looping movement sound, who is told, and action 358.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/SpriteSnapshotStats.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/actions/WalkingFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs CGameSprite::JumpToPoint directly, and once through ExecuteAction, on small areas drawn as
// text. Most tests walk a table of cases on one creature, so state left by one row would reach the
// next; the loops therefore put position, stats, path or options back before the jump under test.
// After the point, the jump's arguments are, in order: announce, keep the path, cancel the nudge,
// exact. Results are read from the creature, the area's search map, the map screen's marker
// counter and the router's posted count.
class CGameSpriteJumpToPointTest : public WalkingFixture {};

} // namespace

TEST_F(CGameSpriteJumpToPointTest, LandsOnThePointOrTheCornerOfTheNearestOpenCell)
{
    // 10 x 6 cells: the bottom-left cell open, its right neighbour walled.
    CGameArea& area = Ground({
        "..........",
        "..........",
        "...###....",
        "...###....",
        "..........",
        ".#........",
    });
    CGameSprite& c = Walker(area, {8, 1});
    const int32_t height = area.m_view.m_nAreaHeight;
    const struct {
        const char* name;
        // Points are in pixels and a search cell is 16 by 12, so (4 * 16 + 9, 2 * 12 + 5) is (73,
        // 29), inside walled cell (4, 2).
        CPoint point;
        int32_t doNotJump;
        int32_t exact;
        // (-1, -1) is no landing place but a mark that the row is checked by rule, since more than
        // one open cell may be equally acceptable.
        CPoint lands;
    } cases[] = {
        {"clamped into the area, an open corner", CPoint(-5, 99999), 0, 0, CPoint(0, height - 1)},
        {"open ground: the point itself", CPoint(100, 7), 0, 0, CPoint(100, 7)},
        // Cell (4, 2) is walled: a corner of an open cell next to it.
        {"a wall: the corner of the nearest open cell", CPoint(4 * 16 + 9, 2 * 12 + 5), 0, 0, CPoint(-1, -1)},
        {"the do-not-jump statistic keeps the point", CPoint(4 * 16 + 9, 2 * 12 + 5), 1, 0, CPoint(73, 29)},
        {"an exact jump keeps the point", CPoint(4 * 16 + 9, 2 * 12 + 5), 0, 1, CPoint(73, 29)},
    };
    for (const auto& k : cases) {
        // Written for each row, so the 1 of the do-not-jump row is gone before the exact row,
        // which must keep the point by its argument alone.
        SnapshotStats::PutStat(c.GetActiveStats(), SnapshotStats::kExactPlacement, k.doNotJump);
        EXPECT_EQ(c.JumpToPoint(k.point, 0, 0, 0, k.exact), CGameAIBase::STEP_FINISHED) << k.name;
        if (k.lands == CPoint(-1, -1)) {
            // The wall covers columns 3 to 5 of rows 2 and 3, so the open cells within one step of
            // (4, 2) are (3, 1), (4, 1) and (5, 1). Landing in (4, 1), for example, must give
            // exactly (64, 12), its top-left corner.
            const CPoint cell = SearchCellOfPoint(c.m_position);
            EXPECT_EQ(c.m_position, CPoint(cell.x * 16, cell.y * 12)) << k.name;
            EXPECT_NE(area.m_searchMap.GetTerrainClass(cell), 0) << k.name;
            EXPECT_LE(std::max(std::abs(cell.x - 4), std::abs(cell.y - 2)), 1) << k.name;
            continue;
        }
        EXPECT_EQ(c.m_position, k.lands) << k.name;
        // The footprint moved with it: one creature's marks on the map.
        EXPECT_GT(area.m_searchMap.GetLiveMarks(SearchCellOfPoint(c.m_position)), 0) << k.name;
    }
    SnapshotStats::PutStat(c.GetActiveStats(), SnapshotStats::kExactPlacement, 0);
    // The cell it first stood on must hold no marks, or the creature would still block a place it
    // has left.
    EXPECT_EQ(area.m_searchMap.GetLiveMarks(CPoint(8, 1)), 0);

    // No area: nothing to place it in.
    c.RemoveFromArea();
    EXPECT_EQ(c.JumpToPoint(CPoint(10, 10), 1, 0, 0, 0), CGameAIBase::STEP_FAILED);
}

TEST_F(CGameSpriteJumpToPointTest, PathNudgeAnnouncementAndMapMarkersFollowAMove)
{
    CGameArea& area = Ground(std::vector<std::string>(8, std::string(20, '.')));
    CGameSprite& c = Walker(area, {2, 2});
    Member(c, 0);
    CTarvonPellix& app = *m_app;
    // The marker counter read below belongs to the map screen, so that screen is made active for
    // the loop and the world screen is put back after it.
    app.SelectEngine(app.m_pScreenMap);
    ASSERT_EQ(app.GetActiveEngine(), static_cast<CWarp*>(app.m_pScreenMap));
    ASSERT_EQ(Game().GetPortraitSlot(c.m_id), 0);
    auto withPath = [&] {
        c.ClearPath();
        c.SetPath(new int32_t[2]{SearchNodeIndex(2, 2), SearchNodeIndex(6, 2)}, 2);
        c.m_nBumpReturnTimer = 4;
        c.m_bumpHomeCell = CPoint(3, 3);
        // Zeroed after the jump that resets the position, so the count covers the tested jump
        // alone.
        app.m_pScreenMap->m_nPartyMarkersChanged = 0;
        m_app->m_router.ProcessMessages();
    };
    const struct {
        const char* name;
        bool sameSpot;
        int32_t keepPath;
        // Cancelling takes effect only on a real move: the first two rows ask for it while
        // standing still and the nudge stays.
        int32_t cancelNudge;
        bool pathKept;
        bool nudgeKept;
        uint32_t markers;
    } cases[] = {
        {"standing where it is, path kept", true, 1, 1, true, true, 0},
        {"standing where it is, path dropped", true, 0, 1, false, true, 0},
        {"moved, keep-unless-moved drops it", false, 1, 1, false, false, 1},
        {"moved, the nudge asked to stay", false, 1, 0, false, true, 1},
    };
    for (const auto& k : cases) {
        // The moving rows end at cell (9, 5). Without this return the last row would jump to where
        // it already stands and count as no move. It comes before withPath because a jump with
        // keep-path 0 drops the path.
        c.JumpToPoint(SearchCellCentre(CPoint(2, 2)), 0, 0, 0, 0);
        withPath();
        const CPoint to = k.sameSpot ? c.m_position : SearchCellCentre(CPoint(9, 5));
        c.JumpToPoint(to, 0, k.keepPath, k.cancelNudge, 0);
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(c.m_pPath != nullptr, k.pathKept) << k.name;
        // A timer that is not 0 stands for a pending nudge; withPath starts it at 4.
        EXPECT_EQ(c.m_nBumpReturnTimer != 0, k.nudgeKept) << k.name;
        EXPECT_EQ(app.m_pScreenMap->m_nPartyMarkersChanged, k.markers) << k.name;
    }
    app.SelectEngine(app.m_pScreenWorld);

    // The controlling machine tells the others where it stands.
    m_app->m_router.ProcessMessages();
    c.m_bSendSpriteUpdate = 1;
    const uint32_t posted = m_app->m_router.GetPostedCount();
    // With announce set, the jump posts one message at once and clears the pending-update flag.
    c.JumpToPoint(SearchCellCentre(CPoint(4, 4)), 1, 0, 0, 0);
    // Nobody else plays: the snapshot goes to no one, but it was posted.
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);
    EXPECT_EQ(c.m_bSendSpriteUpdate, 0);
    c.m_bSendSpriteUpdate = 1;
    c.JumpToPoint(SearchCellCentre(CPoint(5, 4)), 0, 0, 0, 0);
    // The count is still measured from the first mark, so posted + 1 means this unannounced jump
    // added nothing; the flag stays set for a later update.
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);
    EXPECT_EQ(c.m_bSendSpriteUpdate, 1);
}

TEST_F(CGameSpriteJumpToPointTest, LoopingMovementSoundStopsWhereItMustBeSilent)
{
    CGameArea& area = Ground(std::vector<std::string>(6, std::string(12, '.')));
    CGameSprite& c = Walker(area, {2, 2});
    Body(c).m_walkSoundAlt = "STEPLOOP";
    CGameOptions& options = *Game().GetOptions();
    const struct {
        const char* name;
        // Run between two jumps: the first starts the loop under neutral settings, then this
        // changes the state, and the second jump must keep or stop the sound.
        std::function<void()> set;
        bool plays;
    } cases[] = {
        {"standing", [] {}, true},
        {"silenced", [&] { c.GetActiveStats().m_stateFlags |= CGameSprite::kStateSilenced; }, false},
        {"a fight with footsteps off in combat",
         [&] {
             options.m_bDisableFootStepsDuringCombat = 1;
             area.m_combatCounter = 10;
         },
         false},
        {"a member with footsteps off",
         [&] {
             Member(c, 0);
             options.m_soundFootStepsOn = 0;
         },
         false},
        {"sequence 1", [&] { c.m_nSequence = 1; }, false},
        {"dying", [&] { c.m_nSequence = CGameSprite::kSeqDie; }, false},
        {"twitching", [&] { c.m_nSequence = CGameSprite::kSeqTwitch; }, false},
        {"walking", [&] { c.m_nSequence = CGameSprite::kSeqWalk; }, false},
    };
    for (const auto& k : cases) {
        // These five lines restore a state in which the sound plays, undoing whatever the previous
        // row set.
        c.GetActiveStats().m_stateFlags = 0;
        options.m_bDisableFootStepsDuringCombat = 0;
        area.m_combatCounter = -45;
        options.m_soundFootStepsOn = 1;
        c.m_nSequence = CGameSprite::kSeqReady;
        // Playing before the jump, as after a walk.
        c.JumpToPoint(SearchCellCentre(CPoint(3, 3)), 0, 0, 0, 0);
        // Asserted, not just expected: if the loop were not running here, the rows that want
        // silence would pass without showing that the jump stopped it.
        ASSERT_TRUE(c.Sounds().m_bSequenceSoundStarted) << k.name;
        k.set();
        c.JumpToPoint(SearchCellCentre(CPoint(6, 3)), 0, 0, 0, 0);
        EXPECT_EQ(c.Sounds().m_bSequenceSoundStarted, k.plays) << k.name;
        // Empties the party slot that the footsteps-off row filled, so the rows after it again
        // test a creature outside the party.
        Game().m_characterPortraits[0] = -1;
    }
    // Ground without a movement sound stops the loop.
    c.JumpToPoint(SearchCellCentre(CPoint(3, 3)), 0, 0, 0, 0);
    Body(c).m_walkSoundAlt = "";
    c.JumpToPoint(SearchCellCentre(CPoint(6, 3)), 0, 0, 0, 0);
    EXPECT_FALSE(c.Sounds().m_bSequenceSoundStarted);
}

TEST_F(CGameSpriteJumpToPointTest, ActionJumpsToItsTargetAndFailsWithoutOne)
{
    CGameArea& area = Ground(std::vector<std::string>(6, std::string(12, '.')));
    CGameSprite& c = Walker(area, {1, 1});
    CGameSprite& other = Walker(area, {8, 4});
    CAIAction jump(358, CAIObjectType::AnyObject, 0, -1, 0);
    // The target is named by its instance id, so the action finds this one creature although its
    // type is AnyObject.
    jump.m_target.m_instance = other.m_id;
    c.SetCurrentAction(jump);
    // One step is enough: the creature is placed at the target without walking there.
    EXPECT_EQ(c.ExecuteAction(), CGameAIBase::STEP_FINISHED);
    // Beside the target, which holds its own cells.
    EXPECT_NE(SearchCellOfPoint(c.m_position), CPoint(8, 4));
    // The start, cell (1, 1), is 7 columns and 3 rows from the target, so a creature that never
    // moved fails both bounds.
    EXPECT_LE(std::abs(SearchCellOfPoint(c.m_position).x - 8), 2);
    EXPECT_LE(std::abs(SearchCellOfPoint(c.m_position).y - 4), 2);
    // NoObject matches nothing, so the action must fail and not report a finished jump.
    c.SetCurrentAction(CAIAction(358, CAIObjectType::NoObject, 0, -1, 0));
    EXPECT_EQ(c.ExecuteAction(), CGameAIBase::STEP_FAILED);
}
