// The game's input state and what its changes do to the world screen: a
// cut-scene takes the interface, the pointer and the zoom away and gives
// them back when it ends, and a dialog slows the keypad's repeat down.

#include "tarvon/game/CVasGame.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuItems.h"

namespace {

constexpr int32_t kDialogLeading = 0x502;
constexpr int32_t kDialogFollowing = 0x182;
// While the old state has this bit the pointer is not looked at again.
constexpr int32_t kNoPointerRefresh = 0x4000;

bool IsCutSceneState(int32_t state)
{
    return state == CVasGame::kInputCutScene || state == CVasGame::kInputCutSceneAll;
}

bool IsDialogState(int32_t state)
{
    return state == kDialogLeading || state == kDialogFollowing;
}

void HideForCutScene(CScreenWorld* world)
{
    if (world && !uiIsGuiHidden()) {
        ++world->m_nCutSceneHideCount;
        world->HideInterface();
    }
    if (CGameCursor* cursor = GameCursorGet()) {
        cursor->m_bShown = 0;
        cursor->Update();
    }
}

void ShowAfterCutScene(CScreenWorld* world)
{
    if (world && world->m_nCutSceneHideCount != 0) {
        --world->m_nCutSceneHideCount;
        world->ShowInterface();
    }
    // The movie player keeps the pointer hidden while it plays.
    const CTarvonPellix* app = g_pTarvonPellix;
    if (app && app->m_pProjector && app->GetActiveEngine() == app->m_pProjector)
        return;
    if (CGameCursor* cursor = GameCursorGet()) {
        cursor->m_bShown = 1;
        cursor->SetCursor(0, true, -1);
    }
}

} // namespace

void CVasGame::SetGameInputState(int32_t state)
{
    const int32_t old = m_nGameInputState;
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    CGameArea* area = GetVisibleArea();
    if (state == kInputCutScene) {
        HideForCutScene(world);
        if (area)
            area->m_view.SetZoomEnabled(0);
    } else {
        if (old == kInputCutScene) {
            ShowAfterCutScene(world);
            if (area)
                area->m_view.SetZoomEnabled(1);
        }
        if (state == kInputCutSceneAll)
            HideForCutScene(world);
    }
    if (old == kInputCutSceneAll && !IsCutSceneState(state))
        ShowAfterCutScene(world);
    if (world) {
        if (IsDialogState(state))
            world->SetKeypadRepeatDefault();
        else if (IsDialogState(old))
            world->SetKeypadRepeatFast();
        // A cut-scene runs on the world clock, whoever paused it.
        if (IsCutSceneState(state) && world->m_bPaused) {
            m_worldTime.StartTime();
            world->m_bPaused = 0;
        }
    }
    if (!(old & kNoPointerRefresh) && area && g_pTarvonPellix)
        area->OnMouseMove(g_pTarvonPellix->m_lastMousePoint);
    m_nGameInputState = state;
}
