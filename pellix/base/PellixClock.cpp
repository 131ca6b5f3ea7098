#include "pellix/base/PellixClock.h"

#include <SDL.h>

namespace {
bool g_frozen = false;
uint32_t g_frozenMs = 0;
PellixSleepHandler g_sleepHandler = nullptr;
void* g_sleepContext = nullptr;
}

uint32_t PellixGetTicks()
{
    return g_frozen ? g_frozenMs : SDL_GetTicks();
}

void PellixFreezeTicks(uint32_t ms)
{
    g_frozen = true;
    g_frozenMs = ms;
}

void PellixAdvanceTicks(uint32_t ms)
{
    g_frozenMs += ms;
}

void PellixUnfreezeTicks()
{
    g_frozen = false;
}

void PellixSleep(uint32_t ms)
{
    if (!g_frozen) {
        SDL_Delay(ms);
        return;
    }
    g_frozenMs += ms;
    if (g_sleepHandler)
        g_sleepHandler(ms, g_sleepContext);
}

void PellixSetSleepHandler(PellixSleepHandler handler, void* context)
{
    g_sleepHandler = handler;
    g_sleepContext = context;
}
