#pragma once
// A chunk of a creature that burst apart: flies off along its vector and
// lies where it lands. So far what the creature hands it; it registers,
// joins the area and leaves it for good.

#include "tarvon/objects/CGameObject.h"

#include <cstdint>

class CGameChunk : public CGameObject {
public:
    // The chunk is registered and added to the area at the point; a chunk
    // that cannot be registered reports it through IsRegistered (the
    // creator deletes it).
    CGameChunk(uint16_t animationId, const uint8_t* colors, const char* szName, CGameArea* area,
               const CPoint& point, const CPoint& vector, int32_t speed, uint32_t color);
    bool IsRegistered() const { return m_id != -1; }
    // Leaving its area ends it.
    void RemoveFromArea() override;

    uint16_t m_animationId = 0;
    uint8_t m_colors[7] = {};
    CPoint m_vector;
    int32_t m_speed = 0;
    // The colour number in the low byte, the two chunk bytes above it.
    uint32_t m_color = 0;
};
