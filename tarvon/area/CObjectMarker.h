#pragma once
// The circle drawers of an area. The circle marker stands in the front list
// and draws the circles of the creatures it lists under everything else
// there; the overlay marker stands in the flight list and draws their
// health bars over the bodies. Each keeps the ids of its creatures (one id
// may be listed more than once) and draws only those that are active, seen
// and in its area.

#include "pellix/base/CPtrList.h"
#include "tarvon/objects/CGameObject.h"

class CObjectMarker : public CGameObject {
public:
    CObjectMarker() { m_type = OBJECT_MARKER; }
    // Registers the marker, then enters the area; a refused registration
    // adds nothing and gives the registry's result (0 entered).
    int32_t Enter(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType);
    void AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType) override
    {
        Enter(area, point, height, listType);
    }
    // Leaving its area ends the marker: the area's reference to it goes,
    // then its id, then the marker itself.
    void RemoveFromArea() override;
    // Markers never keep the game from being saved.
    bool CanSaveGame(uint32_t& strref) override
    {
        strref = uint32_t(-1);
        return true;
    }
    void Render() override;
    void AddId(int32_t id) { m_ids.AddTail(reinterpret_cast<void*>(intptr_t(id))); }
    // The first occurrence goes.
    void RemoveId(int32_t id)
    {
        if (POSITION position = m_ids.Find(reinterpret_cast<void*>(intptr_t(id))))
            m_ids.RemoveAt(position);
    }

    // 0 the circle marker, 1 the overlay marker.
    uint8_t m_bOverlay = 0;
    CPtrList m_ids{10};
};
