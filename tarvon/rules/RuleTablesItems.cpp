// Item, spell and store rules: the sole user of an item, item-type sounds
// and slots, alignment limits, exclusions, random treasure, steal values,
// special rows, prices, donations, tooltips and hidden spells.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleKeys.h"

#include <cstdlib>

namespace {

// The returned pointer reads the caller's string, so key must outlive the lookup that uses it.
const char* ItemKey(const CResRef& item, CString& key)
{
    key = item.GetResRefStr();
    return key;
}

} // namespace

// For 0x40 to 0x4000 the index is the bit number minus 5: 0x200 is bit 9 and gives 4. A value with
// several bits set, or with none of these, gives 0.
int32_t FlagBitToIndex(int32_t nKit)
{
    switch (nKit) {
    case 0x40: return 1;
    case 0x80: return 2;
    case 0x100: return 3;
    case 0x200: return 4;
    case 0x400: return 5;
    case 0x800: return 6;
    case 0x1000: return 7;
    case 0x2000: return 8;
    case 0x4000: return 9;
    default: return 0;
    }
}

CString CRuleTables::GetItemUseUser(const CResRef& item) const
{
    CString key;
    return m_tabITEM_USE.GetAt("USER", ItemKey(item, key));
}

int32_t CRuleTables::GetItemUseStrRef(const CResRef& item) const
{
    CString key;
    return std::atoi(m_tabITEM_USE.GetAt("STRREF", ItemKey(item, key)));
}

int32_t CRuleTables::GetItemUseFlag(const CResRef& item) const
{
    CString key;
    return std::atoi(m_tabITEM_USE.GetAt("FLAG", ItemKey(item, key)));
}

CString CRuleTables::GetItemUseUserName(const CResRef& item) const
{
    CString key;
    const int32_t strref = std::atoi(m_tabITEM_USE.GetAt("USERNAME", ItemKey(item, key)));
    // A reference below 1, or no application object to fetch the text through, falls back to the
    // raw USER cell.
    if (strref >= 1 && g_pTarvonPellix != nullptr) {
        CStringTableEntry entry;
        g_pTarvonPellix->m_stringTable.Fetch(uint32_t(strref), entry);
        return entry.m_text;
    }
    return GetItemUseUser(item);
}

CResRef CRuleTables::GetItemTypeTakeSound(uint16_t nItemType) const
{
    return CResRef(m_tabITEMTYPE.GetAt("TAKESOUND", RuleKeys::Number(nItemType)));
}

CResRef CRuleTables::GetItemTypeDropSound(uint16_t nItemType) const
{
    return CResRef(m_tabITEMTYPE.GetAt("DROPSOUND", RuleKeys::Number(nItemType)));
}

int32_t CRuleTables::GetItemTypeSlot(uint16_t nItemType) const
{
    return std::atoi(m_tabITEMTYPE.GetAt("SLOT", RuleKeys::Number(nItemType)));
}

// The high four bits of nAlignment run from 1 lawful to 3 chaotic, the low four from 1 good to 3
// evil, and each flag bars one of these six values. 0x13, lawful evil, is barred by 0x10 or 0x2.
// An alignment outside these ranges is barred by no flag.
int CRuleTables::IsUsableByAlignment(uint32_t nFlags, uint8_t nAlignment)
{
    const uint8_t lawChaos = nAlignment >> 4;
    const uint8_t goodEvil = nAlignment & 0x0F;
    const bool valid = lawChaos >= 1 && lawChaos <= 3 && goodEvil >= 1 && goodEvil <= 3;
    if (!valid)
        return 1;
    if ((nFlags & 0x4) && goodEvil == 1)
        return 0;
    if ((nFlags & 0x8) && goodEvil == 2)
        return 0;
    if ((nFlags & 0x2) && goodEvil == 3)
        return 0;
    if ((nFlags & 0x10) && lawChaos == 1)
        return 0;
    if ((nFlags & 0x20) && lawChaos == 2)
        return 0;
    if ((nFlags & 0x1) && lawChaos == 3)
        return 0;
    return 1;
}

int32_t CRuleTables::GetItemExclusion(CItem* pItem) const
{
    if (pItem == nullptr)
        return 0;
    CString key;
    return std::atoi(m_tabitemexcl.GetAt("VALUE", ItemKey(pItem->GetResRef(), key)));
}

// resRef goes in as a row label and comes out as one cell of that row. A name the table does not
// list is left unchanged.
void CRuleTables::PickRandomTreasure(CResRef& resRef) const
{
    const C2DATable& table = m_tabRNDTRES;
    int32_t row = table.GetRowCount() - 1;
    // The search runs from the end, so the last of several rows with the same label is used.
    for (; row >= 0; --row)
        if (resRef == table.GetRowLabel(row))
            break;
    if (row < 0)
        return;
    int32_t count = 0;
    // The first empty or "*" cell ends the choices, so a filled cell after it cannot be drawn.
    while (count < table.GetColumnCount()) {
        const CString& cell = table.GetAtPosition(count, row);
        if (cell.IsEmpty() || cell == "*")
            break;
        ++count;
    }
    // Scaling a 15-bit draw keeps the index below count: a draw of 16384 with 20 cells gives 10.
    const int32_t index = int32_t((int64_t(PellixRand() & 0x7FFF) * count) >> 15);
    resRef = CResRef(table.GetAtPosition(index, row));
}

int32_t CRuleTables::GetSlotStealValue(int32_t nSlot) const
{
    return std::atoi(m_tabSLTSTEAL.GetAtPosition(0, nSlot));
}

// The result is -1 when no row carries the name. Otherwise the first such row decides: its number
// if its flags share a bit with nMask, else 0.
int32_t CRuleTables::GetItemSpecialRow(const CResRef& resRef, int32_t nMask) const
{
    for (int32_t row = 0; row < m_tabITEMSPEC.GetRowCount(); ++row) {
        if (!(resRef == m_tabITEMSPEC.GetRowLabel(row)))
            continue;
        return (std::atoi(m_tabITEMSPEC.GetAtPosition(0, row)) & nMask) != 0 ? row : 0;
    }
    return -1;
}

void CRuleTables::ApplyPriceModifiers(int32_t nCharisma, int32_t nReputation, uint32_t& nPrice) const
{
    // Scores outside the columns read the table's default value.
    const uint32_t charisma = uint32_t(std::atoi(m_tabCHRMODST.GetAtPosition(nCharisma - 1, 0)));
    const uint32_t reputation = uint32_t(std::atoi(m_tabREPMODST.GetAtPosition(nReputation - 1, 0)));
    // The two cells are percentages that add up: 90 and 20 turn a price of 50 into 55. Dividing
    // last avoids rounding each share.
    nPrice = (charisma + reputation) * nPrice / 100;
}

uint8_t CRuleTables::GetDonationRumorChance(int32_t nDonation) const
{
    const int64_t chance = int64_t(nDonation) * std::atoi(m_tabDONARUMR.GetAtPosition(0, 0));
    // The limit to 0-100 comes before the cast, since a chance of 300 would become 44 in a byte.
    return uint8_t(chance < 100 ? (chance < 0 ? 0 : chance) : 100);
}

int32_t CRuleTables::GetTooltipStrref(const CResRef& resRef, int32_t nAbility) const
{
    CString key;
    return std::atoi(m_tabTOOLTIP.GetAt(RuleKeys::Number(nAbility + 1), ItemKey(resRef, key)));
}

// Only an exact "0" means not hidden; for a spell the table does not list, the default value
// decides.
int CRuleTables::IsSpellHidden(const CResRef& spell) const
{
    CString key;
    return m_tabHIDESPL.GetAt("IS_HIDDEN", ItemKey(spell, key)) == "0" ? 0 : 1;
}

int CRuleTables::IsSpellRemoved(const CResRef& spell) const
{
    CString key;
    return m_tabHIDESPL.GetAt("IS_REMOVED", ItemKey(spell, key)) == "0" ? 0 : 1;
}
