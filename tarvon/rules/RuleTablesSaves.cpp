// Saving throws: the best value over the classes a creature counts as
// having, lowered by the racial constitution bonus, kept within 0 to 20.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>
#include <cstdlib>

using namespace RuleClasses;

namespace {

// Finds a saving throw in three steps: pick the components that count, take the lowest value among
// them, then subtract a constitution bonus that depends on race. GetSavingThrow leads,
// GetSavingThrowForClass supplies the level of a component, and ReadSave picks the table. Lower
// values are better throughout. The stats are only read, and the limits are applied once, at the
// very end.
constexpr uint8_t kRaceDwarf = 4, kRaceHalfling = 5, kRaceGnome = 6;
constexpr int32_t kPaladinSaveBonus = 2;

} // namespace

int32_t CRuleTables::ReadSave(uint8_t nComponent, int32_t nLevel, const char* szSave) const
{
    // The warrior table serves every component that the switch does not name.
    const C2DATable* table = &m_tabSaveWar;
    switch (nComponent) {
    case kMage:
    case kSorcerer: table = &m_tabSaveWiz; break;
    case kCleric:
    case kDruid:
    case kShaman: table = &m_tabSavePrs; break;
    case kThief:
    case kBard: table = &m_tabSaveRog; break;
    case kMonk: table = &m_tabSaveMONK; break;
    default: break;
    }
    CString level;
    level.Format("%d", nLevel);
    const int32_t value = std::atoi(table->GetAt(level, szSave));
    // The paladin bonus comes off here, before components are compared. The result is not limited
    // yet and may fall below 0.
    return nComponent == kPaladin ? value - kPaladinSaveBonus : value;
}

int32_t CRuleTables::GetSavingThrowForClass(uint8_t nClass, uint8_t nComponent, const CEffectiveStats& stats,
                                            const char* szSave) const
{
    return ReadSave(nComponent, stats.GetClassLevel(nClass, nComponent), szSave);
}

int32_t CRuleTables::GetSavingThrow(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nConstitution,
                                    const char* szSave) const
{
    const uint8_t cls = type.GetClass();
    uint8_t current = cls, former = cls;
    type.GetDualClasses(&current, &former);
    uint8_t components[3];
    int32_t save = 0;
    // A dual class that does not currently count as its former class saves by the current one
    // alone. Otherwise the whole class id decides below, and both parts may count.
    if (current != former && !type.HasClass(former)) {
        save = GetSavingThrowForClass(cls, current, stats, szSave);
    } else if (cls < 1 || cls > 21) {
        save = GetSavingThrowForClass(cls, kFighter, stats, szSave);
    } else if (const int n = MultiClassComponents(cls, components)) {
        // The first component seeds the minimum; starting from 0 would beat every positive save.
        // Saves of 14 and 12 give 12.
        save = GetSavingThrowForClass(cls, components[0], stats, szSave);
        for (int i = 1; i < n; ++i)
            save = std::min(save, GetSavingThrowForClass(cls, components[i], stats, szSave));
    } else {
        save = GetSavingThrowForClass(cls, cls, stats, szSave);
    }
    CString constitution;
    constitution.Format("%d", nConstitution);
    // Dwarves and halflings share a table and gnomes have their own; other races get no bonus.
    if (type.m_race == kRaceDwarf || type.m_race == kRaceHalfling)
        save -= std::atoi(m_tabSaveCnDH.GetAt(constitution, szSave));
    else if (type.m_race == kRaceGnome)
        save -= std::atoi(m_tabSaveCnG.GetAt(constitution, szSave));
    // A save of 2 with a bonus of 5 would be -3 and becomes 0.
    return std::clamp(save, 0, 20);
}
