// When an effect acts: the timing driver that every pass over a creature's
// effect lists runs, and the light test of whether a phase has ended.

#include "tarvon/effects/CGameEffect.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>

namespace {

// The most seconds whose tick count still fits a signed 32-bit value. The
// minimum is taken on signed values, so a duration with its top bit set is
// left as it is.
constexpr int32_t kMostSeconds = 0x8888888;
constexpr uint32_t kTicksPerSecond = 15;

uint32_t Now()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
}

uint32_t EndInSeconds(uint32_t now, uint32_t seconds)
{
    return now + kTicksPerSecond * uint32_t(std::min(int32_t(seconds), kMostSeconds));
}

} // namespace

int32_t CGameEffect::ProcessTiming(CGameSprite* target)
{
    // A creature not yet given its real object type is left for later.
    if (target == nullptr || target->GetAIType().SameIdentity(CAIObjectType::PlainObject))
        return 0;
    const uint32_t now = Now();
    switch (m_durationType) {
    case kTimingSeconds:
        m_durationType = kTimingRunning;
        m_duration = EndInSeconds(now, m_duration);
        break;
    case kTimingTicks:
        m_durationType = kTimingRunning;
        m_duration = now + m_duration;
        break;
    case kTimingDelayedSeconds:
    case kTimingDelayedPermanent:
    case kTimingDelayedEquipped:
        m_durationType += kTimingWaitingSeconds - kTimingDelayedSeconds;
        m_duration = EndInSeconds(now, m_duration);
        return 1;
    case kTimingWaitingSeconds:
    case kTimingWaitingPermanent:
    case kTimingWaitingEquipped:
        if (now < m_duration)
            return 1;
        if (m_durationType == kTimingWaitingSeconds) {
            m_durationInitial = uint32_t(std::min(int32_t(m_durationInitial), kMostSeconds));
            m_durationType = kTimingRunning;
            m_duration = EndInSeconds(now, m_durationInitial);
        } else {
            m_durationType = m_durationType == kTimingWaitingPermanent ? kTimingPermanent : kTimingEquipped;
        }
        // A delayed effect takes hold now, not when it was offered.
        SendHitTriggers(target);
        DisplayString(target);
        break;
    case kTimingRunning:
        if (now >= m_duration) {
            m_done = true;
            return 1;
        }
        break;
    default: break;
    }
    return ApplyEffect(target);
}

bool CGameEffect::HasTimingElapsed()
{
    const uint32_t now = Now();
    switch (m_durationType) {
    // A fresh timed effect is left for the timing driver to start: it
    // applies it once as it starts. Started here, an effect of no length
    // (one given to act at once and wait for the statistics pass) would be
    // over before its first step and end without ever acting.
    case kTimingSeconds:
    case kTimingTicks: return false;
    case kTimingWaitingSeconds:
    case kTimingWaitingPermanent:
    case kTimingWaitingEquipped:
    case kTimingRunning: return now >= m_duration;
    default: return false;
    }
}
