// The power words: by the creature's hit points, a stun of rolled length or
// a sleep, handed to the machine that controls the creature.

#include "tarvon/effects/EffectsConditions.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"

namespace Cond = ConditionSupport;

namespace {

constexpr int16_t kStunSpared = 90;
constexpr uint32_t kStunText = 0xF000B8;
constexpr uint32_t kStunSecondsPerPoint = 6;
constexpr int16_t kSleepMostHitPoints = 19;
constexpr uint32_t kSleepSeconds = 30;
const char* const kPowerWordEndSound = "EFF_E06";

// The stun's dice and the bias they roll with, by the hit-point band.
struct StunBand {
    int16_t mostHitPoints;
    int32_t dice;
    int32_t bias;
};
// The bands must stay in rising order, since the roll takes the first whose limit is not below the
// hit points. The last limit, 89, meets kStunSpared at 90, so no creature that gets that far is
// left without a band.
constexpr StunBand kStunBands[] = {{29, 4, 1}, {59, 2, 2}, {89, 1, 3}};

void PlayPowerWordEnd(CGameSprite* target)
{
    if (target != nullptr)
        GamePostMessage(new CMessagePlaySoundRef(CResRef(kPowerWordEndSound), 1, target->m_id, target->m_id));
}

} // namespace

int32_t CGameEffectPowerWordStun::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    const int16_t hitPoints = target->m_baseStats.m_hitPoints;
    if (hitPoints >= kStunSpared) {
        m_firstCall = 0;
        m_done = 1;
        return 1;
    }
    uint32_t points = 0;
    // The length is rolled and the line posted on the first call only. One luck roll serves all
    // the dice: at 45 hit points the first band is passed over and the second gives 2 dice, each
    // with bias 2 less the luck.
    if (m_firstCall) {
        const int32_t luck = Cond::RollLuck(*target);
        for (const StunBand& band : kStunBands) {
            if (hitPoints > band.mostHitPoints)
                continue;
            for (int32_t die = 0; die < band.dice; ++die)
                points += uint32_t(Cond::BiasedDie(4, band.bias - luck));
            break;
        }
        Cond::PostFeedback(*target, kStunText);
    }
    // The stun is a separate effect with its own duration, so the word itself can end at once.
    // Dice that total 5 give 6 * 5 = 30 seconds.
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(CGameEffectStun::kOpcode));
    record.m_durationType = uint16_t(kTimingSeconds);
    record.m_duration = kStunSecondsPerPoint * points;
    Cond::HandOver(*this, record, *target);
    target->AddPortraitIcon(Cond::kIconStunned);
    m_firstCall = 0;
    m_done = 1;
    return 1;
}

void CGameEffectPowerWordStun::OnRemove(CGameSprite* target)
{
    PlayPowerWordEnd(target);
}

int32_t CGameEffectPowerWordSleep::ApplyEffect(CGameSprite* target)
{
    // The base hit points decide: 19 sleeps, 20 does not, and the word ends either way.
    if (target != nullptr && target->m_baseStats.m_hitPoints <= kSleepMostHitPoints) {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(CGameEffectSleep::kOpcode));
        // Param2 and the special value go along because the sleep reads them itself: param2 1
        // keeps hits from waking the creature, and a nonzero special replaces the usual icon.
        record.m_dWFlags = uint32_t(m_dWFlags);
        record.m_special = m_special;
        record.m_durationType = uint16_t(kTimingSeconds);
        record.m_duration = kSleepSeconds;
        Cond::HandOver(*this, record, *target);
    }
    m_done = 1;
    return 1;
}

void CGameEffectPowerWordSleep::OnRemove(CGameSprite* target)
{
    PlayPowerWordEnd(target);
}
