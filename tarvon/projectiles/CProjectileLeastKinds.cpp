// The makings of the cone, beam and lightning kinds: their cells, colours and fields.
#include "tarvon/projectiles/CProjectileLeastKinds.h"

#include "tarvon/projectiles/CProjectileFile.h"

namespace {

constexpr int32_t kAddedRenderFlag = 0x08;
constexpr int16_t kConeGranularity = 5;

// The settings every cone and beam shares.
void StandStill(CProjectileCell& cell)
{
    cell.m_cell->SequenceSet(0);
    cell.m_bAreaLighting = 0;
    cell.m_bLightSpot = 0;
    cell.m_bShadow = 0;
    cell.m_faceGranularity = kConeGranularity;
    cell.m_travelSound = CResRef();
    cell.m_visualEffectName = CString();
    cell.m_parentId = -1;
}

} // namespace

CProjectileColorSpray::CProjectileColorSpray() : CProjectileCell("COLRSPRY") { StandStill(*this); }

CProjectileFireHands::CProjectileFireHands() : CProjectileCell("SPBRNHND")
{
    StandStill(*this);
    SetPaletteRange(0, 67);
}

CProjectileConeOfCold::CProjectileConeOfCold() : CProjectileCell("SPBRNHND")
{
    StandStill(*this);
    SetPaletteRange(0, kDefaultRow);
}

CProjectileScorcher::CProjectileScorcher(const char* cellName) : CProjectileCell(cellName)
{
    StandStill(*this);
    m_cell->FrameSet(0);
    // One beam segment is two thirds of the first frame's height.
    VidPoint size{};
    if (m_cell->GetFrameSize(0, 0, size))
        m_speed = int16_t(size.y * 2 / 3);
}

CProjectileLightningBounce::CProjectileLightningBounce() : CProjectileCell("SPLightB")
{
    m_speed = int16_t(kCellNameSpeed * 2);
    m_cell->SequenceSet(0);
    m_bAreaLighting = 0;
    m_renderFlags |= kAddedRenderFlag;
    m_bShadow = 0;
    m_faceGranularity = kConeGranularity;
    m_travelSound = CResRef("TRA_09b");
    m_bounces = -1;
}

CProjectileLightningBoltGround::CProjectileLightningBoltGround() : CProjectileCell("SPLightB")
{
    m_travelSound = CResRef("TRA_09");
}

