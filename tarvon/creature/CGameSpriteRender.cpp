#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

namespace {

constexpr int32_t kStatTranslucency = 60;
constexpr int32_t kStatHidden = 150;
constexpr int32_t kStatHiddenToo = 201;
constexpr uint16_t kCellExplored = 0x8000;
constexpr uint16_t kCellSeenBy = 0x7FFF;
constexpr int32_t kBlurTranslucency = 180;

bool Overlaps(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

uint32_t CGameSprite::GetBodyTint(const CPoint& drawPoint, uint16_t cellBits)
{
    uint32_t tint = m_area ? m_area->GetLightingAt(CPoint(drawPoint.x, drawPoint.y + m_height), GetListType())
                           : 0xFFFFFF;
    // Seen a moment ago but not now, or a cell nobody sees: half bright.
    if ((cellBits & kCellSeenBy) == 0 || (IsAlive() && m_subclassCounter <= 1))
        tint = (tint >> 1) & 0x7F7F7F;
    return tint;
}

uint32_t CGameSprite::GetRenderFlags() const
{
    return CGameAnimationType::kDrawTint;
}

int32_t CGameSprite::GetTranslucency() const
{
    int32_t translucency = m_bBlurred ? kBlurTranslucency : 0;
    if (m_bInvisibleShown) {
        // A triangle wave between 140 and 180 over 80 frames.
        CVasGame* game = GameGetGame();
        const int32_t t = game ? int32_t(game->GetWorldTimer()->GetCurrentTime() % 80) : 0;
        translucency = t < 40 ? 180 - t : t + 100;
    }
    const int32_t stat = GetActiveStats().GetStat(kStatTranslucency);
    if (stat > 0 && stat > translucency)
        translucency = stat;
    return translucency;
}

void CGameSprite::Render()
{
    CGameArea* area = m_area;
    if (!area || !m_pAnimation || !IsPresent())
        return;
    if (IsAlive() && m_subclassCounter < 1)
        return;
    if (IsHiddenByInvisibility() || GetActiveStats().GetStat(kStatHidden) ||
        GetActiveStats().GetStat(kStatHiddenToo))
        return;
    const CAreaView& view = area->m_view;
    const CPoint at(std::clamp(m_position.x, 0, std::max(view.m_nAreaWidth - 1, 0)),
                    std::clamp(m_position.y, 0, std::max(view.m_nAreaHeight - 1, 0)));
    // An area without its fog map yet is explored and in sight everywhere.
    const uint16_t cell =
        area->m_visibility.GetWidth() == 0 ? uint16_t(kCellExplored | kCellSeenBy) : area->m_visibility.GetCellAt(at);
    if (!(cell & kCellExplored))
        return;

    const CRect viewport(view.m_lastRenderPosition.x, view.m_lastRenderPosition.y,
                         view.m_lastRenderPosition.x + view.m_viewRect.Width(),
                         view.m_lastRenderPosition.y + view.m_viewRect.Height());
    const CRect extent(0, 0, view.m_nAreaWidth, view.m_nAreaHeight);
    const CPoint drawPoint(m_position.x, m_position.y + area->GetHeightOffsetAt(m_position, GetListType()));
    const uint32_t tint = GetBodyTint(drawPoint, cell);
    const uint32_t flags = GetRenderFlags();
    const int32_t translucency = GetTranslucency();

    // A blurred body that moved trails three copies back toward where it
    // stood, each half the last step further back.
    const bool trail = m_bBlurred && m_position != m_lastPosition;
    CPoint point = drawPoint;
    const CPoint step((m_position.x - m_lastPosition.x) >> 1, (m_position.y - m_lastPosition.y) >> 1);
    for (int copy = 0; copy < (trail ? 4 : 1); ++copy) {
        const CRect frame = m_pAnimation->GetFrameRect(point);
        if (Overlaps(frame, viewport) && Overlaps(frame, extent))
            m_pAnimation->Render(view, point, flags, tint, translucency);
        point = CPoint(point.x - step.x, point.y - step.y);
    }
}
