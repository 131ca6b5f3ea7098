/*
 * Types the object as an area script and registers it, taking an id only when the registry accepts
 * it.
 */
#include "tarvon/objects/CGameAIArea.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

CGameAIArea::CGameAIArea()
{
    m_type = OBJECT_AREA_SCRIPT;
    if (CVasGame* game = GameGetGame()) {
        uint32_t id = uint32_t(-1);
        if (game->m_objectRegistry.Add(&id, this, 0) == CGameObjectRegistry::kSuccess)
            m_id = int32_t(id);
    }
}
