#include "pellix/app/Startup.h"

#include "pellix/app/Automation.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/app/EngineSettings.h"
#include "pellix/lua/LuaState.h"
#include "pellix/platform/PlatformFolders.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/settings/PellixSettings.h"

#include <SDL.h>

#include <csignal>
#include <string>

int PellixStartup(int argc, char** argv, PellixStartupApplication& application,
                  const PellixStartupOptions& options)
{
    std::signal(SIGPIPE, SIG_IGN);
    if (options.initPlatform)
        options.initPlatform();
    // The first run finds no home folder; settings and saves need it.
    PlatformEnsureLibraryDirectory();
    ChdirToLibraryIfKeyFile();
    g_engineIdentity.displayName = kDefaultEngineDisplayName;
    InitLuaState();
    // The resource manager's roots serve start-up too: it resolves
    // install:/engine.lua before the resource manager starts.
    dimmSetRoots();
    LoadEngineSettings();
    LoadSettings("Tarvon");

    application.Construct(argc, argv);
    application.InitEngines();
    if (GetPrivateProfileInt("Program Options", "Cucumber", 0) != 0) {
        InitCucumber();
        application.SetAutomationFlag();
    }
    application.CreateConsole();
    application.Run();
    return 0;
}

namespace {

void InitPlatform()
{
    // Timer, audio and video; a failure shows later when the display starts.
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO);
}

} // namespace

int PellixMain(int argc, char** argv, PellixStartupApplication& application)
{
    PellixStartupOptions options;
    options.initPlatform = InitPlatform;
    return PellixStartup(argc, argv, application, options);
}

int PellixMain(int argc, char** argv)
{
    return PellixMain(argc, argv, PellixGetStartupApplication());
}
