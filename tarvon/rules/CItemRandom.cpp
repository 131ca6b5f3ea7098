// Random-item names: random treasure rows, the five random tables, gold
// cells and "NAME*count".

#include "pellix/base/PellixRandom.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

#include <cctype>
#include <cstdlib>

namespace {

// Column of a table whose chances peak in the middle: two draws, 0 to 18.
int32_t RollPeaked()
{
    // Each draw is scaled to 0 to 9, so 9 is the likeliest sum and 0 and 18 the rarest. Draws of
    // 16384 and 8192 give 5 + 2 = 7.
    const int32_t r1 = PellixRand() & 0x7FFF;
    const int32_t r2 = PellixRand() & 0x7FFF;
    return ((r1 * 10) >> 15) + ((r2 * 5) >> 14);
}

// One draw, 0 to 19.
int32_t RollFlat()
{
    // All 20 columns get an equal share of the draw's range; a draw of 16384 gives column 10.
    return ((PellixRand() & 0x7FFF) * 5) >> 13;
}

// Each table that matches hands out one item.
void ResolveRandomTables(CString& name, const CRuleTables& rules, uint16_t& useCount1)
{
    struct RandomTable {
        const char* prefix;
        const C2DATable& table;
        bool peaked;
    };
    const RandomTable tables[] = {{"RNDEQU", rules.m_tabRNDEQUIP, true},
                                  {"RNDTRE", rules.m_tabRNDTREAS, true},
                                  {"RNDMAG", rules.m_tabRNDMAGIC, true},
                                  {"RNDWEP", rules.m_tabRNDWEP, false},
                                  {"RNDSCR", rules.m_tabRNDSCROL, false}};
    // The loop goes on after a match with the new name, so a cell that names a table further down
    // the list is resolved in the same pass.
    for (const RandomTable& random : tables) {
        if (name.Find(random.prefix) != 0)
            continue;
        useCount1 = 1;
        const int32_t column = random.peaked ? RollPeaked() : RollFlat();
        // The eighth character picks the row, counted from 1: "RNDTRE03" reads row 2. A shorter
        // name, a character below '1' or a place outside the table gives the table's default.
        const char digit = name.GetLength() >= 8 ? name[7] : '\0';
        const int32_t row = digit - '1';
        if (column < random.table.GetColumnCount() && digit >= '1' && row < random.table.GetRowCount())
            name = random.table.GetAtPosition(column, row);
        else
            name = random.table.GetDefault();
    }
}

} // namespace

void CItem::SetResRefResolved(const CResRef& resRef)
{
    CString name = resRef.GetResRefStr();
    // The table prefixes are in capitals, so the name is raised before it is compared.
    name.MakeUpper();
    if (CVasGame* game = GameGetGame()) {
        CResRef treasure(name);
        // The treasure pick comes first because its result may itself name a random table.
        game->m_ruleTables.PickRandomTreasure(treasure);
        name = treasure.GetResRefStr();
        ResolveRandomTables(name, game->m_ruleTables, m_useCount1);
    }
    // A lone star means no item. Its own branch keeps the count, which the star branch would set
    // to 0.
    if (name == "*") {
        name.Empty();
    } else if (!name.IsEmpty() && std::isdigit(static_cast<unsigned char>(name[0]))) {
        // A cell that starts with a digit is an amount of gold: "75" becomes MISC07 with a count
        // of 75.
        m_useCount1 = uint16_t(std::atol(name) % 256);
        name = "MISC07";
    } else if (const int star = name.Find('*'); star >= 0) {
        // "ARROW*20" becomes ARROW with a count of 20.
        m_useCount1 = uint16_t(std::atol(name.Mid(star + 1)) % 256);
        name = name.Left(star);
    }
    // Names taken from table cells have not been raised yet.
    name.MakeUpper();
    SetResRef(CResRef(name));
}
