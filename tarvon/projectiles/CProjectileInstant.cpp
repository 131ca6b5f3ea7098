// The projectile that arrives the moment it is fired.
#include "tarvon/projectiles/CProjectileKinds.h"

void CProjectileInstant::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                              int32_t height, int32_t flag)
{
    (void)target, (void)height, (void)flag;
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_area = area;
    OnArrival();
    // Not in the area's lists: the arrival's removal must not touch them.
    m_area = nullptr;
    delete this;
}
