#pragma once
// The Lua functions of the option menus: the settings store, key binding,
// game options, the language switch and the cloud-save copy.

struct lua_State;
class CVasGame;
class CGameOptions;

// What these functions reach outside the menu system. The application fills
// the table; a missing entry makes its function do nothing (or answer 0).
struct VastriumSettingsServices {
    CVasGame* (*pGetGame)() = nullptr;
    CGameOptions* (*pGetGameOptions)() = nullptr;
    // The menu input state's waiting-for-key flag.
    void (*pSetWaitingForKey)(bool bWaiting) = nullptr;
    void (*pSetSubtitles)(bool bOn) = nullptr;
    void (*pLoadStringTables)() = nullptr;
    bool (*pCanCloudSave)() = nullptr;
    // 0 when the synchronised cloud copy is ready.
    int (*pGetCloudSaveState)() = nullptr;
    // The load screen rebuilds its list; returns the number of listed games
    // and takes the first shown entry.
    int (*pRefreshSaveList)() = nullptr;
    void (*pSetFirstShownSave)(int nIndex) = nullptr;
    bool (*pIsPlatformServiceActive)() = nullptr;
};
void uiSetSettingsServices(const VastriumSettingsServices& services);
const VastriumSettingsServices& uiGetSettingsServices();

// Registers the seventeen Vastrium_ functions of this family.
void uiRegisterSettingsFunctions(lua_State* L);
