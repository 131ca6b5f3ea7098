#include "pellix/platform/PlatformDevice.h"

#include <SDL.h>

#include <thread>

void GetSafeZone(int& left, int& top, int& right, int& bottom)
{
    int width = 0;
    int height = 0;
    if (SDL_Window* window = SDL_GL_GetCurrentWindow())
        SDL_GL_GetDrawableSize(window, &width, &height);
    left = 0;
    top = 0;
    right = width;
    bottom = height;
}

void SetIdleTimerDisabled(bool disabled)
{
    SDL_SetHint("SDL_IOS_IDLE_TIMER_DISABLED", disabled ? "1" : "0");
}

bool IsSlowDevice()
{
    return false;
}

namespace {

// Set during static start-up, which runs on the program's main thread.
const std::thread::id s_platformMainThread = std::this_thread::get_id();

} // namespace

bool IsQuitPending()
{
    // Only the thread that owns the window may pump the system's events;
    // elsewhere (a machine on a thread of its own in a run of several) the
    // queue is only looked at, as the main thread fills it.
    if (std::this_thread::get_id() == s_platformMainThread)
        SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0
           || SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_APP_TERMINATING, SDL_APP_TERMINATING) > 0;
}
