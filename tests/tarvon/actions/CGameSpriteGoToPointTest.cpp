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

// With "Enhanced Path Search" on, a party member on a long walk to one
// point plans its path again once its stuck count passes 60 steps, the
// count starting from a roll of 0 to 14 and, after each new plan, of 0 to
// 29. Without the option, outside the party or for another move action the
// first plan is kept. The walk runs through the creature's own update with
// the path-search service.
TEST_F(CGameSpriteGoToPointTest, AMemberOnALongWalkPlansAgainOnlyWithEnhancedSearch)
{
    struct Case {
        const char* name;
        bool enhanced;
        bool member;
        int16_t action;
        int roll;
        std::vector<int32_t> plannedAt;  // the steps that started a search
    };
    const Case cases[] = {
        {"lowest rolls", true, true, 23, 0, {0, 61, 122}},
        {"highest rolls", true, true, 23, 32767, {0, 47, 79, 111}},
        {"option off", false, true, 23, 0, {0}},
        {"not a member", true, false, 23, 0, {0}},
        {"another move action", true, true, 90, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PellixScriptRand(&c.roll, 1);
        Game().GetOptions()->m_bEnhancedPathSearch = c.enhanced ? 1 : 0;
        CGameArea& area = Ground(std::vector<std::string>(8, std::string(200, '.')));
        CGameSprite& walker = Walker(area, {2, 4});
        if (c.member)
            Member(walker, 0);
        const CPoint goal = SearchCellCentre(CPoint(195, 4));
        walker.AddAction(CAIAction(c.action, goal, 0, -1));
        std::vector<int32_t> plannedAt;
        bool pending = false;
        int32_t lastX = walker.m_position.x;
        for (int frame = 0; frame < 140 && walker.m_nActionStepCount < 130; ++frame) {
            Frame({&walker});
            const bool now = walker.m_pPathSearch != nullptr;
            if (now && !pending)
                plannedAt.push_back(walker.m_nActionStepCount - 1);
            pending = now;
            ASSERT_EQ(walker.m_curAction.m_actionId, c.action) << "still walking at frame " << frame;
        }
        EXPECT_EQ(plannedAt, c.plannedAt);
        EXPECT_GT(walker.m_position.x, lastX + 16 * 40) << "it walked on toward the goal meanwhile";
        PellixScriptRand(nullptr, 0);
        if (c.member) {
            Game().m_characterPortraits[0] = Game().m_characters[0] = -1;
            Game().m_nCharacters = 0;
        }
        walker.ClearActions(0);
        walker.RemoveFromArea();
    }
}

// A member whose walk is one straight leg to the goal is about to arrive
// all along (the node it walks toward is the goal's cell): with "Enhanced
// Path Search" on it never plans again, however long the leg. Planning
// again would start a new leg from where it then stands.
TEST_F(CGameSpriteGoToPointTest, AMemberOnItsLastLegToTheGoalDoesNotPlanAgain)
{
    const int roll = 0;
    PellixScriptRand(&roll, 1);
    Game().GetOptions()->m_bEnhancedPathSearch = 1;
    CGameArea& area = Ground(std::vector<std::string>(8, std::string(200, '.')));
    CGameSprite& walker = Walker(area, {2, 4});
    Body(walker).m_pathSmooth = 1;
    Member(walker, 0);
    const CPoint goal = SearchCellCentre(CPoint(195, 4));
    walker.AddAction(CAIAction(23, goal, 0, -1));
    Frame({&walker});
    ASSERT_NE(walker.m_pPath, nullptr);
    ASSERT_EQ(walker.m_nPathNodes, 2) << "one straight leg";
    const std::vector<int32_t> leg(walker.m_pPath, walker.m_pPath + 2);
    EXPECT_EQ(leg, (std::vector<int32_t>{SearchNodeIndex(2, 4), SearchNodeIndex(195, 4)}));
    const CPoint setOut = walker.m_position;
    for (int frame = 0; walker.m_nActionStepCount < 130; ++frame) {
        ASSERT_LT(frame, 140) << "the walk stopped counting its steps";
        Frame({&walker});
        ASSERT_EQ(walker.m_curAction.m_actionId, 23);
        ASSERT_NE(walker.m_pPath, nullptr) << "at step " << walker.m_nActionStepCount;
        ASSERT_EQ(walker.m_nPathNodes, 2);
        ASSERT_EQ(walker.m_pPath[0], leg[0]) << "planned again at step " << walker.m_nActionStepCount;
        ASSERT_EQ(walker.m_pPathSearch, nullptr);
    }
    EXPECT_GT(walker.m_position.x, setOut.x + 16 * 40) << "it walked on toward the goal meanwhile";
    PellixScriptRand(nullptr, 0);
    Game().m_characterPortraits[0] = Game().m_characters[0] = -1;
    Game().m_nCharacters = 0;
}
