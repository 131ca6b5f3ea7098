// Mirror images: the maker turns into the images' holder, whose number the
// combat code lowers hit by hit.

#include "tarvon/effects/EffectsProtectiveStates.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageVisualEffects.h"

#include <algorithm>

namespace Cond = ConditionSupport;

namespace {
// Turns a cast of mirror images into a holder effect that carries their number. The first effect
// works out the number and hands a record over to the second, which sets the state and posts the
// number when it must be shown, until none are left.
constexpr int64_t kMostImages = 8;
} // namespace

int32_t CGameEffectMirrorImage::ApplyEffect(CGameSprite* target)
{
    if (target != nullptr) {
        // The record carries the timing and the rest over to the holder.
        CItemEffectRecord record = CreateItemEffectRecord();
        // Added in 64 bits, then held between 0 and 8: a statistic of 2 and caster level 10 give 2
        // + 3 + 2 = 7.
        const int64_t images = int64_t(target->m_derivedStats.GetStat(Cond::kStatCastingLevelArcane)) +
                               uint32_t(m_casterLevel) / 3 + 2;
        record.m_effectAmount = uint32_t(std::max<int64_t>(std::min(images, kMostImages), 0));
        record.m_effectId = uint16_t(CGameEffectMirrorImageRun::kOpcode);
        Cond::HandOver(*this, record, *target);
    }
    m_done = 1;
    return 1;
}

int32_t CGameEffectMirrorImageRun::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    if (target->m_baseStats.m_generalState & Cond::kDead) {
        m_done = 1;
        return 1;
    }
    target->m_derivedStats.m_stateFlags |= Cond::kMirrorImages;
    const uint8_t images = uint8_t(uint32_t(m_effectAmount) & 0xFF);
    if (target->m_nMirrorImageCount != images || target->m_bStatsReady)
        GamePostMessage(new CMessageVisualEffect(CMessageVisualEffect::kMirrorImages, images, target->m_id,
                                                 target->m_id));
    // Tested after the post, so a changed count of zero is still sent before the effect ends.
    if (m_effectAmount == 0)
        m_done = 1;
    return 1;
}
