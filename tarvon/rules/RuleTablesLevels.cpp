// Levels that experience buys, experience per level, and the proficiency
// slots and level-up abilities a rise in levels grants.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/rules/RuleKeys.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>
#include <cstdlib>

using namespace RuleClasses;

namespace {

// Turns experience into class levels, and differences between levels into proficiency slots and
// level-up abilities. RaiseLevelsToXP decides which components of a class count and has
// RaiseClassLevelToXP write the raised levels into the stats. The slot and ability methods write
// no stats: they compare an old and a new stats block, so the caller must keep the block from
// before the raise. A dual class is told by a current class that differs from the class id, and
// then just one half is looked at.
constexpr int32_t kMaxLevelUpAbilities = 24;
// Levels are read back as a byte: the search never goes past this one.
constexpr int32_t kMaxLevel = 255;

// n x rate truncated toward zero, kept inside 32 bits (a level that went
// down makes n wrap to a huge count).
int64_t Share(uint32_t n, double rate)
{
    // The bounds are tested on the double, before any conversion to an integer. The cast then
    // drops the fraction: 3 levels at 0.5 give 1.5 and count as 1, and -1.5 becomes -1.
    const double value = double(n) * rate;
    return value >= 2147483647.0 ? 2147483647 : value <= -2147483648.0 ? -2147483647 - 1 : int64_t(value);
}

// The cell as a number; false when it does not begin with one.
bool ReadNumber(const CString& cell, long& value)
{
    char* end = nullptr;
    // strtol leaves end at the start of the text when it finds no digits, which tells an empty or
    // worded cell from a real 0. Trailing text is accepted: "12abc" reads as 12.
    value = std::strtol(cell, &end, 10);
    return end != cell.GetString();
}

} // namespace

void CRuleTables::RaiseLevelsToXP(const CAIObjectType& type, CEffectiveStats& stats) const
{
    const uint8_t cls = type.GetClass();
    // Both start as the class id, the value that stands for "not dual" in the test below.
    uint8_t current = cls, former = cls;
    type.GetDualClasses(&current, &former);
    uint8_t components[3];
    if (current != cls) {
        // Only the current class of a dual class rises; the level of the former one is not
        // touched.
        RaiseClassLevelToXP(cls, current, current, former, stats);
    } else if (cls < 1 || cls > 21) {
        // Ids outside 1 to 21 are raised as if they were fighters.
        RaiseClassLevelToXP(cls, kFighter, cls, former, stats);
    } else if (const int n = MultiClassComponents(cls, components)) {
        for (int i = 0; i < n; ++i)
            RaiseClassLevelToXP(cls, components[i], cls, former, stats);
    } else {
        RaiseClassLevelToXP(cls, cls, cls, former, stats);
    }
}

// Starts at the stored level and climbs, so a level is never lowered, even when the experience is
// below what that level costs. With 2000 for level 2, 4000 for level 3 and 8000 for level 4, a
// level 1 component with 4500 passes two cells and ends at level 3.
void CRuleTables::RaiseClassLevelToXP(uint8_t nClass, uint8_t nComponent, uint8_t nXPClass, uint8_t nFormerClass,
                                      CEffectiveStats& stats) const
{
    int32_t level = stats.GetClassLevel(nClass, nComponent);
    const uint32_t xp = stats.GetClassExperience(nClass, nComponent, nXPClass, nFormerClass);
    const CString key = GetClassString(nComponent, kKitListBit);
    while (level < kMaxLevel) {
        // This must stay a reference: the test below compares its address with that of the table's
        // default value.
        const CString& cell = m_tabXPLevel.GetAt(RuleKeys::Number(level + 1), key);
        // A missing cell stops the search, so a table whose default value
        // is a number cannot keep it going without end.
        long need = 0;
        // Comparing addresses finds a missing cell even if a real cell holds the same text. Text
        // and -1 also end the climb. Experience equal to the requirement is enough to gain the
        // level.
        if (&cell == &m_tabXPLevel.GetDefault() || !ReadNumber(cell, need) || need == -1 || xp < uint32_t(need))
            break;
        ++level;
    }
    stats.SetClassLevel(nClass, nComponent, uint16_t(level));
}

// Ids that IsBaseClass rejects give 0 without a table lookup.
int32_t CRuleTables::GetXPForLevel(uint8_t nClass, int32_t nLevel) const
{
    return IsBaseClass(nClass) ? GetXPForLevelByKey(GetClassString(nClass, kKitListBit), nLevel) : 0;
}

int32_t CRuleTables::GetXPForLevelByKey(const char* szClassKey, int32_t nLevel) const
{
    // Text without a leading number also comes back as 0, so the result alone does not tell a free
    // level from an unusable cell.
    return std::atoi(m_tabXPLevel.GetAt(RuleKeys::Number(nLevel), szClassKey));
}

int32_t CRuleTables::ProficiencySlots(const char* szClassKey, int32_t nOldLevel, int32_t nNewLevel) const
{
    const int32_t first = std::atoi(m_tabProfs.GetAt(RuleKeys::FIRST_LEVEL, szClassKey));
    const int32_t rate = std::atoi(m_tabProfs.GetAt(RuleKeys::RATE, szClassKey));
    // The first-level grant is paid for the exact step from 0 to 1; other steps are counted by the
    // rate alone.
    if (nOldLevel == 0 && nNewLevel == 1)
        return first;
    // Counts the multiples of the rate that were crossed, so raising levels one by one or all at
    // once gives the same sum. At rate 3, going from 2 to 7 gives 2 - 0 = 2 slots, for levels 3
    // and 6. A rate of 0 must be caught before the division.
    return rate == 0 ? 0 : nNewLevel / rate - nOldLevel / rate;
}

int32_t CRuleTables::GetProficiencySlotsGained(const CAIObjectType& type, const CEffectiveStats& oldStats,
                                               const CEffectiveStats& newStats, int bUseFormer) const
{
    const uint8_t cls = type.GetClass();
    uint8_t current = cls, former = cls;
    type.GetDualClasses(&current, &former);
    if (current != cls) {
        // The flag picks which half of a dual class is counted, and both the row and the levels
        // follow that choice.
        const uint8_t component = bUseFormer ? former : current;
        return ProficiencySlots(GetClassString(component, kKitListBit), oldStats.GetClassLevel(cls, component),
                                newStats.GetClassLevel(cls, component));
    }
    // The levels of one component count, the row is the whole class's.
    uint8_t component = cls;
    if ((cls >= 7 && cls <= 10) || (cls >= 16 && cls <= 18))
        component = kFighter;
    else if (cls == 13)
        component = kThief;
    else if (cls == 14 || cls == 15)
        component = kCleric;
    // An unknown class passes 0 for both levels, which yields no slots whatever its row holds.
    const bool known = cls >= 1 && cls <= 21;
    return ProficiencySlots(GetClassString(cls, kKitListBit), known ? oldStats.GetClassLevel(cls, component) : 0,
                            known ? newStats.GetClassLevel(cls, component) : 0);
}

int32_t CRuleTables::GetProficiencySlotsForLevels(int32_t nClass, int32_t nOldLevel, int32_t nNewLevel) const
{
    // Only the low byte names the class: 263 is looked up as class 7.
    return ProficiencySlots(GetClassString(uint8_t(nClass & 0xFF), kKitListBit), nOldLevel, nNewLevel);
}

// Sums the abilities of each component and caps the sum. The flags are written on every path, so
// pFlags must not be null.
int32_t CRuleTables::GetLevelUpAbilityCount(const CAIObjectType& type, const CEffectiveStats& oldStats,
                                            const CEffectiveStats& newStats, uint8_t* pFlags) const
{
    // Pairs the class whose level is read with the table row that holds its rates.
    struct Component {
        uint8_t cls;
        CString row;
    };
    // Multi-class components read rows of their own, which differ between two-part and three-part
    // classes. The order of the parts has no effect on the total.
    static const struct {
        uint8_t cls;
        uint8_t components[3];
        const char* rows[3];
    } kMultiRows[] = {
        {7, {2, 1}, {"MULTI2FIGHTER", "MULTI2MAGE"}},
        {8, {2, 3}, {"MULTI2FIGHTER", "MULTI2CLERIC"}},
        {9, {2, 4}, {"MULTI2FIGHTER", "MULTI2THIEF"}},
        {10, {2, 1, 4}, {"MULTI3FIGHTER", "MULTI3MAGE", "MULTI3THIEF"}},
        {13, {1, 4}, {"MULTI2MAGE", "MULTI2THIEF"}},
        {14, {3, 1}, {"MULTI2CLERIC", "MULTI2MAGE"}},
        {15, {3, 4}, {"MULTI2CLERIC", "MULTI2THIEF"}},
        {16, {2, 11}, {"MULTI2FIGHTER", "MULTI2DRUID"}},
        {17, {2, 1, 3}, {"MULTI3FIGHTER", "MULTI3MAGE", "MULTI3CLERIC"}},
        {18, {12, 3}, {"MULTI2RANGER", "MULTI2CLERIC"}},
    };
    const uint8_t cls = type.GetClass();
    uint8_t current = cls, former = cls;
    type.GetDualClasses(&current, &former);
    Component components[3];
    int count = 0;
    bool multi = false;
    *pFlags = 0;
    if (current != cls || IsBaseClass(cls)) {
        components[count++] = {current, GetClassString(current, kKitListBit)};
    } else {
        for (const auto& m : kMultiRows) {
            if (m.cls != cls)
                continue;
            // Two-part entries leave their third row null, which ends the copy early.
            for (int i = 0; i < 3 && m.rows[i] != nullptr; ++i)
                components[count++] = {m.components[i], m.rows[i]};
            multi = true;
        }
        // A class that is neither a base class nor listed gets no abilities, yet bit 1 is still
        // set for it.
        if (!multi) {
            *pFlags = 1;
            return 0;
        }
    }
    *pFlags = 1;
    // Wider than the result, because several shares near the 32-bit limit may be added before the
    // cap.
    int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        const Component& c = components[i];
        // A negative cell wraps to a huge level here, so it is not reached and grants nothing.
        const uint32_t first = uint32_t(std::atoi(m_tabLUNumAb.GetAt(RuleKeys::FIRST_LEVEL, c.row)));
        const double rate = std::atof(m_tabLUNumAb.GetAt(RuleKeys::RATE, c.row));
        const uint32_t change = uint32_t(std::atoi(m_tabLUNumAb.GetAt(RuleKeys::CHANGE_LEVEL, c.row)));
        const double newRate = std::atof(m_tabLUNumAb.GetAt(RuleKeys::NEW_RATE, c.row));
        const uint32_t oldLevel = oldStats.GetClassLevel(cls, c.cls);
        const uint32_t newLevel = newStats.GetClassLevel(cls, c.cls);
        // Bit 0x20 needs a mage part of level 18 or more, bit 0x10 a cleric or druid part of level
        // 14 or more, both in multi-class characters only.
        if (multi && c.cls == kMage && newLevel > 17)
            *pFlags |= 0x20;
        if (multi && (c.cls == kCleric || c.cls == kDruid) && newLevel > 13)
            *pFlags |= 0x10;
        if (newLevel >= first) {
            // Counts just the gained levels from the first granting one on. With first at 20,
            // going from 19 to 22 counts 3, and from 20 to 22 counts 2.
            const uint32_t n = oldLevel < first ? newLevel - first + 1 : newLevel - oldLevel;
            total += Share(n, rate);
        }
        if (newLevel >= change) {
            const uint32_t n = oldLevel < change ? newLevel - change + 1 : newLevel - oldLevel;
            // The first share already paid the old rate for these levels, so only the difference
            // is added. With rate 1, a change to 0.5 at level 24 and a rise from 22 to 25, the
            // shares are 3 and 2 x -0.5 = -1, in total 2. Each share is truncated before it is
            // added.
            total += Share(n, newRate - rate);
        }
    }
    return int32_t(std::min<int64_t>(total, kMaxLevelUpAbilities));
}
