#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/ui/CVasButtonArray.h"

namespace {

// The list states show something the player opened; a general refresh
// leaves them alone.
bool IsListState(int32_t state)
{
    return (state >= 101 && state <= 106) || state == 111;
}

} // namespace

void CGameSprite::RefreshButtonArray(int32_t which)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || game->m_group.GetCount() != 1 || game->m_group.GetGroupLeader() != m_id)
        return;
    CVasButtonArray& bar = *game->GetButtonArray();
    if (which == 255 ? IsListState(bar.m_nState) : bar.m_nState != which)
        return;
    bar.RestoreState();
}
