#include "pellix/base/PellixClock.h"

#include <SDL.h>

namespace {
bool g_frozen = false;
uint32_t g_frozenMs = 0;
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
    if (g_frozen)
        g_frozenMs += ms;
    else
        SDL_Delay(ms);
}
