#include "tarvon/charscreens/CScreenCharacter.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CScreenWorld.h"

void CScreenCharacter::OnReformPartyButtonClick()
{
    if (GameInSession() && !GameIsHost()) {
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestPickParty();
        return;
    }
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world == nullptr || world->m_bPickParty)
        return;
    // A busy game (a dialog, the session's hold, players awaited) keeps
    // the pick for the world screen's upkeep.
    if (!world->IsFreeForSharedEvent()) {
        world->RequestPickParty();
        return;
    }
    // A fresh list: the party may have changed since the last pick.
    world->m_nPickCount = -1;
    world->BeginPickParty();
}
