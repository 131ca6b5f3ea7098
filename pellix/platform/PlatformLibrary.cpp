/*
 * Passes library loading and event posting to SDL, accepting a null library in the symbol and
 * unload calls.
 */
#include "pellix/platform/PlatformLibrary.h"

#include <SDL.h>

#include <cstring>

void* PlatformLoadLibrary(const char* name)
{
    return SDL_LoadObject(name);
}

void* PlatformLibrarySymbol(void* library, const char* name)
{
    return library != nullptr ? SDL_LoadFunction(library, name) : nullptr;
}

void PlatformUnloadLibrary(void* library)
{
    if (library != nullptr)
        SDL_UnloadObject(library);
}

bool PlatformPostEvent(uint32_t type, int32_t code)
{
    SDL_Event event;
    // Clears the fields that are not set below, so receivers see zeros there.
    std::memset(&event, 0, sizeof(event));
    event.type = type;
    event.user.type = type;
    event.user.code = code;
    return SDL_PushEvent(&event) == 1;
}
