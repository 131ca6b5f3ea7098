// Weapon proficiency ratings kept as permanent proficiency effects, and the
// thief skills with the texts of the record screen.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/rules/CRuleTables.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs two ratings of 0 to 7 into one statistic, the low one in bits 0 to 2 and the high one in
// bits 3 to 5, and stores it as the parameter of a permanent effect. Each change reads the active
// statistics, builds a whole new value and hands it to StoreProficiency, so consecutive changes to
// one id need the statistics rebuilt in between. Thief skills work differently: they are bytes in
// the base statistics, reached through ThiefSkillByte, with bonuses added on reading.
constexpr int32_t kFirstProficiency = 89;
constexpr int32_t kLastProficiency = 134;
constexpr int32_t kOpcodeProficiency = 233;
constexpr uint16_t kTimingPermanentAfterDeath = 9;
// Ids of the base proficiency bytes: walked with the others, they change
// nothing.
constexpr int32_t kBaseProficiencyIds[8] = {2, 5, 1, 0, 6, 4, 7, 3};
// Counts the derived skill at index 7 too, which has no byte of its own.
constexpr int kThiefSkills = 8;

bool IsProficiency(int32_t id)
{
    return id >= kFirstProficiency && id <= kLastProficiency;
}

// Text numbers for one thief skill; the table follows the same index order as GetThiefSkill.
struct SkillTexts {
    int32_t name;
    int32_t description;
};
constexpr SkillTexts kSkillTexts[kThiefSkills] = {
    {0xF0046E, 0xF001BE}, {0xF0046C, 0xF001B9}, {0xF003EB, 0xF0013A}, {0xF0045A, 0xF001B3},
    {0xF003FB, 0xF00172}, {0xF003B2, 0xF00139}, {0xF004A3, 0xF001CA}, {0xF004B3, 0xF001DD},
};

} // namespace

// The value is the complete packed pair; the rating only decides whether a missing effect is worth
// creating. Without bApplyNow an existing effect is changed at once but the statistics are not
// rebuilt here, and a new effect travels by message.
void CGameSprite::StoreProficiency(int32_t id, int32_t value, int32_t rating, int32_t bApplyNow)
{
    if (m_timedEffectList.ChangeParam1(kOpcodeProficiency, value, false, id, true, true)) {
        if (bApplyNow) {
            m_bStatsChanged = 1;
            RefreshDerivedStats(1);
        }
        return;
    }
    // No permanent rating yet: none is made for a rating of nothing.
    if (rating == 0)
        return;
    uint8_t record[CItemEffectRecord::kSize];
    CItemEffectRecord::InitForOpcode(record, uint16_t(kOpcodeProficiency));
    // The record is raw bytes: value at 4, id at 8, and the timing at 12, which takes only two
    // bytes.
    std::memcpy(record + 0x04, &value, 4);
    std::memcpy(record + 0x08, &id, 4);
    std::memcpy(record + 0x0C, &kTimingPermanentAfterDeath, 2);
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, m_position, m_id, m_position, -1);
    if (effect == nullptr)
        return;
    if (bApplyNow) {
        AddEffect(effect, 1, 1, 1);
        m_bStatsChanged = 1;
        RefreshDerivedStats(1);
    } else {
        GamePostMessage(new CMessageAddEffect(effect, 0, m_id, m_id));
    }
}

void CGameSprite::SetProficiency(int32_t id, int32_t rating, int32_t bApplyNow)
{
    if (!IsProficiency(id))
        return;
    // Ratings wrap at 8, so 8 becomes 0. With 26 stored (high 3, low 2), a new low rating of 5
    // gives 5 | 24 = 29.
    rating &= 7;
    const int32_t value = rating | (GetActiveStats().GetStat(id) & 0x38);
    StoreProficiency(id, value, rating, bApplyNow);
}

void CGameSprite::SetProficiencyHigh(int32_t id, int32_t rating, int32_t bApplyNow)
{
    if (!IsProficiency(id))
        return;
    rating &= 7;
    // The low rating is kept: with 26 stored, a new high rating of 1 gives 8 | 2 = 10.
    const int32_t value = (rating << 3) | (GetActiveStats().GetStat(id) & 0x7);
    StoreProficiency(id, value, rating, bApplyNow);
}

int32_t CGameSprite::GetProficiencyHigh(int32_t id) const
{
    // Returns -1 for an id outside the range, so that 0 can mean a proficiency without a high
    // rating.
    if (!IsProficiency(id))
        return -1;
    return (GetActiveStats().GetStat(id) >> 3) & 7;
}

void CGameSprite::MoveProficienciesToFirstClass()
{
    for (int32_t id = kFirstProficiencyStat; id <= kLastProficiencyStat; ++id) {
        if (!IsProficiency(id))
            continue;
        const int32_t rating = GetActiveStats().GetStat(id) & 7;
        // Skipped only when both ratings are zero. A high rating beside a low one of zero goes on,
        // and is overwritten with zero.
        if (rating == 0 && GetProficiencyHigh(id) == 0)
            continue;
        // Both calls must apply at once. From 2, the first stores 16 | 2 = 18 and the second keeps
        // the high part, leaving 16; read from stale statistics, the second would store 0 and lose
        // the rating.
        SetProficiencyHigh(id, rating, 1);
        SetProficiency(id, 0, 1);
    }
}

void CGameSprite::SwapProficiencyRatings(int32_t id)
{
    if (!IsProficiency(id))
        return;
    // For example 26 (high 3, low 2) becomes 3 | 16 = 19. Passing high | low as the rating lets an
    // effect be created when either half is set.
    const int32_t current = GetActiveStats().GetStat(id);
    const int32_t low = current & 7;
    const int32_t high = (current >> 3) & 7;
    // Both ratings in one value: the second half must not read the
    // statistics before the first half was rebuilt into them.
    StoreProficiency(id, high | (low << 3), high | low, 1);
}

void CGameSprite::SwapAllProficiencyRatings()
{
    for (int32_t id : kBaseProficiencyIds)
        SwapProficiencyRatings(id);
    for (int32_t id = kFirstProficiency; id <= kLastProficiency; ++id)
        SwapProficiencyRatings(id);
}

void CGameSprite::MergeProficiencyRatings(int32_t id)
{
    if (!IsProficiency(id))
        return;
    const int32_t current = GetActiveStats().GetStat(id);
    // The better rating ends up in the low half and the high half is cleared: 26 becomes 3. This
    // is not applied at once, so statistics read straight afterwards may still show the old pair.
    const int32_t best = std::max(current & 7, (current >> 3) & 7);
    StoreProficiency(id, best, best, 0);
}

void CGameSprite::MergeAllProficiencyRatings()
{
    for (int32_t id : kBaseProficiencyIds)
        MergeProficiencyRatings(id);
    for (int32_t id = kFirstProficiency; id <= kLastProficiency; ++id)
        MergeProficiencyRatings(id);
}

// Returns a pointer into the base statistics, so callers can read and write through it. Index 7
// gives null because that skill is computed.
uint8_t* CGameSprite::ThiefSkillByte(int32_t index)
{
    switch (index) {
    case 0: return &m_baseStats.m_skills[4];
    case 1: return &m_baseStats.m_skills[1];
    case 2: return &m_baseStats.m_skills[3];
    case 3: return &m_baseStats.m_skills[2];
    case 4: return &m_baseStats.m_hideInShadowsBase;
    case 5: return &m_baseStats.m_detectIllusion;
    case 6: return &m_baseStats.m_setTraps;
    default: return nullptr;
    }
}

int32_t CGameSprite::GetThiefSkill(int32_t index, int32_t bBaseOnly)
{
    if (index < 0 || index >= kThiefSkills)
        return 0;
    int32_t values[CRuleTables::kThiefSkillCount];
    // Each pointer is used unchecked, so kThiefSkillCount must not exceed the seven indices that
    // have a byte. The sums are kept in 32 bits, so a bonus cannot wrap a byte.
    for (int i = 0; i < CRuleTables::kThiefSkillCount; ++i)
        values[i] = *ThiefSkillByte(i);
    if (!bBaseOnly) {
        if (CVasGame* game = GameGetGame()) {
            int32_t bonuses[CRuleTables::kThiefSkillCount];
            game->m_ruleTables.GetThiefSkillBonuses(GetAIType(), GetActiveStats(), bonuses);
            for (int i = 0; i < CRuleTables::kThiefSkillCount; ++i)
                values[i] += bonuses[i];
        }
    }
    // The last is the average of moving silently and hiding.
    return index == 7 ? (values[3] + values[4]) / 2 : values[index];
}

void CGameSprite::SetBaseThiefSkill(int32_t index, int32_t value)
{
    // Only the low byte is kept, so values have to be within 0 to 255. An index without a byte is
    // ignored.
    if (uint8_t* skill = ThiefSkillByte(index))
        *skill = uint8_t(value);
}

int32_t CGameSprite::GetThiefSkillNameStrref(int32_t index)
{
    return index >= 0 && index < kThiefSkills ? kSkillTexts[index].name : -1;
}

int32_t CGameSprite::GetThiefSkillDescriptionStrref(int32_t index)
{
    return index >= 0 && index < kThiefSkills ? kSkillTexts[index].description : -1;
}
