#include "pellix/platform/PlatformDevice.h"

#include <SDL.h>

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

bool IsSlowDevice()
{
    return false;
}

bool IsQuitPending()
{
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0
           || SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_APP_TERMINATING, SDL_APP_TERMINATING) > 0;
}
