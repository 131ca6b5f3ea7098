// The move actions' extra destinations and gates: a point from a script
// variable (297), the burrowers' change before a move, the quick search's
// budgets, and the scripted motion of action 101.

#include "tarvon/area/CSearchRequest.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tests/tarvon/actions/WalkingFixture.h"

#include <gtest/gtest.h>

namespace {

class CGameSpriteGoToPointTest : public WalkingFixture {};
class CGameSpritePerformScriptedMotionTest : public WalkingFixture {};

} // namespace

TEST_F(CGameSpriteGoToPointTest, StoredPointComesFromALocalVariableOrTheRestingPoint)
{
    CGameArea& area = Ground(std::vector<std::string>(8, std::string(30, '.')));
    CGameSprite& c = Walker(area, {2, 2});
    c.m_restingPoint = SearchCellCentre(CPoint(20, 6));
    CAIAction stored(297, CPoint(-1, -1), 0, -1);
    stored.m_name1 = "localsHOME";
    c.SetCurrentAction(stored);
    EXPECT_EQ(c.ExecuteAction(), 1);
    EXPECT_EQ(c.m_lastSearchDestination, c.m_restingPoint);

    CVariable home{};
    home.SetName("HOME");
    home.m_intValue = (150 << 16) | 40;
    c.m_pLocalVariables->Add(home);
    c.SetCurrentAction(stored);
    EXPECT_EQ(c.ExecuteAction(), 1);
    EXPECT_EQ(c.m_lastSearchDestination, CPoint(150, 40));
    // The marker is not the stored point's.
    EXPECT_EQ(c.m_destinationMarker, CPoint(-1, -1));
    // Arrived: done, and the walk's end is the new resting point.
    c.JumpToPoint(CPoint(150, 40), 0, 0, 0, 1);
    EXPECT_EQ(c.ExecuteAction(), -1);
    EXPECT_EQ(c.m_restingPoint, CPoint(150, 40));
}

TEST_F(CGameSpriteGoToPointTest, BurrowersChangeFirstAndTheQuickSearchHasItsBudgets)
{
    CGameArea& area = Ground(std::vector<std::string>(8, std::string(30, '.')));
    CGameSprite& c = Walker(area, {2, 2});
    c.m_animationId = 0x3200;
    Body(c).m_bAboveGround = 1;
    // Action 239 walks to the view's centre; parameter 1 = 5 holds the
    // first five steps.
    area.m_view.m_viewRect = CRect(0, 0, 320, 96);
    CAIAction centre(239, CPoint(-1, -1), 5, -1);
    c.SetCurrentAction(centre);
    std::vector<int16_t> results;
    for (int step = 0; step < 7; ++step)
        results.push_back(Step(c));
    EXPECT_EQ(results, (std::vector<int16_t>{0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(c.m_pPathSearch, nullptr);
    ASSERT_EQ(Queued<CMessageSetSequence>().size(), 7u) << "asked for until the change shows";
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(c.m_nSequence, 15);
    Step(c);
    EXPECT_TRUE(Queued<CMessageSetSequence>().empty());
    // Below ground: 207 holds while the change runs, then walks.
    Body(c).m_bAboveGround = 0;
    c.SetCurrentAction(CAIAction(207, SearchCellCentre(CPoint(20, 2)), 0, -1));
    c.SetSequence(CGameSprite::kSeqSubmerge);
    EXPECT_EQ(Step(c), 0);
    EXPECT_EQ(c.m_pPathSearch, nullptr);
    c.SetSequence(CGameSprite::kSeqReady);
    c.SetCurrentAction(CAIAction(207, SearchCellCentre(CPoint(20, 2)), 0, -1));
    EXPECT_EQ(Step(c), 0);
    ASSERT_NE(c.m_pPathSearch, nullptr);
    c.CancelPathSearch();

    // The quick search of a walk that gives up at once.
    c.m_animationId = 0;
    c.SetCurrentAction(CAIAction(23, SearchCellCentre(CPoint(20, 2)), -2, -1));
    EXPECT_EQ(Step(c), 1);
    ASSERT_NE(c.m_pPathSearch, nullptr);
    EXPECT_EQ(c.m_pPathSearch->m_startCell, CPoint(2, 2));
    EXPECT_EQ(c.m_pPathSearch->m_nAlternateFirstNodeLimit, 110);
    EXPECT_EQ(c.m_pPathSearch->m_nAlternateSecondNodeLimit, Game().GetOptions()->m_nPathSearchNodes / 10);
    EXPECT_EQ(c.m_pPathSearch->m_bClearOwnFootprint, 1);
    EXPECT_EQ(c.m_pPathSearch->m_nViewerClass, c.GetAIType().m_ea);
}

TEST_F(CGameSpritePerformScriptedMotionTest, EndsAtTheFirstStandingStepAfterItsFirst)
{
    CGameArea& area = Ground(std::vector<std::string>(8, std::string(30, '.')));
    CGameSprite& c = Walker(area, {10, 4});
    c.SetDirection(12);
    c.m_creatureFlags |= CGameSprite::kFlagNoScripts;
    CAIAction motion(101, CAIObjectType::AnyObject, 40, -1, 0);
    c.SetCurrentAction(motion);
    const CPoint start = c.m_position;
    int steps = 0;
    for (; steps < 60 && c.m_curAction.m_actionId == 101; ++steps)
        Frame({&c});
    EXPECT_EQ(c.m_curAction.m_actionId, 0);
    EXPECT_GT(steps, 2);
    // It went its 40 pixels along its facing and stands.
    EXPECT_EQ(c.m_position.y, start.y);
    EXPECT_NEAR(std::abs(c.m_position.x - start.x), 40, 10);
    EXPECT_EQ(c.m_nSequence, CGameSprite::kSeqReady);
    EXPECT_EQ(c.m_creatureFlags & CGameSprite::kFlagNoScripts, 0u);
}
