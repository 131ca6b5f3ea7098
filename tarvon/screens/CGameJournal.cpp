#include "tarvon/screens/CGameJournal.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

void CGameJournal::AddEntry(uint32_t strref, uint8_t type)
{
    CSavedJournalEntry entry;
    entry.m_strref = strref;
    entry.m_section = type;
    if (CVasGame* game = GameGetGame()) {
        entry.m_time = game->m_worldTime.GetCurrentTime();
        const CVariable* chapter = game->m_variables.Find("CHAPTER");
        entry.m_chapter = chapter != nullptr && chapter->m_intValue > 0 ? uint16_t(chapter->m_intValue) : 0;
    }
    m_entries.push_back(entry);
}
