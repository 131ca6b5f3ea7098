// Walking, following and wandering together as the game runs them: the
// area's update steps every creature, the path-search service answers,
// the router delivers, for 600 ticks.

#include "pellix/base/PellixRandom.h"
#include "tests/tarvon/actions/WalkingFixture.h"

#include <gtest/gtest.h>

namespace {

class CGameAreaWalkingTest : public WalkingFixture {};

} // namespace

TEST_F(CGameAreaWalkingTest, MembersWalkAroundAWallInFormationWhileAStrangerWanders)
{
    // A wall with a gap in its lower rows.
    std::vector<std::string> rows(16, std::string(40, '.'));
    for (int y = 0; y < 11; ++y)
        rows[size_t(y)][20] = '#';
    CGameArea& area = Ground(rows);
    area.m_loaded = 1;
    CGameSprite& leader = Walker(area, {5, 4}, 2);
    CGameSprite& follower = Walker(area, {3, 4}, 2);
    CGameSprite& stranger = Walker(area, {32, 12}, 128);
    Member(leader, 0);
    Member(follower, 1);
    for (CGameSprite* c : {&leader, &follower, &stranger})
        c->m_updateMask = 0;
    const int32_t radius = 48;
    stranger.m_distance1 = int16_t(radius);
    PellixSeedRand(7);

    const CPoint goal = SearchCellCentre(CPoint(30, 4));
    leader.SetCurrentAction(CAIAction(23, goal, 0, -1));
    CAIAction follow(215, CAIObjectType::AnyObject, 4, 1, 0);
    follow.m_target.m_instance = leader.m_id;
    follower.SetCurrentAction(follow);
    stranger.SetCurrentAction(CAIAction(85, 0));

    int wanders = 0;
    bool wentThroughGap = false;
    for (int tick = 0; tick < 600; ++tick) {
        ++m_app->m_nUpdateCount;
        Game().m_worldTime.m_active = 1;
        m_app->m_router.ProcessMessages();
        PellixGetAppServices().servicePathSearches(0);
        area.AIUpdate();
        ++Game().m_worldTime.m_gameTime;
        for (CGameSprite* c : {&leader, &follower, &stranger})
            ASSERT_NE(area.m_searchMap.GetTerrainClass(SearchCellOfPoint(c->m_position)), 0)
                << "in the wall at tick " << tick;
        const CPoint cell = SearchCellOfPoint(leader.m_position);
        wentThroughGap = wentThroughGap || (cell.x == 20 && cell.y >= 11);
        // Each walk the stranger plans stays within half its radius of
        // where it stands.
        if (!stranger.m_actionQueue.IsEmpty()) {
            const CAIAction& next = *stranger.m_actionQueue.GetHead();
            if (next.m_actionId == 23 && stranger.m_curAction.m_actionId == 85) {
                EXPECT_LE(std::abs(next.m_point.x - stranger.m_position.x), radius / 2);
                EXPECT_LE(std::abs(next.m_point.y - stranger.m_position.y), radius / 2);
            }
        }
        if (stranger.m_curAction.m_actionId == 23 && stranger.m_nActionStepCount == 0)
            ++wanders;
    }
    EXPECT_TRUE(wentThroughGap);
    EXPECT_EQ(SearchCellOfPoint(leader.m_position), CPoint(30, 4));
    EXPECT_EQ(leader.m_curAction.m_actionId, 0);
    // Where it arrived is where it rests (it then steps to the cell's centre).
    EXPECT_EQ(SearchCellOfPoint(leader.m_restingPoint), CPoint(30, 4));
    // The follower kept its place beside the leader, past the wall.
    EXPECT_EQ(follower.m_curAction.m_actionId, 215);
    EXPECT_GT(SearchCellOfPoint(follower.m_position).x, 20);
    EXPECT_LE(std::abs(SearchCellOfPoint(follower.m_position).x - 30), 4);
    EXPECT_LE(std::abs(SearchCellOfPoint(follower.m_position).y - 4), 4);
    // The stranger wandered and is still at it.
    EXPECT_GT(wanders, 0);
    EXPECT_TRUE(stranger.m_curAction.m_actionId == 85 || stranger.m_curAction.m_actionId == 23 ||
                stranger.m_curAction.m_actionId == 63 || stranger.m_curAction.m_actionId == 84);
}
