// A projectile that is never drawn: it carries a visual effect to its target
// in a flight timed from distance and speed, and delivers on arrival.
#include "tarvon/projectiles/CProjectileKinds.h"

CProjectileInvisibleTravelling::CProjectileInvisibleTravelling() : CProjectileCell("SPFIREBL")
{
    SetPaletteRange(0, kGradientRow);
    m_cell->SequenceSet(0);
    m_bVisible = 0;
    m_faceGranularity = 5;
    m_visualEffectName = CString();
    m_parentId = -1;
    m_bTimedFlight = 1;
}
