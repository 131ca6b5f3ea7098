#pragma once
// Starts the application headless over the data folders a benchmark wrote:
// the Lua state made, the engines up and, when asked, the override folders
// scanned so the files written there are found.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/LuaState.h"
#include "pellix/platform/PlatformFolders.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"

#include <SDL.h>

#include <cstdlib>

// Headless, with the roots set: the application object before its engines.
inline CTarvonPellix* BenchMakeApp(const char* install, const char* home)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    PlatformSetLibraryDirectory(install);
    InitLuaState();
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    dimmSetRootPaths(install, home);
    return new CTarvonPellix(0, nullptr);
}

inline CTarvonPellix* BenchStartApp(const char* install, const char* home, bool scanOverrides)
{
    auto* app = BenchMakeApp(install, home);
    app->InitEngines();
    if (scanOverrides) {
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    return app;
}

// As the program starts: the override folders are scanned after the
// application object exists (its resource classes made) and before the
// engines and the game, so that the game's rules read the tables written
// there.
inline CTarvonPellix* BenchStartAppOverData(const char* install, const char* home)
{
    auto* app = BenchMakeApp(install, home);
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    app->InitEngines();
    return app;
}
