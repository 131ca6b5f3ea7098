/*
 * Registers a marker, draws for the creatures it lists, and takes it down again. Creatures are
 * held by id and looked up in the registry at each drawing, so an id whose creature has gone is
 * skipped. The marker owns itself once entered, and leaving the area normally deletes it.
 */
#include "tarvon/area/CObjectMarker.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

int32_t CObjectMarker::Enter(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return CGameObjectRegistry::kInvalid;
    uint32_t id = 0;
    const uint8_t result = game->m_objectRegistry.Add(&id, this, 0);
    if (result != CGameObjectRegistry::kSuccess)
        return result;
    m_id = int32_t(id);
    // The base version is named explicitly: this class's AddToArea calls Enter, so a plain call
    // would recurse without end. The id is already set at this point.
    CGameObject::AddToArea(area, point, height, listType);
    return CGameObjectRegistry::kSuccess;
}

void CObjectMarker::RemoveFromArea()
{
    // Both references go, so nothing reads a marker once it is deleted.
    if (CGameArea* area = m_area) {
        // Cleared only if it names this marker, so another marker's entry stays intact.
        if (area->m_frontMarkerId == m_id)
            area->m_frontMarkerId = -1;
        if (area->m_flightMarkerId == m_id)
            area->m_flightMarkerId = -1;
    }
    CGameObject::RemoveFromArea();
    // Deletion depends on the registry giving up the id; callers must not touch the marker after
    // this call.
    if (CVasGame* game = GameGetGame())
        if (game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
            delete this;
}

void CObjectMarker::Render()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_area == nullptr)
        return;
    for (POSITION pos = m_ids.GetHeadPosition(); pos;) {
        // GetNext has already moved pos on, so each continue below goes to the next id.
        const int32_t id = int32_t(reinterpret_cast<intptr_t>(m_ids.GetNext(pos)));
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
            object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* creature = static_cast<CGameSprite*>(object);
        // Present (all three activity flags), seen by the party lately and
        // standing in this area.
        if (!creature->IsPresent() || creature->m_subclassCounter <= 0 || creature->m_area != m_area)
            continue;
        if (m_bOverlay)
            creature->RenderOverlay();
        else
            creature->RenderSelectionMarkers();
    }
}
