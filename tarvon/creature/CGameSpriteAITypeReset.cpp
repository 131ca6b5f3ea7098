// The AI type a statistics pass starts from, and the berserk creature's
// look for an enemy to fight.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/script/CAIObjectType.h"

namespace {
constexpr int32_t kStatBerserkStage2 = 144;
constexpr uint32_t kBerserkLookPeriod = 100;
// Sight in pixels a berserk creature looks around.
constexpr int32_t kBerserkSight = 448;
// Match the allegiance only.
constexpr int32_t kMatchPlain = 0;
} // namespace

void CGameSprite::ResetAIType()
{
    const uint8_t general = m_liveType.m_general;
    SetAIType(m_startType, 0);
    m_liveType = m_startType;
    m_liveType.m_general = general;
}

void CGameSprite::UpdateBerserkTarget()
{
    if (GetActiveStats().GetStat(kStatBerserkStage2) != 0) {
        m_bBerserkHasTarget = 1;
        return;
    }
    if (m_area == nullptr) {
        m_bBerserkHasTarget = 0;
        return;
    }
    if (m_nUpdateCount % kBerserkLookPeriod != uint32_t(m_id) % kBerserkLookPeriod)
        return;
    CPtrList found;
    m_area->GetObjectsInRange(m_position, GetAIType().GetOpposingEAType(), kBerserkSight, GetTerrainTable(), found,
                              1, kMatchPlain);
    m_bBerserkHasTarget = found.IsEmpty() ? 0 : 1;
}
