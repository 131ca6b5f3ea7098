// Runs of the messages that set a creature's dialog wait, dialog and store
// flags and facing where they arrive.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageStores.h"

namespace {

CGameSprite* DialogTargetCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
        object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

void CMessageSetDirection::Run()
{
    if (CGameSprite* creature = DialogTargetCreature(m_targetId))
        creature->SetTargetDirection(creature->GetDirectionTo(m_point));
}
