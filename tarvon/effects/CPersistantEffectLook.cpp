// The steps of burning deaths, colour pulses and fades.

#include "tarvon/effects/CPersistantEffectLook.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSound.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageMovement.h"

namespace {

// Advances a burning death, colour pulse or fade by one step per call, whatever the elapsed time,
// until it sets m_bFinished. Deaths and pulses colour the animation through Tint, and deaths also
// post sequences as messages; a fade writes the translucency statistic instead. The current value
// is shown first and the next one prepared after it, so the fields hold what the following call
// will show.
constexpr uint8_t kSequenceDamage = 4;
constexpr uint8_t kSequenceDie = 5;
constexpr int16_t kSequenceLying = 5;
constexpr int16_t kSequenceTwitching = 9;
constexpr uint32_t kCharredColor = 0x4B4B4B;
constexpr int32_t kStatTranslucency = 60;
constexpr int32_t kFileOffsetTranslucency = 0x7E;

void Tint(CGameSprite& creature, uint8_t kind, uint32_t color)
{
    if (creature.m_pAnimation != nullptr)
        creature.m_pAnimation->SetColorEffectAll(kind, color, 1);
}

uint32_t Grey(uint8_t value) { return uint32_t(value) | uint32_t(value) << 8 | uint32_t(value) << 16; }

// A creature already lying or twitching keeps its sequence.
void PostSequence(const CGameSprite& creature, uint8_t sequence)
{
    // kSequenceDie has the same number as kSequenceLying, so a request to die is dropped once the
    // creature is in that sequence.
    if (creature.m_nSequence == kSequenceLying || creature.m_nSequence == kSequenceTwitching)
        return;
    GamePostMessage(new CMessageSetSequence(sequence, creature.m_id, creature.m_id));
}

} // namespace

void CPersistantEffectBurningDeath::Update(CGameSprite* creature, int32_t elapsed)
{
    (void)elapsed;
    ++m_nSteps;
    if (m_nSteps == 1) {
        // The random part is 0 to 5, so the counter starts at 4 to 9.
        m_counter = int16_t(4 + (((PellixRand() & 0x7FFF) * 3) >> 14));
        const CResRef sound(Sound());
        auto* message = new CMessagePlaySoundRef(sound, 0, creature->m_id, creature->m_id);
        message->m_channel = uint8_t(CGameEffect::kSoundChannel);
        GamePostMessage(message);
        CSound here;
        here.SetResRef(sound);
        if (!here.GetLooping())
            here.SetFireForget(1);
        here.SetChannel(CGameEffect::kSoundChannel, creature->m_area);
        here.PlayAtPosition(creature->m_position.x, creature->m_position.y, 0, 0);
        creature->PlayDamageVisual(VisualFamily(), 0, (m_counter & 0x1F) * 8);
        Tint(*creature, 0, Grey(m_brightness));
        PostSequence(*creature, kSequenceDamage);
        // Two steps pass per count, so the 180 levels are shared over twice the counter: a counter
        // of 4 gives a step of 22 and the charred end on step 9. Rounding down keeps the
        // brightness from falling below 75, the grey of kCharredColor.
        m_brightnessStep = uint8_t((255 - 75) / (m_counter * 2));
        m_brightness = uint8_t(m_brightness - m_brightnessStep);
        m_bFinished = 0;
        return;
    }
    if (m_counter > 0) {
        Tint(*creature, 0, Grey(m_brightness));
        m_brightness = uint8_t(m_brightness - m_brightnessStep);
        if (m_nSteps % 2 == 0) {
            PostSequence(*creature, kSequenceDamage);
            --m_counter;
        }
        return;
    }
    Tint(*creature, 0, kCharredColor);
    PostSequence(*creature, kSequenceDie);
    m_bFinished = 1;
}

void CPersistantEffectColorEffect::Update(CGameSprite* creature, int32_t elapsed)
{
    (void)elapsed;
    Tint(*creature, m_colorKind, uint32_t(m_current[0]) | uint32_t(m_current[1]) << 8 | uint32_t(m_current[2]) << 16);
    const int32_t n = m_nSteps++;
    if (n == 0) {
        m_bFinished = 0;
        // A period of 0 leaves the steps at 0 and finishes on this same call. Division rounds
        // down: a target of 100 over a period of 8 steps by 12 and so moves 96.
        if (m_period != 0) {
            for (int channel = 0; channel < 3; ++channel) {
                if (m_colorKind >= 1 && m_colorKind <= 3)
                    m_step[channel] = uint8_t(m_target[channel] / m_period);
                else if (m_colorKind == 0)
                    m_step[channel] = uint8_t((255 - m_target[channel]) / m_period);
            }
        }
    }
    if (n < 2 * m_period) {
        const bool fallsFirst = m_colorKind == 0 || m_colorKind == 3;
        // The direction flips at half time: with kind 1 and period 10, steps 0 to 9 add, 10 to 19
        // subtract and step 20 finishes. Equal halves bring the colour back to where it began.
        const bool subtract = fallsFirst != (n >= m_period);
        for (int channel = 0; channel < 3; ++channel)
            m_current[channel] =
                uint8_t(subtract ? m_current[channel] - m_step[channel] : m_current[channel] + m_step[channel]);
        return;
    }
    m_bFinished = 1;
    // Clearing has to come after the tint at the top of this call, which would otherwise stay on
    // the animation.
    if (m_bClearWhenFinished) {
        if (creature->m_pAnimation != nullptr)
            creature->m_pAnimation->ClearColorEffectsAll();
        creature->m_bStatsChanged = 1;
    }
}

void CPersistantEffectFadeEffect::Update(CGameSprite* creature, int32_t elapsed)
{
    (void)elapsed;
    const uint8_t written = uint8_t(m_value & 0xFF);
    StatisticScheme::SetStat(creature->m_derivedStats, kStatTranslucency, written);
    StatisticScheme::SetBaseByte(*creature, kFileOffsetTranslucency, written);
    // The bound is not written: the object goes after this step.
    const int32_t next = m_direction == kRising ? int32_t(m_value) + m_stepPerTick : int32_t(m_value) - m_stepPerTick;
    // The bounds are tested on the 32-bit result, so narrowing cannot hide an overrun. Rising by
    // 10, 250 gives 260 and finishes; 245 gives 255, which the next step still writes.
    m_value = int16_t(next);
    if (m_direction == kRising && next > 255) {
        m_value = 255;
        m_bFinished = 1;
    } else if (m_direction != kRising && next < 0) {
        m_value = 0;
        m_bFinished = 1;
    }
}
