// Weapon proficiencies: their stat ids, names and limits per class and kit,
// the points a level allows, fighting-style bonuses and class weapon values.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleKeys.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Answers questions about weapon skill by reading rule tables. Lookups by stat id first find the
// matching WeapProf row, then take a name, a description or the limit in the column of a class and
// kit. The other methods build a label from a class, race, level or style and read one cell per
// value. Cells go through atoi, so text that is not a number counts as 0. No rule table is
// changed, but asking for a description also sets tokens in the application's string table.
constexpr int32_t kStyleTwoHanded = 111;
constexpr int32_t kDefaultWeaponSlots = 4;
// The engine strings of the five proficiency dots.
constexpr uint32_t kDotStrings = 0xF003BF;

int32_t ReadInt(const C2DATable& table, int column, int row)
{
    return std::atoi(table.GetAtPosition(column, row));
}

// The first WeapProf row of the stat id, or -1.
int32_t FindProficiencyRow(const C2DATable& table, int32_t nStatId)
{
    for (int row = 0; row < table.GetRowCount(); ++row)
        if (ReadInt(table, 0, row) == nStatId)
            return row;
    return -1;
}

} // namespace

int32_t CRuleTables::GetProficiencyStatId(int32_t nRow) const
{
    return ReadInt(m_tabWeapProf, 0, nRow);
}

int32_t CRuleTables::GetProficiencyNameStrref(int32_t nStatId) const
{
    const int32_t row = FindProficiencyRow(m_tabWeapProf, nStatId);
    const int32_t strref = row < 0 ? 0 : ReadInt(m_tabWeapProf, 1, row);
    // An unknown id and a cell of 0 both become -1, so callers have a single value for "no text".
    return strref == 0 ? -1 : strref;
}

// Besides finding the string id, this stores the five dot texts as tokens of the shared string
// table, before the caller can fetch the description. Without the application object the tokens
// are skipped and the id is still returned.
int32_t CRuleTables::GetProficiencyDescriptionStrref(int32_t nStatId) const
{
    if (g_pTarvonPellix != nullptr) {
        const CString* const tokens[] = {&RuleKeys::DOTS1, &RuleKeys::DOTS2, &RuleKeys::DOTS3, &RuleKeys::DOTS4,
                                         &RuleKeys::DOTS5};
        for (uint32_t i = 0; i < 5; ++i) {
            CStringTableEntry entry;
            g_pTarvonPellix->m_stringTable.Fetch(kDotStrings + i, entry);
            g_pTarvonPellix->m_stringTable.m_tokens[*tokens[i]] = entry.m_text;
        }
    }
    const int32_t row = FindProficiencyRow(m_tabWeapProf, nStatId);
    const int32_t strref = row < 0 ? 0 : ReadInt(m_tabWeapProf, 2, row);
    return strref == 0 ? -1 : strref;
}

int16_t CRuleTables::GetMaxProficiency(uint8_t nClass, uint8_t nCurrentClass, uint8_t nFormerClass, int bFormerActive,
                                       int32_t nStatId, int32_t nKit) const
{
    int32_t row = FindProficiencyRow(m_tabWeapProf, nStatId);
    if (row < 0) {
        // In a table with rows, an id that is not listed may not be learned at all.
        if (m_tabWeapProf.GetRowCount() > 0)
            return 0;
        row = 0;   // no rows: every cell reads the default value
    }
    auto cell = [&](uint8_t cls, int32_t kit) { return ReadInt(m_tabWeapProf, GetProficiencyColumn(cls, kit), row); };
    // Equal classes mean the character is not dual: one column, with the kit applied, decides.
    if (nCurrentClass == nFormerClass)
        return int16_t(cell(nClass, nKit));
    // The current class is read without the kit, which is applied only to the former and the
    // combined class.
    const int32_t x = cell(nCurrentClass, kKitListBit);
    // While the former class is inactive, its limit does not count, even if it is higher.
    if (!bFormerActive)
        return int16_t(x);
    const int32_t y = cell(nFormerClass, nKit);
    const int32_t z = cell(nClass, nKit);
    if (z != 0)
        return int16_t(nFormerClass == 2 && nKit != kKitListBit ? y : std::max(x, y));
    // A 0 for the combined class forbids the weapon unless a kit is set; then the former class's
    // limit stands.
    return int16_t(nKit == kKitListBit ? 0 : y);
}

int32_t CRuleTables::GetMaxProficiencyPoints(int32_t nLevel, int32_t nClass) const
{
    CString column = RuleKeys::FIRST_LEVEL;
    if (nLevel > 1) {
        column = RuleKeys::OTHER_LEVELS;
        // The labels after the first two name levels; the stored extra
        // column has no label of its own.
        for (int i = 2; i < m_tabProfsMax.GetColumnCount() - 1; ++i) {
            const CString& label = m_tabProfsMax.GetColumnLabel(i);
            // The labels must rise from left to right, since the search stops at the first one
            // above the level. With labels 3, 6 and 9, level 7 uses column 6, and level 2 stays
            // with the column for other levels.
            if (nLevel < std::atoi(label))
                break;
            column = label;
        }
    }
    return std::atoi(m_tabProfsMax.GetAt(column, GetClassString(uint8_t(nClass & 0xFF), kKitListBit)));
}

void CRuleTables::GetWeaponStyleBonus(int32_t nStyle, int32_t nLevel, int32_t* pDamageRight, int32_t* pDamageLeft,
                                      int32_t* pThac0Right, int32_t* pThac0Left, int32_t* pAC, int32_t* pACMissile,
                                      int32_t* pSpeed, int32_t* pCriticalRoll) const
{
    static const char* const kStyles[] = {"TWOHANDED-%d", "SWORDANDSHIELD-%d", "SINGLEWEAPON-%d", "TWOWEAPON-%d"};
    CString row;
    // Style 112 at level 2 reads row "SWORDANDSHIELD-2". For a style outside 111 to 114 the row
    // name stays empty and the lookups still run, so the outputs are written either way.
    if (nStyle >= kStyleTwoHanded && nStyle < kStyleTwoHanded + 4)
        row.Format(kStyles[nStyle - kStyleTwoHanded], int(nLevel));
    // Ties each output to its column. Callers pass null for values they don't need.
    const struct {
        int32_t* out;
        const char* column;
    } cells[] = {{pDamageRight, "DAMAGE_RIGHT"}, {pDamageLeft, "DAMAGE_LEFT"}, {pThac0Right, "THAC0_RIGHT"},
                 {pThac0Left, "THAC0_LEFT"},     {pAC, "AC_BASE"},           {pACMissile, "AC_MISSILE"},
                 {pSpeed, "SPEED"},              {pCriticalRoll, "CRITICALROLL"}};
    for (const auto& c : cells)
        if (c.out != nullptr)
            *c.out = std::atoi(m_tabSTYLBONU.GetAt(c.column, row));
}

int32_t CRuleTables::GetRacialWeaponBonus(int32_t nStatId, uint8_t nRace) const
{
    CString row;
    row.Format("%d", int(nStatId));
    // The race selects the column, and the stat id written in decimal selects the row.
    return std::atoi(m_tabRACETHAC.GetAt(GetRaceString(nRace), row));
}

int32_t CRuleTables::GetUnarmedDivisor(uint8_t nClass, int32_t nKit) const
{
    // The result can be 0, for instance from a cell without a number, so check it before dividing.
    return std::atoi(m_tabCLSWPBON.GetAt("UNARMED_DIVISOR", GetClassString(nClass, nKit)));
}

int32_t CRuleTables::GetZeroSkillTHAC0(uint8_t nClass, int32_t nKit) const
{
    return std::atoi(m_tabCLSWPBON.GetAt("ZERO_SKILL_THAC0", GetClassString(nClass, nKit)));
}

int32_t CRuleTables::GetWeaponSlotCount(uint8_t nClass, int32_t nKit) const
{
    const CString label = GetClassString(nClass, nKit);
    // The default of 4 applies only when the class and kit have no label; a label is always looked
    // up, and the cell decides.
    return label.IsEmpty() ? kDefaultWeaponSlots : std::atoi(m_tabNUMWSLOT.GetAt("SLOTS", label));
}
