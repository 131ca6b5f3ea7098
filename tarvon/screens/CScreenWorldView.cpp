// The world screen's drawing and view services: the frame (gliding after a
// pan, the area), the area drawn alone for a save's picture, the zoom
// transition out to the whole area for the area map and back, the
// frame-time bars, the game time text, and the speed adjustment that lowers
// the game's effort while frames run slow.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/FrameRate.h"
#include "pellix/platform/PlatformGestures.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <SDL_events.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kGlideSlowdown = 0.75f;
constexpr float kGlideStop = 0.0001f;
constexpr uint32_t kTimeTextRef = 0xF004C3;
constexpr uint32_t kSpeedCheckTicks = 30;

CGameArea* DrawnArea()
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    return area && area->m_loaded ? area : nullptr;
}

CVidDisplay* ViewDisplay()
{
    CAppDisplay* display = g_pTarvonPellix ? g_pTarvonPellix->GetDisplay() : nullptr;
    return display ? &display->m_vid : nullptr;
}

// The area drawn into its view; the view's own drawing keeps to its
// rectangle. (A scissor around it clipped the area away where the
// display's image and the virtual screen differ in size.)
void DrawViewArea(CGameArea& area)
{
    area.RenderWithOverlays();
}

// The adjustable values each threshold lowers, in the order the options
// list them.
constexpr int kLoweredByFrameRate[] = {
    CGameOptions::kAutomatedVeryLowPerformance, CGameOptions::kAutomatedLowPerformance,
    CGameOptions::kAutomatedCastingGlows,       CGameOptions::kAutomatedVEFVidCells,
    CGameOptions::kAutomatedFootSteps,          CGameOptions::kAutomatedAttackSounds,
    CGameOptions::kAutomated3DAnimations,       CGameOptions::kAutomatedVVCSounds,
};

} // namespace

void CScreenWorld::OnRender()
{
    Glide();
    // A save's pictures are taken before anything of this frame is drawn.
    if (CVasGame* game = GameGetGame())
        game->CapturePendingSaveImages();
    CGameArea* area = DrawnArea();
    // An area just shown lets the clock run once it is drawn, unless the
    // player paused the game.
    if (area && area->m_settleCountdown != 0 && !m_bPaused) {
        CTimerWorld& clock = GameGetGame()->m_worldTime;
        if (!clock.m_active)
            clock.StartTime();
    }
    if (m_bFrozen)
        return;
    // The container panel's menus draw from "loot" after the area.
    BuildLootTable();
    if (area)
        DrawViewArea(*area);
}

void CScreenWorld::Glide()
{
    if (m_panEndEvent.x == 0.0f && m_panEndEvent.y == 0.0f)
        return;
    const float rate = float(std::max(1u, PellixGetFrameRate()));
    SDL_Event event{};
    MakeGesturePointEvent(event, kGesturePan, m_panEndEvent.x / rate, m_panEndEvent.y / rate);
    PreFilterEvent(event);
    const auto slow = [](float v) {
        v *= kGlideSlowdown;
        return std::fabs(v) < kGlideStop ? 0.0f : v;
    };
    m_panEndEvent.x = slow(m_panEndEvent.x);
    m_panEndEvent.y = slow(m_panEndEvent.y);
}

void CScreenWorld::RenderAreaView(CGameArea* area)
{
    if (!area)
        area = DrawnArea();
    if (!area)
        return;
    CAreaView& view = area->m_view;
    const CPoint position = view.GetViewPosition();
    const CRect screen = view.m_screenRect;
    if (area->m_loaded)
        DrawViewArea(*area);
    // The save's picture may have moved the view: the frame goes on as it
    // was.
    view.SetViewRect(screen);
    if (CVidDisplay* display = ViewDisplay())
        ScissorToScreenRect(*display, view.m_viewRect);
    view.SetViewPosition(position.x, position.y, false);
}

void CScreenWorld::ZoomToAreaMap(int32_t keepWayBack)
{
    if (m_bZoomTransition) {
        RestoreZoom();
        return;
    }
    CGameArea* area = DrawnArea();
    if (!area)
        return;
    CAreaView& view = area->m_view;
    const CRect rect = view.m_viewRect;
    const float zoom = view.m_fZoom;
    const int32_t background = std::max(0, MenuItemHeight("AREA_MAP_BACKGROUND"));
    const float across = rect.Width() > 0 ? float(view.m_nAreaWidth) / float(rect.Width()) : 0.0f;
    const float down_ = float(rect.Height()) - zoom * float(background);
    const float down = down_ > 0.0f ? float(view.m_nAreaHeight) / down_ : 0.0f;
    const float factor = std::max(across, down);
    if (factor > 0.999f && factor < 1.001f)
        return;
    m_bZoomTransition = 1;
    m_nViewMoveStep = 0;
    m_fViewMoveZoomFrom = zoom;
    m_fViewMoveZoomTo = zoom * factor;
    m_viewMoveFrom = CPoint(view.m_viewPosition.x + rect.Width() / 2, view.m_viewPosition.y + rect.Height() / 2);
    m_viewMoveTo = CPoint(view.m_nAreaWidth / 2,
                          view.m_nAreaHeight / 2 - int32_t(float(background) * 0.5f * zoom * factor));
    if (keepWayBack) {
        m_bViewMoveBackKept = 1;
        m_viewMoveBackRect = rect;
        m_viewMoveBackCentre = m_viewMoveFrom;
        m_fViewMoveBackZoom = zoom;
    }
}

void CScreenWorld::RestoreZoom()
{
    // Nothing to go back to when the zoom out never started (the area
    // fitted the view already): the view stays as it is.
    if (!m_bViewMoveBackKept)
        return;
    m_bViewMoveBackKept = 0;
    m_fViewMoveZoomFrom = m_fViewMoveZoomTo;
    m_fViewMoveZoomTo = m_fViewMoveBackZoom;
    m_viewMoveFrom = m_viewMoveTo;
    m_viewMoveTo = m_viewMoveBackCentre;
    if (m_bZoomTransition) {
        m_nViewMoveStep = 10 - m_nViewMoveStep;
    } else {
        m_bZoomTransition = 1;
        m_nViewMoveStep = 0;
    }
}

void CScreenWorld::DrawFrameTimes(const CRect&)
{
    CVidDisplay* display = ViewDisplay();
    if (!display || !g_pTarvonPellix)
        return;
    const int h = VidVirtualHeight();
    const VidRect clip{0, 0, VidVirtualWidth(), h};
    const auto time = [](int kind) { return int(g_pTarvonPellix->GetFrameTime(kind)); };
    const int rate = int(std::max(1u, PellixGetFrameRate()));
    const int t0 = time(0);
    display->DrawRectOutline(VidRect{1, h - t0, 33, h - t0 + 1}, clip, 0xFF00FF);
    display->DrawRectOutline(VidRect{0, h - 1000 / rate, 34, h}, clip, 0xFFFF);
    display->DrawRectOutline(VidRect{4, h - time(1), 10, h}, clip, 0xFF);
    display->DrawRectOutline(VidRect{14, h - time(2), 20, h}, clip, 0xFF00);
    display->DrawRectOutline(VidRect{24, h - time(3), 30, h}, clip, 0xFF0000);
}

CString CScreenWorld::GetCurrentTimeString() const
{
    CString text;
    if (CVasGame* game = GameGetGame())
        game->m_worldTime.GetTimeText(game->m_worldTime.m_gameTime, kTimeTextRef, &text);
    return text;
}

void CScreenWorld::UpdateSpeedAdjustment()
{
    CVasGame* game = GameGetGame();
    if (!game || game->m_worldTime.m_gameTime % kSpeedCheckTicks != 0)
        return;
    // A lowered value holds until the next evaluation: the creatures and
    // effects that read it update at their own pace, not once in 30 ticks.
    CGameOptions& options = *game->GetOptions();
    for (int i = 0; i < CGameOptions::kAutomatedCount; ++i)
        options.m_automatedState[i] = CGameOptions::AutomatedNeutral(i);
    const unsigned rate = PellixGetFrameRate();
    if (!options.m_bAutomatedSpeedAdjustment || !g_pTarvonPellix || rate == 0)
        return;
    const int32_t percent = int32_t(g_pTarvonPellix->m_nUpdatesPerSecond * 100 / rate);
    for (const int index : kLoweredByFrameRate)
        if (options.m_automatedThresholds[index] > percent)
            options.m_automatedState[index] = 1 - CGameOptions::AutomatedNeutral(index);
}
