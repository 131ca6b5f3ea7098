#include "tarvon/projectiles/CSparkleCluster.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/projectiles/CParticle.h"

namespace {
constexpr uint16_t kSeenBy = 0x7FFF;
}

CSparkleCluster::CSparkleCluster(int32_t colour, uint16_t kind, uint16_t bursts)
    : m_nColor(colour), m_nKind(kind), m_nBursts(bursts)
{
}

CSparkleCluster::~CSparkleCluster()
{
    while (!m_sparks.IsEmpty())
        delete m_sparks.RemoveHead();
}

void CSparkleCluster::AddSpark(CParticle* spark)
{
    if (spark)
        m_sparks.AddTail(spark);
}

void CSparkleCluster::Render()
{
    CGameArea* area = m_area;
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    if (!area || !app || m_sparks.IsEmpty())
        return;
    // An area without its fog map yet is in sight everywhere.
    if (area->m_visibility.GetWidth() != 0 && !(area->m_visibility.GetCellAt(m_position) & kSeenBy))
        return;
    const CAreaView& view = area->m_view;
    const CPoint origin = view.GetViewPosition();
    const CRect shown(origin.x, origin.y, origin.x + view.m_viewRect.Width(), origin.y + view.m_viewRect.Height());
    if (m_bounds.right < shown.left || m_bounds.left > shown.right || m_bounds.bottom < shown.top ||
        m_bounds.top > shown.bottom)
        return;
    const CPoint offset(origin.x - view.m_viewRect.left, origin.y - view.m_viewRect.top);
    const CRect clip(view.m_viewRect.left, view.m_viewRect.top, view.m_viewRect.right, view.m_viewRect.bottom);
    for (POSITION pos = m_sparks.GetHeadPosition(); pos;) {
        CParticle* spark = m_sparks.GetNext(pos);
        // Drawn in the display's brightness, kept in the sparks' own.
        const uint32_t own = spark->m_color;
        spark->m_color = (own & 0xFF000000u) | app->m_vid.ApplyBrightnessContrast(own & 0xFFFFFF);
        spark->Render(app->m_vid, offset, clip, CParticle::kRenderDots, 5);
        spark->m_color = own;
    }
}
