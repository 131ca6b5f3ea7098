/*
 * Serves time from the platform timer or from a held counter, as the mode says. Freezing or
 * starting the frame clock sets the counter, and steps, advances and sleeps move it; the two tick
 * readers differ only on the frame clock.
 */
#include "pellix/base/PellixClock.h"

#include <SDL.h>

#include <atomic>

namespace {
enum class ClockMode { kReal, kFrozen, kFrames };
// Read by the chat thread too, hence atomic.
std::atomic<ClockMode> g_mode{ClockMode::kReal};
std::atomic<uint32_t> g_heldMs{0};
// The frame clock's part of a millisecond carried between frames, in
// 1/frameRate ms.
uint32_t g_frameRemainder = 0;
PellixSleepHandler g_sleepHandler = nullptr;
void* g_sleepContext = nullptr;
}

uint32_t PellixGetTicks()
{
    return g_mode.load(std::memory_order_relaxed) == ClockMode::kReal ? SDL_GetTicks()
                                                                     : g_heldMs.load(std::memory_order_relaxed);
}

uint32_t PellixGetRealTicks()
{
    return g_mode.load(std::memory_order_relaxed) == ClockMode::kFrozen ? g_heldMs.load(std::memory_order_relaxed)
                                                                       : SDL_GetTicks();
}

void PellixFreezeTicks(uint32_t ms)
{
    g_heldMs = ms;
    g_mode = ClockMode::kFrozen;
}

void PellixAdvanceTicks(uint32_t ms)
{
    // The mode is not checked; on the real clock the change stays unseen, and the next freeze or
    // start overwrites it.
    g_heldMs += ms;
}

void PellixUnfreezeTicks()
{
    // Ends the frame clock as well.
    g_mode = ClockMode::kReal;
}

bool PellixTicksFrozen()
{
    return g_mode == ClockMode::kFrozen;
}

void PellixStartFrameClock(uint32_t startMs)
{
    g_heldMs = startMs;
    g_frameRemainder = 0;
    g_mode = ClockMode::kFrames;
}

void PellixStepFrameClock(unsigned frameRate)
{
    if (g_mode != ClockMode::kFrames || frameRate == 0)
        return;
    // Carrying the remainder avoids drift: at 60 frames a second, three steps add 16, 17 and 17
    // ms, exactly 50.
    g_frameRemainder += 1000;
    g_heldMs += g_frameRemainder / frameRate;
    g_frameRemainder %= frameRate;
}

bool PellixFrameClockRuns()
{
    return g_mode == ClockMode::kFrames;
}

void PellixSleep(uint32_t ms)
{
    const ClockMode mode = g_mode;
    if (mode != ClockMode::kFrozen) {
        SDL_Delay(ms);
        if (mode == ClockMode::kFrames)
            g_heldMs += ms;
        return;
    }
    // Moved first, so the handler already sees the time after the wait.
    g_heldMs += ms;
    if (g_sleepHandler)
        g_sleepHandler(ms, g_sleepContext);
}

void PellixSetSleepHandler(PellixSleepHandler handler, void* context)
{
    g_sleepHandler = handler;
    g_sleepContext = context;
}
