// The protagonist's text tokens: name, race, class, the words that follow
// the protagonist's gender and the statistic-dependent words of TOKENTXT.
// The journal is written out and read back around the menus' quest
// rebuild, so that the entries' texts pick up the new tokens.

#include "pellix/res/CStringTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/game/GameNames.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr uint8_t kGenderMale = 1;
constexpr uint8_t kGenderFemale = 2;

struct CGenderedToken {
    // Held by address, so building the table does not depend on the token strings being
    // constructed before it.
    const CString* m_name;
    uint32_t m_female;
    uint32_t m_other;
};

const CGenderedToken kGenderedTokens[] = {
    {&GameTokens::PRO_SIRMAAM, 0xF002AA, 0xF002FD},
    {&GameTokens::PRO_GIRLBOY, 0xF00261, 0xF00214},
    {&GameTokens::PRO_BROTHERSISTER, 0xF002FE, 0xF00215},
    {&GameTokens::PRO_LADYLORD, 0xF0029D, 0xF002A9},
    {&GameTokens::PRO_MALEFEMALE, 0xF00252, 0xF002AF},
    {&GameTokens::PRO_HESHE, 0xF002FB, 0xF0026A},
    {&GameTokens::PRO_HISHER, 0xF0026B, 0xF0026D},
    {&GameTokens::PRO_HIMHER, 0xF0026B, 0xF0026C},
    {&GameTokens::PRO_MANWOMAN, 0xF00321, 0xF002B0},
    {&GameTokens::PRO_SONDAUGHTER, 0xF0022F, 0xF00302},
    {&GameTokens::PRO_MASTERMISTRESS, 0xF002B7, 0xF002B1},
};

// Column positions of TOKENTXT.
enum { kTokenName, kTokenEnabled, kTokenStat, kTokenValue, kTokenMode, kTokenTextHolds, kTokenTextOther };

int32_t Decimal(const CString& cell)
{
    return int32_t(std::strtol(cell, nullptr, 10));
}

} // namespace

void CVasGame::SetProtagonistTokens(CGameSprite* creature)
{
    CStringTable* strings = GameGetStringTable();
    if (!creature || !strings)
        return;
    const CAIObjectType& type = creature->GetAIType();
    // Chosen before the texts below are fetched, so that the fetches can follow the gender. With
    // any other gender the previous table stays in use and the gendered tokens take their m_other
    // texts.
    if (type.m_gender == kGenderMale)
        strings->m_nCurrentTable = 0;
    else if (type.m_gender == kGenderFemale)
        strings->m_nCurrentTable = 1;
    const bool female = type.m_gender == kGenderFemale;

    strings->m_tokens.SetAt(GameTokens::CHARNAME, creature->GetName());
    strings->m_tokens.SetAt(GameTokens::PRO_RACE, GameFetchText(uint32_t(m_ruleTables.GetRaceNameStrref(type.m_race))));
    CString title;
    m_ruleTables.GetClassStringLower(type.GetClass(), uint32_t(creature->GetKit()), 0, title, creature);
    strings->m_tokens.SetAt(GameTokens::PRO_CLASS, title);
    for (const CGenderedToken& token : kGenderedTokens)
        strings->m_tokens.SetAt(*token.m_name, GameFetchText(female ? token.m_female : token.m_other));

    const C2DATable& table = m_ruleTables.m_tabTOKENTXT;
    for (int row = 0; row < table.GetRowCount(); ++row) {
        // A disabled row leaves its token as it was; an enabled one sets it whether or not its
        // condition holds.
        if (Decimal(table.GetAtPosition(kTokenEnabled, row)) == 0)
            continue;
        const int32_t stat = creature->m_derivedStats.GetStat(Decimal(table.GetAtPosition(kTokenStat, row)));
        const int16_t value = int16_t(Decimal(table.GetAtPosition(kTokenValue, row)));
        const bool less = int16_t(Decimal(table.GetAtPosition(kTokenMode, row))) != 0;
        // With a mode other than 0 the statistic must exceed the value; with mode 0 it must equal
        // it. For a value of 15, a statistic of 16 holds only in the first case and 15 only in the
        // second.
        const bool holds = less ? value < stat : value == stat;
        strings->m_tokens.SetAt(table.GetAtPosition(kTokenName, row),
                                table.GetAtPosition(holds ? kTokenTextHolds : kTokenTextOther, row));
    }

    const int32_t count = m_journal.CountEntries();
    // At least one element is allocated, so an empty journal still gives Marshal a real buffer.
    // The smart pointer frees it when the function ends.
    std::unique_ptr<CGameJournalSavedEntry[]> saved(new CGameJournalSavedEntry[size_t(count > 0 ? count : 1)]);
    m_journal.Marshal(saved.get());
    // The entries are already saved at this point, so whatever the script leaves in the journal is
    // cleared by RemoveAll before the saved ones come back. The count must be the one taken before
    // Marshal, as it describes the buffer.
    GameLuaCall("buildQuestsTable", nullptr, 0);
    m_journal.RemoveAll();
    m_journal.Unmarshal(saved.get(), count);
}
