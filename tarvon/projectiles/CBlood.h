#pragma once
// The burst of blood drops a creature throws when it is torn apart. The
// creature keeps its sprays, steps each every update until it reports that
// nothing is left, and draws them in its render pass. Drops that land throw
// small splashes; both are particles.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"

#include <cstdint>

class CGameArea;
class CParticle;

class CBlood {
public:
    // Kind 7 is the one burst the system makes.
    static constexpr uint16_t kBurst = 7;

    CBlood(CGameArea* area, int32_t x, int32_t y, int32_t centreHeight, int32_t direction, uint16_t kind,
           int32_t bodyHeight);
    ~CBlood();
    CBlood(const CBlood&) = delete;
    CBlood& operator=(const CBlood&) = delete;

    // 1 while drops or splashes remain, 0 once both are gone.
    int32_t Update();
    // The splashes, then the drops whose start tick has come, in the area's
    // view and tint; nothing when the spray's bounds miss the view.
    void Render();

    CGameArea* m_area;
    CTypedPtrList<CPtrList, CParticle*> m_drops;
    CTypedPtrList<CPtrList, CParticle*> m_splashes;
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

private:
    void Burst();
};
