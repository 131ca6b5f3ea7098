#include "tarvon/ui/MenuHooks.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/settings/PellixSettings.h"

#include <SDL.h>

namespace {

bool NoResource(const char*, int, std::string*)
{
    return false;
}

bool NoOverride(const char*, int, const std::string&)
{
    return false;
}

// Only when a window system is up: headless runs must never block on a box.
void SdlErrorBox(const char* title, const char* text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

int DebugModeSetting()
{
    return GetPrivateProfileInt("Program Options", "Debug Mode", 0);
}

const char* DefaultEngineName()
{
    return g_engineIdentity.displayName.c_str();
}

void Nothing() {}
void NothingForMenu(MenuRecord*) {}
bool NotWorld()
{
    return false;
}

void DefaultScreen(int* width, int* height)
{
    *width = 1024;
    *height = 768;
}

MenuHooks Defaults()
{
    MenuHooks h;
    h.fetchResource = &NoResource;
    h.writeOverride = &NoOverride;
    h.errorBox = &SdlErrorBox;
    h.debugMode = &DebugModeSetting;
    h.engineName = &DefaultEngineName;
    h.showDefaultPointer = &Nothing;
    h.menuLeaving = &NothingForMenu;
    h.worldScreenActive = &NotWorld;
    h.reapplyWorldView = &Nothing;
    h.virtualScreenSize = &DefaultScreen;
    return h;
}

MenuHooks g_hooks = Defaults();

} // namespace

MenuHooks& uiHooks()
{
    return g_hooks;
}

void uiResetHooks()
{
    g_hooks = Defaults();
}
