// Alignment reversal and change. The creature restores its live and current
// alignment from the stored one before every statistics pass, so a lasting
// effect is applied again on each pass and two passes never reverse twice;
// a permanent one writes the stored type and ends.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsMarkers.h"

uint8_t ReverseAlignment(uint8_t alignment)
{
    static constexpr uint8_t kPairs[][2] = {{0x11, 0x33}, {0x12, 0x32}, {0x13, 0x31}, {0x21, 0x23}};
    for (const auto& pair : kPairs) {
        if (alignment == pair[0])
            return pair[1];
        if (alignment == pair[1])
            return pair[0];
    }
    return alignment;
}

namespace {

// The three steps both classes share, with their own alignment rule.
template <class Rule>
void ChangeAlignment(CGameEffect& effect, CGameSprite& creature, Rule rule)
{
    if (effect.m_durationType == CGameEffect::kTimingPermanent) {
        creature.m_startType = creature.m_liveType;
        creature.m_startType.m_alignment = rule(creature.m_liveType.m_alignment);
        effect.m_done = 1;
    } else {
        effect.m_done = 0;
    }
    CAIObjectType live = creature.GetAIType();
    live.m_alignment = rule(live.m_alignment);
    creature.SetAITypeAll(live, 0, 0);
    creature.m_liveType.m_alignment = rule(creature.m_liveType.m_alignment);
}

} // namespace

int32_t CGameEffectAlignmentReversal::ApplyEffect(CGameSprite* target)
{
    ChangeAlignment(*this, *target, ReverseAlignment);
    return 1;
}

int32_t CGameEffectAlignmentChange::ApplyEffect(CGameSprite* target)
{
    const uint8_t alignment = uint8_t(m_dWFlags);
    ChangeAlignment(*this, *target, [alignment](uint8_t) { return alignment; });
    return 1;
}
