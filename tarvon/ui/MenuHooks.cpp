/*
 * Keeps one table of function pointers through which the menu code reaches resources, settings,
 * message boxes, the screen size and the pointer. Defaults() fills the table when the program
 * starts, callers get it by reference from uiHooks() and may replace single entries, and
 * uiResetHooks() fills it again in place, so references already handed out stay valid.
 */
#include "tarvon/ui/MenuHooks.h"

#include "tarvon/ui/MenuInput.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"

#include <SDL.h>

namespace {

bool ResourceText(const char* name, int type, std::string* text)
{
    CRes* res = dimmGetResByName(name, type, 0);
    // Demand has to succeed before the data pointer is read.
    if (!res || !CRes::Demand(res) || !res->m_pData || res->m_nSize < 0)
        return false;
    // Copied by length, so the data needs no terminating zero and may contain zero bytes.
    text->assign(static_cast<const char*>(res->m_pData), size_t(res->m_nSize));
    return true;
}

// The new text becomes the resource's data and is written into the folder
// the resource came from: the install override folder for archived data.
bool ResourceOverride(const char* name, int type, const std::string& text)
{
    CRes* res = dimmGetResByName(name, type, 0);
    if (!res)
        return false;
    res->SetData(const_cast<char*>(text.data()), int(text.size()), false, true);
    const char* folder = res->m_nFolderIndex >= 0 ? dimmGetOverridePath(res->m_nFolderIndex) : nullptr;
    return res->WriteToFolder(folder ? folder : "install:/override");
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
    return g_engineIdentity.displayName.GetString();
}

void Nothing() {}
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
    h.fetchResource = &ResourceText;
    h.writeOverride = &ResourceOverride;
    h.errorBox = &SdlErrorBox;
    h.debugMode = &DebugModeSetting;
    h.engineName = &DefaultEngineName;
    h.showDefaultPointer = &Nothing;
    // This default does real work: it ends the capture, drag and hover of the leaving menu.
    h.menuLeaving = &uiInputMenuLeaving;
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

// Also drops what uiInstallEngineWiring put in, such as the real screen size, until that runs
// again.
void uiResetHooks()
{
    g_hooks = Defaults();
}
