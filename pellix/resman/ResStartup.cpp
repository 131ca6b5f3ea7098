/*
 * Brings the resource manager up in a fixed order and then hands over to the interface layer
 * through the hooks held in g_ui. The hooks must be installed before dimmStartup, because
 * StartInterface runs once at its end and skips those that are null. Font settings are filled in
 * on the way, and dimmResetAll undoes the tables.
 */
#include "pellix/resman/ResStartup.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/resman/KeyFile.h"
#include "pellix/resman/ResLanguages.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResSettings.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"

#include <string>

extern "C" {
#include <lua.h>
}

namespace {

DimmInterfaceHooks g_ui;

void SetFontDefaults()
{
    static const char* const kDefaults[][2] = {
        {"ko_KR", "NANUM"}, {"zh_CN", "SIMSUN"}, {"ja_JP", "MEIRYO"}, {"ru_RU", "PTSERIF"}, {"uk_UA", "PERMIAN"}};
    // "\x01" serves as a marker for a missing entry, so a font that is already set, even to an
    // empty text, is kept.
    for (const auto& d : kDefaults)
        if (dimmSettingString("Fonts", d[0], "\x01") == "\x01")
            dimmSettingWrite("Fonts", d[0], d[1]);
    // Fonts that newer releases replaced.
    static const char* const kRenamed[][3] = {
        {"ru_RU", "PERMIAN", "PTSERIF"}, {"ko_KR", "UNBOM", "NANUM"}, {"ja_JP", "MSGOTHIC", "MEIRYO"}};
    // Only the exact old name for that language is replaced: ru_RU moves from PERMIAN to PTSERIF,
    // while uk_UA keeps PERMIAN.
    for (const auto& r : kRenamed)
        if (dimmSettingString("Fonts", r[0], "") == r[1])
            dimmSettingWrite("Fonts", r[0], r[2]);
}

void StartInterface()
{
    lua_State* L = PellixGetLua();
    const std::string translation = std::string("L_") + dimmGetLanguage();
    if (L != nullptr) {
        // The global is set before "includes" runs, so scripts can read it; it is nil when no
        // script such as "L_de_DE" exists.
        if (dimmResExists(translation.c_str(), RESTYPE_LUA))
            lua_pushstring(L, dimmGetLanguage());
        else
            lua_pushnil(L);
        lua_setglobal(L, "uiTranslationFile");
    }
    if (g_ui.pRegisterLuaFunctions != nullptr)
        g_ui.pRegisterLuaFunctions();
    if (g_ui.pRunLuaResource != nullptr)
        g_ui.pRunLuaResource("includes");
    CRes* pMenu = dimmGetResByName("UI", RESTYPE_MENU, 0);
    if (pMenu != nullptr && g_ui.pLoadMenuFile != nullptr) {
        // The height before the call tells a message left by the loader from a string that was
        // already on the stack.
        const int top = L != nullptr ? lua_gettop(L) : 0;
        g_ui.pLoadMenuFile(pMenu);
        if (L != nullptr && lua_gettop(L) > top && lua_isstring(L, -1)) {
            PellixLog("Error loading menu: %s", lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    }
}

} // namespace

void dimmSetInterfaceHooks(const DimmInterfaceHooks& hooks)
{
    // Replaces the whole set: a hook left null in the new one is cleared.
    g_ui = hooks;
}

const DimmInterfaceHooks& dimmGetInterfaceHooks()
{
    return g_ui;
}

int dimmStartup(bool bSetRoots)
{
    if (bSetRoots)
        dimmSetRoots();
    dimmCreateDirectories(dimmGetHomeRoot());
    SetFontDefaults();
    dimmBuildOverrideList();
    // The key, the archives and the language each ask for a rescan; nothing
    // reads a resource before the interface starts, so one scan at the end
    // binds the same files as three would.
    dimmHoldOverrideScans();
    dimmLoadKeyFile();
    dimmScanOverrides("*", "*");
    dimmMountContentArchives();
    dimmFindLanguages();
    dimmChooseLanguage();
    dimmAddLanguageFolders();
    // Must come before StartInterface, which looks up the translation script and the "UI" menu by
    // name.
    dimmReleaseOverrideScans();
    StartInterface();
    return 1;
}

void dimmShutdown() {}

void dimmResetAll()
{
    // Resources drop their data first, while the archives and the folder list still stand.
    dimmResetResTable();
    dimmResetContentArchives();
    dimmResetKeyArchives();
    dimmClearOverrides();
    dimmStoreLanguage("en_US");
}
