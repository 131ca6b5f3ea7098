/*
 * Keeps an area's camera: its position in the world, the zoomed view rectangle and the screen
 * rectangle it fills. Point conversions map proportionally between screen and view rectangles and
 * add the view position to reach world pixels. Position changes made through SetViewPosition pass
 * through ClampViewPosition, which keeps the area in reach, allows for the interface panels and
 * may also rewrite the smooth position and the scroll target. Zoom changes resize the view
 * rectangle in ApplyZoom and then reposition it around the same centre. SetAreaSize has to run
 * before SetViewRect or InitViewport, which return 0 until then.
 */
#include "tarvon/area/CAreaView.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuTypes.h"
#include "tarvon/ui/MenuRegistry.h"

#include <algorithm>

namespace {

// Shared by all views; the values below stand until the first computation replaces them.
bool s_bZoomLimits = false;
float s_fMinZoom = 0.5f;
float s_fMaxZoom = 3.0f;

bool ShowBlackSpace()
{
    return GetPrivateProfileInt("Graphics", "Show Black Space", 1) != 0;
}

bool InZoomTransition()
{
    return g_pTarvonPellix && g_pTarvonPellix->m_pScreenWorld && g_pTarvonPellix->m_pScreenWorld->m_bZoomTransition;
}

// The width (third value) or height (fourth) of a menu item's area.
double ItemSize(const char* name, bool height)
{
    // An item that is not found counts as size 0 and so takes no room from the view.
    const MenuItem* item = uiFindItem(name);
    return item ? double(height ? item->height : item->width) : 0.0;
}

} // namespace

CAreaView::CAreaView(CGameArea* pArea) : m_pArea(pArea)
{
    m_pGroundGlow = new CVidCell("GRNDGLOW");
    m_pTriggerIcons = new CVidCell("CURSORS");
    if (!s_bZoomLimits)
        ComputeZoomLimits(VidDrawableWidth(), VidDrawableHeight());
}

void CAreaView::ComputeZoomLimits(int32_t nDisplayWidth, int32_t nDisplayHeight)
{
    // The axis that exceeds the reference more sets the scale: 2048 x 1536 gives s = 2 and limits
    // of 0.25 and 1.5.
    const float s = std::max(float(nDisplayWidth) / 1024.0f, float(nDisplayHeight) / 768.0f);
    // A display not yet sized counts as the reference size.
    s_fMinZoom = s > 0.0f ? 0.5f / s : 0.5f;
    s_fMaxZoom = s > 0.0f ? 3.0f / s : 3.0f;
    s_bZoomLimits = true;
}

float CAreaView::GetMinZoom()
{
    return s_fMinZoom;
}

float CAreaView::GetMaxZoom()
{
    return s_fMaxZoom;
}

// Scales the edges, not just the size, so a screen rectangle that does not start at 0 also gets a
// moved origin. Fractions are cut toward zero.
CRect CAreaView::ZoomedRect(const CRect& screen) const
{
    return CRect(int32_t(float(screen.left) * m_fZoom), int32_t(float(screen.top) * m_fZoom),
                 int32_t(float(screen.right) * m_fZoom), int32_t(float(screen.bottom) * m_fZoom));
}

CPoint CAreaView::ScreenToView(const CPoint& pt) const
{
    // The mapping is proportional: with a 2048-wide view on a 1024-wide screen, 100 pixels from
    // the left edge becomes 200. The product is taken in 64 bits so it cannot overflow, and an
    // empty axis yields the view's edge.
    const int32_t w = m_screenRect.right - m_screenRect.left, h = m_screenRect.bottom - m_screenRect.top;
    int32_t x = m_viewRect.left, y = m_viewRect.top;
    if (w != 0)
        x += int32_t(int64_t(m_viewRect.right - m_viewRect.left) * (pt.x - m_screenRect.left) / w);
    if (h != 0)
        y += int32_t(int64_t(m_viewRect.bottom - m_viewRect.top) * (pt.y - m_screenRect.top) / h);
    return CPoint(std::max(x, 0), std::max(y, 0));
}

// Unlike ViewToWorld, this rejects neither points outside the view nor points under a menu.
CPoint CAreaView::ScreenToWorld(const CPoint& pt) const
{
    const CPoint view = ScreenToView(pt);
    return CPoint(view.x + m_viewPosition.x - m_viewRect.left, view.y + m_viewPosition.y - m_viewRect.top);
}

CPoint CAreaView::ViewToWorld(const CPoint& pt) const
{
    if (pt.x < m_viewRect.left || pt.x > m_viewRect.right || pt.y < m_viewRect.top || pt.y > m_viewRect.bottom)
        return CPoint(-1, -1);
    // The test uses the last mouse position, not pt, so every point is refused while the pointer
    // is over a menu.
    if (g_pPellix && uiIsPointOverMenu(g_pPellix->m_lastMousePoint.x, g_pPellix->m_lastMousePoint.y))
        return CPoint(-1, -1);
    return CPoint(pt.x + m_viewPosition.x - m_viewRect.left, pt.y + m_viewPosition.y - m_viewRect.top);
}

CPoint CAreaView::WorldToView(const CPoint& pt) const
{
    if (pt.x < m_viewPosition.x || pt.y < m_viewPosition.y)
        return CPoint(-1, -1);
    const CPoint view(pt.x - m_viewPosition.x + m_viewRect.left, pt.y - m_viewPosition.y + m_viewRect.top);
    // The right and bottom edges count as inside, matching ViewToWorld.
    if (view.x > m_viewRect.right || view.y > m_viewRect.bottom)
        return CPoint(-1, -1);
    return view;
}

CPoint CAreaView::WorldToScreen(const CPoint& pt) const
{
    const CPoint view = WorldToView(pt);
    const int32_t w = m_viewRect.right - m_viewRect.left, h = m_viewRect.bottom - m_viewRect.top;
    // A negative x is WorldToView's sign for a point not shown; the size checks guard the
    // divisions below.
    if (view.x < 0 || w == 0 || h == 0)
        return CPoint(-1, -1);
    return CPoint(m_screenRect.left + int32_t(int64_t(m_screenRect.right - m_screenRect.left) * (view.x - m_viewRect.left) / w),
                  m_screenRect.top + int32_t(int64_t(m_screenRect.bottom - m_screenRect.top) * (view.y - m_viewRect.top) / h));
}

void CAreaView::SetViewPosition(int32_t x, int32_t y, bool bSetSmooth)
{
    // x and y are adjusted in place, so what is stored may differ from what was asked for.
    ClampViewPosition(x, y, m_viewRect);
    m_viewPosition = CPoint(x, y);
    // Without bSetSmooth the fraction gathered by slow scrolling survives, except where the clamp
    // itself rewrote it.
    if (bSetSmooth) {
        m_nSmoothX = x * 10000;
        m_nSmoothY = y * 10000;
    }
    m_bViewMoved = 1;
}

// Menu sizes are screen pixels, so each is multiplied by the zoom to give view pixels. A hidden
// interface takes no room at all.
CAreaView::PanelMargins CAreaView::CurrentPanelMargins() const
{
    PanelMargins margins;
    if (uiIsGuiHidden())
        return margins;
    if (uiIsMenuOnStack("LEFT_SIDEBAR"))
        margins.left = ItemSize("leftSidebarBackground", false) * m_fZoom;
    if (uiIsMenuOnStack("RIGHT_SIDEBAR"))
        margins.right = ItemSize("rightSidebarBackground", false) * m_fZoom;
    if (uiIsMenuOnStack("WORLD_ACTIONBAR")) {
        // At zoom 1.5 the bar takes 90; quick loot doubles that to 180, and a dialog background
        // 100 high adds 150, giving 330. The doubling must come before the addition, and an open
        // dialog takes precedence over the messages.
        double panel = int32_t(m_fZoom * 60.0f);
        if (uiIsMenuOnStack("WORLD_QUICKLOOT"))
            panel *= 2;
        if (uiIsMenuOnStack("WORLD_DIALOG"))
            panel += m_fZoom * ItemSize("worldDialogBackground", true);
        else if (uiIsMenuOnStack("WORLD_MESSAGES"))
            panel += m_fZoom * ItemSize("messagesRect", true);
        margins.bottom = int32_t(panel);
    }
    return margins;
}

void CAreaView::KeepClearOfPanels()
{
    // The clamp records the margins it used, so the next call returns here until a panel changes
    // again.
    if (CurrentPanelMargins() == m_clampedMargins)
        return;
    SetViewPosition(m_viewPosition.x, m_viewPosition.y, false);
}

void CAreaView::ClampViewPosition(int32_t& x, int32_t& y, const CRect& viewRect)
{
    const int32_t vw = viewRect.Width(), vh = viewRect.Height();
    const bool black = ShowBlackSpace();
    // Black space lets the view pass an edge by half its own size, so an area corner can reach the
    // middle of the view.
    const int32_t hx = black ? vw / 2 : 0, hy = black ? vh / 2 : 0;
    const PanelMargins panels = CurrentPanelMargins();
    m_clampedMargins = panels;
    const int32_t bottom = panels.bottom;
    const int32_t leftMargin = int32_t(hx + panels.left), rightMargin = int32_t(hx + panels.right);
    bool bound = false;
    // An area that fits inside the view on an axis (beside the side bars,
    // above the bottom panel) sits centred on that axis, black space or
    // not: black space lets the view pass the edges of a larger area, it
    // never pushes a small one against a window edge or half off it.
    const int32_t sideLeft = leftMargin - hx, sideRight = rightMargin - hx;
    const int32_t spaceX = vw - sideLeft - sideRight, spaceY = vh - bottom;
    if (m_nAreaWidth > 0 && m_nAreaWidth <= spaceX) {
        // With a 1024-wide view, side bars of 64 each and an area 640 wide, 896 pixels are free
        // and x becomes -64 - 128 = -192, leaving 128 on either side of the area.
        const int32_t centred = -sideLeft - (spaceX - m_nAreaWidth) / 2;
        if (x != centred) {
            x = centred;
            m_nSmoothX = x * 10000;
            // The target moves along; otherwise smooth scrolling would keep aiming at a position
            // the clamp refuses.
            if (HasTarget())
                m_scrollTarget.x = x;
            bound = true;
        }
    } else {
        if (x < -leftMargin) {
            x = -leftMargin;
            bound = true;
        }
        // An area 2000 wide in a 1024-wide view with black space and no side bars stops at 2000 -
        // 1024 + 512 = 1488.
        const int32_t maxX = m_nAreaWidth - vw + rightMargin;
        if (maxX < x) {
            x = maxX < 0 ? maxX >> 1 : maxX;
            m_nSmoothX = x * 10000;
            if (HasTarget())
                m_scrollTarget.x = x;
            bound = true;
        }
    }
    if (m_nAreaHeight > 0 && m_nAreaHeight <= spaceY) {
        // Only the bottom panel reduces the height: a view 768 high with a panel of 120 and an
        // area 500 high gives y = -(648 - 500) / 2 = -74.
        const int32_t centred = -(spaceY - m_nAreaHeight) / 2;
        if (y != centred) {
            y = centred;
            m_nSmoothY = y * 10000;
            if (HasTarget())
                m_scrollTarget.y = y;
            bound = true;
        }
    } else {
        if (y < -hy) {
            y = -hy;
            m_nSmoothY = y * 10000;
            bound = true;
        }
        // The larger of the two applies, not their sum as on the horizontal axis: half a view of
        // black space already clears a lower panel.
        const int32_t maxY = m_nAreaHeight - vh + std::max(hy, bottom);
        if (maxY < y) {
            y = maxY < 0 ? maxY >> 1 : maxY;
            m_nSmoothY = y * 10000;
            if (HasTarget())
                m_scrollTarget.y = y;
            bound = true;
        }
    }
    // Reached only when a coordinate was corrected; a small area already centred leaves scroll
    // direction and cursor alone. 9 lies outside the scroll directions 1 to 8.
    if (bound) {
        if (m_pArea)
            m_pArea->m_nScrollDirection = 9;
        if (CGameCursor* cursor = GameCursorGet())
            cursor->SetCursor(6, false, -1);
    }
}

int32_t CAreaView::SetViewRect(const CRect& screen)
{
    if (!m_bTileSetsLoaded)
        return 0;
    const CRect old = m_viewRect;
    m_screenRect = screen;
    m_viewRect = ZoomedRect(screen);
    // A pending target shifts with the view rectangle's origin, unless the last rendered position
    // already equals it.
    if (HasTarget() && !(m_lastRenderPosition == m_scrollTarget)) {
        m_scrollTarget.x += m_viewRect.left - old.left;
        m_scrollTarget.y += m_viewRect.top - old.top;
    }
    m_bViewRectChanged = 1;
    return 1;
}

int32_t CAreaView::InitViewport(const CRect& screen)
{
    if (!m_bTileSetsLoaded)
        return 0;
    m_screenRect = screen;
    // Starts unzoomed: the view rectangle equals the screen rectangle whatever m_fZoom holds.
    m_viewRect = screen;
    m_bViewRectChanged = 1;
    // The extra tile allows for a partly shown one: 1024 pixels give 17.
    m_nTilesInViewAcross = screen.Width() / 64 + 1;
    m_nTilesInViewDown = screen.Height() / 64 + 1;
    m_viewPosition = CPoint(0, 0);
    m_nSmoothX = m_nSmoothY = 0;
    m_nFirstVisibleTile = 0;
    m_lastRenderPosition = CPoint(0, 0);
    m_bRefreshTiles = 1;
    m_bViewActive = 1;
    return 1;
}

void CAreaView::SetAreaSize(int32_t nTilesAcross, int32_t nTilesDown)
{
    m_nAreaTilesAcross = nTilesAcross;
    m_nAreaTilesDown = nTilesDown;
    m_nAreaWidth = nTilesAcross * 64;
    m_nAreaHeight = nTilesDown * 64;
    // Opens the gate that SetViewRect and InitViewport check.
    m_bTileSetsLoaded = 1;
}

// Keeps the view's centre fixed. At x = 1000 and 1024 wide the centre is 1512; widening to 2048
// moves x to 488 before clamping.
void CAreaView::ApplyZoom()
{
    const int32_t hx = m_viewRect.Width() / 2, hy = m_viewRect.Height() / 2;
    // Read once, because the shifted target could itself happen to be (-1, -1) and look like no
    // target.
    const bool target = HasTarget();
    if (target)
        m_scrollTarget += CPoint(hx, hy);
    m_viewRect = ZoomedRect(m_screenRect);
    const int32_t nw = m_viewRect.Width(), nh = m_viewRect.Height();
    if (target)
        m_scrollTarget -= CPoint(nw / 2, nh / 2);
    // Comes last, since the clamp needs the new view rectangle and may correct the adjusted
    // target.
    SetViewPosition(m_viewPosition.x + hx - nw / 2, m_viewPosition.y + hy - nh / 2, true);
}

void CAreaView::SetZoom(float fZoom)
{
    // Zero is not a zoom but a release: the current zoom stays and SettleZoom may act on it again.
    if (fZoom == 0.0f) {
        m_bZoomSet = 0;
        return;
    }
    if (GetPrivateProfileInt("Graphics", "Zoom Lock", 0) || !m_bZoomEnabled) {
        // A running zoom transition overrides the lock setting, but not a disabled zoom.
        if (!InZoomTransition()) {
            m_bZoomSet = 0;
            m_fZoom = 1.0f;
            return;
        }
        if (!m_bZoomEnabled)
            return;
    }
    m_bZoomSet = 1;
    // Only the lower limit is applied here; AddZoom brings the upper one.
    fZoom = std::max(fZoom, s_fMinZoom);
    if (fZoom != m_fZoom) {
        m_fZoom = fZoom;
        ApplyZoom();
        if (CVasGame* game = GameGetGame())
            game->m_nZoomPercent = uint32_t(int32_t(m_fZoom * 100.0f));
    }
}

void CAreaView::AddZoom(float fStep)
{
    if (!m_bZoomEnabled)
        return;
    if (m_fZoom + fStep < s_fMinZoom)
        SetZoom(s_fMinZoom);
    // A step from 2.9 by 0.25 with a limit of 3.0 ends at 3.0.
    SetZoom(std::min(s_fMaxZoom, m_fZoom + fStep));
}

void CAreaView::SettleZoom()
{
    if (m_bZoomSet)
        return;
    // Half of the excess is removed per call: 1.8 becomes 1.6, then 1.5, and 0.45 becomes 0.5.
    float z = m_fZoom;
    if (z < 0.55f)
        z = z + (z - 0.55f) * -0.5f;
    if (z > 1.4f)
        z = z + (z - 1.4f) * -0.5f;
    if (z != m_fZoom) {
        SetZoom(z);
        // SetZoom marks the zoom as held, which would stop the settling after one step.
        m_bZoomSet = 0;
    }
}

void CAreaView::SetZoomEnabled(int32_t bEnabled)
{
    // Reduced to 0 or 1 so that the comparison below detects only real changes.
    bEnabled = bEnabled ? 1 : 0;
    if (bEnabled != m_bZoomEnabled) {
        if (!bEnabled) {
            // The zoom is set aside while disabled and comes back on enabling. The fields are
            // written directly because SetZoom refuses while zooming is disabled.
            m_fAsideZoom = m_fZoom;
            m_fZoom = 1.0f;
        } else {
            m_fZoom = m_fAsideZoom;
        }
        ApplyZoom();
    }
    m_bZoomEnabled = bEnabled;
    if (CVasGame* game = GameGetGame())
        game->m_bZoomEnabled = bEnabled;
}

void CAreaView::ZoomToFit(int32_t nWorldWidth, int32_t nWorldHeight)
{
    const int32_t w = m_screenRect.Width(), h = m_screenRect.Height();
    if (w <= 0 || h <= 0)
        return;
    // Zoom is world pixels per screen pixel, and the smaller ratio wins: 2048 x 1200 on a 1024 x
    // 768 screen gives 2.0 and 1.5625, so 1.5625 is requested.
    SetZoom(std::min(float(nWorldWidth) / float(w), float(nWorldHeight) / float(h)));
}
