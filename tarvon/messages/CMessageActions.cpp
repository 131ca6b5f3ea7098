// What the action and follow messages do where they run: queue an action,
// stop an object, and raise or lower a creature's follow signal.
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageMovement.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"

namespace {

CGameObject* LookUp(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

CGameAIBase* LookUpScripted(int32_t id)
{
    CGameObject* object = LookUp(id);
    return object != nullptr && (object->GetObjectType() & OBJECT_SCRIPTED) != 0
               ? static_cast<CGameAIBase*>(object)
               : nullptr;
}

CGameSprite* LookUpCreature(int32_t id)
{
    CGameObject* object = LookUp(id);
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
               ? static_cast<CGameSprite*>(object)
               : nullptr;
}

} // namespace

void CMessageAddAction::Run()
{
    if (CGameAIBase* object = LookUpScripted(m_targetId)) {
        object->InsertAction(m_action);
        object->m_bActionsQueued = 1;
    }
}

void CMessageInsertAction::Run()
{
    if (CGameAIBase* object = LookUpScripted(m_targetId)) {
        object->InsertAction(m_action);
        object->m_bActionsQueued = 1;
    }
}

void CMessageStopActions::Run()
{
    if (CGameSprite* creature = LookUpCreature(m_targetId)) {
        creature->StopAndStand();
        return;
    }
    if (CGameAIBase* object = LookUpScripted(m_targetId)) {
        object->ClearActions(0);
        object->SetCurrentAction(CAIAction::NoAction);
    }
}

void CMessageSetForceActionPick::Run()
{
    if (CGameAIBase* object = LookUpScripted(m_targetId))
        object->m_nForceActionPick = int32_t(m_value);
}

void CMessageStartFollow::Run()
{
    if (CGameSprite* creature = LookUpCreature(m_targetId))
        creature->m_bFollowSignal = 1;
}

void CMessageStopFollow::Run()
{
    if (CGameSprite* creature = LookUpCreature(m_targetId))
        creature->m_bFollowSignal = 0;
}
