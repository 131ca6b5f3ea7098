// The levels and experience of a class id's component classes.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/actions/CEffectiveStatsFields.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "pellix/app/EngineIdentity.h"

#include <algorithm>

namespace {

// Answers questions about a creature from its stored statistics: levels, experience shares,
// casting values, spell states and stats by id. The level methods sort a class id by its
// components: an id with one class reads m_level1, and a combined id goes through GetClassLevel
// with one of the constants below. GetStat finds its field through the id table, and
// AddStatWeights calls it for a whole range of ids. The spell-state methods share one bit array,
// which SetSpellState alone writes here. Ids outside 1 to 21 are accepted, but the methods differ
// in what they return for them.
constexpr uint8_t kMage = 1, kFighter = 2, kCleric = 3, kThief = 4, kDruid = 11, kRanger = 12;

// Together with the next two tests this splits ids 1 to 21 into three groups without overlap. Id 0
// and ids above 21 belong to none, so callers need a path for them.
bool IsTwoClass(uint8_t classId)
{
    switch (classId) {
    case 7: case 8: case 9: case 13: case 14: case 15: case 16: case 18: return true;
    default: return false;
    }
}

bool IsThreeClass(uint8_t classId) { return classId == 10 || classId == 17; }

bool IsSingleClass(uint8_t classId)
{
    return (classId >= 1 && classId <= 6) || classId == 11 || classId == 12 || (classId >= 19 && classId <= 21);
}

} // namespace

// Unknown ids give 0 here, whereas GetMageLevel and GetPriestLevel give them m_level1. The cast
// keeps the low eight bits of the 16-bit level.
uint8_t CEffectiveStats::GetWarriorLevel(uint8_t classId) const
{
    switch (classId) {
    case 7: case 8: case 9: case 10: case 16: case 17: return GetClassLevel(classId, kFighter);
    case 2: case 6: case 12: case 20: return uint8_t(m_level1);
    case 18: return GetClassLevel(classId, kRanger);
    default: return 0;
    }
}

// The zero cases are listed so that the default can serve id 19, id 0 and ids above 21 with
// m_level1. Id 5 gets 0 here although GetArcaneCasterLevel does give it its first level.
uint8_t CEffectiveStats::GetMageLevel(uint8_t classId) const
{
    switch (classId) {
    case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 11: case 12: case 15: case 16: case 18: case 20:
    case 21: return 0;
    case 1: case 7: case 10: case 13: case 14: case 17: return GetClassLevel(classId, kMage);
    default: return uint8_t(m_level1);
    }
}

// Id 20 returns m_level1 both here and in GetWarriorLevel, so it counts fully as either.
uint8_t CEffectiveStats::GetThiefLevel(uint8_t classId) const
{
    switch (classId) {
    case 9: case 10: case 13: case 15: return GetClassLevel(classId, kThief);
    case 4: case 5: case 20: return uint8_t(m_level1);
    default: return 0;
    }
}

uint8_t CEffectiveStats::GetPriestLevel(uint8_t classId) const
{
    // Tested before the switch, whose default answers 0 for the known classes without priest
    // levels. Among those are ids 6 and 12, which still get a level from GetDivineCasterLevel.
    if (classId == 0 || classId > 21)
        return uint8_t(m_level1);
    switch (classId) {
    case 3: case 11: case 21: return uint8_t(m_level1);
    case 8: case 14: case 15: case 17: case 18: return GetClassLevel(classId, kCleric);
    case 16: return GetClassLevel(classId, kDruid);
    default: return 0;
    }
}

// Splits m_xp among the components of a combined class. Division drops the remainder: 9001 points
// give 4500 to either of two classes and 3000 to any of three.
uint32_t CEffectiveStats::GetClassExperience(uint8_t classId, uint8_t component, uint8_t currentClass,
                                             uint8_t formerClass) const
{
    const uint32_t xp = uint32_t(m_xp);
    if (IsTwoClass(classId)) {
        // A current class equal to the combined id marks a creature advancing in both classes at
        // once. Any other current class means a dual-classed one, whose experience all belongs to
        // the class it now follows.
        if (currentClass == classId)
            return xp / 2;
        if (component == currentClass)
            return xp;
        // A dual-classed creature's former class keeps what its level needed.
        CVasGame* game = GameGetGame();
        // Needs the rule tables, so without a game the former class reports 0.
        return game != nullptr
                   ? uint32_t(game->m_ruleTables.GetXPForLevel(formerClass, GetClassLevel(classId, formerClass)))
                   : 0;
    }
    if (IsThreeClass(classId))
        return xp / 3;
    return xp;
}

// True means the state was newly set. An out-of-range state and one already set both give false,
// so false alone does not tell whether the state holds.
bool CEffectiveStats::SetSpellState(int state)
{
    if (state < 0 || state >= 256 || HasSpellState(state))
        return false;
    // State 116 is bit 20 of word 3, as 116 = 3 * 32 + 20.
    m_spellStates[state / 32] |= 1u << (state % 32);
    return true;
}

bool CEffectiveStats::HasSpellState(int state) const
{
    return state >= 0 && state < 256 && (m_spellStates[state / 32] & (1u << (state % 32))) != 0;
}

// Type 2 and all types not listed are answered with the warrior level.
uint8_t CEffectiveStats::GetLevelByType(uint8_t classId, uint8_t type) const
{
    switch (type) {
    case 1: return GetMageLevel(classId);
    case 3: return GetPriestLevel(classId);
    case 4: return GetThiefLevel(classId);
    default: return GetWarriorLevel(classId);
    }
}

uint8_t CEffectiveStats::GetEffectiveLevel(uint8_t classId) const
{
    if (IsSingleClass(classId))
        return uint8_t(m_level1);
    // Adding one less than the divisor rounds the average up: levels 7 and 8 give 16 / 2 = 8, and
    // below, levels 5, 5 and 6 give 18 / 3 = 6.
    if (IsTwoClass(classId))
        return uint8_t((uint32_t(m_level1) + m_level2 + 1) / 2);
    if (IsThreeClass(classId))
        return uint8_t((uint32_t(m_level1) + m_level2 + m_level3 + 2) / 3);
    // Reached by id 0 and ids above 21, which take the first level unless it is 0.
    return uint8_t(m_level1 != 0 ? m_level1 : m_level2);
}

uint8_t CEffectiveStats::GetHighestLevel(uint8_t classId) const
{
    // Levels 2 and 3 count when the class id has that many components; otherwise they are ignored
    // even if non-zero.
    uint16_t highest = m_level1;
    if (IsTwoClass(classId) || IsThreeClass(classId))
        highest = std::max(highest, m_level2);
    if (IsThreeClass(classId))
        highest = std::max(highest, m_level3);
    return uint8_t(highest);
}

// Classes without arcane casting get 1, not the 0 of GetMageLevel, and the bonus is not added for
// them.
uint8_t CEffectiveStats::GetArcaneCasterLevel(uint8_t classId) const
{
    switch (classId) {
    case 2: case 3: case 4: case 6: case 8: case 9: case 11: case 12: case 15: case 16: case 18: case 20: case 21:
        return 1;
    case 1: case 7: case 10: case 13: case 14: case 17:
        return uint8_t(GetClassLevel(classId, kMage) + m_castingLevelBonusArcane);
    default:
        // Sorcerers, bards, id 0 and ids beyond the table cast at their
        // first level.
        return uint8_t(m_level1 + m_castingLevelBonusArcane);
    }
}

uint8_t CEffectiveStats::GetDivineCasterLevel(uint8_t classId) const
{
    const int32_t bonus = m_castingLevelBonusDivine;
    if (classId == 0 || classId > 21)
        return uint8_t(m_level1 + bonus);
    switch (classId) {
    case 3: case 11: case 21: return uint8_t(m_level1 + bonus);
    case 8: case 14: case 15: case 17: case 18: return uint8_t(GetClassLevel(classId, kCleric) + bonus);
    case 16: return uint8_t(GetClassLevel(classId, kDruid) + bonus);
    case 6:
    case 12: {
        // Paladins and rangers cast as priests some levels below their own,
        // but in the sibling game's variants at their full level.
        const int32_t lag = g_engineIdentity.engineMode == 2 ? 0 : classId == 6 ? 8 : 7;
        // The floor applies before the narrowing: id 6 at level 5 with no bonus gives 5 - 8 = -3,
        // which would turn into 253 as an unsigned byte.
        return uint8_t(std::max<int32_t>(m_level1 + bonus - lag, 1));
    }
    default: return 1;
    }
}

// With speed 5 and m_mentalSpeed 3, mode 0 gives 2 and the other modes give 3. With speed 2, mode
// 1 still gives 3, while a further mode gives 2 because it may lower the speed but not raise it.
int32_t CEffectiveStats::GetCastingSpeed(int32_t speed) const
{
    if (m_mentalSpeedMode == 1)
        return m_mentalSpeed;
    if (m_mentalSpeedMode != 0)
        return std::min<int32_t>(m_mentalSpeed, speed);
    return std::max<int32_t>(speed - m_mentalSpeed, 0);
}

// The first entry for the location in list order wins, and 255 reports that there is none.
uint8_t CEffectiveStats::GetColorOverride(uint8_t location) const
{
    POSITION position = m_colorEffects.GetHeadPosition();
    while (position != nullptr) {
        const CColorEffect* entry = m_colorEffects.GetNext(position);
        if (entry->m_location == location)
            return uint8_t(entry->m_color);
    }
    return 255;
}

int32_t CEffectiveStats::GetStat(int32_t statId) const
{
    using namespace EffectiveStatsFields;
    // Has to come before the lookup, since the table holds no field for this id and the result
    // would be 0. The zero arguments select entries of kind 0 that name no item or ability type
    // and are not bound to the off hand.
    if (statId == kComputedStat)
        return GetCriticalBonus(false, 0, 0, 0);
    const StatField& field = FieldOf(statId);
    const uint8_t* at = reinterpret_cast<const uint8_t*>(&Block()) + field.m_offset;
    switch (field.m_kind) {
    case FieldKind::kI16: return *reinterpret_cast<const int16_t*>(at);
    case FieldKind::kU16: return *reinterpret_cast<const uint16_t*>(at);
    case FieldKind::kI32: return *reinterpret_cast<const int32_t*>(at);
    default: return 0;
    }
}

// In an entry, item type 0 and ability type 0 match anything, whereas a 0 passed by the caller
// matches just those unrestricted entries.
int32_t CEffectiveStats::GetCriticalBonus(bool offHand, int32_t itemType, int32_t abilityType, int32_t kind) const
{
    int32_t sum = 0;
    POSITION position = m_criticalEntries.GetHeadPosition();
    while (position != nullptr) {
        const CCriticalEntry* entry = m_criticalEntries.GetNext(position);
        if (entry->m_kind != kind || (entry->m_itemType != 0 && entry->m_itemType != itemType)
            || (entry->m_abilityType != 0 && entry->m_abilityType != abilityType) || entry->m_amount == 0)
            continue;
        // Slot -1 counts for both hands. Any other slot counts for the main hand unless it is the
        // off-hand slot.
        if (entry->m_slot != -1 && (entry->m_slot == CCriticalEntry::kOffHandSlot) != offHand)
            continue;
        sum += entry->m_amount;
    }
    return sum;
}

namespace {

// The spell states the portrait icons stand for, by icon index.
constexpr int kPortraitSpellStates[32] = {12, 13, 14, 15, 48, 49, 50, 51, 52, 53, 54, 39, 35, 33, 40, 255,
                                          37, 38, 41, 42, 43, 44, 34, 45, 46, 47, 116, 36, 0,  0,  0,  0};

} // namespace

uint32_t CEffectiveStats::GetSpellStateMask() const
{
    uint32_t mask = 0;
    // Walks downwards because each step shifts the mask left, which leaves table entry i in bit i.
    for (int i = 31; i >= 0; --i)
        mask = mask << 1 | (HasSpellState(kPortraitSpellStates[i]) ? 1u : 0u);
    return mask;
}

// Index 0 means table entry 18, so -18 to 13 are accepted and others are ignored. Index 8, for
// example, sets entry 26, which is state 116.
void CEffectiveStats::SetSpellStateByIndex(int index)
{
    const int entry = index + 18;
    if (entry < 0 || entry >= 32)
        return;
    SetSpellState(kPortraitSpellStates[entry]);
}

// Appends 255 scores to the caller's list without clearing it and returns the sum of the weighted
// values. Without a game the names are empty and the weights 0, but the values are still filled
// in.
float CEffectiveStats::AddStatWeights(CStatScoreList& rating) const
{
    const CVasGame* game = GameGetGame();
    float total = 0.0f;
    for (int32_t id = 0; id <= 254; ++id) {
        const CString name = game != nullptr ? game->m_ruleTables.GetStatName(id) : CString();
        const float weight = game != nullptr ? game->m_ruleTables.GetStatWeight(name.GetString()) : 0.0f;
        // Id 0 and ids 203 to 254 have no field and score 0.
        const float value = float(GetStat(id));
        total += weight * value;
        rating.push_back(CStatScore{name, value, weight * value});
    }
    return total;
}
