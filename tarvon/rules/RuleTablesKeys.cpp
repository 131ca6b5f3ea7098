// Class, kit, race and alignment keys of the rule tables.

#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleKeys.h"

#include <cstdlib>
#include <string>

namespace {

// Keys are held by address, so building these tables does not read the RuleKeys strings, which may
// not be constructed yet at that point.
struct KitKey {
    uint32_t kit;
    const CString* key;
    int32_t column;
};

// The fixed kits of each base class with their key and WeapProf column.
const KitKey kMageKits[] = {
    {0x40, &RuleKeys::ABJURER, 21},     {0x80, &RuleKeys::CONJURER, 22},  {0x100, &RuleKeys::DIVINER, 23},
    {0x200, &RuleKeys::ENCHANTER, 24},  {0x400, &RuleKeys::ILLUSIONIST, 25}, {0x800, &RuleKeys::INVOKER, 26},
    {0x1000, &RuleKeys::NECROMANCER, 27}, {0x2000, &RuleKeys::TRANSMUTER, 28},
    {0x80000000, &RuleKeys::WILDMAGE, 52},
};
const KitKey kFighterKits[] = {
    {0x1, &RuleKeys::BERSERKER, 29},
    {0x2, &RuleKeys::WIZARD_SLAYER, 30},
    {0x4, &RuleKeys::SABRIN, 31},
    {0x40000000, &RuleKeys::BARBARIAN, 51},
};
const KitKey kClericKits[] = {
    {0x1000000, &RuleKeys::GRUMAN, 47},
    {0x2000000, &RuleKeys::KESTOR, 48},
    {0x4000000, &RuleKeys::SOLVARIN, 49},
};
const KitKey kThiefKits[] = {
    {0x40000, &RuleKeys::ASSASIN, 38},
    {0x80000, &RuleKeys::BOUNTY_HUNTER, 39},
    {0x100000, &RuleKeys::SWASHBUCKLER, 40},
};
const KitKey kBardKits[] = {
    {0x200000, &RuleKeys::BLADE, 41},
    {0x400000, &RuleKeys::JESTER, 42},
    {0x800000, &RuleKeys::SKALD, 43},
};
const KitKey kPaladinKits[] = {
    {0x8, &RuleKeys::CAVALIER, 32},
    {0x10, &RuleKeys::INQUISITOR, 33},
    {0x20, &RuleKeys::UNDEAD_HUNTER, 34},
};
const KitKey kDruidKits[] = {
    {0x8000000, &RuleKeys::TOTEMIC_DRUID, 44},
    {0x10000000, &RuleKeys::SHAPESHIFTER, 45},
    {0x20000000, &RuleKeys::BEAST_FRIEND, 46},
};
const KitKey kRangerKits[] = {
    {0x8000, &RuleKeys::WILDRAN, 35},
    {0x10000, &RuleKeys::STALKER, 36},
    {0x20000, &RuleKeys::BEASTMASTER, 37},
};

// A class without kits has a null pointer and a kitCount of 0, which keeps FindKit from following
// it.
struct ClassEntry {
    const CString* key;
    int32_t column;
    const KitKey* kits;
    int kitCount;
};

template <size_t N>
constexpr ClassEntry WithKits(const CString* key, int32_t column, const KitKey (&kits)[N])
{
    return {key, column, kits, int(N)};
}

// Indexed by class id 1-21: the class key, its WeapProf column and kits.
const ClassEntry kClasses[] = {
    WithKits(&RuleKeys::MAGE, 3, kMageKits),
    WithKits(&RuleKeys::FIGHTER, 4, kFighterKits),
    WithKits(&RuleKeys::CLERIC, 5, kClericKits),
    WithKits(&RuleKeys::THIEF, 6, kThiefKits),
    WithKits(&RuleKeys::BARD, 7, kBardKits),
    WithKits(&RuleKeys::PALADIN, 8, kPaladinKits),
    {&RuleKeys::FIGHTER_MAGE, 11, nullptr, 0},
    {&RuleKeys::FIGHTER_CLERIC, 12, nullptr, 0},
    {&RuleKeys::FIGHTER_THIEF, 13, nullptr, 0},
    {&RuleKeys::FIGHTER_MAGE_THIEF, 14, nullptr, 0},
    WithKits(&RuleKeys::DRUID, 9, kDruidKits),
    WithKits(&RuleKeys::RANGER, 10, kRangerKits),
    {&RuleKeys::MAGE_THIEF, 15, nullptr, 0},
    {&RuleKeys::CLERIC_MAGE, 16, nullptr, 0},
    {&RuleKeys::CLERIC_THIEF, 17, nullptr, 0},
    {&RuleKeys::FIGHTER_DRUID, 18, nullptr, 0},
    {&RuleKeys::FIGHTER_MAGE_CLERIC, 19, nullptr, 0},
    {&RuleKeys::CLERIC_RANGER, 20, nullptr, 0},
    // A sorcerer shares the mage's proficiency column.
    {&RuleKeys::SORCERER, 3, nullptr, 0},
    {&RuleKeys::MONK, 50, nullptr, 0},
    {&RuleKeys::SHAMAN, 59, nullptr, 0},
};
// This count bounds FindClass, so an entry added at the end is accepted as the next class id
// without another change.
constexpr int kClassCount = int(sizeof(kClasses) / sizeof(kClasses[0]));

const ClassEntry* FindClass(uint8_t nClass)
{
    return nClass >= 1 && nClass <= kClassCount ? &kClasses[nClass - 1] : nullptr;
}

// The whole value must match; sharing a bit is not enough. The comparison is unsigned because
// 0x80000000 is negative as an int32_t.
const KitKey* FindKit(const ClassEntry& entry, int32_t nKit)
{
    for (int i = 0; i < entry.kitCount; ++i)
        if (entry.kits[i].kit == uint32_t(nKit))
            return &entry.kits[i];
    return nullptr;
}

} // namespace

// With kKitListBit set, the remaining bits are a row of m_tabKitList. The bit alone means row 0,
// which counts as no kit, and callers pass it to ask for the plain class. A result of -1 sends
// them on to the fixed kits.
int32_t CRuleTables::GetKitRow(uint8_t nClass, int32_t nKit) const
{
    // A negative kit value gives a negative row, which reads the default.
    const int32_t row = nKit & ~kKitListBit;
    if ((nKit & kKitListBit) == 0 || row == 0)
        return -1;
    // Column 7 holds the class a kit belongs to. Row 12 asked for class 3 returns 12 only if that
    // cell is 3; otherwise the kit is ignored and the class falls back to its own key.
    return std::atoi(m_tabKitList.GetAtPosition(7, row)) == nClass ? row : -1;
}

// The key is sought first in the kit list, then among the fixed kits of the class, and last as the
// class itself. An id outside 1-21 without a kit row gives an empty string.
CString CRuleTables::GetClassString(uint8_t nClass, int32_t nKit) const
{
    const int32_t row = GetKitRow(nClass, nKit);
    if (row != -1)
        return m_tabKitList.GetAtPosition(0, row);
    const ClassEntry* entry = FindClass(nClass);
    if (entry == nullptr)
        return CString();
    const KitKey* kit = FindKit(*entry, nKit);
    return kit != nullptr ? *kit->key : *entry->key;
}

// The search follows the same order as GetClassString, so key and column describe the same kit. An
// unknown class gives 0.
int32_t CRuleTables::GetProficiencyColumn(uint8_t nClass, int32_t nKit) const
{
    const int32_t row = GetKitRow(nClass, nKit);
    if (row != -1)
        return std::atoi(m_tabKitList.GetAtPosition(5, row));
    const ClassEntry* entry = FindClass(nClass);
    if (entry == nullptr)
        return 0;
    const KitKey* kit = FindKit(*entry, nKit);
    return kit != nullptr ? kit->column : entry->column;
}

// Here nKit is compared with the value in column 8, not taken as a row number. Those cells are
// hexadecimal and parsed unsigned, so a value with the top bit set still matches. The first match
// wins, and 0 means none.
int32_t CRuleTables::GetKitClass(int32_t nKit) const
{
    for (int row = 0; row < m_tabKitList.GetRowCount(); ++row) {
        const uint32_t value = uint32_t(std::strtoul(m_tabKitList.GetAtPosition(8, row), nullptr, 16));
        if (value == uint32_t(nKit))
            return std::atoi(m_tabKitList.GetAtPosition(7, row));
    }
    return 0;
}

CString CRuleTables::GetRaceString(uint8_t nRace)
{
    switch (nRace) {
    case 1: return RuleKeys::HUMAN;
    case 2: return RuleKeys::ELF;
    case 3: return RuleKeys::HALF_ELF;
    case 4: return RuleKeys::DWARF;
    case 5: return RuleKeys::HALFLING;
    case 6: return RuleKeys::GNOME;
    case 7: return RuleKeys::HALFORC;
    case 153: return RuleKeys::ELF;
    default: return CString();
    }
}

CString CRuleTables::GetAlignmentString(uint8_t nAlignment)
{
    static const CString* const kAlignments[3][3] = {
        {&RuleKeys::L_G, &RuleKeys::L_N, &RuleKeys::L_E},
        {&RuleKeys::N_G, &RuleKeys::N_N, &RuleKeys::N_E},
        {&RuleKeys::C_G, &RuleKeys::C_N, &RuleKeys::C_E},
    };
    const int lawChaos = nAlignment >> 4, goodEvil = nAlignment & 0xF;
    // The check must come before the lookup, since each half can reach 15 while the table is 3 by
    // 3. 0x21 passes and reads kAlignments[1][0], which is N_G.
    if (lawChaos < 1 || lawChaos > 3 || goodEvil < 1 || goodEvil > 3)
        return CString();
    return *kAlignments[lawChaos - 1][goodEvil - 1];
}

// pClasses must have room for three ids. The count is at least 1, which lets RollLevelHitPoints
// divide by it. Class 9 writes 2 and 4 and returns 2; class 10 fills all three places, so there
// the i < 4 bound ends the loop instead of a 0.
int CRuleTables::GetComponentClasses(uint8_t nClass, uint8_t* pClasses)
{
    static const uint8_t kSplits[][4] = {
        // class, components (0 ends)
        {7, 2, 1, 0}, {8, 2, 3, 0}, {9, 2, 4, 0},   {10, 2, 1, 4}, {13, 1, 4, 0},
        {14, 3, 1, 0}, {15, 3, 4, 0}, {16, 2, 11, 0}, {17, 2, 1, 3}, {18, 3, 12, 0},
    };
    for (const auto& split : kSplits) {
        if (split[0] != nClass)
            continue;
        int count = 0;
        for (int i = 1; i < 4 && split[i] != 0; ++i)
            pClasses[count++] = split[i];
        return count;
    }
    // Every other base class stands alone; anything else (the shaman too)
    // counts as a fighter.
    pClasses[0] = nClass >= 1 && nClass <= 20 ? nClass : 2;
    return 1;
}

// nRow is matched as decimal text against the row labels, so it need not equal the row's position.
// Without such a label the table's default is read as a number.
int32_t CRuleTables::GetCellOfRow(const C2DATable& table, int32_t nRow, int nColumn)
{
    const CString label = std::to_string(nRow).c_str();
    for (int j = 0; j < table.GetRowCount(); ++j)
        if (table.GetRowLabel(j) == label)
            return std::atoi(table.GetAtPosition(nColumn, j));
    return std::atoi(table.GetDefault());
}

// The comparison is unsigned: 0 to 9 is bad, 10 and above is good, and a negative value wraps to a
// large one and counts as good.
CString CRuleTables::GetReputationKey(int32_t nValue)
{
    return uint32_t(nValue) > 9 ? RuleKeys::GOOD_REPUTATION : RuleKeys::BAD_REPUTATION;
}

CString CRuleTables::GetPowerKey(int32_t nValue)
{
    return uint32_t(nValue) > 9 ? RuleKeys::GOOD_POWER : RuleKeys::BAD_POWER;
}
