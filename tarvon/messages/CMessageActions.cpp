#include "tarvon/messages/CMessageActions.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"

namespace {

// The scripted object the message is about; null when it is gone or does
// not run actions.
CGameAIBase* ScriptedTarget(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || (object->GetObjectType() & CGameObject::kTypeScripted) == 0)
        return nullptr;
    return static_cast<CGameAIBase*>(object);
}

} // namespace

void CMessageAddAction::Run()
{
    if (CGameAIBase* target = ScriptedTarget(m_targetId))
        target->AddAction(m_action);
}

void CMessageInsertAction::Run()
{
    if (CGameAIBase* target = ScriptedTarget(m_targetId))
        target->InsertAction(m_action);
}
