#pragma once
// The base of every screen engine. The application keeps a list of screens
// and one active screen; the event pump and the frame reach a screen only
// through the virtual operations below, in this order. The base wants no
// input and answers every hit test with false, so a plain CWarp receives
// nothing but its frame calls.

#include "pellix/base/CObject.h"
#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"

#include <cstdint>

union SDL_Event;
class CPellix;
struct CKeyRepeatEntry;

class CWarp : public CObject {
public:
    CWarp();
    ~CWarp() override;

    // The display drew the pointer into this rectangle (virtual screen).
    virtual void OnPointerDrawn(const CRect& rectangle) { (void)rectangle; }
    virtual void Reserved3() {}
    virtual void PauseGame() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnShutdown() {}
    virtual void OnInit() {}
    // A game was set up (new or loaded): screens clear their per-game
    // state.
    virtual void OnGameInit() {}
    virtual void OnGameDestroy() {}
    // Screens override this to close their popups before switching.
    virtual void SelectEngine(CWarp* engine);
    // Sees every platform event first; true when it took it.
    virtual bool PreFilterEvent(SDL_Event& event);
    // The screen's engine state, which its menus read; -1 for a screen
    // without one.
    virtual int32_t GetEngineState() const { return -1; }
    virtual bool WantsCtrlKey() { return false; }
    virtual void OnCtrlKey(bool down) { (void)down; }
    virtual int32_t Query16() { return 0; }
    virtual bool WantsShiftKey() { return false; }
    virtual void OnShiftKey(bool down) { (void)down; }
    virtual int32_t Query19() { return 0; }
    virtual bool WantsAltKey() { return false; }
    virtual void OnAltKey(bool down) { (void)down; }
    virtual bool WantsCapsLock() { return false; }
    virtual void OnCapsLock(uint32_t state) { (void)state; }
    virtual int32_t Query24() { return 0; }
    virtual int32_t Query25() { return 0; }
    virtual bool WantsMouseMove() { return false; }
    virtual void OnMouseMove(CPoint point) { (void)point; }
    virtual bool HitTestLeftButton() { return false; }
    virtual void OnLeftDoubleClick(CPoint point) { (void)point; }
    virtual void OnLeftButtonDown(CPoint point) { (void)point; }
    virtual void OnLeftButtonUp(CPoint point) { (void)point; }
    virtual bool HitTestMiddleButton() { return false; }
    virtual void OnMiddleDoubleClick(CPoint point) { (void)point; }
    virtual void OnMiddleButtonDown(CPoint point) { (void)point; }
    virtual void OnMiddleButtonUp(CPoint point) { (void)point; }
    virtual bool HitTestRightButton() { return false; }
    virtual void OnRightDoubleClick(CPoint point) { (void)point; }
    virtual void OnRightButtonDown(CPoint point) { (void)point; }
    virtual void OnRightButtonUp(CPoint point) { (void)point; }
    virtual bool WantsMouseWheel() { return false; }
    virtual void OnMouseWheel(int32_t direction, int32_t lines, int32_t step, int32_t flags)
    {
        (void)direction, (void)lines, (void)step, (void)flags;
    }
    virtual int32_t GetKeyRepeatCount() { return 0; }
    virtual CKeyRepeatEntry* GetKeyRepeatEntries() { return nullptr; }
    virtual uint32_t* GetKeyBuffer() { return nullptr; }
    // The keys are the first `count` codes of the key buffer.
    virtual void OnKeyDown(int32_t count) { (void)count; }
    virtual void OnKeyUp(int32_t count) { (void)count; }
    virtual void OnTextInput(const char* text) { (void)text; }
    virtual void OnWindowResized(int32_t width, int32_t height) { (void)width, (void)height; }
    virtual void OnLowMemory() {}
    virtual void Reserved50() {}
    virtual void Reserved51() {}
    virtual void PrepareRender() {}
    virtual void OnUpdate() {}
    virtual void OnRender() {}
    // Runs the screen's timers; once per update, before OnUpdate.
    virtual void UpdateTimers();
    virtual void AfterRender() {}

    // Zeroes the repeat count of every key-repeat entry.
    void ResetKeyRepeatCounts();

    CWarp* m_pPreviousEngine = nullptr;
    // The screen's CGameTimer objects; the timers are owned elsewhere.
    CObList m_timers{10};

    // Cached by the first screen built: the application and its services.
    static CPellix* s_pApplication;
};
