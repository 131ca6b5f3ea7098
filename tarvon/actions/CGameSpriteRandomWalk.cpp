// Random walking: each step plans one cycle (a walk to a random point near
// the creature, or a wait and a turn) in front of a copy of itself, so the
// queue always holds the next cycle.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Both step methods put their own m_actionId into the copy they queue, so one body serves the
// counted and uncounted forms alike.
enum : int16_t {
    kWanderMove = 23,
    kWanderWait = 63,
    kWanderTurn = 84,
    kWanderTurnsOnly = 130,
    kWanderCounted = 410,
    kWanderWalkCounted = 411,
};

// Parameter 1 of a walk that gives up as soon as its search finds nothing.
constexpr int32_t kWanderQuickSearch = -2;
constexpr int32_t kWanderPasses = 20;
// With up to 20 passes of 100 samples, one call may probe the search map 2000 times.
constexpr int32_t kWanderSamples = 100;
constexpr int32_t kWanderLongWait = 255;
const CPoint kWanderNoPoint(-1, -1);

// Scales a 15-bit random number. A shift of 15 gives 0 to scale - 1, and each bit less doubles the
// range: scale 10 gives 0 to 9 with shift 15, but 0 to 39 with shift 13. The product is taken in
// 64 bits so that a large scale cannot overflow.
int32_t WanderRoll(int32_t scale, int32_t shift)
{
    return int32_t((int64_t(PellixRand() & 0x7FFF) * scale) >> shift);
}

// Moves a value toward a target by at most a limit.
int32_t WanderLean(int32_t from, int32_t to, int32_t limit)
{
    // With a limit of 150, going from 100 to 400 gives 150, and from 100 to 40 gives -60.
    const int32_t d = to - from;
    return d < 0 ? -std::min(-d, limit) : std::min(d, limit);
}

} // namespace

bool CGameSprite::DrawRandomDestination(CPoint& destination)
{
    CGameArea& area = *m_area;
    // Read as unsigned 16 bits, so -1 counts as 65535. Zero means no radius: the box is then the
    // size of the view.
    const int32_t radius = uint16_t(m_distance1);
    const int32_t viewWidth = area.m_view.m_viewRect.Width();
    const int32_t viewHeight = area.m_view.m_viewRect.Height();
    // xr and yr are full widths of the box, not half widths. Radius 100 in a view 800 wide draws x
    // offsets from -50 to 49; radius 400 no longer passes the test (800 < 800), so the view width
    // is used and offsets run from -400 to 399.
    const int32_t xr = radius != 0 && 2 * radius < viewWidth ? radius : viewWidth;
    const int32_t yr = radius != 0 && 2 * radius < viewHeight ? radius : viewHeight;

    // Herding: toward the nearest one in sight that shares the chosen
    // traits, by at most half the box.
    CPoint bias(0, 0);
    const uint32_t herding = (m_creatureFlags >> 24) & 0x7F;
    if (herding != 0) {
        const CAIObjectType& own = GetAIType();
        // Traits whose bit is clear keep the AnyObject value, so only the chosen ones narrow the
        // search.
        CAIObjectType like = CAIObjectType::AnyObject;
        if (herding & 0x01)
            like.m_ea = own.m_ea;
        if (herding & 0x02)
            like.m_general = own.m_general;
        if (herding & 0x04)
            like.m_race = own.m_race;
        if (herding & 0x08)
            like.m_class = own.GetClass();
        if (herding & 0x10)
            like.m_specific = own.m_specific;
        if (herding & 0x20)
            like.m_gender = own.m_gender;
        if (herding & 0x40)
            like.m_alignment = own.m_alignment;
        const int32_t nearest = area.GetNearestObject(m_id, like, GetVisibleDistance(), GetVisibleTerrainTable(), 1,
                                                      CanSeeInvisible(), 0, 0);
        CGameObject* other = nullptr;
        CVasGame* game = GameGetGame();
        if (nearest != -1 && game != nullptr &&
            game->m_objectRegistry.GetShared(uint32_t(nearest), &other) == CGameObjectRegistry::kSuccess &&
            other != nullptr)
            bias = CPoint(WanderLean(m_position.x, other->m_position.x, xr / 2),
                          WanderLean(m_position.y, other->m_position.y, yr / 2));
    }

    // Held at zero or more because std::clamp needs an upper bound that is not below its lower
    // one.
    const int32_t maxX = std::max(area.m_view.m_nAreaWidth - 1, 0);
    const int32_t maxY = std::max(area.m_view.m_nAreaHeight - 1, 0);
    const int64_t restX = int64_t(m_position.x) - m_restingPoint.x;
    const int64_t restY = int64_t(m_position.y) - m_restingPoint.y;
    // Near its resting point it wanders around itself, else back around
    // that point (the squared distance against the radius itself). A
    // creature that never walked has no such point: around itself.
    const bool noRest = m_restingPoint == kWanderNoPoint;
    // With radius 400, a creature 19 away from its resting point (361) wanders around itself; at
    // 20 away (400) it is drawn back.
    const CPoint base =
        radius == 0 || noRest || restX * restX + restY * restY < radius ? m_position : m_restingPoint;
    const uint8_t* terrain = GetTerrainTable();
    const int32_t size = GetFootprintSize();
    CPoint candidate;
    for (int32_t pass = 1;; ++pass) {
        int32_t gx = 0;
        int32_t gy = 0;
        for (int32_t sample = 0; sample < kWanderSamples; ++sample) {
            gx = WanderRoll(xr, 15) - xr / 2;
            gy = WanderRoll(yr, 15) - yr / 2;
            candidate = CPoint(std::clamp(base.x + gx + bias.x, 0, maxX), std::clamp(base.y + gy + bias.y, 0, maxY));
            if (area.m_searchMap.GetCellCostWithFootprint(SearchCellOfPoint(candidate), terrain, size, nullptr, 0) !=
                TERRAIN_BLOCKED)
                break;
        }
        // Measures the drawn offset alone, before bias and clamping. Only a view-sized box can
        // exceed the radius, in its corners: radius 400 with offsets -400 and -300 gives 250000
        // against 160000, and another pass is drawn. Without a resting point, -1 passes at once.
        const int64_t spread = noRest ? -1 : int64_t(gx) * gx + int64_t(gy) * gy;
        destination = candidate;
        // Tested before the distance, so the last pass reports false whatever it drew; destination
        // is filled in all the same.
        if (pass == kWanderPasses)
            return false;
        if (radius == 0 || spread <= int64_t(radius) * radius)
            return true;
    }
}

int16_t CGameSprite::RandomWalk()
{
    const int16_t actionId = m_curAction.m_actionId;
    const CAIAction turn(kWanderTurn, kWanderNoPoint, (PellixRand() >> 11) & 15, -1);
    if (actionId == kWanderCounted) {
        // Tested before the decrement, so a count of 3 gives four cycles (3, 2, 1, 0) and the copy
        // carrying -1 ends the walk.
        if (m_curAction.m_int1 < 0)
            return STEP_FINISHED;
        --m_curAction.m_int1;
    }
    if (m_bInterruptRequested)
        return STEP_INTERRUPTIBLE;
    if (m_area == nullptr)
        return STEP_FAILED;
    // The copy must go in first: each later insertion lands ahead of it.
    InsertAction(CAIAction(actionId, m_curAction.m_int1));
    if (!IsOnScreen(0)) {
        // Nobody sees it: it only waits, and searches no path.
        InsertAction(CAIAction(kWanderWait, kWanderNoPoint, 1 + WanderRoll(10, 13), -1));
        return STEP_FINISHED;
    }
    const int32_t coin = actionId == kWanderTurnsOnly ? 1 : WanderRoll(2, 15);
    if (coin == 1) {
        // Inserted before the wait, and therefore carried out after it.
        InsertAction(turn);
        InsertAction(CAIAction(kWanderWait, kWanderNoPoint, 1 + WanderRoll(10, 15), -1));
        return STEP_FINISHED;
    }
    CPoint destination;
    if (DrawRandomDestination(destination)) {
        InsertAction(CAIAction(kWanderMove, destination, kWanderQuickSearch, -1));
        return STEP_FINISHED;
    }
    InsertAction(CAIAction(kWanderWait, kWanderNoPoint, kWanderLongWait, -1));
    return STEP_FAILED;
}

int16_t CGameSprite::RandomWalkContinuous()
{
    const int16_t actionId = m_curAction.m_actionId;
    if (actionId == kWanderWalkCounted) {
        if (m_curAction.m_int1 < 0)
            return STEP_FINISHED;
        --m_curAction.m_int1;
    }
    if (m_bInterruptRequested)
        return STEP_INTERRUPTIBLE;
    CVasGame* game = GameGetGame();
    const CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    // Leaves before the copy is queued, so the wandering ends here instead of repeating.
    if ((game != nullptr && game->m_nGameOverDelay > 0) ||
        (world != nullptr && world->m_bStateOverride && world->m_nStateOverrideTime <= 0))
        return STEP_FINISHED;
    if (m_area == nullptr)
        return STEP_FAILED;
    InsertAction(CAIAction(actionId, m_curAction.m_int1));
    CPoint destination;
    // The result can be ignored because a destination is written on either outcome; unlike
    // RandomWalk, no wait takes the place of a failed draw.
    DrawRandomDestination(destination);
    InsertAction(CAIAction(kWanderMove, destination, kWanderQuickSearch, -1));
    return STEP_FINISHED;
}
