// Class skills by level, class abilities (lore, sneak attack, crippling
// strike, lay on hands, ability tables) and the small tables that creatures
// and effects read: limits, intoxication, raise dead, summons, contingencies
// and the spell states that block effects.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/rules/RuleKeys.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

using namespace RuleClasses;

namespace {

// Must stay at or below 255, because GetLoreFromLevels returns its result in one byte.
constexpr int32_t kMaxLore = 250;
constexpr int32_t kKitBladeLore = 0x200000;

// Keeps the low 8 bits of the number: a cell of 95 gives 95, 300 would give 44 and -1 would give
// 255. Text that is no number gives 0.
uint8_t LowByte(const CString& cell)
{
    return uint8_t(std::atoi(cell));
}

// Two unsigned decimal cells of a row by position; 1 when neither is 0 or -1.
int ReadPair(const C2DATable& table, int32_t nRow, int32_t& nFirst, int32_t& nSecond)
{
    // strtoul turns "-1" into the largest unsigned value, which the cast brings back to -1, so the
    // test below sees it. Both outputs are written even when the result is 0.
    nFirst = int32_t(std::strtoul(table.GetAtPosition(0, nRow), nullptr, 10));
    nSecond = int32_t(std::strtoul(table.GetAtPosition(1, nRow), nullptr, 10));
    return nFirst != 0 && nFirst != -1 && nSecond != 0 && nSecond != -1 ? 1 : 0;
}

} // namespace

void CRuleTables::GetBardPickPockets(int32_t nLevel, uint8_t& nValue) const
{
    nValue = LowByte(m_tabSkillBrd.GetAt(RuleKeys::PICK_POCKETS, RuleKeys::Number(nLevel)));
}

void CRuleTables::GetRangerMoveSilently(int32_t nLevel, uint8_t& nValue) const
{
    nValue = LowByte(m_tabSkillRng.GetAt(RuleKeys::MOVE_SILENTLY, RuleKeys::Number(nLevel)));
}

void CRuleTables::GetShamanDetectIllusion(int32_t nLevel, uint8_t& nValue) const
{
    nValue = LowByte(m_tabSkillShm.GetAt(RuleKeys::DETECT_ILLUSION, RuleKeys::Number(nLevel)));
}

// Both scores are looked up in the same table and the two results added, so a high score in one
// can offset a low score in the other.
int32_t CRuleTables::GetLoreBonus(int32_t nWisdom, int32_t nIntelligence) const
{
    return std::atoi(m_tabLoreBon.GetAt(RuleKeys::VALUE, RuleKeys::Number(nWisdom)))
           + std::atoi(m_tabLoreBon.GetAt(RuleKeys::VALUE, RuleKeys::Number(nIntelligence)));
}

int32_t CRuleTables::GetTrapLimit(CGameSprite* pCreature) const
{
    // Unless the creature is dual-classed, both variables hold the same class and the two look-ups
    // below agree. For a dual-classed creature the larger limit counts, not the sum, and the same
    // kit value is passed for both classes.
    uint8_t current = 0, former = 0;
    CurrentTypeClasses(*pCreature, current, former);
    const int32_t kit = pCreature->GetKit();
    return std::max(std::atoi(m_tabTRAPLIMT.GetAt("LIMIT", GetClassString(current, kit))),
                    std::atoi(m_tabTRAPLIMT.GetAt("LIMIT", GetClassString(former, kit))));
}

int32_t CRuleTables::GetSummonLimit(const char* szRow) const
{
    return std::atoi(m_tabSUMMLIMT.GetAt("LIMIT", szRow));
}

// Gives the masked bits themselves, not 0 or 1: a cell of 5 with mask 4 gives 4. Compare the
// result with 0, not with 1.
int32_t CRuleTables::HasRaceFeature(int32_t nRace, int32_t nMask) const
{
    return std::atoi(m_tabRACEFEAT.GetAt(RuleKeys::VALUE, GetRaceString(uint8_t(nRace & 0xFF)))) & nMask;
}

float CRuleTables::GetStatWeight(const char* szStat) const
{
    return float(std::atof(m_tabSTATVAL.GetAt(RuleKeys::VALUE, szStat)));
}

void CRuleTables::GetIntoxicationConValues(int32_t nConstitution, int32_t& nA, int32_t& nB, int32_t& nC) const
{
    // Rows are counted from 0 and constitution from 1, so a score of 18 reads row 17.
    nA = std::atoi(m_tabIntoxCON.GetAtPosition(0, nConstitution - 1));
    nB = std::atoi(m_tabIntoxCON.GetAtPosition(1, nConstitution - 1));
    nC = std::atoi(m_tabIntoxCON.GetAtPosition(2, nConstitution - 1));
}

// The price follows the highest single class level, not the sum: a creature with levels 7 and 9
// reads row 8, the row for level 9.
int32_t CRuleTables::GetRaiseDeadCost(const CAIObjectType& type, const CEffectiveStats& stats) const
{
    const uint8_t cls = type.GetClass();
    uint8_t components[3];
    const int n = GetComponentClasses(cls, components);
    int32_t highest = 0;
    for (int i = 0; i < n; ++i)
        highest = std::max<int32_t>(highest, stats.GetClassLevel(cls, components[i]));
    return std::atoi(m_tabRaisDead.GetAtPosition(0, highest - 1));
}

CString CRuleTables::GetMonkFistItem(int32_t nLevel) const
{
    return m_tabMONKFIST.GetAtPosition(0, nLevel - 1);
}

int32_t CRuleTables::GetClassSpellAbilityValue(int32_t nColumn, int32_t nRow) const
{
    return std::atoi(m_tabCLSSPLAB.GetAtPosition(nColumn, nRow));
}

// A result of 1 means that both cells hold something other than 0 and -1. The outputs are filled
// either way, so test the result before using them.
int CRuleTables::GetContingencyCondition(int32_t nRow, int32_t& nFirst, int32_t& nSecond) const
{
    return ReadPair(m_tabContCond, nRow, nFirst, nSecond);
}

int CRuleTables::GetContingencyTarget(int32_t nRow, int32_t& nFirst, int32_t& nSecond) const
{
    return ReadPair(m_tabContTarg, nRow, nFirst, nSecond);
}

// An id that is not in the list gives an empty string.
CString CRuleTables::GetStatName(int32_t nStatId) const
{
    const CAIId* id = m_idsSTATS.Find(nStatId);
    return id != nullptr ? id->m_idName : CString();
}

// An index outside the loaded tables falls back to the first monster table, so the returned
// reference can be used for any index.
const C2DATable& CRuleTables::GetSummonTable(int32_t nIndex) const
{
    return nIndex >= 0 && nIndex < m_nSMTables ? *m_smTables[nIndex] : m_tabMONSUM01;
}

// Two points for each paladin level, so level 7 gives 14. Every other class gets 0.
int32_t CRuleTables::GetLayOnHandsAmount(const CAIObjectType& type, const CEffectiveStats& stats)
{
    return type.GetClass() == kPaladin ? 2 * stats.GetWarriorLevel(kPaladin) : 0;
}

// A kit comes in one of two forms: a kit-list number marked with kKitListBit, or a single kit bit.
// Numbers are tried against the loaded kit tables first; what remains is matched against the fixed
// tables of the class. Null is a possible result, so callers must check for it.
const C2DATable* CRuleTables::GetClassAbilityTable(uint8_t nClass, int32_t nKit) const
{
    if ((nKit & kKitListBit) != 0) {
        const int32_t row = nKit & ~kKitListBit;
        // The number is used only if the kit list confirms it for this class. Kit-list rows count
        // from 1 and the array from 0, so row 1 uses entry 0.
        if (row != 0 && GetKitRow(nClass, nKit) == row && row - 1 < kKitAbilityTableCount)
            return m_kitAbilityTables[row - 1];
        // A number that found no table is dropped here and only the marker bit stays. Monks keep
        // theirs, because their entries in the switch are written as marker plus number.
        if (nClass != kMonk)
            nKit = kKitListBit;
    }
    struct KitTable {
        uint32_t kit;
        const C2DATable* table;
    };
    // Picks the table whose kit equals nKit exactly, so a value with two kit bits set matches
    // neither and gets the plain class table.
    auto pick = [nKit](std::initializer_list<KitTable> kits, const C2DATable& otherwise) {
        for (const KitTable& k : kits)
            if (k.kit == uint32_t(nKit))
                return k.table;
        return &otherwise;
    };
    switch (nClass) {
    case kMage:
        return pick({{0x40, &m_tabCLABMA02}, {0x80, &m_tabCLABMA06}, {0x100, &m_tabCLABMA05}, {0x200, &m_tabCLABMA09},
                     {0x400, &m_tabCLABMA08}, {0x800, &m_tabCLABMA07}, {0x1000, &m_tabCLABMA03},
                     {0x2000, &m_tabCLABMA04}},
                    m_tabCLABMA01);
    case kSorcerer: return &m_tabCLABMA01;
    case kFighter:
        return pick({{0x1, &m_tabCLABFI02}, {0x2, &m_tabCLABFI03}, {0x4, &m_tabCLABFI04}, {0x40000000, &m_tabCLABFI05}},
                    m_tabCLABFI01);
    case kCleric:
        return pick({{0x1000000, &m_tabCLABPR02}, {0x2000000, &m_tabCLABPR03}, {0x4000000, &m_tabCLABPR04}},
                    m_tabCLABPR01);
    case kThief:
        return pick({{0x40000, &m_tabCLABTH02}, {0x80000, &m_tabCLABTH03}, {0x100000, &m_tabCLABTH04}}, m_tabCLABTH01);
    case kBard:
        return pick({{0x200000, &m_tabCLABBA02}, {0x400000, &m_tabCLABBA03}, {0x800000, &m_tabCLABBA04}},
                    m_tabCLABBA01);
    case kPaladin:
        return pick({{0x8, &m_tabCLABPA02}, {0x10, &m_tabCLABPA03}, {0x20, &m_tabCLABPA04}}, m_tabCLABPA01);
    case kDruid:
        return pick({{0x8000000, &m_tabCLABDR02}, {0x10000000, &m_tabCLABDR03}, {0x20000000, &m_tabCLABDR04}},
                    m_tabCLABDR01);
    case kRanger:
        return pick({{0x8000, &m_tabCLABRN02}, {0x10000, &m_tabCLABRN03}, {0x20000, &m_tabCLABRN04}}, m_tabCLABRN01);
    case kMonk:
        // A monk's kits are named by their kit-list number.
        return pick({{kKitListBit | 36, &m_tabCLABMO02}, {kKitListBit | 37, &m_tabCLABMO03}}, m_tabCLABMO01);
    case kShaman: return &m_tabCLABSH01;
    // Multi-class ids such as 7 have no case and end here; pass one component class at a time.
    default: return nullptr;
    }
}

uint8_t CRuleTables::GetLoreFromLevels(const CAIObjectType& type, const CEffectiveStats& stats) const
{
    const uint8_t cls = type.GetClass();
    uint8_t current = cls, former = cls;
    type.GetDualClasses(&current, &former);
    // Lore of one component: its rate, read from the row of the class without a kit, times its
    // level. The product is 64 bits wide so that a large rate cannot overflow before the cap.
    auto lore = [&](uint8_t component) {
        return int64_t(std::atoi(m_tabLore.GetAt(RuleKeys::RATE, GetClassString(component, kKitListBit))))
               * stats.GetClassLevel(cls, component);
    };
    int64_t value = 0;
    // An unchanged current class means not dual-classed. The best component counts, not the sum:
    // with rates 1 and 3 at levels 8 and 7 the values are 8 and 21, and 21 is kept.
    if (current == cls) {
        uint8_t components[3];
        const int n = GetComponentClasses(cls, components);
        for (int i = 0; i < n; ++i)
            value = std::max(value, lore(components[i]));
    } else {
        value = lore(current);
        // The former class adds its lore only while the type counts as having that class.
        if (type.HasClass(former))
            value = std::max(value, lore(former));
    }
    if (cls == kBard) {
        // The kit is read from the registered creature. If the id finds none, the value is not
        // halved.
        CGameSprite* creature = FindCreature(type.m_instance);
        if (creature != nullptr && (creature->GetKit() & kKitBladeLore) != 0)
            value /= 2;
    }
    // The cap comes after the halving: 300 becomes 150 for a bard with this kit and 250 for anyone
    // else.
    return uint8_t(std::min<int64_t>(value, kMaxLore));
}

// Shared by sneak attack and crippling strike. The table has levels as columns and class or kit
// names as rows, and the best cell among the creature's classes wins.
int32_t CRuleTables::LevelTableValue(const C2DATable& table, const CAIObjectType& type, const CEffectiveStats& stats,
                                     int32_t nKit) const
{
    const uint8_t cls = type.GetClass();
    uint8_t current = cls, former = cls;
    type.GetDualClasses(&current, &former);
    auto cell = [&](uint8_t component, const CString& key) {
        return std::atoi(table.GetAt(RuleKeys::Number(stats.GetClassLevel(cls, component)), key));
    };
    if (current == cls) {
        uint8_t components[3];
        const int n = GetComponentClasses(cls, components);
        int32_t best = 0;
        // The kit row is used only for a single class; the components of a multi-class read their
        // plain class rows. Starting from 0 keeps negative cells from showing.
        for (int i = 0; i < n; ++i)
            best = std::max(best, cell(components[i], n == 1 ? GetClassString(cls, nKit)
                                                            : GetClassString(components[i], kKitListBit)));
        return best;
    }
    // In a dual-classed creature the kit belongs to the former class, so the current class reads
    // its plain row. The former cell counts only while HasClass accepts that class.
    const int32_t value = cell(current, GetClassString(current, kKitListBit));
    return type.HasClass(former) ? std::max(value, cell(former, GetClassString(former, nKit))) : value;
}

int32_t CRuleTables::GetSneakAttackDice(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nKit) const
{
    return LevelTableValue(m_tabSneakAtt, type, stats, nKit);
}

int32_t CRuleTables::GetCripplingStrike(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nKit) const
{
    return LevelTableValue(m_tabCrippStr, type, stats, nKit);
}

// Column 0 of a row names a spell state, column 1 a text number, and the columns from 2 on list
// what the state blocks. Returns the first matching row, searching from the last row upwards, or
// -1.
int32_t CRuleTables::FindSpellStateBlock(CGameSprite* pCreature, int32_t nEffect, int32_t nParam,
                                         const char* szResRef, int32_t& nStrref) const
{
    const C2DATable& table = m_tab7WARDS;
    // Cells past the last column would read the default value without end.
    const int columns = table.GetColumnCount();
    for (int row = table.GetRowCount() - 1; row >= 0; --row) {
        // Written for every row visited, before any match, so nStrref belongs to the result only
        // when a row is returned.
        nStrref = std::atoi(table.GetAtPosition(1, row));
        if (!pCreature->m_derivedStats.HasSpellState(std::atoi(table.GetAtPosition(0, row))) || columns < 3)
            continue;
        for (int column = 2; column < columns; ++column) {
            const CString& cell = table.GetAtPosition(column, row);
            // The first empty or "*" cell ends the list of this row; entries after it are not
            // read.
            if (cell.IsEmpty() || cell == "*")
                break;
            char* end = nullptr;
            const unsigned long number = std::strtoul(cell, &end, 0);
            // No digits were read, so the cell is a resource name, compared without regard to
            // case. A cell that begins with a number is taken as an effect number.
            if (end == cell.GetString()) {
                if (szResRef != nullptr && strcasecmp(cell, szResRef) == 0)
                    return row;
            } else if (uint32_t(number) == uint32_t(nEffect)) {
                // A plain number blocks the effect with any parameter. "12*3" blocks effect 12
                // only when the parameter is 3, and "12*" with nothing after the star blocks
                // nothing.
                if (*end != '*')
                    return row;
                char* paramEnd = nullptr;
                const unsigned long param = std::strtoul(end + 1, &paramEnd, 0);
                if (paramEnd != end + 1 && uint32_t(param) == uint32_t(nParam))
                    return row;
            }
        }
    }
    return -1;
}
