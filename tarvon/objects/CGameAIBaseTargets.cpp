/*
 * Finds an object by the instance id in its type, giving null when there is no game, the id is -1
 * or the registry lookup fails.
 */
#include "tarvon/objects/CGameAIBase.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

CGameObject* CGameAIBase::FindTargetOfType(const CAIObjectType& type, int32_t flag)
{
    (void)flag;
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || type.m_instance == -1 ||
        game->m_objectRegistry.GetShared(uint32_t(type.m_instance), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}
