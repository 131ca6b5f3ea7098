// Sleep: the creature lies down, cannot act and loses the spell it casts;
// a timed sleep leaves it a delayed wake-up sequence on its first pass.

#include "tarvon/effects/EffectsConditions.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/EffectsColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace Cond = ConditionSupport;

namespace {
constexpr int32_t kSleepOpcodeSetSequence = 138;
// The sequence the wake-up sets: standing up.
constexpr uint32_t kSleepWakeSequence = 1;
constexpr uint32_t kSleepTicksPerSecond = 15;
} // namespace

int32_t CGameEffectSleep::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    if (Cond::IsPermanent(*this)) {
        Cond::SetStateBoth(*target, Cond::kAsleep | Cond::kHelpless);
        m_done = 1;
    } else {
        target->m_derivedStats.m_stateFlags |= Cond::kAsleep | Cond::kHelpless;
        // A sleep that hits do not break.
        if (m_dWFlags == 1)
            target->m_derivedStats.SetSpellState(Cond::kSpellStateNoWake);
        if (m_special != 0)
            target->m_derivedStats.SetSpellState(Cond::kSpellStateSleepSpecial);
        // The first-call flag is saved with the effect, so a reloaded sleep
        // does not leave a second wake-up.
        if (m_firstCall) {
            m_firstCall = 0;
            CVasGame* game = GameGetGame();
            const uint32_t now = game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
            // Only a running sleep knows when it ends.
            if (m_durationType == kTimingRunning) {
                CItemEffectRecord record;
                record.InitForOpcode(uint16_t(kSleepOpcodeSetSequence));
                record.m_dWFlags = kSleepWakeSequence;
                record.m_durationType = uint16_t(kTimingDelayedPermanent);
                record.m_duration = m_duration > now ? (m_duration - now) / kSleepTicksPerSecond : 0;
                if (CGameEffect* wake = Cond::MakeAtCreature(record, *target, m_target))
                    target->AddEffect(wake, 1, 1, 1);
            }
        }
    }
    if (target->m_nSequence != CGameSprite::kSeqSleep)
        target->SetSequence(CGameSprite::kSeqSleep);
    // The spell being cast is lost, as with a hit.
    target->m_bSpellDisrupted = 1;
    target->m_nCastingPair = 0;
    target->AddPortraitIcon(m_special != 0 ? int32_t(m_special) : Cond::kIconAsleep);
    return 1;
}
