/*
 * Decides which feedback markers a creature shows and draws them. RenderSelectionMarkers first
 * drops creatures that are unexplored, hidden or dead, then works out whether the circle is forced
 * or the creature hovered. GetFeedbackMode supplies the mode, and GetMarkersShown turns all of
 * this into two flags, one for the circle and one for the destination. The health bar takes its
 * own way through RenderOverlay.
 */
#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CMarker.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

constexpr int32_t kDefaultFeedbackMode = 5;
constexpr int32_t kInputDialog = 0x502;
constexpr int32_t kInputDialogToo = 0x182;

} // namespace

// The order of the tests is the priority: a cutscene gives 1 even while paused, a pause by the
// player gives 6, and only then does the option count. An option of 0 or 7 falls back to 5.
int32_t CGameSprite::GetFeedbackMode(bool bLocator)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return kDefaultFeedbackMode;
    if (game->m_bCutSceneMode || game->m_nGameInputState == CVasGame::kInputCutSceneAll)
        return 1;
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world && world->m_bPaused && world->m_bPausedByPlayer)
        return 6;
    const int32_t level = bLocator ? game->m_options.m_nLocatorFeedbackLevel : game->m_options.m_guiFeedBackLevel;
    return level >= 1 && level <= 6 ? level : kDefaultFeedbackMode;
}

uint32_t CGameSprite::GetCircleColor() const
{
    // The colour the update last worked out for the creature's circle.
    return m_targetMarker.m_rgbColor;
}

// A destination is shown only for a controllable creature, whatever the mode; a mode outside 1 to
// 6 shows nothing.
void CGameSprite::GetMarkersShown(int32_t mode, bool forced, bool hovered, bool& circle, bool& destination) const
{
    const bool controllable = IsControllable(1) != 0;
    const bool orderFlash = m_targetMarker.m_nOrderFlash > 0;
    const bool untargeted = m_targetMarker.m_bUnmarked != 0;
    const uint8_t ea = GetAIType().m_ea;
    const bool watched = controllable && (m_bSelected || hovered);
    circle = destination = false;
    switch (mode) {
    case 1:
        circle = forced || hovered || m_targetMarker.m_nTargetFlash > 0;
        destination = (hovered || orderFlash || m_bGroupMarker) && controllable;
        break;
    case 2: {
        // An order flash alone ends the quiet state, without selection or hovering.
        const bool quiet = !m_bSelected && !hovered && !orderFlash;
        circle = quiet ? forced : true;
        destination = !quiet && controllable;
        break;
    }
    case 3:
        circle = controllable || hovered || orderFlash || forced;
        destination = watched;
        break;
    case 4:
        circle = (!controllable && untargeted && !hovered) ? forced : true;
        destination = watched;
        break;
    case 5:
        // With no control, targeting or hovering, an ea of 199 gets a circle only when forced,
        // while 200 always gets one.
        circle = (!controllable && ea < 200 && untargeted && !hovered) ? forced : true;
        destination = watched;
        break;
    case 6:
        circle = true;
        destination = watched;
        break;
    default:
        break;
    }
}

void CGameSprite::RenderSelectionMarkers()
{
    CGameArea* area = m_area;
    CVasGame* game = GameGetGame();
    if (!area || !game || !m_pAnimation)
        return;
    // A visibility map of width 0 counts as explored everywhere.
    const bool explored = area->m_visibility.GetWidth() == 0 || area->m_visibility.IsExplored(m_position);
    if (!explored || IsHiddenByInvisibility() || GetActiveStats().GetStat(CGameSprite::kStatNoCircle) != 0 || !IsAlive())
        return;
    const CAreaView& view = area->m_view;
    bool centred = false;
    if (game->m_nGameInputState == kInputDialog || game->m_nGameInputState == kInputDialogToo) {
        const CPoint origin = view.GetViewPosition();
        // The distance from the middle of the view: with a width of 800 and an origin of 1000, a
        // creature at x 1410 gives 1410 - 400 - 1000 = 10, which is within 15. Vertically, 12 is
        // already outside.
        const int32_t dx = m_position.x - (view.m_screenRect.Width() >> 1) - origin.x;
        const int32_t dy = m_position.y - (view.m_screenRect.Height() >> 1) - origin.y;
        centred = dx >= -15 && dx <= 15 && dy > -12 && dy < 12;
    }
    const bool forced = centred || m_nHighlightCountdown > 0;
    const bool hovered = area->m_hoverObjectId == m_id || area->m_hoverTargetId == m_id;
    bool circle = false, destination = false;
    GetMarkersShown(GetFeedbackMode(), forced, hovered, circle, destination);
    if (circle)
        m_targetMarker.Render(*this);
    // An x of -1 means that no destination is set.
    if (destination && m_destinationMarker.x != -1) {
        const CRect& ellipse = m_pAnimation->GetEllipseRect();
        m_destinationCircle.DrawShape(view, m_destinationMarker, ellipse.right, ellipse.bottom);
    }
}

void CGameSprite::RenderOverlay()
{
    // Once the party has fallen the bars would only cover the last picture.
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_bGameOverStarted)
        return;
    RenderHealthBar();
}
