// Keys, the middle button and the wheel on the world screen. Each key is
// first looked up in the player's bindings (with the Ctrl state they ask
// for); a key without a binding may be one of the fixed keys (Space pauses,
// the arrows and keypad scroll, Tab highlights); any other key ends the
// delivery.

#include "tarvon/screens/CScreenWorld.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_events.h>
#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <lua.hpp>

#include <cmath>
#include <initializer_list>

namespace {

// Drives the world screen from batches of keys in m_keyBuffer and from the middle button and
// wheel. OnKeyDown picks a path by the game's input state: cut scenes go to SkipCutSceneKey,
// dialog and death states to OnDialogKeys, and normal play to bindings first and OnFixedKey
// second. OnKeyUp ends what a press began and also carries out quick load, quick save and the
// interface toggles, which act on release. Scrolling is held as one direction on the visible area,
// which ScrollKeyDown and ScrollKeyUp change step by step. The middle button flags are shared with
// PreFilterEvent, which does the dragging.
constexpr int32_t kInputPartyPick = 0x802;
constexpr float kZoomStep = 0.05f;
// The effect the action bar's special states give the selection leader.
constexpr int32_t kOpcodeBarState = 280;

// Binding indices with a meaning of their own on this screen.
enum : int {
    kBindQuickLoad = 23,
    kBindHideInterface = 24,
    kBindQuickSave = 28,
    // The four scroll bindings must stay consecutive and in this order, because OnKeyUp tests them
    // as a range and uses the offset from kBindScrollUp as an index into its arrow table.
    kBindScrollUp = 33,
    kBindScrollRight = 34,
    kBindScrollDown = 35,
    kBindScrollLeft = 36,
};

// The keyboard scroll direction: 0 none, 1 up, then clockwise to 8
// up-left. A press turns the held direction toward the key, a release
// takes that component away again.
enum : int32_t { kNone, kUp, kUpRight, kRight, kDownRight, kDown, kDownLeft, kLeft, kUpLeft };

// One row of a direction table: when the held direction equals from, it becomes to.
struct Turn {
    int32_t from, to;
};

// The first matching row wins and a direction without a row stays as it is. With the rows for the
// right key, kUp becomes kUpRight, while kLeft is kept, so pressing the opposite key changes
// nothing.
int32_t Apply(int32_t direction, std::initializer_list<Turn> turns)
{
    for (const Turn& turn : turns)
        if (direction == turn.from)
            return turn.to;
    return direction;
}

// Null covers no game, no visible area and an area that is not loaded, so callers test the result
// once and return.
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
    // The table has two halves: key codes first, then at the same index plus kKeyBindingCount the
    // Ctrl flag. Code 0 is an empty slot, and a space is skipped so that Space reaches the fixed
    // keys. If a key sits at index 5 without Ctrl and at 9 with it, holding Ctrl gives 9; of two
    // equal entries the lower index wins.
    for (int i = 0; i < CVasGame::kKeyBindingCount; ++i) {
        const int32_t code = game->m_keyBindings[i];
        if (code == 0 || code == ' ' || uint32_t(code) != key)
            continue;
        if ((game->m_keyBindings[CVasGame::kKeyBindingCount + i] != 0) == (ctrl != 0))
            return i;
    }
    return -1;
}

} // namespace

// An arrow key adds its component to the direction already held, so Up followed by Right scrolls
// kUpRight. A keypad corner replaces whatever was held.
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

// Undoes one component of the held direction. From kUpRight, releasing Up leaves kRight, and
// releasing Right after that leaves kNone. A key whose component is not held matches no row and
// changes nothing, and a corner key clears the direction only if its own diagonal is still the
// held one.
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

namespace {

constexpr int32_t kInputDialog = 0x182;
constexpr int32_t kInputDialogLead = 0x502;
constexpr int32_t kInputDeath = 0x1000;
constexpr int16_t kTriggerKeyPress = 33;
constexpr int16_t kTriggerSkipCutScene = 235;
constexpr int kBindingChat = 26;
constexpr int kBindingToggleRightBar = 25;
constexpr int kBindingToggleAI = 29;
constexpr int kBindingToggleLeftBar = 30;
constexpr int32_t kPanelOptions = 7;

bool InCutSceneState(int32_t state)
{
    return state == CVasGame::kInputCutScene || state == CVasGame::kInputCutSceneAll;
}

// OnFixedKey and OnKeyUp both ask this, so a press and its release agree on which keys scroll.
bool IsScrollKey(uint32_t key)
{
    return IsRight(key) || IsLeft(key) || IsDown(key) || IsUp(key) || KeypadCorner(key) != kNone;
}

// The digit 1 to 9 of a number key or keypad digit; 0 for other keys.
int32_t ReplyDigit(uint32_t key)
{
    if (key >= '1' && key <= '9')
        return int32_t(key - '0');
    // SDL numbers the keypad digits 1 to 9 consecutively, so keypad 3 is two past SDLK_KP_1 and
    // gives 3. Zero is not a reply and falls through.
    if (key >= uint32_t(SDLK_KP_1) && key <= uint32_t(SDLK_KP_9))
        return int32_t(key - uint32_t(SDLK_KP_1)) + 1;
    return 0;
}

// The menus' answer whether the dialog button is enabled (false when they
// give none).
bool DialogButtonEnabled()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return false;
    // The stack height is remembered and restored at the end, which drops the result, an error
    // object or a global that is not a function alike. Without it each call would leave values on
    // the shared Lua stack.
    const int top = lua_gettop(L);
    lua_getglobal(L, "getDialogButtonEnabled");
    bool enabled = false;
    if (lua_isfunction(L, -1)) {
        // The protected call keeps a script error from unwinding through this code: it is logged
        // and the answer stays false. Lua counts nil as false as well.
        if (lua_pcall(L, 0, 1, 0) == LUA_OK)
            enabled = lua_toboolean(L, -1) != 0;
        else
            PellixLog("LUA ERROR: %s", lua_tostring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)");
    }
    lua_settop(L, top);
    return enabled;
}

void CallSidebarToggle(const char* side)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    // The same stack discipline as in DialogButtonEnabled: whether the global is missing, the call
    // fails or it succeeds, the height ends where it began.
    const int top = lua_gettop(L);
    lua_getglobal(L, "toggleSidebar");
    if (lua_isfunction(L, -1)) {
        lua_pushstring(L, side);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK)
            PellixLog("LUA ERROR: %s", lua_tostring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)");
    }
    lua_settop(L, top);
}

} // namespace

void CScreenWorld::SkipCutSceneKey(const CVasGame& game, int32_t count)
{
    CGameArea* area = VisibleArea();
    if (!area)
        return;
    bool escape = false;
    // The batch is searched to its end, so Escape counts wherever it stands in it. The table size
    // bounds the read even if count is larger.
    for (int32_t k = 0; k < kKeyTableSize && k < count; ++k)
        escape = escape || m_keyBuffer[k] == SDLK_ESCAPE;
    // Escape alone is not enough: the game must also allow this cut scene to be skipped. The
    // trigger is posted before the message that ends cut scene mode.
    if (game.m_bCutSceneSkip && escape) {
        const int32_t script = area->m_areaScriptId;
        GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerSkipCutScene, 0), script, script));
        GamePostMessage(new CMessageSetForceActionPick(uint8_t(1), script, script));
        GamePostMessage(new CMessageCutSceneModeStatus(uint8_t(0), script, script));
        area->m_view.SetZoomEnabled(1);
    }
    // Runs whether or not the scene was skipped, so a scroll held when the scene began does not go
    // on through it.
    area->m_keyScrollDirection = kNone;
}

void CScreenWorld::OnDialogKeys(int32_t count)
{
    CVasGame* game = GameGetGame();
    // Asked once before the loop, so the keys of one delivery are judged by the same answer.
    const bool buttonEnabled = DialogButtonEnabled();
    // Outside a session the player may always choose replies; in a session only the state
    // kInputDialogLead allows it.
    const bool inControl = !GameInSession() || game->m_nGameInputState == kInputDialogLead;
    for (int32_t k = 0; k < count && k < kKeyTableSize; ++k) {
        const uint32_t key = m_keyBuffer[k];
        if (key == SDLK_TAB)
            continue;
        if (key == SDLK_RETURN || key == SDLK_ESCAPE || key == SDLK_SPACE || key == SDLK_KP_ENTER) {
            if (buttonEnabled)
                StepDialog();
        } else if (key == SDLK_PRINTSCREEN) {
            RequestScreenshot();
        } else if (FindBinding(game, key, m_bCtrlDown) == kBindingChat) {
            // The chat binding is tested before the digits, so a digit bound to chat opens the
            // chat field and does not pick a reply.
            uiFocusTextEdit("mpChatWorldArea");
        } else if (const int32_t digit = ReplyDigit(key); digit && inControl && !buttonEnabled && m_bDialogMode) {
            // Digits count only while the dialog button is disabled, and the continue keys only
            // while it is enabled, so a key press cannot do both. Replies are numbered from zero:
            // key 3 stores 2.
            m_pDialog->SetChosenReply(digit - 1);
            m_nDialogReply = int16_t(digit - 1);
        }
    }
}

void CScreenWorld::RequestScreenshot()
{
    // Only raises a request on the display's video object; no picture is taken in this call.
    if (g_pTarvonPellix && g_pTarvonPellix->GetDisplay())
        g_pTarvonPellix->GetDisplay()->m_vid.m_bScreenshotRequested = true;
}

void CScreenWorld::OnEscapeKey()
{
    CVasGame* game = GameGetGame();
    // When the screen cannot act on Escape, the press closes what is open instead. The three tests
    // are independent, so one press can close the console and the container and step the dialog.
    if (!CanEscapeAct()) {
        if (m_bConsoleOpen)
            CloseCheatConsole();
        // An open container closes too, or its panel would stay up with
        // the action bar hidden until another member is selected.
        if (m_bContainerOpen)
            StopContainer();
        if (m_bDialogMode)
            StepDialog();
        return;
    }
    CVasButtonArray& bar = game->m_cButtonArray;
    if (game->m_nActionMode != 0) {
        // A pending target pick ends first.
        game->EndPick();
    } else if (bar.m_nState == bar.m_nReturnState) {
        // With no pick pending and the bar already in the state it returns to, there is nothing to
        // back out of, so Escape opens the options panel.
        OnLeftPanelButtonClick(kPanelOptions);
    } else {
        bar.RestoreState();
        // What the bar's special state put on the leader goes with it.
        CGameObject* object = nullptr;
        // The bar is restored first, so a leader that cannot be found or is not a creature only
        // means that no effects are removed.
        if (game->m_objectRegistry.GetShared(uint32_t(game->m_group.GetGroupLeader()), &object) ==
                CGameObjectRegistry::kSuccess &&
            object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature) {
            auto* leader = static_cast<CGameSprite*>(object);
            // The effect may sit in the timed list or the equipment list, so both are searched.
            // Raising m_bStatsChanged afterwards records that the leader's effects were touched.
            leader->m_timedEffectList.RemoveOneOfType(leader, kOpcodeBarState, nullptr);
            leader->m_equipedEffectList.RemoveOneOfType(leader, kOpcodeBarState, nullptr);
            leader->m_bStatsChanged = 1;
        }
    }
}

// True means the key is a fixed one, even if it did nothing, as with F1 while the action bar is
// absent. False makes OnKeyDown drop the rest of the delivery. The caller has already checked that
// a game exists.
bool CScreenWorld::OnFixedKey(uint32_t key, bool actionBar)
{
    CVasGame* game = GameGetGame();
    if (key == SDLK_TAB) {
        CGameArea* area = VisibleArea();
        if (area) {
            const CPoint at = g_pTarvonPellix ? g_pTarvonPellix->m_lastMousePoint : CPoint(-1, -1);
            const CRect& view = area->m_view.m_viewRect;
            const bool inView = at.x >= view.left && at.x < view.right && at.y >= view.top && at.y < view.bottom;
            // Highlighting starts only when nothing is hovered and the pointer lies over the map
            // itself. The view's right and bottom edges are outside it. OnKeyUp switches the
            // highlight off on the Tab release.
            if (area->m_hoverObjectId == -1 && inView && !uiIsPointOverMenu(at.x, at.y))
                SetHighlightEnabled(1);
            // The hovered object's tooltip shows at once.
            area->m_hoverTime = game->m_options.m_toolTips;
        }
    } else if (key == SDLK_RETURN) {
        // Return steps an open dialog first; otherwise it opens the chat line, and only in a
        // session.
        if (m_bDialogMode) {
            StepDialog();
        } else if (GameInSession()) {
            GameLuaSetNumber("showMpChat", 1);
            uiFocusTextEdit("mpChatEdit");
        }
    } else if (key == SDLK_ESCAPE) {
        OnEscapeKey();
    } else if (key == SDLK_SPACE) {
        // Ctrl with Space opens or closes the console only if cheats or debug mode are on;
        // otherwise it pauses just as Space alone does.
        if ((game->m_options.m_bCheatsEnabled || game->m_options.m_bDebugMode) && m_bCtrlDown)
            ToggleCheatConsole();
        else
            TogglePauseGame(1, 1, 0, 1, 0);
    } else if (key >= SDLK_F1 && key <= SDLK_F12) {
        // Alt held down keeps the function keys off the bar. SDL numbers F1 to F12 consecutively,
        // so F1 presses button 0 and F12 button 11, and Shift turns the press into a right click.
        if (actionBar && !(SDL_GetModState() & KMOD_ALT)) {
            const int index = int(key - SDLK_F1);
            if (m_bShiftDown)
                game->m_cButtonArray.OnRButtonPressed(index);
            else
                game->m_cButtonArray.OnLButtonPressed(index);
        }
    } else if (key == SDLK_PRINTSCREEN) {
        RequestScreenshot();
    } else if (IsScrollKey(key)) {
        ScrollKeyDown(key);
    } else {
        return false;
    }
    return true;
}

void CScreenWorld::OnKeyDown(int32_t count)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    // Looked up once here and handed to both the bindings and the fixed keys, so the batch is
    // handled under one answer.
    const bool actionBar = uiIsMenuOnStack("WORLD_ACTIONBAR");
    const int32_t state = game->m_nGameInputState;
    if (InCutSceneState(state)) {
        SkipCutSceneKey(*game, count);
        return;
    }
    // Besides normal play and party picking, just the dialog and death states take keys; in other
    // states the batch is dropped.
    if (state != CVasGame::kInputNormal && state != kInputPartyPick) {
        if (state == kInputDialog || state == kInputDialogLead || state == kInputDeath)
            OnDialogKeys(count);
        return;
    }
    for (int32_t k = 0; k < count && k < kKeyTableSize; ++k) {
        // The key trigger is sent before debug keys and bindings are considered, so scripts hear
        // of the key even when it is also bound. Clearing bit 0x20 folds letters to upper case:
        // 'a' (0x61) is sent as 'A' (0x41).
        const uint32_t key = m_keyBuffer[k];
        // Scripts of the selected creatures may wait for a key.
        game->m_group.SetTrigger(CAITrigger(kTriggerKeyPress, int32_t(key & ~0x20u)));
        // One debug key a delivery: the keys after it are dropped.
        if (IsDebugKeyPress()) {
            OnDebugKey(key);
            break;
        }
        const int binding = FindBinding(game, key, m_bCtrlDown);
        // A binding comes before the fixed meaning, so an arrow key the player has bound performs
        // its binding here and does not scroll.
        if (binding >= 0) {
            PerformBinding(binding, actionBar);
            continue;
        }
        // Neither bound nor fixed: the keys after it are not looked at.
        if (!OnFixedKey(key, actionBar))
            break;
    }
}

void CScreenWorld::OnKeyUp(int32_t count)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    const int32_t state = game->m_nGameInputState;
    if (InCutSceneState(state)) {
        // Releases in a cut scene do nothing but clear the scroll, since the release that would
        // end it is not looked at.
        if (CGameArea* area = VisibleArea())
            area->m_keyScrollDirection = kNone;
        return;
    }
    const bool playing = state == CVasGame::kInputNormal || state == kInputPartyPick;
    for (int32_t k = 0; k < count && k < kKeyTableSize; ++k) {
        const uint32_t key = m_keyBuffer[k];
        // Tab and the scroll keys are handled before the tests on the input state below. If a
        // dialog opened while one was held, its release must still end the highlight or the
        // scroll.
        if (key == SDLK_TAB) {
            SetHighlightEnabled(0);
            continue;
        }
        if (IsScrollKey(key)) {
            ScrollKeyUp(key);
            continue;
        }
        // Every binding of the key with this Ctrl state, in index order.
        int bindings[CVasGame::kKeyBindingCount];
        // The array has room for kKeyBindingCount entries and each index is stored at most once,
        // so a key bound to many actions cannot overflow it.
        int found = 0;
        for (int i = 0; i < CVasGame::kKeyBindingCount; ++i) {
            const int32_t code = game->m_keyBindings[i];
            if (code != 0 && uint32_t(code) == key &&
                (game->m_keyBindings[CVasGame::kKeyBindingCount + i] != 0) == (m_bCtrlDown != 0))
                bindings[found++] = i;
        }
        bool scrollBinding = false;
        for (int i = 0; i < found; ++i)
            scrollBinding = scrollBinding || (bindings[i] >= kBindScrollUp && bindings[i] <= kBindScrollLeft);
        if (scrollBinding) {
            // A key bound to scrolling ends its scroll as the arrow would.
            static constexpr uint32_t kArrowOf[] = {SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT};
            // The offset from kBindScrollUp picks the arrow: binding 35 gives index 2, SDLK_DOWN.
            // The key is finished after this, so other actions bound to the same key are not run
            // on its release.
            if (playing && !IsDebugKeyPress())
                for (int i = 0; i < found; ++i)
                    if (bindings[i] >= kBindScrollUp && bindings[i] <= kBindScrollLeft)
                        ScrollKeyUp(kArrowOf[bindings[i] - kBindScrollUp]);
            continue;
        }
        // The console, the death screen or a focused text field keeps the bound keys for itself,
        // unless the party is being picked.
        const bool free = (!m_bConsoleOpen && !m_bDeathScreen && !uiIsEditFocused()) || m_bPickParty;
        if (!free || !playing)
            continue;
        for (int i = 0; i < found; ++i) {
            // A loaded game has its own keys: the rest of this release
            // belongs to the game left behind.
            if (bindings[i] == kBindQuickLoad) {
                // A failed quick load goes on with the remaining bindings; a successful one
                // returns at once, because game still points to what was there before.
                if (QuickLoad())
                    return;
            } else if (bindings[i] == kBindQuickSave)
                OnQuickSaveButtonClick(0);
        }
        // Quick load and quick save above do not need this permission, but the interface toggles
        // below do, except while the party is being picked.
        if (!CanEscapeAct() && !m_bPickParty)
            continue;
        for (int i = 0; i < found; ++i) {
            const int b = bindings[i];
            if (b == kBindHideInterface) {
                // The player's own choice: nothing shown for a pause or a
                // panel is hidden again behind it.
                m_nInterfaceHideCount = 0;
                if (uiIsGuiHidden())
                    ShowInterface();
                else
                    HideInterface();
            } else if (b == kBindingToggleRightBar) {
                CallSidebarToggle("RIGHT");
            } else if (b == kBindingToggleAI) {
                game->ToggleAI();
            } else if (b == kBindingToggleLeftBar) {
                CallSidebarToggle("LEFT");
            } else {
                // Bindings without a meaning here are passed over, and the break below ends the
                // search after the first toggle, so one release performs at most one.
                continue;
            }
            break;
        }
    }
}

void CScreenWorld::OnMiddleButtonDown(CPoint)
{
    // From here on PreFilterEvent moves the view with the mouse, until OnMiddleButtonUp clears the
    // flag.
    m_bMiddleDown = 1;
}

void CScreenWorld::OnMiddleButtonUp(CPoint)
{
    // The input state 0x502 tested below equals kInputDialogLead: in that state a middle click
    // leaves the zoom alone.
    CVasGame* game = GameGetGame();
    // A middle click without a drag brings the zoom back to 1.
    if (!m_bMiddleDragged && game && game->m_nGameInputState != 0x502)
        if (CGameArea* area = VisibleArea()) {
            CAreaView& view = area->m_view;
            // The middle of the view is noted before the zoom changes and the view is placed
            // around it afterwards, with the size read again. Position 100,200 and size 800x600
            // give the centre 500,500; if the size were then 400x300, the new position would be
            // 300,350.
            const CPoint centre(view.m_viewPosition.x + view.m_viewRect.Width() / 2,
                                view.m_viewPosition.y + view.m_viewRect.Height() / 2);
            // Zoom 1 is forced into the allowed range first: a minimum of 1.2 would give 1.2.
            view.SetZoom(std::fmin(std::fmax(1.0f, CAreaView::GetMinZoom()), CAreaView::GetMaxZoom()));
            view.ApplyZoom();
            view.SetViewPosition(centre.x - view.m_viewRect.Width() / 2, centre.y - view.m_viewRect.Height() / 2,
                                 false);
        }
    // Both flags are cleared even when no zoom was reset, so the next click is not mistaken for a
    // drag.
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
    // The reverse option flips the direction. A nonzero direction normally takes the zoom from 1.0
    // to 0.95; with the option on it goes to 1.05.
    const bool up = (direction != 0) != reverse;
    const float before = area->m_view.m_fZoom;
    area->m_view.AddZoom(up ? -kZoomStep : kZoomStep);
    // The zoom is applied only if the step really changed it, while the pointer update below runs
    // either way.
    if (area->m_view.m_fZoom != before)
        area->m_view.ApplyZoom();
    // The view moved under the pointer: the hover and pointer follow.
    if (g_pTarvonPellix)
        OnMouseMove(g_pTarvonPellix->m_lastMousePoint);
}
