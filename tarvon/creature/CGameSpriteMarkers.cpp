#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/VidPrimitives.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CMarker.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

constexpr int32_t kStatNoCircle = 169;
constexpr int32_t kDefaultFeedbackMode = 5;
constexpr int32_t kInputDialog = 0x502;
constexpr int32_t kInputDialogToo = 0x182;

} // namespace

int32_t CGameSprite::GetFeedbackMode()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return kDefaultFeedbackMode;
    if (game->m_bCutSceneMode || game->m_nGameInputState == CVasGame::kInputCutSceneAll)
        return 1;
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world && world->m_bPaused)
        return 6;
    const int32_t level = game->m_options.m_guiFeedBackLevel;
    return level >= 1 && level <= 6 ? level : kDefaultFeedbackMode;
}

uint32_t CGameSprite::GetCircleColor() const
{
    // The circle takes the side colour its marker keeps.
    return CMarker::SideColor(*this);
}

void CGameSprite::RenderSelectionMarkers()
{
    CGameArea* area = m_area;
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    CVasGame* game = GameGetGame();
    if (!area || !app || !game || !m_pAnimation)
        return;
    const bool explored = area->m_visibility.GetWidth() == 0 || area->m_visibility.IsExplored(m_position);
    if (!explored || IsHiddenByInvisibility() ||
        GetActiveStats().GetStat(kStatNoCircle) != 0 || !IsAlive())
        return;
    const CAreaView& view = area->m_view;
    bool centred = false;
    if (game->m_nGameInputState == kInputDialog || game->m_nGameInputState == kInputDialogToo) {
        const CPoint origin = view.GetViewPosition();
        const int32_t dx = m_position.x - (view.m_screenRect.Width() >> 1) - origin.x;
        const int32_t dy = m_position.y - (view.m_screenRect.Height() >> 1) - origin.y;
        centred = dx >= -15 && dx <= 15 && dy > -12 && dy < 12;
    }
    const bool forced = centred || m_nHighlightCountdown > 0;
    const bool hovered = area->m_hoverObjectId == m_id || area->m_hoverTargetId == m_id;
    const bool controllable = IsControllable(1) != 0;
    const uint8_t ea = GetAIType().m_ea;
    bool circle = false;
    switch (GetFeedbackMode()) {
    case 1:
        circle = forced || hovered;
        break;
    case 2:
        circle = (!m_bSelected && !hovered) ? forced : true;
        break;
    case 3:
        circle = controllable || hovered || forced;
        break;
    case 4:
        circle = (!controllable && !hovered) ? forced : true;
        break;
    case 5:
        circle = (!controllable && ea < 200 && !hovered) ? forced : true;
        break;
    case 6:
        circle = true;
        break;
    default:
        break;
    }
    const CRect& ellipse = m_pAnimation->GetEllipseRect();
    if (!circle || ellipse.right <= 0 || ellipse.bottom <= 0)
        return;
    CVidDisplay& display = app->m_vid;
    const VidPoint centre{m_position.x - view.m_lastRenderPosition.x + view.m_viewRect.left,
                          m_position.y - view.m_lastRenderPosition.y + view.m_viewRect.top};
    DrawEllipse(centre, ellipse.right, ellipse.bottom, display.ApplyBrightnessContrast(GetCircleColor()));
    if (m_destinationMarker.x != -1 && controllable && (m_bSelected || hovered)) {
        const VidPoint target{m_destinationMarker.x - view.m_lastRenderPosition.x + view.m_viewRect.left,
                              m_destinationMarker.y - view.m_lastRenderPosition.y + view.m_viewRect.top};
        DrawEllipse(target, ellipse.right, ellipse.bottom, display.ApplyBrightnessContrast(GetCircleColor()));
    }
}
