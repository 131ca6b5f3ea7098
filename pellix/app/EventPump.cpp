// The event pump: every queued platform event, offered first to the active
// screen's pre-filter, then translated into calls on the active screen.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/AppServices.h"
#include "pellix/app/CPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/platform/PlatformGestures.h"
#include "pellix/res/CResPVR.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/warp/CKeyRepeatEntry.h"
#include "pellix/warp/CWarp.h"

#include <SDL.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kEventQuitRequest = 0x8001;
constexpr uint32_t kEventRenderDeviceReset = 0x2001;
constexpr uint32_t kKeyBack = 0x4000010E;
constexpr uint32_t kKeyPrintScreen = 0x40000046;
// The Command, Alt and Shift masks hold two bits each, for the left and the right key, so a
// non-zero test accepts either side.
constexpr uint16_t kModCommand = 0x0C00;
constexpr uint16_t kModAlt = 0x0300;
constexpr uint16_t kModShift = 0x0003;
constexpr uint16_t kModCaps = 0x2000;
constexpr uint32_t kWindowFullscreen = 0x01;
constexpr uint32_t kWindowMaximized = 0x80;
constexpr uint32_t kWindowInputFocus = 0x200;

void WriteWindowSetting(const char* key, int value)
{
    // Sixteen characters are enough for any 32-bit int: "-2147483648" takes eleven and the
    // terminator one more.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    WritePrivateProfileString("Window", key, text);
}

// Tells the screen about modifier keys it has asked for. Ctrl, Shift and Alt are reported when the
// key itself changes, while Caps Lock is reported on every key event from the modifier state, so
// the screen follows the lock and not the key's press or release.
void NotifyModifiers(CWarp& engine, uint32_t key, uint16_t modifiers, bool down)
{
    if (engine.WantsCtrlKey() && (key == SDLK_LCTRL || key == SDLK_RCTRL))
        engine.OnCtrlKey(down);
    if (engine.WantsShiftKey() && (key == SDLK_LSHIFT || key == SDLK_RSHIFT))
        engine.OnShiftKey(down);
    if (engine.WantsAltKey() && (key == SDLK_LALT || key == SDLK_RALT))
        engine.OnAltKey(down);
    if (engine.WantsCapsLock())
        engine.OnCapsLock(modifiers & kModCaps);
}

} // namespace

// Empties the queue in one call. The gesture recogniser gets the window size first and sees each
// event before HandleEvent, which rewrites pointer coordinates in place; swapping the two calls
// would feed it scaled positions.
bool CPellix::PumpEvents()
{
    if (m_pDisplay)
        m_gestures.SetWindowSize(m_pDisplay->m_nRealWidth, m_pDisplay->m_nRealHeight);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        m_gestures.Observe(event);
        HandleEvent(event);
        // SDL leaves this string to the receiver. It is freed here and not in HandleEvent, because
        // that method can return early when the pre-filter takes the event.
        if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT)
            SDL_free(event.drop.file);
    }
    return false;
}

// Works in three stages: adjust the event, offer it to the active screen's pre-filter, then
// dispatch it. The pre-filter therefore sees the adjusted key and coordinates, and an event it
// takes goes no further, quit requests included.
void CPellix::HandleEvent(SDL_Event& event)
{
    // Adjust in place first.
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The Back key becomes Escape on both press and release, so later code sees a matching
        // pair under one key code.
        if (uint32_t(event.key.keysym.sym) == kKeyBack) {
            event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            event.key.keysym.sym = SDLK_ESCAPE;
        }
        break;
    case SDL_MOUSEMOTION: {
        // Scales window units to pixels; at a scale of 2, (100, 50) becomes (200, 100). Without a
        // display the coordinates stay as they are. WindowToScreen later starts from these scaled
        // values.
        float scale = m_pDisplay ? m_pDisplay->m_fPixelScale : 1.0f;
        event.motion.x = int(float(event.motion.x) * scale);
        event.motion.y = int(float(event.motion.y) * scale);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        float scale = m_pDisplay ? m_pDisplay->m_fPixelScale : 1.0f;
        event.button.x = int(float(event.button.x) * scale);
        event.button.y = int(float(event.button.y) * scale);
        break;
    }
    case kGestureDoubleTap:
        // The taps that made the double tap must not also arrive as presses.
        SDL_FlushEvent(SDL_MOUSEBUTTONDOWN);
        SDL_FlushEvent(SDL_FINGERDOWN);
        break;
    default:
        break;
    }

    CWarp* engine = m_pActiveEngine;
    if (engine && engine->PreFilterEvent(event))
        return;

    switch (event.type) {
    case SDL_QUIT:
        // A window without input focus is restored before QuitRequested is asked, and the program
        // ends only if that returns true.
        if (m_pDisplay && !(m_pDisplay->GetWindowFlags() & kWindowInputFocus))
            m_pDisplay->RestoreWindow();
        if (QuitRequested())
            FatalExit(-1, nullptr, nullptr);
        break;
    case SDL_APP_TERMINATING:
        FatalExit(-1, nullptr, nullptr);
        break;
    case SDL_APP_LOWMEMORY: {
        CResPVR::ReleaseAll();
        // Every screen in the list is told, not just the active one. GetNext returns the current
        // entry and moves the position on, which becomes null after the last.
        POSITION position = m_engines.GetHeadPosition();
        while (position)
            static_cast<CWarp*>(m_engines.GetNext(position))->OnLowMemory();
        break;
    }
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event);
        break;
    case SDL_KEYDOWN:
        HandleKeyDown(event);
        break;
    case SDL_KEYUP:
        HandleKeyUp(event);
        break;
    case SDL_TEXTINPUT:
        if (engine)
            engine->OnTextInput(event.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (engine && engine->WantsMouseMove()) {
            CPoint point = WindowToScreen(event.motion.x, event.motion.y);
            // Different window positions can map to the same screen point, so the comparison
            // spares the screen repeated calls for a pointer that has not moved on its own grid.
            if (!(point == m_lastMousePoint)) {
                engine->OnMouseMove(point);
                m_lastMousePoint = point;
            }
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        HandleButtonDown(event);
        break;
    case SDL_MOUSEBUTTONUP:
        HandleButtonUp(event);
        break;
    case SDL_MOUSEWHEEL:
        // Only the direction of the turn is passed: a y of 1 or 3 gives 1, a y of -2 gives 0.
        if (engine && engine->WantsMouseWheel())
            engine->OnMouseWheel(event.wheel.y >= 0 ? 1 : 0, 1, m_nWheelStep, 0);
        break;
    case kGestureDoubleTap:
        HandleGesturePress(event, false);
        break;
    case kGestureLongPress:
        HandleGesturePress(event, true);
        break;
    case SDL_DROPFILE:
        if (event.drop.file)
            ImportDroppedFile(event.drop.file);
        break;
    case kEventQuitRequest:
        FatalExit(-1, nullptr, nullptr);
        break;
    case kEventRenderDeviceReset:
        // Graphics are dropped here but not reloaded.
        dimmDropGraphics();
        CResPVR::ReleaseAll();
        break;
    default:
        break;
    }
}

// The meaning of data1 and data2 depends on the event: a position for a move, a size for a resize.
void CPellix::HandleWindowEvent(const SDL_Event& event)
{
    PellixAppServices& services = PellixGetAppServices();
    uint32_t flags = m_pDisplay ? m_pDisplay->GetWindowFlags() : 0;
    // Moves and resizes of a full-screen or maximized window are not saved, so the settings keep
    // the last ordinary position and size. The screen still hears of every resize.
    bool fixedSize = (flags & (kWindowFullscreen | kWindowMaximized)) != 0;
    const SDL_WindowEvent& window = event.window;
    switch (window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        if (m_pActiveEngine)
            m_pActiveEngine->PrepareRender();
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (!fixedSize) {
            WriteWindowSetting("x", window.data1);
            WriteWindowSetting("y", window.data2);
        }
        break;
    case SDL_WINDOWEVENT_RESIZED:
        if (m_pActiveEngine)
            m_pActiveEngine->OnWindowResized(window.data1, window.data2);
        if (!fixedSize) {
            WriteWindowSetting("w", window.data1);
            WriteWindowSetting("h", window.data2);
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        WritePrivateProfileString("Window", "Maximized", "1");
        break;
    case SDL_WINDOWEVENT_RESTORED:
        WritePrivateProfileString("Window", "Maximized", "0");
        break;
    case SDL_WINDOWEVENT_ENTER:
        m_bMouseInWindow = 1;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // Outside the window the pointer must be visible, even if a screen had hidden it.
        SDL_ShowCursor(SDL_ENABLE);
        if (services.setDefaultCursor)
            services.setDefaultCursor();
        m_bMouseInWindow = 0;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        ResetInputState();
        if (services.setMasterVolume)
            services.setMasterVolume(100);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (services.setMasterVolume)
            services.setMasterVolume(0);
        break;
    default:
        break;
    }
}

// Reports modifiers first, then filters shortcuts, then runs the key through the screen's repeat
// table. Key codes travel in the screen's own key buffer and OnKeyDown receives just their number.
// A key absent from the table does not reach OnKeyDown. Repeat timing is counted in key-down
// events, including the repeats sent while a key is held, and not in time.
void CPellix::HandleKeyDown(SDL_Event& event)
{
    CWarp* engine = m_pActiveEngine;
    if (!engine)
        return;
    uint32_t key = uint32_t(event.key.keysym.sym);
    uint16_t modifiers = event.key.keysym.mod;
    NotifyModifiers(*engine, key, modifiers, true);

    // Posting a quit event sends the shortcut down the same path as closing the window, through
    // the pre-filter and QuitRequested. The key press itself continues below.
    if (key == 'q' && (modifiers & kModCommand)) {
        SDL_Event quit;
        SDL_zero(quit);
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    // These combinations stop here, so a screen that lists the plain key does not take them as
    // input. Modifier changes have already been reported.
    if (key == SDLK_RETURN && (modifiers & kModAlt))
        return;
    if ((key == 'f' || key == 'h' || key == 'm') && (modifiers & kModCommand))
        return;

    CKeyRepeatEntry* entries = engine->GetKeyRepeatEntries();
    int32_t count = engine->GetKeyRepeatCount();
    uint32_t* buffer = engine->GetKeyBuffer();
    if (!entries || count <= 0)
        return;
    int32_t fired = 0;
    for (int32_t i = 0; i < count; ++i) {
        CKeyRepeatEntry& entry = entries[i];
        // Pressing another key restarts this entry: if A has reached 7 and B is pressed, A goes
        // back to 0 and its next event fires at once.
        if (entry.m_nKeyCode != key) {
            entry.m_nRepeatCount = 0;
            continue;
        }
        int32_t before = entry.m_nRepeatCount;
        int32_t now = before + 1;
        entry.m_nRepeatCount = now;
        int32_t delay = entry.m_nDelay;
        // The first event fires at once, then again from the delay onward at the given rate. With
        // a delay of 5 and a rate of 2, counts 1, 5, 7 and 9 fire; with a rate of 0, just 1 and 5.
        // Testing for 0 first also avoids a division by zero.
        bool fires = before == 0;
        if (!fires && now >= delay)
            fires = entry.m_nRate == 0 ? now == delay : (now - delay) % entry.m_nRate == 0;
        // Two entries with the same key can both fire and store it twice, so the buffer needs room
        // for as many codes as the table has entries.
        if (fires && buffer)
            buffer[fired++] = key;
    }
    if (fired > 0)
        engine->OnKeyDown(fired);
}

// Mirrors HandleKeyDown: the released key's counts return to 0, so its next press fires
// immediately, and the codes go out through the same buffer.
void CPellix::HandleKeyUp(SDL_Event& event)
{
    CWarp* engine = m_pActiveEngine;
    if (!engine)
        return;
    uint32_t key = uint32_t(event.key.keysym.sym);
    uint16_t modifiers = event.key.keysym.mod;
    NotifyModifiers(*engine, key, modifiers, false);

    // The focus test covers a release that arrives once no window has keyboard focus, when the
    // modifier may already be up and its mask would not match.
    if ((key == 'h' || key == 'm') && ((modifiers & kModCommand) || !SDL_GetKeyboardFocus()))
        return;
    // Acting on release gives one screenshot however long the key is held, since holding repeats
    // the press and not the release.
    if (key == kKeyPrintScreen && (modifiers & kModShift)) {
        CallScreenshotFunction();
        return;
    }
    CKeyRepeatEntry* entries = engine->GetKeyRepeatEntries();
    int32_t count = engine->GetKeyRepeatCount();
    uint32_t* buffer = engine->GetKeyBuffer();
    if (!entries || count <= 0)
        return;
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (entries[i].m_nKeyCode != key)
            continue;
        entries[i].m_nRepeatCount = 0;
        if (buffer)
            buffer[written++] = key;
    }
    if (written > 0)
        engine->OnKeyUp(written);
}

void CPellix::CallScreenshotFunction()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    lua_getglobal(L, "loc_screenshot");
    // A script that does not define the function is no error; the nil still has to come off the
    // stack.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // The call removes the function either way, and a failure leaves one error value to pop.
    // lua_tostring gives null when that value is neither a string nor a number, and then nothing
    // is logged.
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        if (const char* message = lua_tostring(L, -1))
            PellixLog("Error [%s]", message);
        lua_pop(L, 1);
    }
}

namespace {

// What one pointer button reaches on a screen, and its press record.
struct ButtonOperations {
    // Index into m_buttons, so each button keeps its own double-click history.
    int record;
    bool (CWarp::*hitTest)();
    void (CWarp::*down)(CPoint);
    void (CWarp::*up)(CPoint);
    void (CWarp::*doubleClick)(CPoint);
};

// The tables are static, so the returned pointer outlives the call. Null means a button that the
// callers ignore.
const ButtonOperations* OperationsFor(uint8_t button)
{
    static const ButtonOperations kLeft = {kPellixButtonLeft, &CWarp::HitTestLeftButton, &CWarp::OnLeftButtonDown,
                                           &CWarp::OnLeftButtonUp, &CWarp::OnLeftDoubleClick};
    static const ButtonOperations kMiddle = {kPellixButtonMiddle, &CWarp::HitTestMiddleButton,
                                             &CWarp::OnMiddleButtonDown, &CWarp::OnMiddleButtonUp,
                                             &CWarp::OnMiddleDoubleClick};
    static const ButtonOperations kRight = {kPellixButtonRight, &CWarp::HitTestRightButton,
                                            &CWarp::OnRightButtonDown, &CWarp::OnRightButtonUp,
                                            &CWarp::OnRightDoubleClick};
    switch (button) {
    case SDL_BUTTON_LEFT:
        return &kLeft;
    case SDL_BUTTON_MIDDLE:
        return &kMiddle;
    case SDL_BUTTON_RIGHT:
        return &kRight;
    default:
        return nullptr;
    }
}

} // namespace

CPoint CPellix::WindowToScreen(int x, int y) const
{
    return m_pDisplay ? m_pDisplay->WindowToScreen(x, y) : CPoint(x, y);
}

// Decides between a click and a double click from the time and distance since the last recorded
// press of the same button. A press refused by the hit test leaves the record alone.
void CPellix::HandleButtonDown(const SDL_Event& event)
{
    CWarp* engine = m_pActiveEngine;
    const ButtonOperations* operations = OperationsFor(event.button.button);
    if (!engine || !operations)
        return;
    CPoint point = WindowToScreen(event.button.x, event.button.y);
    // The pointer is where it was pressed. A press with no motion before it
    // (a synthetic click, a touch driver that sends none) would otherwise be
    // judged by where the pointer was last seen: the world takes a press for
    // one on a menu when that old point lies on a menu item.
    if (engine->WantsMouseMove())
        m_lastMousePoint = point;
    // The hit test receives no point, so it must come after the last mouse point is brought up to
    // date.
    if (!(engine->*operations->hitTest)())
        return;
    CPellixButtonRecord& record = m_buttons[operations->record];
    // A double click must pass all three tests. Half the width is the reach to either side: with a
    // width of 4, a second press 2 away is still a double click and one 3 away is single.
    bool single = record.m_nFramesSincePress >= m_nDoubleClickTime ||
                  std::abs(point.x - record.m_nX) > m_nDoubleClickWidth / 2 ||
                  std::abs(point.y - record.m_nY) > m_nDoubleClickHeight / 2;
    if (single) {
        (engine->*operations->down)(point);
        record.m_nX = point.x;
        record.m_nY = point.y;
        record.m_nFramesSincePress = 0;
    } else {
        (engine->*operations->doubleClick)(point);
        // A third press counts as a single click.
        record.m_nFramesSincePress = m_nDoubleClickTime;
    }
}

// The release is hit-tested afresh without looking at the press record, so a screen can get an up
// for a press it did not take.
void CPellix::HandleButtonUp(const SDL_Event& event)
{
    CWarp* engine = m_pActiveEngine;
    const ButtonOperations* operations = OperationsFor(event.button.button);
    if (!engine || !operations)
        return;
    CPoint point = WindowToScreen(event.button.x, event.button.y);
    if ((engine->*operations->hitTest)())
        (engine->*operations->up)(point);
}

// Calls the screen directly, with no hit test and no change to m_buttons, so a gesture does not
// count as the first half of a later double click.
void CPellix::HandleGesturePress(const SDL_Event& event, bool longPress)
{
    CWarp* engine = m_pActiveEngine;
    if (!engine)
        return;
    GesturePoint gesture = GetGesturePoint(event);
    int x = int(gesture.x), y = int(gesture.y);
    CPoint point = WindowToScreen(x, y);
    if (!longPress) {
        engine->OnLeftDoubleClick(point);
        return;
    }
    // A long press is a right click.
    engine->OnLeftButtonUp(point);
    // After the release above, a full left click and then a full right click go out at the same
    // point, leaving both buttons up.
    engine->OnLeftButtonDown(point);
    engine->OnLeftButtonUp(point);
    engine->OnRightButtonDown(point);
    engine->OnRightButtonUp(point);
}
