// Stone skins: hits the skins absorb do not reach the creature, which looks
// like stone while it has any.

#include "tarvon/effects/EffectsProtectiveStates.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"

#include <algorithm>
#include <cstdint>

namespace Cond = ConditionSupport;

namespace {

// The stone colour petrification uses too.
constexpr uint8_t kSkinStoneGradient = 72;
constexpr uint8_t kSkinRanges = 7;
// Dice counts are read in 8 bits; more count as the most.
constexpr uint32_t kSkinMostDice = 255;
const char* const kSkinEndSound = "EFF_E02";

// Writes the skins left; false (the effect done) when none are.
bool ShowSkins(CGameEffect& skins, CGameSprite& creature, int32_t statId, int32_t icon)
{
    StatisticScheme::SetStat(creature.m_derivedStats, statId, skins.m_effectAmount);
    if (skins.m_effectAmount == 0) {
        skins.m_done = 1;
        return false;
    }
    creature.AddPortraitIcon(icon);
    CGameAnimationType* animation = creature.m_pAnimation;
    if (animation != nullptr && animation->IsFalseColor()) {
        creature.m_bColorRangesChanged = 1;
        for (uint8_t range = 0; range < kSkinRanges; ++range) {
            creature.m_derivedStats.m_colorRanges.Add(range, kSkinStoneGradient);
            animation->SetColorRange(range, kSkinStoneGradient);
        }
    }
    return true;
}

void EndSkins(CGameSprite* creature)
{
    if (creature == nullptr)
        return;
    GamePostMessage(new CMessagePlaySoundRef(CResRef(kSkinEndSound), 1, creature->m_id, creature->m_id));
    creature->m_bColorRangesChanged = 1;
}

} // namespace

int32_t CGameEffectStoneSkins::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    if (target->m_baseStats.m_generalState & Cond::kDead) {
        m_done = 1;
        return 1;
    }
    // Rolled once: the first-call flag is saved with the effect.
    if (m_firstCall) {
        m_firstCall = 0;
        const uint32_t dice = std::min(uint32_t(m_numDice), kSkinMostDice);
        int64_t skins = m_effectAmount;
        for (uint32_t die = 0; die < dice; ++die)
            skins += int64_t((uint64_t(PellixRand() & 0x7FFF) * uint32_t(m_diceSize)) >> 15) + 1;
        m_effectAmount = int32_t(std::min<int64_t>(skins, INT32_MAX));
    }
    ShowSkins(*this, *target, Cond::kStatStoneSkins, m_special != 0 ? int32_t(m_special) : Cond::kIconStoneSkins);
    return 1;
}

void CGameEffectStoneSkins::OnRemove(CGameSprite* target)
{
    EndSkins(target);
}

int32_t CGameEffectStoneSkinsGolem::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    if (target->m_baseStats.m_generalState & Cond::kDead) {
        m_done = 1;
        return 1;
    }
    ShowSkins(*this, *target, Cond::kStatStoneSkinsGolem, Cond::kIconStoneSkins);
    return 1;
}

void CGameEffectStoneSkinsGolem::OnRemove(CGameSprite* target)
{
    EndSkins(target);
}
