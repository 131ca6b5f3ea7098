/*
 * Fills the shared Lua state with the library's globals, holds the hooks through which the library
 * reaches the application and the game, and reads call arguments for the other library files.
 * Registration runs in two passes: a loop binds the names from uiLuaFunctionNames through
 * FunctionFor, then the family registrars set their own functions. The hooks live in one global
 * table that starts with defaults and is changed through the reference from uiVastriumHooks. The
 * argument readers substitute or clamp a bad value instead of raising a Lua error.
 */
#include "tarvon/ui/VastriumLibrary.h"

#include "pellix/base/PellixClock.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/text/GuiText.h"
#include "tarvon/ui/MenuList.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/VastriumAutomation.h"
#include "tarvon/ui/VastriumSettings.h"

#include <lua.hpp>

#include <cmath>

namespace {

constexpr int RES_TYPE_WEBM = 1023;

// Families whose engines are built elsewhere: registered now so that
// interface scripts can call them, doing nothing until installed.
const std::vector<std::string> kDeferred = {
    // the creation screen's import list
    "OnCharacterImportItemSelect",
};

// Served by their own files: the option menus' family (VastriumSettings),
// the automation driver (VastriumAutomation), the journal note edits and
// the chat line (VastriumJournal), the console line (VastriumConsole), the
// party's rest and the character's colour choices (VastriumParty), the
// inventory's slots and ground pages (VastriumInventory), its item use,
// the store panels and the loot descriptions (VastriumItemUse).
const std::vector<std::string> kServedElsewhere = {
    "SetLanguage", "StartKeybind", "StopKeybind", "GetINIValue", "GetINIString", "SetKey", "SetINIValue",
    "RemoveINIEntry", "WriteINILine", "UpdateCloudSaveState", "SetCloudEnabled", "GamePortalSignedIn",
    "SetGamePortalSigninState", "SignInOutButtonEnabled", "ChangeOption", "GetOption", "CanCloudSave",
    "ClickItem", "ClickObjectInWorld", "ClickScreen", "ClickWorldAt", "EnterEdit", "HoverMouseOver",
    "HoverMouseOverObject", "LookAtObjectInWorld", "ScrollLists", "SelectDialogueOption", "SelectListItem",
    "FindItemWithCev", "FindItemWithText", "GetMenuItemByName", "PressKeyboardButton",
    "OnAddUserEntry", "OnEditUserEntry", "OnRemoveUserEntry", "SendChatMessage", "JoinMultiplayerGame", "RequestMultiplayerGameDetails",
    "GetPasswordRequired", "ShutdownGame",
    "LuaConsoleInput", "OnRest", "SetHairColor", "SetSkinColor", "SetMajorColor", "SetMinorColor",
    "SwapSlot", "SwapWithPortrait", "SwapWithAppearance", "SplitItemStack", "ActivateInventory", "OnGroundPage",
    "GetCurrentGroundPage", "GetMaxGroundPage",
    "UpdateStoreMainPanel", "UpdateStoreRequesterPanel", "UpdateInventoryRequesterPanel",
    "OpenInventoryContainer", "CheckItemIdentify", "GetUseButtonText", "OnUseButtonClick",
    "GetSpellIdentifyEnabled", "GetScrollIdentifyEnabled", "OnSpellIdentify", "OnScrollIdentify",
    "SelectItemAbility", "GetContainerItemDescription", "GetGroupItemDescription", "GetGroundItemDescription",
    "OnPortraitLClick", "OnPortraitRClick", "OnPortraitDblClick", "GetNumCharacters", "GetSelectedCharacterName",
    "IsPlayerMoving", "UpdateLuaStats", "LevelUp", "CanLevelUp", "ActivateRecord", "OnScriptItemSelect",
    "OnSoundItemSelect", "OnCharacterItemSelect", "UpdateCharacterRecordExportPanel", "OnPortraitItemSelect",
    "CloseEngine",
};

// Returns no values, so a script that uses the result reads nil.
int Deferred(lua_State*)
{
    return 0;
}

// Searches the general table before the menu table, so a name present in both resolves to the
// general function. A name found in neither gets Deferred, which keeps it callable from scripts.
VasFunction FunctionFor(const std::string& name)
{
    size_t count = 0;
    const VasEntry* general = VasGeneralFunctions(&count);
    for (size_t i = 0; i < count; ++i)
        if (name == general[i].name)
            return general[i].function;
    const VasEntry* menus = VasMenuFunctions(&count);
    for (size_t i = 0; i < count; ++i)
        if (name == menus[i].name)
            return menus[i].function;
    return &Deferred;
}

CStringTable* NoTable()
{
    return nullptr;
}
uint32_t Zero()
{
    return 0;
}
bool NoVariable(const char*, int*)
{
    return false;
}
std::string NoText()
{
    return std::string();
}
void NoDisplay(const char*) {}
void Nothing() {}
bool NoPortraitTooltip(int, std::string*)
{
    return false;
}
void NoSize(int, int) {}
int NoMode()
{
    return 0;
}
const char* NoMovie()
{
    return nullptr;
}
// Read from the settings at each call, so a changed value counts without installing the hook
// again.
bool AutomationSetting()
{
    return GetPrivateProfileInt("Program Options", "Cucumber", 0) != 0;
}
// The font is a local object set up anew for each call. A name that cannot be set and a font that
// does not load both give -1, which callers can tell from a real height.
int FontTextHeight(const char* fontName, int width, const char* text, int size, int layout)
{
    CVidTextFont font;
    if (font.SetResRef(fontName) == 0 || !font.GetFont())
        return -1;
    return MeasureTextHeight(font.GetFont(), width, text, size, layout != 0, false);
}
CRes* FindWebm(const char* name)
{
    return dimmGetResByName(name, RES_TYPE_WEBM, 0);
}
// Needs a non-null resource. Demand comes before the movie settings, and DropMovie's DropData is
// its counterpart. A resource that is not a CResWebm is still demanded, but blend mode and looping
// are not applied to it.
void StartWebm(CRes* res, int blendMode, bool loop)
{
    res->Demand();
    if (auto* movie = dynamic_cast<CResWebm*>(res)) {
        movie->SetBlendMode(blendMode);
        movie->SetLooping(loop);
    }
}
void DropMovie(CRes* movie)
{
    if (movie)
        movie->DropData();
}

// Gives each hook a function, so callers invoke hooks without a null check. The struct has no
// initializers of its own: a hook added to VastriumHooks needs a line here too, or its pointer is
// indeterminate.
VastriumHooks Defaults()
{
    VastriumHooks h;
    h.stringTable = &NoTable;
    h.worldTimer = &Zero;
    h.frameCounter = &Zero;
    h.scriptVariable = &NoVariable;
    h.timeText = &NoText;
    h.displayString = &NoDisplay;
    h.takeScreenshot = &Nothing;
    h.setWindowSize = &NoSize;
    h.gameMode = &NoMode;
    h.activeMovieName = &NoMovie;
    h.automationOn = &AutomationSetting;
    h.measureItemText = &uiMeasureItemText;
    h.measureFontText = &FontTextHeight;
    h.findMovie = &FindWebm;
    h.startMovie = &StartWebm;
    h.dropMovie = &DropMovie;
    h.portraitTooltip = &NoPortraitTooltip;
    return h;
}

VastriumHooks g_hooks = Defaults();

} // namespace

VastriumHooks& uiVastriumHooks()
{
    return g_hooks;
}

// Replaces the whole table, so hooks installed by the application are dropped as well and must be
// installed again.
void uiResetVastriumHooks()
{
    g_hooks = Defaults();
}

double VasNumber(lua_State* L, int index)
{
    return lua_tonumber(L, index); // 0 for anything that does not read as a number
}

int VasInt(lua_State* L, int index)
{
    // Truncates toward zero: 2.9 reads as 2 and -2.9 as -2.
    double n = std::trunc(lua_tonumber(L, index));
    // Only NaN differs from itself. It has to be caught here because it would pass both range
    // tests below and reach the cast.
    if (!(n == n))
        return 0;
    // Values beyond the int range are clamped before the cast, since converting an out-of-range
    // double to int is undefined. 3e9 reads as 2147483647.
    if (n >= 2147483647.0)
        return 2147483647;
    if (n <= -2147483648.0)
        return -2147483647 - 1;
    return int(n);
}

const char* VasText(lua_State* L, int index)
{
    // The pointer belongs to Lua and is good only while the value stays on the stack. For a
    // number, lua_tostring turns the stack slot itself into a string.
    int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, index) : nullptr;
}

int VasIntFromTop(lua_State* L, int fromTop)
{
    // With 8 arguments, fromTop 1 reads index 8 and fromTop 8 reads index 1; fromTop 9 would give
    // index 0, so it counts as missing. Values pushed since the call began shift the count, so
    // read these arguments before pushing anything.
    int top = lua_gettop(L);
    return fromTop <= top ? VasInt(L, top - fromTop + 1) : 0;
}

const char* VasTextFromTop(lua_State* L, int fromTop)
{
    int top = lua_gettop(L);
    return fromTop <= top ? VasText(L, top - fromTop + 1) : nullptr;
}

const std::vector<std::string>& uiDeferredLuaFunctionNames()
{
    return kDeferred;
}

// Joins both function tables and both name lists without removing duplicates. A new entry in
// either table is thus registered with no further change.
std::vector<std::string> uiLuaFunctionNames()
{
    std::vector<std::string> names;
    size_t count = 0;
    const VasEntry* general = VasGeneralFunctions(&count);
    for (size_t i = 0; i < count; ++i)
        names.push_back(general[i].name);
    const VasEntry* menus = VasMenuFunctions(&count);
    for (size_t i = 0; i < count; ++i)
        names.push_back(menus[i].name);
    names.insert(names.end(), kServedElsewhere.begin(), kServedElsewhere.end());
    names.insert(names.end(), kDeferred.begin(), kDeferred.end());
    return names;
}

void uiRegisterLuaFunctions()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    // Names served by other files are bound to Deferred in this pass unless one of the two tables
    // has them.
    for (const std::string& name : uiLuaFunctionNames()) {
        std::string global = "Vastrium_" + name;
        lua_pushcfunction(L, FunctionFor(name));
        uiSetGlobal(L, global.c_str());
    }
    // The registrars must follow the loop: run earlier, the functions they set would be
    // overwritten with Deferred.
    uiRegisterSettingsFunctions(L);
    uiRegisterAutomationFunctions(L);
    uiRegisterJournalFunctions(L);
    uiRegisterSessionFunctions(L);
    uiRegisterPartyFunctions(L);
    uiRegisterRecordFunctions(L);
    uiRegisterConsoleFunctions(L);
    uiRegisterInventoryFunctions(L);
    uiRegisterItemUseFunctions(L);
}

void uiPushInfoPopup(int strref)
{
    // The text is set before the push so that it is in place when the menu opens. Without a Lua
    // state the menu is still pushed.
    if (lua_State* L = PellixGetLua()) {
        lua_pushinteger(L, strref);
        uiSetGlobal(L, "TEXT_popup_info");
    }
    uiPushMenu("POPUP_INFO");
}
