// Facings: turning through the sixteen directions a step or two a tick,
// and the direction from one point to another.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstdlib>

namespace {

// Below this speed a creature turns only every other tick.
constexpr int32_t kFastTurnSpeed = 12;

// The remainder keeps the sign of its dividend, so -1 gives -1 first; adding 16 and reducing again
// makes it 15.
int16_t Wrap(int32_t facing)
{
    return int16_t(((facing % 16) + 16) % 16);
}

} // namespace

// Facing 0 is towards larger y, 4 towards smaller x, 8 towards smaller y and 12 towards larger x.
// The slope is compared by whole-number products: for dx -10 and dy 10 the tests 60 >= 270 and 160
// >= 270 fail, 380 >= 240 holds, and the result is 2.
int16_t CGameSprite::GetDirectionBetweenPoints(const CPoint& from, const CPoint& to)
{
    const int64_t dx = int64_t(to.x) - from.x;
    const int64_t dy = int64_t(to.y) - from.y;
    if (dx == 0 && dy == 0)
        return 0;
    const int64_t a = std::llabs(dx);
    const int64_t b = std::llabs(dy);
    const bool above = dy < 0;
    // Each row: the horizontal facing, then the pair below / above.
    if (dx < 0) {
        if (a * 6 >= b * 27)
            return 4;
        if (a * 16 >= b * 27)
            return above ? 5 : 3;
        if (a * 38 >= b * 24)
            return above ? 6 : 2;
        if (a * 38 >= b * 7)
            return above ? 7 : 1;
        return above ? 8 : 0;
    }
    if (a * 6 >= b * 27)
        return 12;
    if (a * 16 >= b * 27)
        return above ? 11 : 13;
    if (a * 38 >= b * 24)
        return above ? 10 : 14;
    if (a * 38 >= b * 7)
        return above ? 9 : 15;
    return above ? 8 : 0;
}

int16_t CGameSprite::GetDirectionTo(const CPoint& point) const
{
    // A creature already at the point keeps its facing; the call below would give 0.
    if (point == m_position)
        return m_nDirection;
    return GetDirectionBetweenPoints(CPoint(m_position.x, m_position.y * 4 / 3), CPoint(point.x, point.y * 4 / 3));
}

void CGameSprite::SetDirection(int16_t facing)
{
    m_nDirection = Wrap(facing);
    m_nTargetDirection = m_nDirection;
    if (m_pAnimation != nullptr)
        m_pAnimation->SetDirection(m_nDirection);
    if (m_bBlurred)
        UpdateDirectionOffsetPoint();
}

void CGameSprite::SetTargetDirection(int16_t facing)
{
    facing = Wrap(facing);
    m_nTargetDirection = facing;
    // From 14 to 2, d is -12, outside -7 to 8, so the step is +1 through 15, 0 and 1. Half turns,
    // d of 8 or -8, both go +1.
    const int32_t d = facing - m_nDirection;
    const int16_t shorter = facing > m_nDirection ? 1 : -1;
    m_nTurnStep = d >= -7 && d <= 8 ? shorter : int16_t(-shorter);
    m_nTurnDelay = std::abs(d) == 8 ? 4 : 0;
    if (m_nSequence == kSeqWalk && m_bShortPath && d != 0) {
        // Adding 8 to the opposite facing gives the present one, so UpdateTurning finds nothing to
        // do and StepSequence plays the walk backwards.
        if (std::abs(d) == 8) {
            // A few cells back: walk them backwards rather than turn.
            m_nTargetDirection = Wrap(facing + 8);
            m_nTurnStep = int16_t(-m_nTurnStep);
            m_bWalkBackwards = 1;
        } else {
            m_bShortPath = 0;
            m_bWalkBackwards = 0;
        }
    }
}

void CGameSprite::UpdateTurning()
{
    if (m_nTargetDirection == m_nDirection)
        return;
    const int32_t speed = GetMoveScale();
    if (speed < kFastTurnSpeed) {
        // Speeds 6 to 11 give k = 1 and turn every tick; 0 to 5 give k = 2 and turn on ticks of
        // the same parity as the id.
        const uint32_t k = uint32_t(2 - speed / 6);
        CVasGame* game = GameGetGame();
        const uint32_t tick = game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
        if (k > 1 && tick % k != uint32_t(m_id) % k)
            return;
    }
    // A half turn starts with a delay of 4 and moves 2, 4 and then 2 facings over three passes.
    if (m_nTurnDelay > 0) {
        m_nTurnDelay = int16_t(m_nTurnDelay - 2);
        if (m_nTurnDelay < 2)
            m_nDirection = Wrap(m_nDirection + 2 * m_nTurnStep);
    }
    m_nDirection = Wrap(m_nDirection + m_nTurnStep);
    // The second step is left out on arrival, or an odd distance would overshoot the target.
    if (m_nDirection != m_nTargetDirection)
        m_nDirection = Wrap(m_nDirection + m_nTurnStep);
    if (m_pAnimation != nullptr)
        m_pAnimation->SetDirection(m_nDirection);

    if (AreStepSoundsAllowed() && m_pAnimation != nullptr) {
        CSound& armor = Sounds().m_armorSound[0];
        Sounds().StopArmorSound();
        const char* name = m_pAnimation->GetArmorSound();
        if (name != nullptr && name[0] != '\0') {
            armor.SetResRef(CResRef(name));
            armor.SetPriority(GetSoundPriority());
            Sounds().PlayArmorSound(m_position.x, m_position.y, m_height);
        }
    }
}

// Places m_lastPosition one step behind the creature: at (100, 100) with step 8, facing 2 gives
// (108, 94).
void CGameSprite::UpdateDirectionOffsetPoint()
{
    const uint32_t step = GetMoveScale();
    uint32_t x = uint32_t(m_position.x);
    uint32_t y = uint32_t(m_position.y);
    const int16_t facing = m_nDirection;
    if (facing >= 2 && facing <= 7)
        x += step;
    else if (facing >= 10 && facing <= 15)
        x -= step;
    if (facing >= 6 && facing <= 11)
        y += step * 3 / 4;
    else if (facing <= 3 || facing >= 14)
        y -= step * 3 / 4;
    m_lastPosition = CPoint(int32_t(x), int32_t(y));
}
