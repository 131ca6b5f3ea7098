// Luck, morale, reputation and gold: the modifiers with bounds or targets of
// their own. A party member's reputation and gold are the party's, kept by
// the game; the party's gold changes through a message so that every
// machine of a session applies it.

#include "tarvon/effects/EffectsStatistics.h"

#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageGameWide.h"

#include <algorithm>

using namespace StatisticScheme;

int32_t CGameEffectLuck::ApplyEffect(CGameSprite* target)
{
    constexpr int32_t kStat = 32;
    constexpr int32_t kBase = 0x6D;
    const bool permanent = IsPermanent(*this);
    const int32_t base = BaseSignedByte(*target, kBase);
    switch (m_dWFlags) {
    case kAdd:
        if (permanent)
            SetBaseByte(*target, kBase, Clamp(int8_t((base + Low16(m_effectAmount)) & 0xFF), -20, 20));
        else
            AddStat(target->m_bonusStats, kStat, Low16(m_effectAmount));
        break;
    case kSet:
        if (permanent)
            SetBaseByte(*target, kBase, Clamp(int8_t(m_effectAmount & 0xFF), -20, 20));
        else
            // Read unsigned: a negative set gives the top of the range.
            SetStat(target->m_derivedStats, kStat, std::min(20, m_effectAmount & 0xFF));
        break;
    case kPercent: {
        const int64_t value = Clamp(Percent(m_effectAmount, base), -20, 20);
        if (permanent)
            SetBaseByte(*target, kBase, value);
        else
            SetStat(target->m_derivedStats, kStat, value);
        break;
    }
    default: return 1;
    }
    Finish(*this);
    return 1;
}

int32_t CGameEffectMorale::ApplyEffect(CGameSprite* target)
{
    constexpr int32_t kBase = 0x23F;
    constexpr int32_t kSteady = 10;
    // Morale has no derived statistic: the effect always works on the base.
    if (m_special == 0) {
        // A reset: kept in the record so a saved effect stays a reset.
        m_effectAmount = kSteady;
        m_dWFlags = kSet;
        m_done = 1;
        if (!(target->GetActiveStats().m_stateFlags & kStateBerserk))
            SetBaseByte(*target, kBase, kSteady);
        return 1;
    }
    const int32_t base = BaseByte(*target, kBase);
    int64_t value = 0;
    switch (m_dWFlags) {
    case kAdd: value = int64_t(base) + m_effectAmount; break;
    case kSet: value = m_effectAmount; break;
    case kPercent: value = Percent(m_effectAmount, base); break;
    default: return 1;
    }
    // Read back unsigned: a fall below 0 lands on the top of the range.
    SetBaseByte(*target, kBase, std::min<int64_t>(uint8_t(value & 0xFF), 20));
    return 1;
}

int32_t CGameEffectReputation::ApplyEffect(CGameSprite* target)
{
    constexpr int32_t kAddToParty = 3;
    constexpr int32_t kSetParty = 4;
    constexpr int32_t kPercentOfParty = 5;
    if (m_dWFlags < kAddToParty)
        return ApplyMember(*this, *target, Member{48, 0x44, 10, 200});
    CVasGame* game = GameGetGame();
    if (m_dWFlags > kPercentOfParty || game == nullptr)
        return 1;
    const int32_t whole = game->m_nReputation / 10;
    int64_t value = 0;
    switch (m_dWFlags) {
    case kAddToParty: value = int64_t(whole) + m_effectAmount; break;
    case kSetParty: value = m_effectAmount; break;
    default: value = Percent(m_effectAmount, whole); break;
    }
    game->SetReputation(int32_t(Clamp(value, 10, 200)), 1);
    FinishPermanent(*this);
    return 1;
}

int32_t CGameEffectGold::ApplyEffect(CGameSprite* target)
{
    constexpr int32_t kStat = 45;
    constexpr int32_t kBase = 0x1C;
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->GetPortraitSlot(target->m_id) != -1) {
        m_done = 1;
        const uint32_t gold = game->GetPartyGold();
        switch (m_dWFlags) {
        case kAdd: {
            // Takes gold away from the party, never more than it holds.
            const uint32_t taken = std::min(uint32_t(m_effectAmount), gold);
            GamePostMessage(new CMessagePartyGold(-int32_t(taken), 1, 1, target->m_id, target->m_id));
            break;
        }
        case kSet: game->AddPartyGold(int32_t(int64_t(m_effectAmount) - gold)); break;
        case kPercent: game->AddPartyGold(int32_t(Percent(m_effectAmount, gold) - int64_t(gold))); break;
        default: break;
        }
        return 1;
    }
    const bool permanent = IsPermanent(*this);
    const uint32_t base = BaseWord(*target, kBase);
    switch (m_dWFlags) {
    case kAdd:
        if (permanent)
            SetBaseWord(*target, kBase, base + uint32_t(Low16(m_effectAmount)));
        else
            AddStat(target->m_bonusStats, kStat, Low16(m_effectAmount));
        break;
    case kSet:
        if (permanent)
            SetBaseWord(*target, kBase, uint32_t(m_effectAmount & 0xFF));
        else
            SetStat(target->m_derivedStats, kStat, m_effectAmount & 0xFF);
        break;
    case kPercent: {
        // The 32-bit product divided as an unsigned number.
        const uint32_t value = uint32_t(base * uint32_t(Low16(m_effectAmount))) / 100u;
        if (permanent)
            SetBaseWord(*target, kBase, value);
        else
            SetStat(target->m_derivedStats, kStat, value);
        break;
    }
    default: return 1;
    }
    Finish(*this);
    return 1;
}
