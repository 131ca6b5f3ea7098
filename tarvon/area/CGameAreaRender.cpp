/*
 * Draws one frame of an area, from scrolling and fades through the object lists to the markers
 * laid on top. RenderWithOverlays is the outer call: it opens a pass scaled from the view
 * rectangle to the screen rectangle, runs Render inside it, then closes the pass and draws the
 * overlay list outside that scaling. Render moves the view before it draws, so a frame shows the
 * position just scrolled to, and later layers go over earlier ones. The fade counter set by
 * SetFade is shared state that Render counts down by one per drawn frame until it reaches zero.
 */
#include "tarvon/area/CGameArea.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "pellix/video/VidScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kInputStateNoScroll = 0x502;
constexpr uint32_t kDragColour = 0x00FF00;
constexpr int16_t kPickFormation = 3;
constexpr uint8_t kPresenceUnknown = 255;

const CScreenWorld* WorldScreen()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// The area map screen when it is the active screen.
const CScreenMap* ActiveMapScreen()
{
    if (!g_pTarvonPellix || !g_pTarvonPellix->m_pScreenMap)
        return nullptr;
    return g_pTarvonPellix->GetActiveEngine() == g_pTarvonPellix->m_pScreenMap ? g_pTarvonPellix->m_pScreenMap
                                                                                : nullptr;
}

// The object lists store ids as pointer values, so an element is turned back into a number here
// and must not be dereferenced.
int32_t ElementId(void* element)
{
    return int32_t(reinterpret_cast<intptr_t>(element));
}

void RenderList(CVasGame* game, CPtrList& list)
{
    // Ids are looked up afresh on each walk, so an object that has left the registry is skipped.
    // GetNext moves pos on before Render runs.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CGameObject* object = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(ElementId(list.GetNext(pos))), &object) ==
                CGameObjectRegistry::kSuccess &&
            object)
            object->Render();
    }
}

} // namespace

// Frames whose counter is at or above nLength are held at level 0; the rest climb to 255. With a
// counter of 12 and a length of 10, three frames are held (12, 11 and 10), then nine frames rise
// from level 51 to 255.
void CGameArea::SetFade(int16_t nCounter, int16_t nLength, uint32_t nColour)
{
    m_fadeCounter = nCounter;
    m_fadeLength = nLength;
    m_fadeColour = nColour;
}

void CGameArea::Render(CVidDisplay* pDisplay)
{
    CVasGame* game = GetGame();
    if (!m_loaded || !game)
        return;
    if (m_settleCountdown) {
        // The first frame after a load starts the tile cache afresh.
        if (m_view.m_pTileCache)
            m_view.m_pTileCache->FreeAll();
        // A transparency of 0 counts as not set and becomes 128; values above 255 are capped.
        CAreaView::s_nOverlayAlpha = std::min(m_overlayTransparency ? m_overlayTransparency : 128, 255);
    }
    const bool held = m_fadeCounter >= 1 && m_fadeCounter >= m_fadeLength;
    if (held) {
        --m_fadeCounter;
        m_view.FadeScreen(pDisplay, m_fadeColour, 0);
    } else {
        CAreaView& view = m_view;
        // A target of (-1, -1) means there is none. Key scrolling, or a scroll direction other
        // than 0 and 9, takes over from the target, and the no-scroll input state blocks only the
        // directional branch.
        if (view.m_scrollTarget != CPoint(-1, -1) && m_keyScrollDirection == 0 &&
            (m_nScrollDirection == 0 || m_nScrollDirection == 9))
            view.ScrollTowardTarget(view.m_scrollTarget, view.m_nScrollSpeed);
        else if (game->m_nGameInputState != kInputStateNoScroll)
            view.ScrollInDirection(m_keyScrollDirection ? m_keyScrollDirection : m_nScrollDirection);

        RenderList(game, m_underList);
        UpdateTileStates();
        view.Render(pDisplay);
        m_noteList.FollowView(view);
        view.DrawAreaBorders(pDisplay, m_visibility);
        RenderList(game, m_backList);
        const CScreenMap* mapScreen = ActiveMapScreen();
        if (mapScreen && mapScreen->DisplayExploredMap()) {
            const CPoint at = view.m_lastRenderPosition;
            // The area's own corner in view coordinates: with the view at 0 and a render position
            // of 300, left is -300, so the rectangle covers the whole area and not just the
            // visible part.
            const int32_t left = view.m_viewRect.left - at.x, top = view.m_viewRect.top - at.y;
            m_searchMap.DrawPassableGround(CRect(left, top, int32_t(DrawScaleX(float(view.m_nAreaWidth))) + left,
                                                 int32_t(DrawScaleY(float(view.m_nAreaHeight))) + top));
        }
        RenderList(game, m_frontList);
        RenderList(game, m_flightList);
        const CScreenWorld* world = WorldScreen();
        if (game->GetOptions()->m_bRenderTravelRegions && world && world->IsHighlightActive())
            view.DrawTravelEdgeMarkers(pDisplay, m_searchMap);
        view.DrawTargetShapes(pDisplay);
        view.DrawFogOfWar(pDisplay, m_visibility);
        view.DrawWeather(pDisplay);
        if (mapScreen && world && pDisplay) {
            // What the world screen would show, outlined on the map.
            const CPoint centre = view.WorldToView(world->m_rememberedViewCentre);
            const CRect port = world->GetViewportRect();
            // Centres the port on the remembered point while keeping its own offset. A port 800
            // wide with left 0 and a centre at 500 runs from 100 to 900.
            const int32_t left = port.left + centre.x - port.Width() / 2;
            const int32_t top = port.top + centre.y - port.Height() / 2;
            pDisplay->DrawRectOutline(CRect(left, top, left + port.Width(), top + port.Height()),
                                      CRect(0, 0, VidVirtualWidth(), VidVirtualHeight()),
                                      pDisplay->ApplyBrightnessContrast(kDragColour));
        }
        // The search map's debug views while their option is on and Shift
        // or Ctrl is held.
        if (world) {
            const uint32_t modifiers = (world->m_bShiftDown ? 0x3u : 0u) | (world->m_bCtrlDown ? 0xC0u : 0u);
            if (modifiers)
                m_searchMap.DrawDebugOverlays(*game->GetOptions(), modifiers,
                                              CPoint(view.m_viewRect.left - view.m_lastRenderPosition.x,
                                                     view.m_viewRect.top - view.m_lastRenderPosition.y),
                                              view.m_viewRect);
        }

        // A drag beyond the click distance shows its rectangle, its far
        // edges kept inside the view.
        const int32_t dx = m_dragRight - m_dragLeft, dy = m_dragBottom - m_dragTop;
        // A left edge of -1 means no drag is under way. A move of 8 on both axes is still a click;
        // 9 on either one is a drag.
        const bool dragged = m_dragLeft != -1 && (std::abs(dx) > 8 || std::abs(dy) > 8);
        if (pDisplay && dragged && game->m_nActionMode == kPickFormation) {
            // The formation's spread around the press.
            const int32_t d = int32_t(std::sqrt(double(dx) * dx + double(4 * dy / 3) * (4 * dy / 3)));
            view.DrawEllipseAt(m_formationAnchor, d, 3 * d / 4, pDisplay->ApplyBrightnessContrast(kDragColour));
        } else if (pDisplay && dragged && game->m_nActionMode == 0) {
            const CPoint at = view.m_lastRenderPosition;
            // Only the far corner is clamped. With the view 800 wide at 100, a drag to 1000 ends
            // at 100 + 799 = 899.
            const int32_t right = at.x + std::min(std::max(m_dragRight - at.x, 0), view.m_viewRect.Width() - 1);
            const int32_t bottom = at.y + std::min(std::max(m_dragBottom - at.y, 0), view.m_viewRect.Height() - 1);
            view.DrawRectAt(pDisplay, CRect(m_dragLeft, m_dragTop, right, bottom),
                            pDisplay->ApplyBrightnessContrast(kDragColour));
        }
        RenderLocatorArrows(game);
        if (m_fadeCounter > 0) {
            --m_fadeCounter;
            const int32_t level = m_fadeLength ? (255 - m_fadeCounter * 255 / m_fadeLength) & 0xFF : 255;
            view.FadeScreen(pDisplay, m_fadeColour, level);
        }
    }
    if (m_settleCountdown) {
        const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
        // The world clock starts only once this first frame has been drawn, and not if the world
        // screen is paused. Clearing the countdown keeps the start-up work to a single frame.
        if (!(world && world->m_bPaused))
            game->GetWorldTimer()->StartTime();
        m_settleCountdown = 0;
    }
}

void CGameArea::RenderWithOverlays()
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    CVidDisplay* display = app ? &app->m_vid : nullptr;
    const CRect& view = m_view.m_viewRect;
    const CRect& screen = m_view.m_screenRect;
    DrawBeginScaledPass(view.left, view.top, view.Width(), view.Height(), screen.left, screen.top, screen.Width(),
                        screen.Height());
    Render(display);
    DrawEndScaledPass();
    if (CVasGame* game = GetGame()) {
        // The flag is up only while the overlay list is drawn, so code called from an object's
        // Render can tell this pass from the normal one.
        m_bDrawingOverlays = 1;
        RenderList(game, m_overlayList);
        m_bDrawingOverlays = 0;
    }
    // Overlay entries last for one call, even when there is no game to draw them with, so they
    // must be added again for the next frame.
    m_overlayList.RemoveAll();
}

void CGameArea::RenderLocatorArrows(CVasGame* game)
{
    // The first slots as many as the party's presence count says; 255 (not
    // known yet) tries every slot.
    const int32_t slots = m_partyPresence == kPresenceUnknown ? CVasGame::kPartySlots
                                                              : std::min<int32_t>(m_partyPresence, CVasGame::kPartySlots);
    // A presence count of 2 tries slots 0 and 1; slots without a member are passed over.
    for (int32_t slot = 0; slot < slots; ++slot)
        if (CGameSprite* member = game->GetPartyMember(slot))
            member->RenderLocatorArrow(*this);
}
