#pragma once
// A region of an area (a trap, info point or travel trigger). So far the
// type and flags word that doors switch; the region itself (outline,
// triggers, travel) comes with the regions.

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/objects/CGameAIBase.h"

#include <cstdint>
#include <vector>

class CGameArea;

class CGameRegion : public CGameAIBase {
public:
    static constexpr uint8_t kTypeRegion = 0x41;
    // The region does not react while set (its door is closed).
    static constexpr uint32_t kInactive = 0x800;

    CGameRegion() { m_type = kTypeRegion; }

    uint32_t m_flags = 0;

    // Built from an area-file record and its outline in the vertex table
    // (CGameRegion.cpp): a proximity region stands at its box centre in
    // the front list, the others in the back list, a travel region with
    // the use-point flag at its use point. So far it keeps its record and
    // outline for the area file and its flags for the doors.
    static CGameRegion* Create(CGameArea* pArea, const CAreaFileRegion& record, const CAreaFileVertex* pVertices,
                               uint32_t nVertices);
    void Marshal(CAreaFileRegion& record, std::vector<CAreaFileVertex>& outline) const;
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override
    {
        (void)elapsedTicks;
        return 1;
    }
    bool CanSaveGame(uint32_t& strref) override
    {
        (void)strref;
        return true;
    }
    // Leaves the area and ends, as the objects an area makes from its file.
    void RemoveFromArea() override;
    CAreaFileRegion m_record = {};
    std::vector<CAreaFileVertex> m_outline;
};
