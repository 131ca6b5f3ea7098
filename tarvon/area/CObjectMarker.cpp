#include "tarvon/area/CObjectMarker.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

void CObjectMarker::RemoveFromArea()
{
    CGameObject::RemoveFromArea();
    if (CVasGame* game = GameGetGame())
        if (game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
            delete this;
}
