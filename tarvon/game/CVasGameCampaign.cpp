// The start values a campaign's start table gives: the experience created
// characters start with and may reach, alone and in a session, and the
// party a campaign starts with.

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/StartExperience.h"

#include <cstdlib>

namespace {

// A cell that does not begin with a number counts as 0.
int32_t Decimal(const CString& cell)
{
    return int32_t(std::strtol(cell, nullptr, 10));
}

} // namespace

void CVasGame::ReadStartExperience(const CString& table)
{
    C2DATable& start = m_ruleTables.m_tabSTARTARE;
    start.Load(CResRef(table));
    START_XP = Decimal(start.GetAt("VALUE", "START_XP"));
    START_XP_CAP = Decimal(start.GetAt("VALUE", "START_XP_CAP"));
    // A session's values stay as they were when the table has none.
    if (const int32_t xp = Decimal(start.GetAt("VALUE", "START_MP_XP")))
        START_MP_XP = xp;
    if (const int32_t cap = Decimal(start.GetAt("VALUE", "START_MP_XP_CAP")))
        START_MP_XP_CAP = cap;
}

void CVasGame::LoadCampaignStartTable(const CString& table)
{
    m_ruleTables.m_tabQESPARTY.Load(CResRef(table));
}
