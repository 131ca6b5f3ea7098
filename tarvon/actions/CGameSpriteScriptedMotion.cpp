// Small movements a script asks of a creature: wandering in drawn curves
// and lines (100), a walk by a number of search cells (107) and turning
// toward an object (229).

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/GameContext.h"

#include <cmath>

namespace {

constexpr int16_t kActionRandomMotion = 100;
constexpr int16_t kActionScriptedMotion = 101;
constexpr int16_t kActionWalkToPoint = 23;
constexpr int32_t kMotionDraws = 999;
// A jump that ends a cramped wander stays this far inside the area.
constexpr int32_t kMotionEdgeMargin = 10;
constexpr double kMotionPi = 3.1415926535;

struct MotionDraw {
    int32_t shape = 0; // 0 a straight line, 1 to 4 an arc
    int32_t sense = 1; // +1 or -1
    int32_t length = 0;
    CPoint end;
};

// One drawn motion from the position, for the quarter q of the rounded
// facing f.
MotionDraw DrawMotion(const CPoint& from, int32_t facing, int32_t quarter)
{
    MotionDraw draw;
    draw.shape = int32_t((int64_t(PellixRand() & 0x7FFF) * 5) >> 15);
    draw.sense = (PellixRand() & 0x4000) ? 1 : -1;
    draw.length = int32_t((int64_t(PellixRand() & 0x7FFF) * 896) >> 15) + 128;
    const int32_t d = draw.length;
    const int32_t s = draw.sense;
    CPoint end = from;
    if (draw.shape == 0) {
        switch (quarter) {
        case 0: end.y += 3 * d / 4; break;
        case 1: end.x -= d; break;
        case 2: end.y -= 3 * d / 4; break;
        default: end.x += d; break;
        }
    } else {
        switch (quarter) {
        case 0: end.x += s * d; break;
        case 1: end.y += 3 * s * d / 4; break;
        case 2: end.x -= s * d; break;
        default: end.y -= 3 * s * d / 4; break;
        }
        double angle = (8 - facing) * kMotionPi * 0.125;
        if (s == -1)
            angle += kMotionPi;
        angle += s * draw.shape * kMotionPi * 0.5;
        end.x += int32_t(d * std::cos(angle));
        end.y -= int32_t(d * std::sin(angle) * 3 * 0.25);
    }
    draw.end = end;
    return draw;
}

} // namespace

int16_t CGameSprite::RandomScriptedMotion()
{
    // The cycle repeats behind this step's motion.
    InsertAction(CAIAction(kActionRandomMotion, CPoint(-1, -1), 0, 0));
    const auto facing = int16_t((m_nDirection + 2) / 4 * 4 % 16);
    m_nDirection = facing;
    m_nTargetDirection = facing;
    const int32_t quarter = facing / 4;
    const int32_t width = m_area ? m_area->m_view.m_nAreaWidth : 0;
    const int32_t height = m_area ? m_area->m_view.m_nAreaHeight : 0;
    for (int32_t i = 0; i < kMotionDraws; ++i) {
        const MotionDraw draw = DrawMotion(m_position, facing, quarter);
        if (draw.end.x < 0 || draw.end.x >= width || draw.end.y < 0 || draw.end.y >= height)
            continue;
        CAIAction motion(kActionScriptedMotion, CPoint(-1, -1), draw.length, 0);
        motion.m_target.m_ea = uint8_t(draw.sense);
        motion.m_target.m_general = uint8_t(draw.shape);
        InsertAction(motion);
        return STEP_FINISHED;
    }
    // Nowhere to wander: a jump to a last drawn point, held inside.
    CPoint end = DrawMotion(m_position, facing, quarter).end;
    if (end.x < 0)
        end.x = kMotionEdgeMargin;
    else if (end.x >= width)
        end.x = width - kMotionEdgeMargin;
    if (end.y < 0)
        end.y = kMotionEdgeMargin;
    else if (end.y >= height)
        end.y = height - kMotionEdgeMargin;
    JumpToPoint(end, 0, 0, 0, 0);
    return STEP_FINISHED;
}

int16_t CGameSprite::MoveToOffset()
{
    if (m_bInterruptRequested)
        return 1;
    const CPoint cells = m_curAction.m_point;
    InsertAction(CAIAction(kActionWalkToPoint, CPoint(m_position.x + 16 * cells.x, m_position.y + 12 * cells.y), 0, 0));
    return STEP_FINISHED;
}

int16_t CGameSprite::FaceObject(CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    SetTargetDirection(GetDirectionTo(target->m_position));
    if ((m_position != CPoint(-1, -1) || m_area) && (!GameInSession() || CVasGame::IsControlledHere(this)))
        m_bSendSpriteUpdate = 1;
    return STEP_FINISHED;
}
