// The steps of a push or pull.

#include "tarvon/effects/CPersistantEffectMove.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CPersistantEffectDamage.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cmath>

// Moves a creature away from or towards a fixed point or an object's present position. Update
// turns elapsed ticks and speed into a distance, asks StepFrom for the new point, keeps it off the
// area's edges and makes the creature jump there.
CPersistantEffect* CPersistantEffectMove::Copy() const
{
    auto* copy = new CPersistantEffectMove();
    copy->m_bFinished = m_bFinished;
    copy->m_bCancelled = m_bCancelled;
    copy->m_counter = m_counter;
    copy->m_id = m_id;
    copy->m_tickCount = m_tickCount;
    copy->m_direction = m_direction;
    copy->m_speed = m_speed;
    copy->m_reference = m_reference;
    copy->m_referenceId = m_referenceId;
    return copy;
}

CPoint CPersistantEffectMove::StepFrom(const CPoint& from, const CPoint& reference, int32_t distance) const
{
    // 64-bit throughout: speeds come from effect records and may be large.
    const int64_t x = from.x;
    const int64_t y = int64_t(from.y) * 4 / 3;
    int64_t dx = int64_t(reference.x) - x;
    int64_t dy = int64_t(reference.y) * 4 / 3 - y;
    const int64_t d = distance;
    if (m_direction == kTowards && dx * dx + (16 * dy * dy) / 9 <= (d + 1) * (d + 1))
        return reference;
    int64_t length = std::llround(std::sqrt(double(dx * dx + dy * dy)));
    // When moving away from the very point the creature stands on there is no direction; a length
    // of 1 avoids dividing by 0 and leaves it in place.
    if (length == 0)
        length = 1;
    if (m_direction != kTowards) {
        dx = -dx;
        dy = -dy;
    }
    // Ten fraction bits survive the division: a step of 10 from (100, 75) away from (40, 75) gives
    // 112640, which shifts down to an x of 110.
    const int64_t newX = x * 1024 + dx * d * 1024 / length;
    const int64_t newY = y * 1024 + dy * d * 1024 / length;
    return CPoint(int32_t(newX >> 10), int32_t((newY * 3 / 4) >> 10));
}

void CPersistantEffectMove::Update(CGameSprite* creature, int32_t elapsed)
{
    CGameArea* area = creature->m_area;
    if (area == nullptr || PersistentTimeStoppedFor(creature))
        return;
    const int32_t half = elapsed >> 1;
    // Steps of a single tick move on even counts only, by one m_speed; a step of 6 ticks moves 3
    // times m_speed whatever the count.
    if (half == 0 && (m_tickCount & 1) != 0)
        return;
    const int32_t distance = int32_t(std::clamp<int64_t>(int64_t(std::max(half, 1)) * m_speed, -0x100000, 0x100000));
    CPoint reference = m_reference;
    CGameObject* object = nullptr;
    CVasGame* game = GameGetGame();
    // Looked up at every move, so the reference follows an object that walks; if the lookup fails,
    // the stored point serves.
    if (m_referenceId != -1 && game != nullptr &&
        game->m_objectRegistry.GetShared(uint32_t(m_referenceId), &object) == 0 && object != nullptr)
        reference = object->m_position;
    CPoint to = StepFrom(creature->m_position, reference, distance);
    const int32_t width = area->m_view.m_nAreaWidth;
    const int32_t height = area->m_view.m_nAreaHeight;
    to.x = std::min(std::max(kEdgeX, to.x), width - kEdgeX);
    to.y = std::min(std::max(kEdgeY, to.y), height * 4 / 3 - kEdgeY);
    creature->JumpToPoint(to, 0, 0, 0, 0);
}
