#pragma once
// A door of an area. So far its type and the two points from which a
// creature opens it, one on each side; the door itself (its polygons,
// cells, states and messages) comes with the doors.

#include "tarvon/objects/CGameObject.h"

class CGameDoor : public CGameObject {
public:
    static constexpr uint8_t kTypeDoor = 0x21;

    CGameDoor() { m_type = kTypeDoor; }

    CPoint m_approachPoints[2] = {{-1, -1}, {-1, -1}};
    // Bit 0 open, bit 1 locked, bit 7 hidden; door searches skip doors by
    // these bits.
    uint32_t m_dwFlags = 0;
};
