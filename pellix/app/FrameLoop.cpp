#include "pellix/app/FrameLoop.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CPellix.h"
#include "pellix/app/FrameRate.h"
#include "pellix/audio/audioAL.h"
#include "pellix/base/PellixClock.h"

#include <SDL.h>

#include <cstring>

namespace {

constexpr uint32_t kWindowMinimized = 0x40;

// The timer thread only signals; every frame runs on the main thread.
Uint32 SignalFrame(Uint32 interval, void* semaphore)
{
    SDL_SemPost(static_cast<SDL_sem*>(semaphore));
    return interval;
}

// A frame later on the frame clock (when it runs), with the sound mixed
// up to then.
void StepFrameClock()
{
    PellixStepFrameClock(PellixGetFrameRate());
    audioRenderToClock();
}

} // namespace

void FrameCallback()
{
    CPellix* application = g_pPellix;
    if (!application)
        return;
    // A stop from outside is obeyed even while nothing else runs.
    application->EndIfTerminationRequested();
    CAppDisplay* display = application->GetDisplay();
    if (display && (display->GetWindowFlags() & kWindowMinimized)) {
        // Only gathers the system's events into the queue (so the restore
        // is noticed); they are handled once the window is back.
        SDL_PumpEvents();
        return;
    }
    application->PumpEvents();
    application->Tick();
}

bool PellixFramesUnpaced(const CPellix& application)
{
    if (!application.m_bAutomation || !PellixFrameClockRuns())
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void PellixRunFrameLoop(CPellix& application)
{
    // Nobody watches a headless automated play: its frames follow one
    // another at once, each one frame of the clock later.
    if (PellixFramesUnpaced(application))
        for (;;) {
            StepFrameClock();
            FrameCallback();
        }
    SDL_sem* frameDue = SDL_CreateSemaphore(0);
    unsigned rate = PellixGetFrameRate();
    Uint32 interval = rate ? 1000u / rate : 33u;
    application.m_nPlatformTimerId = uint32_t(SDL_AddTimer(interval, SignalFrame, frameDue));
    for (;;) {
        SDL_SemWait(frameDue);
        // Frames that fell behind are not caught up: one frame per wake-up.
        while (SDL_SemTryWait(frameDue) == 0) {
        }
        StepFrameClock();
        FrameCallback();
    }
}
