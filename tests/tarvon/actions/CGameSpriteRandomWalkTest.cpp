// Random walking: the cycle each step plans in front of a copy of itself,
// and where the random destination falls (the box, the radius around the
// creature or its resting point, herding), with scripted rolls.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/actions/WalkingFixture.h"

#include <gtest/gtest.h>

namespace {

class CGameSpriteRandomWalkTest : public WalkingFixture {
protected:
    // Ids, first parameters and points of the queue, head first.
    static std::vector<std::tuple<int, int, CPoint>> Plan(const CGameSprite& c)
    {
        std::vector<std::tuple<int, int, CPoint>> out;
        for (const CAIAction& a : QueueOf(c))
            out.emplace_back(a.m_actionId, a.m_int1, a.m_point);
        return out;
    }
};

using Planned = std::vector<std::tuple<int, int, CPoint>>;
const CPoint kNone(-1, -1);
// A roll that draws the middle of any even range: no offset.
constexpr int kMiddle = 16384;

} // namespace

TEST_F(CGameSpriteRandomWalkTest, EachStepPlansOneCycleInFrontOfItsCopy)
{
    CGameArea& area = Ground(std::vector<std::string>(40, std::string(60, '.')));
    CGameSprite& c = Walker(area, {20, 20});
    // Its own footprint would block a draw of its own place.
    c.RemoveFromSearchMap();
    const CPoint at = c.m_position;
    const struct {
        const char* name;
        int16_t id;
        int32_t int1;
        CPoint view; // where the view's corner is
        std::vector<int> rolls;
        int16_t result;
        Planned plan;
    } cases[] = {
        // Rolls: the turn (>> 11, & 15), the coin, then the wait or the draw.
        {"idle: a wait of 1 to 10 seconds, then a turn", 85, 0, {0, 0}, {5 << 11, 32767, 0}, -1,
         {{63, 1, kNone}, {84, 5, kNone}, {85, 0, kNone}}},
        {"the longest idle wait", 85, 0, {0, 0}, {5 << 11, 32767, 32767}, -1,
         {{63, 10, kNone}, {84, 5, kNone}, {85, 0, kNone}}},
        {"130 never walks", 130, 0, {0, 0}, {3 << 11, 0, 0}, -1, {{63, 1, kNone}, {84, 3, kNone}, {130, 0, kNone}}},
        {"walking: a quick walk to the drawn point", 85, 0, {0, 0}, {0, 0, kMiddle, kMiddle}, -1,
         {{23, -2, at}, {85, 0, kNone}}},
        {"off screen: 1 to 40 seconds and no draw", 85, 0, {2000, 2000}, {0, 32767}, -1,
         {{63, 40, kNone}, {85, 0, kNone}}},
        {"off screen, the shortest wait", 85, 0, {2000, 2000}, {0, 0}, -1, {{63, 1, kNone}, {85, 0, kNone}}},
        {"410 counts its cycles down", 410, 0, {0, 0}, {0, 32767, 0}, -1,
         {{63, 1, kNone}, {84, 0, kNone}, {410, -1, kNone}}},
        {"410 whose count ran out", 410, -1, {0, 0}, {0, 32767, 0}, -1, {}},
        {"200 always walks", 200, 0, {0, 0}, {kMiddle}, -1, {{23, -2, at}, {200, 0, kNone}}},
        {"411 counts", 411, 2, {0, 0}, {kMiddle}, -1, {{23, -2, at}, {411, 1, kNone}}},
        {"411 whose count ran out", 411, -1, {0, 0}, {kMiddle}, -1, {}},
    };
    for (const auto& k : cases) {
        area.m_view.m_viewPosition = k.view;
        c.ClearAllActions();
        c.SetCurrentAction(CAIAction(k.id, k.int1));
        Rand(k.rolls);
        EXPECT_EQ(c.ExecuteAction(), k.result) << k.name;
        EXPECT_EQ(Plan(c), k.plan) << k.name;
        EXPECT_EQ(c.m_pPathSearch, nullptr) << k.name;
    }

    // A waiting order: the step gives way and plans nothing.
    c.ClearAllActions();
    c.SetCurrentAction(CAIAction(85, 0));
    c.m_bInterruptRequested = 1;
    EXPECT_EQ(c.ExecuteAction(), 1);
    EXPECT_TRUE(c.m_actionQueue.IsEmpty());
    c.m_bInterruptRequested = 0;

    // 200 and 411 stop while the game ends or the world screen holds.
    CScreenWorld& world = *m_app->m_pScreenWorld;
    const struct {
        int32_t gameOver, override, overrideTime;
        bool stops;
    } holds[] = {{5, 0, 0, true}, {0, 1, 0, true}, {0, 1, 30, false}, {0, 0, 0, false}};
    for (const auto& h : holds) {
        Game().m_nGameOverDelay = h.gameOver;
        world.m_bStateOverride = h.override;
        world.m_nStateOverrideTime = h.overrideTime;
        c.ClearAllActions();
        c.SetCurrentAction(CAIAction(200, 0));
        EXPECT_EQ(c.ExecuteAction(), -1);
        EXPECT_EQ(c.m_actionQueue.IsEmpty(), h.stops) << h.gameOver << " " << h.override << " " << h.overrideTime;
    }
}

TEST_F(CGameSpriteRandomWalkTest, DestinationsKeepToTheRadiusAroundItselfOrItsRestingPoint)
{
    CGameArea& area = Ground(std::vector<std::string>(40, std::string(60, '.')));
    CGameSprite& c = Walker(area, {20, 20});
    c.RemoveFromSearchMap();
    const CPoint at = c.m_position;
    area.m_view.m_viewRect = CRect(0, 0, 640, 480);
    const struct {
        const char* name;
        uint16_t radius;
        CPoint rest;
        std::vector<int> rolls; // of the draw
        CPoint lands;
    } cases[] = {
        {"no radius: the view-sized box around it", 0, at + CPoint(500, 0), {0, kMiddle}, at + CPoint(-320, 0)},
        // No resting point: around itself, and the first pass stands.
        {"no resting point", 50, kNone, {0, 0}, at + CPoint(-25, -25)},
        // Squared distance below the radius: around itself.
        {"near its resting point", 100, at + CPoint(7, 7), {kMiddle}, at},
        {"at the radius from it: around the resting point", 100, at + CPoint(6, 8), {kMiddle}, at + CPoint(6, 8)},
        // Clamped into the area.
        {"at the area's edge", 0, kNone, {0, 0}, CPoint(0, 0)},
    };
    for (const auto& k : cases) {
        c.m_distance1 = int16_t(k.radius);
        c.m_restingPoint = k.rest;
        if (k.lands == CPoint(0, 0))
            c.JumpToPoint(SearchCellCentre(CPoint(2, 2)), 0, 0, 0, 0);
        else
            c.JumpToPoint(at, 0, 0, 0, 1);
        Rand(k.rolls);
        CPoint drawn;
        EXPECT_TRUE(c.DrawRandomDestination(drawn)) << k.name;
        EXPECT_EQ(drawn, k.lands) << k.name;
    }

    // Twenty passes outside the radius: the walk gives up for 255 seconds.
    c.JumpToPoint(at, 0, 0, 0, 1);
    area.m_view.m_viewRect = CRect(0, 0, 40, 30);
    area.m_view.m_viewPosition = at - CPoint(20, 15);
    c.m_distance1 = 24; // the box (40 x 30) is wider than the circle
    c.m_restingPoint = at;
    c.ClearAllActions();
    c.SetCurrentAction(CAIAction(85, 0));
    Rand({0});
    EXPECT_EQ(c.ExecuteAction(), -2);
    EXPECT_EQ(Plan(c), (Planned{{63, 255, kNone}, {85, 0, kNone}}));
    // Walking about always goes, to the last point drawn.
    c.ClearAllActions();
    c.SetCurrentAction(CAIAction(200, 0));
    EXPECT_EQ(c.ExecuteAction(), -1);
    EXPECT_EQ(Plan(c), (Planned{{23, -2, at + CPoint(-20, -15)}, {200, 0, kNone}}));
}

TEST_F(CGameSpriteRandomWalkTest, HerdersLeanTowardTheirKindInSight)
{
    CGameArea& area = Ground(std::vector<std::string>(40, std::string(60, '.')));
    // Bit 24: herding by EA.
    CGameSprite& c = Walker(area, {20, 20}, 128, 1u << 24);
    c.RemoveFromSearchMap();
    CGameSprite& stranger = Walker(area, {22, 20}, 255);
    CGameSprite& kin = Walker(area, {30, 22}, 128);
    (void)stranger;
    const CPoint at = c.m_position;
    const CPoint toKin = kin.m_position - at;
    const struct {
        uint16_t radius;
        CPoint lean;
    } cases[] = {
        // The whole box: the full way to the other creature.
        {0, toKin},
        // A box of 40: by at most half of it.
        {20, CPoint(10, 10)},
    };
    for (const auto& k : cases) {
        c.m_distance1 = int16_t(k.radius);
        c.m_restingPoint = kNone;
        Rand({kMiddle});
        CPoint drawn;
        EXPECT_TRUE(c.DrawRandomDestination(drawn));
        EXPECT_EQ(drawn, at + k.lean) << k.radius;
    }
    // Nobody of its kind: no lean.
    kin.RemoveFromArea();
    Rand({kMiddle});
    CPoint drawn;
    EXPECT_TRUE(c.DrawRandomDestination(drawn));
    EXPECT_EQ(drawn, at);
}
