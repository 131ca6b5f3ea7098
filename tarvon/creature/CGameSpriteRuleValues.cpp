// Small rule values of a creature: the class values its statistics pass
// stores, the concentration test of a disturbed caster, a kit test, and the
// removal of effects by their source and of portrait icons by their id.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/CSpell.h"

#include <algorithm>

namespace {
// Answers small rule questions about a creature and takes out its effects or portrait icons by
// key. Turning, healing and concentration read the statistics in force through GetActiveStats,
// while the backstab multiplier reads the derived block directly. The concentration test also uses
// m_nReceivedValue, which the pending trigger handling stores, so its result depends on the last
// such trigger handled.
constexpr uint8_t kRuleClassPaladin = 6;
constexpr int32_t kRuleFixedDisturbance = 15;
} // namespace

int16_t CGameSprite::GetTurnUndeadLevel()
{
    const CEffectiveStats& stats = GetActiveStats();
    const uint8_t cls = GetAIType().GetClass();
    // This class counts two levels lower, held at zero: level 5 gives 3 and level 1 gives 0, not
    // -1.
    if (cls == kRuleClassPaladin)
        return int16_t(std::max(0, int32_t(stats.GetClassLevel(kRuleClassPaladin, kRuleClassPaladin)) - 2));
    return int16_t(stats.GetPriestLevel(cls));
}

int16_t CGameSprite::GetBackstabMultiplier()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    // The block the pass builds, whichever is in force.
    const int32_t kit = int32_t(uint32_t(m_baseStats.m_kitHigh) << 16 | m_baseStats.m_kitLow);
    return int16_t(game->m_ruleTables.GetBackstabMultiplier(GetAIType(), m_derivedStats, kit));
}

int16_t CGameSprite::GetLayOnHandsAmount()
{
    return int16_t(CRuleTables::GetLayOnHandsAmount(GetAIType(), GetActiveStats()));
}

bool CGameSprite::IsConcentrationBroken()
{
    CVasGame* game = GameGetGame();
    const int32_t mode = game != nullptr ? game->m_ruleTables.m_nConcentration : 0;
    if (mode == 0)
        return true;
    // The low 15 random bits scale to a roll of 0 to 19: the largest draw gives 32767 * 5 >> 13 =
    // 19.
    const int32_t roll = ((PellixRand() & 0x7FFF) * 5) >> 13;
    const CEffectiveStats& stats = GetActiveStats();
    // Bit 1 of the mode takes luck as it stands; otherwise constitution 16 gives 3 and 9 gives -1,
    // as the halving drops the remainder.
    const int32_t term = (mode & 1) ? int32_t(int16_t(stats.m_luck)) : int32_t(int16_t(stats.m_constitution)) / 2 - 5;
    const int32_t level = m_pSpellInHand != nullptr ? m_pSpellInHand->GetLevel() : 0;
    const int32_t disturbance = (mode & 2) ? kRuleFixedDisturbance : m_nReceivedValue;
    return term + roll > disturbance + level;
}

bool CGameSprite::HasKitBits() const
{
    constexpr uint32_t kSchoolBits = 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000;
    const uint32_t kit = uint32_t(GetKit());
    return (kit & kSchoolBits) != 0 || (kit & 0x80000000u) != 0;
}

void CGameSprite::RemoveEffectsBySource(const CResRef& source)
{
    m_timedEffectList.RemoveBySourceRes(this, m_timedEffectList.m_posCurrent, source);
    m_equipedEffectList.RemoveBySourceRes(this, m_equipedEffectList.m_posCurrent, source);
}

void CGameSprite::RemovePortraitIcons(int32_t icon)
{
    // remove_if only moves the kept icons forward; erase then cuts the tail, so duplicates of the
    // id go too.
    m_portraitIcons.erase(std::remove_if(m_portraitIcons.begin(), m_portraitIcons.end(),
                                         [icon](const CPortraitIcon& entry) { return entry.m_id == icon; }),
                          m_portraitIcons.end());
}
