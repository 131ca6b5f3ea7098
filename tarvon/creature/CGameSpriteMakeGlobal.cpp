// A creature made game-global: kept across areas in the game's list of
// global creatures, and the other machines told.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageRouter.h"

void CGameSprite::MakeGlobal(int32_t flags)
{
    (void)flags;
    if (m_bGlobal)
        return;
    m_bGlobal = 1;
    // The game file keeps the creatures of this list with the game.
    void* element = reinterpret_cast<void*>(uintptr_t(uint32_t(m_id)));
    if (CVasGame* game = GameGetGame())
        if (!game->m_lstGlobals.Find(element))
            game->m_lstGlobals.AddTail(element);
    // Another machine's creature is made global by its own machine.
    if (GameInSession() && !m_bLocal)
        return;
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(new CMessageMakeGlobal(m_id, m_id), 0);
}
