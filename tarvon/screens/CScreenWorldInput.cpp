// Keys, the middle button and the wheel on the world screen. Each key is
// first looked up in the player's bindings (with the Ctrl state they ask
// for); a key without a binding may be one of the fixed keys (Space pauses,
// the arrows and keypad scroll, Tab highlights); any other key ends the
// delivery.

#include "tarvon/screens/CScreenWorld.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuItems.h"

#include <SDL_events.h>
#include <SDL_keycode.h>

#include <cmath>
#include <initializer_list>

namespace {

constexpr int32_t kInputPartyPick = 0x802;
constexpr float kZoomStep = 0.05f;

// Binding indices with a meaning of their own on this screen.
enum : int {
    kBindQuickLoad = 23,
    kBindHideInterface = 24,
    kBindQuickSave = 28,
    kBindRest = 31,
    kBindPause = 32,
    kBindScrollUp = 33,
    kBindScrollRight = 34,
    kBindScrollDown = 35,
    kBindScrollLeft = 36,
    kBindZoomOut = 37,
    kBindZoomIn = 38,
    kBindFirstMember = 55,
    kBindLastMember = 60,
    kBindWholeParty = 66,
};

// The keyboard scroll direction: 0 none, 1 up, then clockwise to 8
// up-left. A press turns the held direction toward the key, a release
// takes that component away again.
enum : int32_t { kNone, kUp, kUpRight, kRight, kDownRight, kDown, kDownLeft, kLeft, kUpLeft };

struct Turn {
    int32_t from, to;
};

int32_t Apply(int32_t direction, std::initializer_list<Turn> turns)
{
    for (const Turn& turn : turns)
        if (direction == turn.from)
            return turn.to;
    return direction;
}

CGameArea* VisibleArea()
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    return area && area->m_loaded ? area : nullptr;
}

bool IsRight(uint32_t key) { return key == SDLK_RIGHT || key == SDLK_KP_6; }
bool IsLeft(uint32_t key) { return key == SDLK_LEFT || key == SDLK_KP_4; }
bool IsDown(uint32_t key) { return key == SDLK_DOWN || key == SDLK_KP_2; }
bool IsUp(uint32_t key) { return key == SDLK_UP || key == SDLK_KP_8; }

// The diagonal a keypad corner key scrolls in, 0 for other keys.
int32_t KeypadCorner(uint32_t key)
{
    switch (key) {
    case SDLK_KP_1:
        return kDownLeft;
    case SDLK_KP_3:
        return kDownRight;
    case SDLK_KP_7:
        return kUpLeft;
    case SDLK_KP_9:
        return kUpRight;
    default:
        return kNone;
    }
}

// The first binding (index) of the key with that Ctrl state; -1 none.
int FindBinding(const CVasGame* game, uint32_t key, int32_t ctrl)
{
    for (int i = 0; i < CVasGame::kKeyBindingCount; ++i) {
        const int32_t code = game->m_keyBindings[i];
        if (code == 0 || code == ' ' || uint32_t(code) != key)
            continue;
        if ((game->m_keyBindings[CVasGame::kKeyBindingCount + i] != 0) == (ctrl != 0))
            return i;
    }
    return -1;
}

void StepZoom(float step)
{
    CGameArea* area = VisibleArea();
    if (!area || !area->m_view.m_bZoomEnabled)
        return;
    CAreaView& view = area->m_view;
    view.AddZoom(step);
    view.ApplyZoom();
}

} // namespace

void CScreenWorld::ScrollKeyDown(uint32_t key)
{
    CGameArea* area = VisibleArea();
    if (!area)
        return;
    int32_t& d = area->m_keyScrollDirection;
    if (IsRight(key))
        d = Apply(d, {{kNone, kRight}, {kUp, kUpRight}, {kDown, kDownRight}});
    else if (IsLeft(key))
        d = Apply(d, {{kNone, kLeft}, {kUp, kUpLeft}, {kDown, kDownLeft}});
    else if (IsDown(key))
        d = Apply(d, {{kNone, kDown}, {kRight, kDownRight}, {kLeft, kDownLeft}});
    else if (IsUp(key))
        d = Apply(d, {{kNone, kUp}, {kRight, kUpRight}, {kLeft, kUpLeft}});
    else if (const int32_t corner = KeypadCorner(key))
        d = corner;
}

void CScreenWorld::ScrollKeyUp(uint32_t key)
{
    CGameArea* area = VisibleArea();
    if (!area)
        return;
    int32_t& d = area->m_keyScrollDirection;
    if (IsRight(key))
        d = Apply(d, {{kUpRight, kUp}, {kDownRight, kDown}, {kRight, kNone}});
    else if (IsLeft(key))
        d = Apply(d, {{kDownLeft, kDown}, {kUpLeft, kUp}, {kLeft, kNone}});
    else if (IsDown(key))
        d = Apply(d, {{kDownRight, kRight}, {kDownLeft, kLeft}, {kDown, kNone}});
    else if (IsUp(key))
        d = Apply(d, {{kUpLeft, kLeft}, {kUpRight, kRight}, {kUp, kNone}});
    else if (const int32_t corner = KeypadCorner(key); corner && d == corner)
        d = kNone;
}

void CScreenWorld::OnKeyDown(int32_t count)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    const int32_t state = game->m_nGameInputState;
    if (state == CVasGame::kInputCutScene || state == CVasGame::kInputCutSceneAll) {
        if (CGameArea* area = VisibleArea())
            area->m_keyScrollDirection = kNone;
        return;
    }
    if (state != CVasGame::kInputNormal && state != kInputPartyPick)
        return;
    for (int32_t k = 0; k < count && k < kKeyTableSize; ++k) {
        const uint32_t key = m_keyBuffer[k];
        // One debug key a delivery: the keys after it are dropped.
        if (IsDebugKeyPress()) {
            OnDebugKey(key);
            break;
        }
        const int binding = FindBinding(game, key, m_bCtrlDown);
        if (binding >= 0) {
            if (binding == kBindRest)
                OnRestButtonClick();
            else if (binding == kBindHideInterface && (CanEscapeAct() || m_bPickParty)) {
                // The player's own choice: nothing shown for a pause or a
                // panel is hidden again behind it.
                m_nInterfaceHideCount = 0;
                if (uiIsGuiHidden())
                    ShowInterface();
                else
                    HideInterface();
            }
            else if (binding == kBindPause && game->m_worldTime.m_active)
                TogglePauseGame(1, 1, 0, 1, 0);
            else if (binding == kBindScrollUp)
                ScrollKeyDown(SDLK_UP);
            else if (binding == kBindScrollRight)
                ScrollKeyDown(SDLK_RIGHT);
            else if (binding == kBindScrollDown)
                ScrollKeyDown(SDLK_DOWN);
            else if (binding == kBindScrollLeft)
                ScrollKeyDown(SDLK_LEFT);
            else if (binding == kBindZoomOut || binding == kBindZoomIn)
                StepZoom(binding == kBindZoomOut ? -kZoomStep : kZoomStep);
            else if (binding >= kBindFirstMember && binding <= kBindLastMember)
                game->SelectPortrait(binding - kBindFirstMember);
            else if (binding == kBindWholeParty && !game->SelectAll(1))
                game->CenterOnGroupLeader();
            continue;
        }
        if (key == SDLK_TAB) {
            m_bHighlight = 1;
        } else if (key == SDLK_SPACE) {
            TogglePauseGame(1, 1, 0, 1, 0);
        } else if (IsRight(key) || IsLeft(key) || IsDown(key) || IsUp(key) || KeypadCorner(key)) {
            ScrollKeyDown(key);
        } else if (key != SDLK_RETURN && key != SDLK_ESCAPE && key != SDLK_PRINTSCREEN &&
                   !(key >= SDLK_F1 && key <= SDLK_F12)) {
            // Neither bound nor fixed: the keys after it are not looked at.
            break;
        }
    }
}

void CScreenWorld::OnKeyUp(int32_t count)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    const int32_t state = game->m_nGameInputState;
    if (state == CVasGame::kInputCutScene || state == CVasGame::kInputCutSceneAll) {
        if (CGameArea* area = VisibleArea())
            area->m_keyScrollDirection = kNone;
        return;
    }
    for (int32_t k = 0; k < count && k < kKeyTableSize; ++k) {
        const uint32_t key = m_keyBuffer[k];
        if (key == SDLK_TAB) {
            m_bHighlight = 0;
        } else if (IsRight(key) || IsLeft(key) || IsDown(key) || IsUp(key) || KeypadCorner(key)) {
            ScrollKeyUp(key);
        } else if (state == CVasGame::kInputNormal || state == kInputPartyPick) {
            // A key bound to scrolling ends its scroll as the arrow would.
            static constexpr uint32_t kArrowOf[] = {SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT};
            const int binding = FindBinding(game, key, m_bCtrlDown);
            if (binding >= kBindScrollUp && binding <= kBindScrollLeft)
                ScrollKeyUp(kArrowOf[binding - kBindScrollUp]);
            else if (binding == kBindQuickLoad)
                QuickLoad();
            else if (binding == kBindQuickSave)
                OnQuickSaveButtonClick(0);
        }
    }
}

bool CScreenWorld::PreFilterEvent(SDL_Event& event)
{
    CVasGame* game = GameGetGame();
    CGameArea* area = VisibleArea();
    if (game && area && game->m_nGameInputState == CVasGame::kInputNormal) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            area->m_nScrollDirection = 0;
        } else if (event.type == SDL_MOUSEMOTION && m_bMiddleDown && !uiIsPointOverMenu(event.motion.x, event.motion.y)) {
            // In tenths of a pixel, so that a slow drag at a small zoom
            // still moves the view.
            CAreaView& view = area->m_view;
            const int32_t dx = int32_t(float(event.motion.xrel) * 10.0f * view.m_fZoom) / 10;
            const int32_t dy = int32_t(float(event.motion.yrel) * 10.0f * view.m_fZoom) / 10;
            const CPoint at = view.GetViewPosition();
            view.SetViewPosition(at.x - dx, at.y - dy, false);
            m_bMiddleDragged = 1;
        }
    }
    return CTarvonEngine::PreFilterEvent(event);
}

void CScreenWorld::OnMiddleButtonDown(CPoint)
{
    m_bMiddleDown = 1;
}

void CScreenWorld::OnMiddleButtonUp(CPoint)
{
    CVasGame* game = GameGetGame();
    // A middle click without a drag brings the zoom back to 1.
    if (!m_bMiddleDragged && game && game->m_nGameInputState != 0x502)
        if (CGameArea* area = VisibleArea()) {
            CAreaView& view = area->m_view;
            const CPoint centre(view.m_viewPosition.x + view.m_viewRect.Width() / 2,
                                view.m_viewPosition.y + view.m_viewRect.Height() / 2);
            view.SetZoom(std::fmin(std::fmax(1.0f, CAreaView::GetMinZoom()), CAreaView::GetMaxZoom()));
            view.ApplyZoom();
            view.SetViewPosition(centre.x - view.m_viewRect.Width() / 2, centre.y - view.m_viewRect.Height() / 2,
                                 false);
        }
    m_bMiddleDown = 0;
    m_bMiddleDragged = 0;
}

void CScreenWorld::OnMouseWheel(int32_t direction, int32_t, int32_t, int32_t)
{
    CVasGame* game = GameGetGame();
    if (!game || game->m_nGameInputState != CVasGame::kInputNormal)
        return;
    CGameArea* area = VisibleArea();
    if (!area || !area->m_view.m_bZoomEnabled)
        return;
    if (g_pTarvonPellix &&
        uiIsPointOverMenu(g_pTarvonPellix->m_lastMousePoint.x, g_pTarvonPellix->m_lastMousePoint.y))
        return;
    const bool reverse = g_pTarvonPellix && g_pTarvonPellix->m_bReverseWheelZoom;
    const bool up = (direction != 0) != reverse;
    const float before = area->m_view.m_fZoom;
    area->m_view.AddZoom(up ? -kZoomStep : kZoomStep);
    if (area->m_view.m_fZoom != before)
        area->m_view.ApplyZoom();
    // The view moved under the pointer: the hover and pointer follow.
    if (g_pTarvonPellix)
        OnMouseMove(g_pTarvonPellix->m_lastMousePoint);
}
