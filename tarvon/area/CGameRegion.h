#pragma once
// A region of an area (a trap, info point or travel trigger). So far the
// type and flags word that doors switch; the region itself (outline,
// triggers, travel) comes with the regions.

#include "tarvon/objects/CGameAIBase.h"

#include <cstdint>

class CGameRegion : public CGameAIBase {
public:
    static constexpr uint8_t kTypeRegion = 0x41;
    // The region does not react while set (its door is closed).
    static constexpr uint32_t kInactive = 0x800;

    CGameRegion() { m_type = kTypeRegion; }

    uint32_t m_flags = 0;
};
