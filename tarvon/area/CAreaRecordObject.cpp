/*
 * Ties an area object's life to its registry entry: it is registered before it enters the area and
 * deleted once it has left and been unregistered.
 */
#include "tarvon/area/CAreaRecordObject.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

// Takes ownership of the object at once: a null area also deletes it.
bool CAreaRecordObject::Place(CAreaRecordObject* object, CGameArea* pArea, const CPoint& point, int32_t height,
                              uint8_t listType)
{
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    if (!pArea || !game || game->m_objectRegistry.Add(&id, object, 0) != CGameObjectRegistry::kSuccess) {
        delete object;
        return false;
    }
    object->m_id = int32_t(id);
    object->AddToArea(pArea, point, height, listType);
    return true;
}

// May end in delete this, so callers must not touch the object afterwards.
void CAreaRecordObject::RemoveFromArea()
{
    CGameObject::RemoveFromArea();
    CVasGame* game = GameGetGame();
    if (game && m_id != -1 && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
        delete this;
}
