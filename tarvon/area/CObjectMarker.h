#pragma once
// The selection-circle drawer of an area: one stands in the front list for
// creatures on the ground, one in the flight list for those in the air. It
// keeps the ids of the creatures it draws circles for and draws them for
// those present, seen and in its area.

#include "pellix/base/CPtrList.h"
#include "tarvon/objects/CGameObject.h"

class CObjectMarker : public CGameObject {
public:
    explicit CObjectMarker(int32_t bFlight) : m_bFlight(bFlight) { m_type = OBJECT_MARKER; }
    // The markers belong to their area: leaving it ends them.
    void RemoveFromArea() override;
    // Markers never keep the game from being saved.
    bool CanSaveGame(uint32_t& strref) override
    {
        (void)strref;
        return true;
    }
    void Render() override;
    void AddId(int32_t id)
    {
        void* element = reinterpret_cast<void*>(intptr_t(id));
        if (!m_ids.Find(element))
            m_ids.AddTail(element);
    }
    void RemoveId(int32_t id)
    {
        if (POSITION position = m_ids.Find(reinterpret_cast<void*>(intptr_t(id))))
            m_ids.RemoveAt(position);
    }

    int32_t m_bFlight;
    CPtrList m_ids{10};
};
