/*
 * Lets a test run application code without a window and read back, as a list of texts, what
 * reached the screen. The test sets the answers in plain fields (what a RecordingWarp wants or
 * filters, a TestPellix's quit answer, a FakeDisplay's window flags), runs the code and compares
 * the log. AppTest supplies the surroundings: it resets the event queue, the clock and the
 * application services around each test, so nothing left there by one test is seen by the next.
 */
#pragma once
// A recording screen, a concrete application object and a fixture with a
// fresh engine state, an empty event queue and a frozen clock.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/AppServices.h"
#include "pellix/app/CPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/warp/CKeyRepeatEntry.h"
#include "pellix/warp/CWarp.h"
#include "tests/support/EngineStateFixture.h"

#include <SDL.h>

#include <string>
#include <vector>

// Every call that reaches it, as "Name x,y" / "Name n" texts; wants and hit
// tests answer `m_bWantsAll`.
class RecordingWarp : public CWarp {
public:
    // Without a log the screen writes to its own m_calls. Given one, it writes there and m_calls
    // stays empty, so several screens can share a list that shows the order of calls between them,
    // told apart by `name`. The shared list must outlive the screen, and `name` must not be null.
    explicit RecordingWarp(std::vector<std::string>* log = nullptr, const char* name = "") : m_pLog(log), m_name(name)
    {
        if (!m_pLog)
            m_pLog = &m_calls;
    }

    // The name goes in front with no separator: a screen named "a:" that gets a mouse move to 3,4
    // logs "a:OnMouseMove 3,4".
    void Record(const std::string& call) { m_pLog->push_back(m_name + call); }
    void Record(const char* call, CPoint p) { Record(std::string(call) + " " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void Record(const char* call, long n) { Record(std::string(call) + " " + std::to_string(n)); }

    void OnActivate() override { Record("OnActivate"); }
    void OnDeactivate() override { Record("OnDeactivate"); }
    void OnShutdown() override { Record("OnShutdown"); }
    void OnInit() override { Record("OnInit"); }
    // Swallows events of the one type the test chose; 0 means that none are filtered. Like the
    // wants and hit tests, this leaves no entry in the log.
    bool PreFilterEvent(SDL_Event& event) override { return m_filterType != 0 && event.type == m_filterType; }
    bool WantsCtrlKey() override { return m_bWantsAll; }
    void OnCtrlKey(bool down) override { Record("OnCtrlKey", long(down)); }
    bool WantsShiftKey() override { return m_bWantsAll; }
    void OnShiftKey(bool down) override { Record("OnShiftKey", long(down)); }
    bool WantsMouseMove() override { return m_bWantsAll; }
    void OnMouseMove(CPoint p) override { Record("OnMouseMove", p); }
    bool HitTestLeftButton() override { return m_bWantsAll; }
    void OnLeftDoubleClick(CPoint p) override { Record("OnLeftDoubleClick", p); }
    void OnLeftButtonDown(CPoint p) override { Record("OnLeftButtonDown", p); }
    void OnLeftButtonUp(CPoint p) override { Record("OnLeftButtonUp", p); }
    bool HitTestMiddleButton() override { return m_bWantsAll; }
    void OnMiddleButtonDown(CPoint p) override { Record("OnMiddleButtonDown", p); }
    bool HitTestRightButton() override { return m_bWantsAll; }
    void OnRightDoubleClick(CPoint p) override { Record("OnRightDoubleClick", p); }
    void OnRightButtonDown(CPoint p) override { Record("OnRightButtonDown", p); }
    void OnRightButtonUp(CPoint p) override { Record("OnRightButtonUp", p); }
    bool WantsMouseWheel() override { return m_bWantsAll; }
    void OnMouseWheel(int32_t direction, int32_t lines, int32_t step, int32_t flags) override
    {
        Record("OnMouseWheel " + std::to_string(direction) + " " + std::to_string(lines) + " " +
               std::to_string(step) + " " + std::to_string(flags));
    }
    int32_t GetKeyRepeatCount() override { return m_nKeys; }
    // Null while there are no keys, in step with a repeat count of 0.
    CKeyRepeatEntry* GetKeyRepeatEntries() override { return m_nKeys ? m_keys : nullptr; }
    uint32_t* GetKeyBuffer() override { return m_keyBuffer; }
    void OnKeyDown(int32_t count) override { RecordKeys("OnKeyDown", count); }
    void OnKeyUp(int32_t count) override { RecordKeys("OnKeyUp", count); }
    void OnTextInput(const char* text) override { Record(std::string("OnTextInput ") + text); }
    void OnWindowResized(int32_t w, int32_t h) override { Record("OnWindowResized " + std::to_string(w) + "x" + std::to_string(h)); }
    void OnLowMemory() override { Record("OnLowMemory"); }
    void PrepareRender() override { Record("PrepareRender"); }
    void OnUpdate() override { Record("OnUpdate"); }
    void OnRender() override { Record("OnRender"); }
    void UpdateTimers() override
    {
        // The one callback that also runs the base class, so timers started on this screen still
        // fire. The entry is written first and so stands ahead of anything a timer logs.
        Record("UpdateTimers");
        CWarp::UpdateTimers();
    }
    void AfterRender() override { Record("AfterRender"); }

    // Reads the codes from m_keyBuffer, which must be filled before the call, and `count` must not
    // exceed its five places. Codes 97 and 98 with a count of 2 give "OnKeyDown 97 98".
    void RecordKeys(const char* call, int32_t count)
    {
        std::string text = call;
        for (int32_t i = 0; i < count; ++i)
            text += " " + std::to_string(m_keyBuffer[i]);
        Record(text);
    }

    std::vector<std::string> m_calls;
    std::vector<std::string>* m_pLog;
    std::string m_name;
    bool m_bWantsAll = true;
    uint32_t m_filterType = 0;
    CKeyRepeatEntry m_keys[5];
    // How many entries of m_keys are in use, set by the test; at most 5.
    int32_t m_nKeys = 0;
    uint32_t m_keyBuffer[5] = {};
};

// Fills in the overrides with fixed answers: sprite settings are never found and their output is
// left untouched, and a quit request gets whatever the test put in m_nQuitAnswer.
class TestPellix : public CPellix {
public:
    TestPellix(int argc = 0, char** argv = nullptr) : CPellix(argc, argv) {}
    bool GetSpriteSettings(const char*, int32_t*) override { return false; }
    int32_t QuitRequested() override { return m_nQuitAnswer; }
    int32_t m_nQuitAnswer = 0;
};

// A display without a window whose flags the test sets.
class FakeDisplay : public CAppDisplay {
public:
    FakeDisplay() : CAppDisplay(1024, 768, false, true) {}
    uint32_t GetWindowFlags() const override { return m_flags; }
    uint32_t m_flags = 0;
};

// A fixture derived from this one that overrides SetUp or TearDown must call these too, as they do
// with EngineStateTest.
class AppTest : public EngineStateTest {
protected:
    void SetUp() override
    {
        EngineStateTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // From here on the ticks stay at 100000 and do not follow real time, so results that
        // depend on time can be repeated.
        PellixFreezeTicks(100000);
        PellixGetAppServices() = PellixAppServices();
    }
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        // Assigned through the returned reference, so whatever a test put into the services is
        // gone before the next one.
        PellixGetAppServices() = PellixAppServices();
        PellixUnfreezeTicks();
        EngineStateTest::TearDown();
    }
};
