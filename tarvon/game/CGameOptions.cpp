#include "tarvon/game/CGameOptions.h"

namespace {

bool IsMenuGroup(int nGroup)
{
    return nGroup >= 6 && nGroup <= 10;
}

} // namespace

void CGameOptions::SetOptionValue(int nOption, int nValue, int nGroup)
{
    if (IsMenuGroup(nGroup))
        m_menuValues[{nGroup, nOption}] = nValue;
}

int CGameOptions::GetOptionValue(int nOption, int nGroup) const
{
    if (!IsMenuGroup(nGroup))
        return 0;
    const auto it = m_menuValues.find({nGroup, nOption});
    return it != m_menuValues.end() ? it->second : 0;
}
