#include "tarvon/messages/CMessageMovement.h"

#include "tarvon/area/CGameSound.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

void CMessageSetActive::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetShared(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess)
        return;
    if (object->GetObjectType() == OBJECT_SOUND)
        static_cast<CGameSound*>(object)->SetActive(m_bActive);
}
