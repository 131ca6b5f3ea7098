/*
 * Resolves the target id to an object held for exclusive access and passes it the carried action;
 * with no game, an unknown target or an unscripted one, nothing changes.
 */
#include "tarvon/messages/CMessageActions.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"

void CMessageAddAction::Run()
{
    // The object pointer may be used only after GetExclusive reports success, so the null game and
    // lookup tests come before the type test.
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetExclusive(uint32_t(m_targetId), &object) !=
                               CGameObjectRegistry::kSuccess)
        return;
    // Only scripted objects keep actions (bit 0 of the type code).
    if ((object->GetObjectType() & 0x1) == 0)
        return;
    static_cast<CGameAIBase*>(object)->AddAction(m_action);
}
