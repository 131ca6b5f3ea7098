// The texts that name a character's race (RACETEXT), alignment and gender
// (fixed engine strings) and a ranger's hated races (HateRace).

#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"

#include <cstdlib>

namespace {

// A cell that does not begin with a number counts as 0.
int32_t Decimal(const CString& cell)
{
    // Base 10 is fixed, so "010" is 10 and "0x10" stops at the x and gives 0.
    return int32_t(std::strtol(cell, nullptr, 10));
}

// Column 0 holds the race id and the first matching row wins. An unlisted race gives -1, while a
// listed race whose cell is not a number gives 0, so the two cases stay apart.
int32_t RaceCell(const C2DATable& table, uint8_t race, int column)
{
    for (int row = 0; row < table.GetRowCount(); ++row)
        if (Decimal(table.GetAtPosition(0, row)) == race)
            return Decimal(table.GetAtPosition(column, row));
    return -1;
}

// One alignment id with the string ids of its short name and its longer text.
struct CAlignmentTexts {
    uint8_t m_alignment;
    int32_t m_name;
    int32_t m_text;
};

// Each half of the id byte runs from 1 to 3, which makes nine pairs. The string ids follow no
// pattern that could be computed from the alignment, so they are listed.
constexpr CAlignmentTexts kAlignments[] = {
    {0x11, 0xF0043A, 0xF001A2}, {0x12, 0xF0043B, 0xF001A3}, {0x13, 0xF00439, 0xF001A1},
    {0x21, 0xF0045F, 0xF001B6}, {0x22, 0xF004C7, 0xF001E2}, {0x23, 0xF0045E, 0xF001B5},
    {0x31, 0xF00387, 0xF00126}, {0x32, 0xF00388, 0xF00127}, {0x33, 0xF00386, 0xF00125},
};

const CAlignmentTexts* FindAlignment(uint8_t alignment)
{
    for (const CAlignmentTexts& entry : kAlignments)
        if (entry.m_alignment == alignment)
            return &entry;
    return nullptr;
}

CString TextOf(int32_t strref)
{
    // -1 must be caught before the cast, which would turn it into string id 4294967295.
    return strref == -1 ? CString() : GameFetchText(uint32_t(strref));
}

} // namespace

int32_t CRuleTables::GetRaceNameStrref(uint8_t nRace) const
{
    return RaceCell(m_tabRACETEXT, nRace, 1);
}

int32_t CRuleTables::GetRaceSummaryStrref(uint8_t nRace) const
{
    return RaceCell(m_tabRACETEXT, nRace, 3);
}

int32_t CRuleTables::GetRaceDescriptionStrref(uint8_t nRace) const
{
    return RaceCell(m_tabRACETEXT, nRace, 4);
}

void CRuleTables::GetRaceDisplayText(uint8_t nRace, CString& sOut) const
{
    // An unlisted race empties sOut, so no earlier text remains in it.
    sOut = TextOf(GetRaceSummaryStrref(nRace));
}

int32_t CRuleTables::GetAlignmentNameStrref(uint8_t nAlignment)
{
    const CAlignmentTexts* entry = FindAlignment(nAlignment);
    return entry ? entry->m_name : -1;
}

int32_t CRuleTables::GetAlignmentTextStrref(uint8_t nAlignment)
{
    const CAlignmentTexts* entry = FindAlignment(nAlignment);
    return entry ? entry->m_text : -1;
}

void CRuleTables::GetAlignmentName(uint8_t nAlignment, CString& sOut)
{
    sOut = TextOf(GetAlignmentNameStrref(nAlignment));
}

void CRuleTables::GetGenderName(uint8_t nGender, CString& sOut)
{
    // Genders other than 1 and 2 have no string and give an empty text.
    sOut = TextOf(nGender == 1 ? 0xF00455 : nGender == 2 ? 0xF003E3 : -1);
}

int32_t CRuleTables::GetHatedRaceNameAt(int nRow) const
{
    return Decimal(m_tabHateRace.GetAtPosition(0, nRow));
}

int32_t CRuleTables::GetHatedRaceIdAt(int nRow) const
{
    // Only the low byte is kept, so a cell of -1 reads as 255.
    return Decimal(m_tabHateRace.GetAtPosition(1, nRow)) & 0xFF;
}

int32_t CRuleTables::GetHatedRaceTextAt(int nRow) const
{
    return Decimal(m_tabHateRace.GetAtPosition(2, nRow));
}

int32_t CRuleTables::GetHatedRaceNameStrref(uint32_t nRace) const
{
    // Race 0 is not searched for; it takes the table's default value as its name.
    if (nRace == 0)
        return Decimal(m_tabHateRace.GetDefault());
    // Both ids are cut to 16 bits before they are compared, unlike the single byte that
    // GetHatedRaceIdAt returns. The first matching row wins.
    for (int row = 0; row < m_tabHateRace.GetRowCount(); ++row)
        if (uint16_t(Decimal(m_tabHateRace.GetAtPosition(1, row))) == uint16_t(nRace))
            return Decimal(m_tabHateRace.GetAtPosition(0, row));
    return -1;
}
