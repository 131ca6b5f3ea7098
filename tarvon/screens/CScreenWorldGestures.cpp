// The world screen's look at every platform event before the menus see
// it: a lost render device, the middle-button drag, and the touch
// gestures (pinch zoom, pan, tap, the pan's end velocity that the view
// glides on).

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/platform/PlatformGestures.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuItems.h"

#include <SDL_events.h>
#include <SDL_touch.h>

#include <algorithm>
#include <cstring>

namespace {

// Turns platform events into view movement, zoom and clicks on the visible area. PreFilterEvent
// first does the work that must happen in any input state, then goes on to the gestures once a
// loaded area and the normal input state are confirmed. Pan events go through PanView, which
// shares MoveViewBy with the middle-button drag. A return of true ends the filtering here, while
// the other paths hand the event to CTarvonEngine::PreFilterEvent.
constexpr uint32_t kEventDeviceReset = 0x2001;
constexpr uint32_t kEventInputReset = 0x107;
constexpr int32_t kPanelAreaMap = 1;

// An area that is still unloaded counts as none, so callers need a single null test before they
// use the view. A null game is accepted too.
CGameArea* GestureArea(CVasGame* game)
{
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    return area && area->m_loaded ? area : nullptr;
}

// A move of the view by minus the amount, computed in tenths of a pixel so
// that slow drags at small zooms still move it.
void MoveViewBy(CAreaView& view, float dx, float dy)
{
    const int32_t x = int32_t(dx * 10.0f) / 10;
    const int32_t y = int32_t(dy * 10.0f) / 10;
    // The amount is subtracted, so a drag to the right lowers the view's x and the map follows the
    // pointer.
    const CPoint at = view.GetViewPosition();
    view.SetViewPosition(at.x - x, at.y - y, false);
}

} // namespace

bool CScreenWorld::PreFilterEvent(SDL_Event& event)
{
    CVasGame* game = GameGetGame();
    if (event.type == kEventDeviceReset && game)
        if (CAreaTileCache* cache = game->GetTileCache())
            cache->FreeAll();
    // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID. The flag is set ahead
    // of the early return below, so it stays current during dialogs and cut scenes too.
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
        m_bTouchPointer = event.button.which == SDL_TOUCH_MOUSEID ? 1 : 0;
    else if (event.type == SDL_MOUSEMOTION)
        m_bTouchPointer = event.motion.which == SDL_TOUCH_MOUSEID ? 1 : 0;

    CGameArea* area = GestureArea(game);
    if (!game || !area || game->m_nGameInputState != CVasGame::kInputNormal)
        return CTarvonEngine::PreFilterEvent(event);
    CAreaView& view = area->m_view;
    CTarvonPellix* app = g_pTarvonPellix;
    switch (event.type) {
    case kEventInputReset: {
        uint32_t word = 0;
        // SDL's common event header is a type and a timestamp of four bytes each, so offset 8 is
        // the first word after it. Copying the bytes avoids reading the union through a mismatched
        // type.
        std::memcpy(&word, reinterpret_cast<const uint8_t*>(&event) + 8, sizeof(word));
        if (word == 0)
            uiResetInputState();
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            area->m_nScrollDirection = 0;
        break;
    case SDL_MOUSEMOTION:
        // OnMiddleButtonDown sets the flag tested here. The motion is scaled by the zoom: 10
        // pixels at zoom 0.5 move the view by 5. Marking the drag keeps OnMiddleButtonUp from
        // treating the release as a click that resets the zoom.
        if (m_bMiddleDown && !uiIsPointOverMenu(event.motion.x, event.motion.y)) {
            MoveViewBy(view, float(event.motion.xrel) * view.m_fZoom, float(event.motion.yrel) * view.m_fZoom);
            m_bMiddleDragged = 1;
        }
        break;
    case kGesturePinch: {
        const float value = GetGesturePinch(event).value;
        if (view.m_fZoom >= CAreaView::GetMaxZoom() && value < 0.0f)
            if (app)
                if (auto* active = dynamic_cast<CTarvonEngine*>(app->GetActiveEngine()))
                    active->OnLeftPanelButtonClick(kPanelAreaMap);
        view.SetZoom(std::clamp(view.m_fZoom * value, CAreaView::GetMinZoom(), CAreaView::GetMaxZoom()));
        view.ApplyZoom();
        return true;
    }
    case kGesturePanEnd: {
        const GesturePoint velocity = GetGesturePoint(event);
        // The velocity is kept before the event is retyped as a pan, and PanView then handles the
        // same event. If PanView passes it on, the base engine sees a pan.
        m_panEndEvent.x = velocity.x;
        m_panEndEvent.y = velocity.y;
        event.type = kGesturePan;
        return PanView(event);
    }
    case kGesturePan:
        return PanView(event);
    case kGestureTap: {
        const GesturePoint at = GetGesturePoint(event);
        const CPoint point = app && app->GetDisplay() ? app->GetDisplay()->WindowToScreen(int(at.x), int(at.y))
                                                      : CPoint(int32_t(at.x), int32_t(at.y));
        // A tap on a menu is left to the base engine, so the area gets no click from it.
        if (uiIsPointOverMenu(point.x, point.y))
            break;
        // The pointer is where the finger touched: the area judges the
        // press by what lies there, not by an older point.
        area->OnMouseMove(point);
        area->PickObjectAt(point);
        area->OnLeftButtonDown(point);
        // A tap arrives as one event, so both halves of the click are sent here.
        area->OnLeftButtonUp(point);
        return true;
    }
    default:
        break;
    }
    return CTarvonEngine::PreFilterEvent(event);
}

bool CScreenWorld::PanView(SDL_Event& event)
{
    CVasGame* game = GameGetGame();
    CGameArea* area = GestureArea(game);
    CTarvonPellix* app = g_pTarvonPellix;
    const CPoint pointer = app ? app->m_lastMousePoint : CPoint(0, 0);
    if (!area || uiIsPointOverMenu(pointer.x, pointer.y))
        return CTarvonEngine::PreFilterEvent(event);
    const GesturePoint pan = GetGesturePoint(event);
    // In selection mode the pan moves the point given to the area and leaves the view alone:
    // pointer 300,200 with a pan of 15,-5 gives 315,195.
    if (area->m_selectionMode) {
        area->OnMouseMove(CPoint(pointer.x + int32_t(pan.x), pointer.y + int32_t(pan.y)));
        return true;
    }
    CAreaView& view = area->m_view;
    const CAppDisplay* display = app ? app->GetDisplay() : nullptr;
    float scaleX = 1.0f, scaleY = 1.0f;
    // Sizes of zero would divide by zero, so the scales then stay 1. Otherwise real pixels become
    // virtual ones: a real width of 1920 and a virtual one of 960 give 0.5, so a pan of 40 at zoom
    // 1 moves the view by 20.
    if (display && display->m_nRealWidth > 0 && display->m_nRealHeight > 0) {
        scaleX = float(VidVirtualWidth()) / float(display->m_nRealWidth);
        scaleY = float(VidVirtualHeight()) / float(display->m_nRealHeight);
    }
    MoveViewBy(view, pan.x * view.m_fZoom * scaleX, pan.y * view.m_fZoom * scaleY);
    return true;
}
