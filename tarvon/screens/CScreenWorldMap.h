#pragma once
// The world map screen: the map it draws into a menu map item.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenWorldMap : public CTarvonEngine {
public:
    CScreenWorldMap() : CTarvonEngine(kFullKeyTable) {}
    void DrawWorldMap(const CRect& rect);
    // Asks the screen to show the map's travel state again.
    void RefreshWorldMap() { ++m_nRefreshRequests; }
    int32_t m_nRefreshRequests = 0;
    // Opens the map for a journey: the mode (1 a journey), the area edge
    // the party leaves by (0, 4, 8 or 12) and whether this machine's player
    // opened it. The values are kept for the screen's own start.
    void StartWorldMap(int32_t mode, int16_t direction, int32_t openedHere)
    {
        m_nMode = mode;
        m_nDirection = direction;
        m_bOpenedHere = openedHere;
    }
    int32_t m_nMode = 0;
    int16_t m_nDirection = 0;
    int32_t m_bOpenedHere = 0;
    // The journey the screen holds: the destination area and the entrance
    // name, kept with a saved game (empty when none).
    CResRef m_destinationArea;
    CString m_sDestinationEntrance;
    // Whether the name is the area of the journey held (any case); an
    // empty name asks whether none is held.
    bool IsTravelArea(const CString& name) const
    {
        return name.IsEmpty() ? !m_destinationArea.IsValid() : m_destinationArea == name;
    }
};
