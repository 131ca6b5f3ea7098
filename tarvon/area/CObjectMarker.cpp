#include "tarvon/area/CObjectMarker.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

void CObjectMarker::RemoveFromArea()
{
    CGameObject::RemoveFromArea();
    if (CVasGame* game = GameGetGame())
        if (game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
            delete this;
}

void CObjectMarker::Render()
{
    CVasGame* game = GameGetGame();
    // The circle marker draws every listed creature's circles, then their
    // health bars; the flight marker's overlays are not drawn yet.
    if (!game || !m_area || m_bFlight)
        return;
    for (POSITION pos = m_ids.GetHeadPosition(); pos;) {
        const int32_t id = int32_t(reinterpret_cast<intptr_t>(m_ids.GetNext(pos)));
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess || !object ||
            object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* creature = static_cast<CGameSprite*>(object);
        if (creature->IsPresent() && creature->m_subclassCounter > 0 && creature->m_area == m_area)
            creature->RenderSelectionMarkers();
    }
    // Health bars over every circle.
    for (POSITION pos = m_ids.GetHeadPosition(); pos;) {
        const int32_t id = int32_t(reinterpret_cast<intptr_t>(m_ids.GetNext(pos)));
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess || !object ||
            object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* creature = static_cast<CGameSprite*>(object);
        if (creature->IsPresent() && creature->m_subclassCounter > 0 && creature->m_area == m_area)
            creature->RenderHealthBar();
    }
}
