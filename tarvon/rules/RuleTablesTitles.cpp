// Class and kit titles: the rows of CLASTEXT by class, kit and fallen
// state, and the lower- and mixed-case titles with the tokens FIGHTERTYPE
// and MAGESCHOOL that dialog texts use for a character's fighting style and
// magic school.

#include "pellix/res/CStringTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"

#include <cstdlib>

namespace {

// In the kit column this value marks the row of the class without a kit. In a kit number it is an
// extra bit that ClassCell strips off.
constexpr uint32_t kNoKit = 0x4000;
// Either of the two bits is enough to count as fallen.
constexpr uint32_t kFallenFlags = 0x600;
constexpr uint32_t kStrrefFallenPaladin = 0xF00090;
constexpr uint32_t kStrrefFallenRanger = 0xF00091;
constexpr uint32_t kStrrefKitTableRow = 0xF00253;
constexpr uint8_t kClassMage = 1;
constexpr uint8_t kClassPaladin = 6;
constexpr uint8_t kClassRanger = 12;

// Column positions of CLASTEXT.
enum { kColClass, kColKit, kColLower, kColTitle, kColMixed, kColDescription, kColFallen, kColShort, kColFallText };

// A cell that does not begin with a number counts as 0.
int32_t Decimal(const CString& cell)
{
    return int32_t(std::strtol(cell, nullptr, 10));
}

uint32_t Unsigned(const CString& cell)
{
    return uint32_t(std::strtoul(cell, nullptr, 10));
}

// The row of the class, kit key and fallen state; -1 for none.
int FindClassRow(const C2DATable& table, uint8_t nClass, uint32_t kitKey, bool fallen)
{
    // All three conditions must hold in the same row, and the first such row wins.
    for (int row = 0; row < table.GetRowCount(); ++row)
        if (Decimal(table.GetAtPosition(kColClass, row)) == nClass
            && Unsigned(table.GetAtPosition(kColKit, row)) == kitKey
            && (Decimal(table.GetAtPosition(kColFallen, row)) != 0) == fallen)
            return row;
    return -1;
}

// Reads one numeric cell from the row for class, kit and fallen state, or gives -1 when there is
// no such row. With fallBack set, a missing kit row is replaced by the plain class row.
int32_t ClassCell(const C2DATable& table, int column, uint8_t nClass, uint32_t nKit, uint32_t nFlags, bool fallBack)
{
    // Brings both spellings of a kit to the one the table uses: 0x4003 becomes 3, while 0 and
    // 0x4000 both end up as 0x4000, the key for no kit.
    uint32_t kitKey = nKit & ~kNoKit;
    if (kitKey == 0)
        kitKey = kNoKit;
    const bool fallen = (nFlags & kFallenFlags) != 0;
    int row = FindClassRow(table, nClass, kitKey, fallen);
    // Only the kit is given up here. The fallen state must still match, so a fallen creature does
    // not get the text of one that has not fallen.
    if (row == -1 && fallBack)
        row = FindClassRow(table, nClass, kNoKit, fallen);
    return row == -1 ? -1 : Decimal(table.GetAtPosition(column, row));
}

// The token is stored in the string table and keeps its text until it is set again. Without a
// string table nothing happens.
void SetToken(const char* name, const CString& text)
{
    if (CStringTable* strings = GameGetStringTable())
        strings->m_tokens.SetAt(name, text);
}

// What differs between the lower- and the mixed-case title.
struct CTitleVariant {
    // The CLASTEXT column that supplies the text for FIGHTERTYPE.
    int m_fighterColumn;
    // Used when the race has no fighter kit entry or CLASTEXT has no row for it.
    uint32_t m_defaultFighter;
    uint32_t m_defaultSchool;
    const char* m_schoolColumn;
    // When set, the school found for the race also replaces the kit, which changes both the title
    // and the kit that BuildTitle returns.
    bool m_kitFromSchool;
    bool m_mixed;
};

constexpr CTitleVariant kLower = {kColLower, 0xF002CB, 0xF0028F, "LOWER", true, false};
constexpr CTitleVariant kMixed = {kColMixed, 0xF00461, 0xF00428, "MIXED", false, true};

} // namespace

int32_t CRuleTables::GetClassLowerStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const
{
    // No fallback here: BuildTitle relies on the -1 to start its own second lookup.
    return ClassCell(m_tabCLASTEXT, kColLower, nClass, nKit, nFlags, false);
}

int32_t CRuleTables::GetClassTitleStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const
{
    return ClassCell(m_tabCLASTEXT, kColTitle, nClass, nKit, nFlags, false);
}

int32_t CRuleTables::GetClassMixedStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const
{
    return ClassCell(m_tabCLASTEXT, kColMixed, nClass, nKit, nFlags, false);
}

int32_t CRuleTables::GetClassDescriptionStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const
{
    return ClassCell(m_tabCLASTEXT, kColDescription, nClass, nKit, nFlags, true);
}

int32_t CRuleTables::GetClassShortTextStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const
{
    return ClassCell(m_tabCLASTEXT, kColShort, nClass, nKit, nFlags, true);
}

int32_t CRuleTables::GetFallenTextStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const
{
    // An older table without the fall column names the two falls itself.
    int labels = 0;
    // Only columns with a label are counted. The fall text is column 8, so at least 9 labels are
    // needed for it to exist.
    for (int i = 0; i < m_tabCLASTEXT.GetColumnCount(); ++i)
        if (!m_tabCLASTEXT.GetColumnLabel(i).IsEmpty())
            ++labels;
    if (labels < kColFallText + 1) {
        if (nClass == kClassPaladin)
            return int32_t(kStrrefFallenPaladin);
        if (nClass == kClassRanger)
            return int32_t(kStrrefFallenRanger);
        return -1;
    }
    return ClassCell(m_tabCLASTEXT, kColFallText, nClass, nKit, nFlags, true);
}

namespace {

// Writes the title to sOut, sets both tokens on the way and returns the kit it ended up using.
// Without a creature there are no overrides and no racial lookups, so both tokens get the
// variant's default texts.
uint32_t BuildTitle(const CRuleTables& rules, const CTitleVariant& variant, uint8_t nClass, uint32_t nKit,
                    uint32_t nFlags, CString& sOut, CGameSprite* creature)
{
    auto titleStrref = [&](uint8_t cls, uint32_t kit, uint32_t flags) {
        return variant.m_mixed ? rules.GetClassMixedStrref(cls, kit, flags) : rules.GetClassLowerStrref(cls, kit, flags);
    };
    CString schoolRow;
    int32_t fighters = 0;
    if (creature) {
        const CAIObjectType& type = creature->GetAIType();
        uint8_t current = 0, former = 0;
        type.GetDualClasses(&current, &former);
        // The overrides are skipped when the title asked for is that of a dual-classed creature's
        // former class.
        if (!(current != former && nClass == former)) {
            // The class-string overrides: one text per case, and the class
            // they stand for (0 any) in the special value.
            const CEffectiveStats& stats = creature->GetActiveStats();
            const int32_t strref = variant.m_mixed ? stats.m_classStringOverride2 : stats.m_classStringOverride;
            const uint8_t overrideClass = uint8_t(stats.m_classStringSpecial);
            // An override ends the work here: the tokens keep the texts they had, and the
            // creature's own kit is returned instead of nKit.
            if ((overrideClass == 0 || overrideClass == nClass) && strref != -1) {
                sOut = GameFetchText(uint32_t(strref));
                return uint32_t(creature->GetKit());
            }
        }
        const uint8_t race = creature->m_typeBytes[2];
        const CString raceLabel = CRuleTables::GetRaceString(race);
        // The race selects the column, and the row label is itself a text from the string table.
        // The cell names another table, which is loaded anew on each call.
        const CString tableName = rules.m_tabKitTable.GetAt(raceLabel, GameFetchText(kStrrefKitTableRow));
        C2DATable kits;
        kits.Load(CResRef(tableName));
        // A first cell of "0" means there is no kit to look for, the same as an empty table.
        if (kits.GetRowCount() > 0 && kits.GetAtPosition(0, 0) != "0")
            fighters = Decimal(kits.GetAtPosition(0, 0));

        const C2DATable& schools = rules.m_tabMGSRCREQ;
        schoolRow = schools.GetAtPosition(race, 0);
        // Row 0 tells whether the race may go without a school. If it is not "1", the first later
        // row marked "1" for this race supplies the school, and schoolRow changes from a mark to
        // that row's first cell.
        if (schoolRow != "1" && schools.GetRowCount() >= 2)
            for (int row = 1; row < schools.GetRowCount(); ++row)
                if (schools.GetAtPosition(race, row) == "1") {
                    schoolRow = schools.GetAtPosition(0, row);
                    // Base 0 lets the row label be written in decimal or, with 0x in front, in
                    // hexadecimal.
                    if (variant.m_kitFromSchool)
                        nKit = uint32_t(std::strtoul(schools.GetRowLabel(row), nullptr, 0));
                    break;
                }
    }
    if (fighters != 0) {
        const C2DATable& texts = rules.m_tabCLASTEXT;
        uint32_t strref = variant.m_defaultFighter;
        // The number from the kit table is matched against the kit column of CLASTEXT. The default
        // text stays when no row matches.
        for (int row = 0; row < texts.GetRowCount(); ++row)
            if (std::atoi(texts.GetAtPosition(kColKit, row)) == fighters) {
                strref = uint32_t(Decimal(texts.GetAtPosition(variant.m_fighterColumn, row)));
                break;
            }
        SetToken("FIGHTERTYPE", GameFetchText(strref));
    } else {
        SetToken("FIGHTERTYPE", GameFetchText(variant.m_defaultFighter));
    }

    CString working;
    // The race needs no fixed school but the character has a kit, so the mage title of that kit
    // serves as the school's name.
    if (schoolRow == "1" && (nKit & ~kNoKit) != 0) {
        working = GameFetchText(uint32_t(titleStrref(kClassMage, nKit, 0)));
        SetToken("MAGESCHOOL", working);
    }
    // The default text covers three cases: no creature, a race free of schools whose kit gave no
    // text, and a race marked "0". Otherwise schoolRow names the CLASTEXT row to read.
    if (!creature || (schoolRow == "1" && working.IsEmpty()) || schoolRow == "0")
        SetToken("MAGESCHOOL", GameFetchText(variant.m_defaultSchool));
    else if (working.IsEmpty())
        SetToken("MAGESCHOOL",
                 GameFetchText(uint32_t(Decimal(rules.m_tabCLASTEXT.GetAt(variant.m_schoolColumn, schoolRow)))));

    // First the exact kit and fallen state, then the plain class that has not fallen. A fallen
    // character with no row of its own therefore gets the ordinary class title.
    int32_t strref = titleStrref(nClass, nKit, nFlags);
    if (strref == -1)
        strref = titleStrref(nClass, kNoKit, 0);
    sOut = GameFetchText(uint32_t(strref));
    return nKit;
}

} // namespace

uint32_t CRuleTables::GetClassStringLower(uint8_t nClass, uint32_t nKit, uint32_t nFlags, CString& sOut,
                                          CGameSprite* pCreature) const
{
    // The result may differ from nKit, since the lower-case variant can take its kit from the
    // race's school.
    return BuildTitle(*this, kLower, nClass, nKit, nFlags, sOut, pCreature);
}

void CRuleTables::GetClassStringMixed(uint8_t nClass, uint32_t nKit, uint32_t nFlags, CString& sOut,
                                      CGameSprite* pCreature) const
{
    BuildTitle(*this, kMixed, nClass, nKit, nFlags, sOut, pCreature);
}

int32_t CRuleTables::CanFall(uint8_t nClass, int32_t nKit) const
{
    // Only a cell of exactly "1" allows a fall; any other text gives 0.
    return m_tabFALLEN.GetAt("FALLEN", GetClassString(nClass, nKit)) == "1" ? 1 : 0;
}
