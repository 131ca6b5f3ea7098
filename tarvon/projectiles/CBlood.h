#pragma once
// A burst of blood drops thrown by a creature torn apart. The creature keeps
// its sprays and steps each every update until it reports that nothing is
// left. Until drops fly as particles, a spray lasts as long as its highest,
// fastest-rising drop would take to come down.

#include "pellix/base/CRect.h"

#include <cstdint>

class CGameArea;

class CBlood {
public:
    CBlood(CGameArea* area, int32_t x, int32_t y, int32_t centreHeight, int32_t direction, uint16_t kind,
           int32_t bodyHeight);
    CBlood(const CBlood&) = delete;
    CBlood& operator=(const CBlood&) = delete;

    // 1 while drops remain, 0 once the spray is spent.
    int32_t Update();

    CGameArea* m_area;
    int32_t m_x;
    int32_t m_y;
    int32_t m_z;
    int16_t m_tick = 0;
    uint32_t m_colors[2] = {0x00246D, 0x002A9F};
    CRect m_bounds;
    int16_t m_direction;
    uint16_t m_drawKind = 0;
    uint16_t m_kind;
    int32_t m_bodyHeight;
    // Ticks until the last drop lands.
    int16_t m_nLifetime = 0;
};
