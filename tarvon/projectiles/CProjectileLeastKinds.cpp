// The makings of the chain, multi-missile and
// falling kinds: their cells, colours and fields.
#include "tarvon/projectiles/CProjectileLeastKinds.h"

#include "tarvon/projectiles/CProjectileFile.h"

namespace {

constexpr int32_t kAddedRenderFlag = 0x08;

} // namespace

CProjectileChain::CProjectileChain(uint16_t childType, const char* cellName, int16_t strikes, int16_t delay,
                                   int32_t keepSource, const CAIObjectType& targetType)
    : CProjectileCell(cellName), m_strikesLeft(strikes), m_delay(delay), m_keepSource(keepSource),
      m_childType(childType), m_targetType(targetType)
{
    m_cell->SequenceSet(0);
    m_visualEffectName = CString();
    m_parentId = -1;
}

namespace {

CAIObjectType AboveThirty()
{
    CAIObjectType type;
    type.m_ea = CProjectileLightningStorm::kAnyoneAbove30;
    return type;
}

} // namespace

CProjectileLightningStorm::CProjectileLightningStorm(int16_t strikes)
    : CProjectileChain(kChildType, "SPMAGMIS", strikes, kDelay, 1, AboveThirty())
{
    m_lineOfSight = 1;
    m_faceGranularity = 1;
    m_travelSound = CResRef();
}

CProjectileMulti::CProjectileMulti(uint16_t missileType, const char* cellName, int32_t count, int32_t colourFlag)
    : CProjectileCell(cellName), m_missileType(missileType), m_missileCount(count)
{
    m_cell->SequenceSet(0);
    m_renderFlags |= kAddedRenderFlag;
    if (colourFlag == 1)
        SetPaletteRange(0, kColourRow);
    m_visualEffectName = CString();
    m_parentId = -1;
}

CProjectileMulti::CProjectileMulti(uint16_t id, const uint8_t* data, uint32_t size, CGameSprite* caster)
    : CProjectileCell(data, size), m_missileType(uint16_t(id - 1))
{
    if (caster == nullptr)
        m_singleMissile = 1;
}

CProjectileMagicMissileMulti::CProjectileMagicMissileMulti(int32_t count, int32_t colourFlag)
    : CProjectileMulti(kMissileType, "SPMAGMIS", count, colourFlag)
{
    m_faceGranularity = 1;
    m_travelSound = CResRef();
}

CProjectileSkyStrikeCell::CProjectileSkyStrikeCell(const uint8_t* data, uint32_t size) : CProjectileCell(data, size)
{
    if (m_extendedFlags & ProjectileFile::kExtThreePhase)
        m_duration = kThreePhaseLife;
    else
        m_duration = int16_t(m_cell->GetSequenceLength(m_cell->m_nCurrentSequence) - 1);
}

CProjectileFall::CProjectileFall() : CProjectileCell("ACOWG1")
{
    m_burstType = CAIObjectType();
}
