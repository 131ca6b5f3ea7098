#include "tarvon/ui/VastriumAutomation.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuList.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/VastriumAutomationRows.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <SDL.h>
#include <lua.hpp>

#include <strings.h>

namespace {

void PostToPlatform(SDL_Event& event)
{
    SDL_PushEvent(&event);
}

void DisplayVirtualToWindow(int x, int y, int* windowX, int* windowY)
{
    CPoint p{x, y};
    if (g_pPellix != nullptr && g_pPellix->GetDisplay() != nullptr)
        p = g_pPellix->GetDisplay()->m_vid.VirtualToWindowPoint(p);
    *windowX = p.x;
    *windowY = p.y;
}

bool FetchFromStringTable(int strref, std::string* text)
{
    CStringTable* table = uiVastriumHooks().stringTable();
    CStringTableEntry entry;
    if (table == nullptr || !table->Fetch(uint32_t(strref), entry, true))
        return false;
    *text = entry.m_text;
    return true;
}

void ScrollByDrawing(MenuItem* item, int amount)
{
    uiScrollItem(item, float(amount));
}

VastriumAutomationServices DefaultServices()
{
    VastriumAutomationServices s;
    s.pScrollItem = ScrollByDrawing;
    s.pRowTextHeight = uiListRowHeight;
    s.pPostEvent = PostToPlatform;
    s.pVirtualToWindow = DisplayVirtualToWindow;
    s.pFetchString = FetchFromStringTable;
    return s;
}

VastriumAutomationServices g_services = DefaultServices();

// Arguments read as the library reads them everywhere: a wrong type is 0 or
// no text, never a Lua error.
const char* ArgText(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER ? lua_tostring(L, index) : nullptr;
}

int ArgInt(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TNUMBER ? int(lua_tointeger(L, index)) : 0;
}

void ClickVirtual(int x, int y)
{
    int wx = 0, wy = 0;
    g_services.pVirtualToWindow(x, y, &wx, &wy);
    uiPostClick(wx, wy);
}

int PushItemOrNil(lua_State* L, MenuItem* item)
{
    if (item != nullptr)
        lua_pushlightuserdata(L, item);
    else
        lua_pushnil(L);
    return 1;
}

// The middle of the menu item given as the first argument, in virtual
// pixels; false for no item. The aligned origin only: a script names the
// place the menu was designed at, whatever offset it was moved by since.
bool ItemMiddle(lua_State* L, int* x, int* y)
{
    auto* item = static_cast<MenuItem*>(lua_touserdata(L, 1));
    if (item == nullptr || item->menu == nullptr)
        return false;
    const MenuRect origin = uiGetMenuOrigin(item->menu, uiVirtualScreenRect());
    *x = origin.left + item->x + item->width / 2;
    *y = origin.top + item->y + item->height / 2;
    return true;
}

int ClickItem(lua_State* L)
{
    int x = 0, y = 0;
    if (ItemMiddle(L, &x, &y))
        ClickVirtual(x, y);
    return 0;
}

// The item's middle in window pixels; false for no item.
bool ItemInWindow(lua_State* L, int* wx, int* wy)
{
    int x = 0, y = 0;
    if (!ItemMiddle(L, &x, &y))
        return false;
    g_services.pVirtualToWindow(x, y, wx, wy);
    return true;
}

// A right click on the item's middle (a slot shows its item's details).
int RightClickItem(lua_State* L)
{
    int wx = 0, wy = 0;
    if (ItemInWindow(L, &wx, &wy))
        uiPostRightClick(wx, wy);
    return 0;
}

// The pointer moved over the item (a held slot's item follows it there).
int HoverItem(lua_State* L)
{
    int wx = 0, wy = 0;
    if (ItemInWindow(L, &wx, &wy))
        uiPostMotion(wx, wy);
    return 0;
}

int ClickScreen(lua_State*)
{
    const MenuRect screen = uiVirtualScreenRect();
    ClickVirtual(screen.Width() / 2, screen.Height() / 2);
    return 0;
}

int ClickWorldAt(lua_State* L)
{
    int wx = 0, wy = 0;
    if (g_services.pWorldToWindow != nullptr && g_services.pWorldToWindow(ArgInt(L, 1), ArgInt(L, 2), &wx, &wy))
        uiPostClick(wx, wy);
    return 0;
}

// A right click where the world point shows (the area map's note panel
// opens on one).
int RightClickWorldAt(lua_State* L)
{
    int wx = 0, wy = 0;
    if (g_services.pWorldToWindow != nullptr && g_services.pWorldToWindow(ArgInt(L, 1), ArgInt(L, 2), &wx, &wy))
        uiPostRightClick(wx, wy);
    return 0;
}

int HoverMouseOver(lua_State* L)
{
    int wx = 0, wy = 0;
    if (g_services.pWorldToWindow != nullptr && g_services.pWorldToWindow(ArgInt(L, 1), ArgInt(L, 2), &wx, &wy))
        uiPostMotion(wx, wy);
    return 0;
}

// The object's world point in window pixels; false when it is not found.
bool ObjectInWindow(lua_State* L, int* wx, int* wy)
{
    const char* name = ArgText(L, 1);
    int x = 0, y = 0;
    return name != nullptr && g_services.pFindObjectPoint != nullptr && g_services.pWorldToWindow != nullptr &&
           g_services.pFindObjectPoint(name, &x, &y) && g_services.pWorldToWindow(x, y, wx, wy);
}

int ClickObjectInWorld(lua_State* L)
{
    int wx = 0, wy = 0;
    if (ObjectInWindow(L, &wx, &wy))
        uiPostClick(wx, wy);
    return 0;
}

int HoverMouseOverObject(lua_State* L)
{
    int wx = 0, wy = 0;
    if (ObjectInWindow(L, &wx, &wy))
        uiPostMotion(wx, wy);
    return 0;
}

int LookAtObjectInWorld(lua_State* L)
{
    const char* name = ArgText(L, 1);
    if (name != nullptr && g_services.pLookAtObject != nullptr)
        g_services.pLookAtObject(name);
    return 0;
}

// Queries of this system's own scenarios, to check what their clicks did:
// the point of an object of the visible area by script name, and a world
// point in window pixels. No results when there is no such object or area.
int GetObjectPoint(lua_State* L)
{
    const char* name = ArgText(L, 1);
    int x = 0, y = 0;
    if (name == nullptr || g_services.pFindObjectPoint == nullptr || !g_services.pFindObjectPoint(name, &x, &y))
        return 0;
    lua_pushinteger(L, x);
    lua_pushinteger(L, y);
    return 2;
}

int WorldToWindow(lua_State* L)
{
    int wx = 0, wy = 0;
    if (g_services.pWorldToWindow == nullptr || !g_services.pWorldToWindow(ArgInt(L, 1), ArgInt(L, 2), &wx, &wy))
        return 0;
    lua_pushinteger(L, wx);
    lua_pushinteger(L, wy);
    return 2;
}

int IsObjectSelected(lua_State* L)
{
    const char* name = ArgText(L, 1);
    const int selected =
        name != nullptr && g_services.pObjectSelected != nullptr ? g_services.pObjectSelected(name) : -1;
    if (selected < 0)
        return 0;
    lua_pushboolean(L, selected);
    return 1;
}

int PressKeyboardButton(lua_State* L)
{
    const char* name = lua_gettop(L) > 0 ? ArgText(L, lua_gettop(L)) : nullptr;
    if (name == nullptr)
        return 0;
    if (const int code = uiKeyCodeForName(name))
        uiPostKey(code);
    return 0;
}

// The key a scenario names in argument 1, for a call that posts its events;
// 0 when it names none the scenarios know or no event can be posted.
int PostableScenarioKey(lua_State* L)
{
    const char* name = ArgText(L, 1);
    if (name == nullptr || g_services.pPostEvent == nullptr)
        return 0;
    return uiScenarioKeyCode(name);
}

// A key pressed with Ctrl held, for the scenarios' debug keys: the left
// Ctrl goes down, the key goes down and up with the Ctrl modifier, then
// Ctrl comes up, all in one frame's events.
int PressKeyWithCtrl(lua_State* L)
{
    const int code = PostableScenarioKey(L);
    if (code == 0)
        return 0;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_LCTRL;
    event.key.keysym.mod = KMOD_LCTRL;
    g_services.pPostEvent(event);
    event.key.keysym.sym = code;
    g_services.pPostEvent(event);
    event.type = SDL_KEYUP;
    g_services.pPostEvent(event);
    event.key.keysym.sym = SDLK_LCTRL;
    event.key.keysym.mod = 0;
    g_services.pPostEvent(event);
    return 0;
}

// One half of a key press (true: down, else up), for a key that acts while
// it is held, as an arrow scrolls: a press posts both halves in one frame.
int HoldKeyboardButton(lua_State* L)
{
    const int code = PostableScenarioKey(L);
    if (code == 0)
        return 0;
    SDL_Event event{};
    event.type = lua_toboolean(L, 2) ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = code;
    g_services.pPostEvent(event);
    return 0;
}

int EnterEdit(lua_State* L)
{
    const char* text = ArgText(L, 1);
    const char* var = ArgText(L, 2);
    if (var == nullptr)
        return 0;
    for (int i = uiGetStackTop(); i >= 0; --i) {
        MenuRecord* menu = uiGetStackMenu(i);
        for (MenuItem* item = menu ? menu->items : nullptr; item; item = item->next) {
            if (item->var == nullptr || strcasecmp(item->var, var) != 0)
                continue;
            lua_pushstring(L, text != nullptr ? text : "");
            uiSetGlobal(L, item->var);
        }
    }
    return 0;
}

int ScrollLists(lua_State* L)
{
    const int amount = ArgInt(L, 1) * 60;
    if (g_services.pScrollItem == nullptr)
        return 0;
    for (int i = uiGetStackTop(); i >= 0; --i) {
        MenuRecord* menu = uiGetStackMenu(i);
        for (MenuItem* item = menu ? menu->items : nullptr; item; item = item->next)
            if (item->columns != nullptr)
                g_services.pScrollItem(item, amount);
    }
    return 0;
}

// The first item on the stack, top menu first, that the test accepts.
template <typename Test>
MenuItem* FindOnStack(Test test)
{
    for (int i = uiGetStackTop(); i >= 0; --i) {
        MenuRecord* menu = uiGetStackMenu(i);
        for (MenuItem* item = menu ? menu->items : nullptr; item; item = item->next)
            if (test(item))
                return item;
    }
    return nullptr;
}

int GetMenuItemByName(lua_State* L)
{
    const char* name = ArgText(L, 1);
    if (name == nullptr)
        return PushItemOrNil(L, nullptr);
    return PushItemOrNil(L, FindOnStack([name](MenuItem* item) {
                             return item->name != nullptr && strcasecmp(item->name, name) == 0;
                         }));
}

int FindItemWithText(lua_State* L)
{
    const char* text = ArgText(L, 1);
    if (text == nullptr)
        return PushItemOrNil(L, nullptr);
    return PushItemOrNil(L, FindOnStack([text](MenuItem* item) { return uiItemTextEquals(item, text); }));
}

int FindItemWithCev(lua_State* L)
{
    const char* name = ArgText(L, 1);
    if (name == nullptr)
        return PushItemOrNil(L, nullptr);
    const bool withSequence = lua_type(L, 2) == LUA_TNUMBER;
    const int sequence = ArgInt(L, 2);
    return PushItemOrNil(L, FindOnStack([&](MenuItem* item) {
                             if (withSequence)
                                 return uiItemCevIs(item, name) && uiVariantInt(item->sequence) == sequence;
                             return uiItemCevIs(item, name) ||
                                    (item->icon != nullptr && strcasecmp(uiVariantText(item->icon).c_str(), name) == 0);
                         }));
}

int SelectDialogueOption(lua_State* L)
{
    int x = 0, y = 0;
    if (uiFindDialogueOptionPoint(ArgInt(L, 1), &x, &y))
        ClickVirtual(x, y);
    return 0;
}

int SelectListItem(lua_State* L)
{
    const char* text = ArgText(L, 1);
    const char* cev = ArgText(L, 2);
    const int sequence = lua_type(L, 3) == LUA_TNUMBER ? ArgInt(L, 3) : -1;
    int x = 0, y = 0;
    if (text != nullptr && uiFindListRowPoint(text, cev, sequence, &x, &y))
        ClickVirtual(x, y);
    return 0;
}

} // namespace

void uiSetAutomationServices(const VastriumAutomationServices& services)
{
    g_services = services;
    const VastriumAutomationServices defaults = DefaultServices();
    if (g_services.pPostEvent == nullptr)
        g_services.pPostEvent = defaults.pPostEvent;
    if (g_services.pVirtualToWindow == nullptr)
        g_services.pVirtualToWindow = defaults.pVirtualToWindow;
    if (g_services.pFetchString == nullptr)
        g_services.pFetchString = defaults.pFetchString;
}

void uiResetAutomationServices()
{
    g_services = DefaultServices();
}

const VastriumAutomationServices& uiGetAutomationServices()
{
    return g_services;
}

void uiPostClick(int windowX, int windowY)
{
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = 1;
    event.button.clicks = 0;
    event.button.x = windowX;
    event.button.y = windowY;
    g_services.pPostEvent(event);
    event.type = SDL_MOUSEBUTTONUP;
    g_services.pPostEvent(event);
}

void uiPostRightClick(int windowX, int windowY)
{
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.state = 1;
    event.button.x = windowX;
    event.button.y = windowY;
    g_services.pPostEvent(event);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = 0;
    g_services.pPostEvent(event);
}

void uiPostMotion(int windowX, int windowY)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = 1;
    event.motion.state = 0;
    event.motion.x = windowX;
    event.motion.y = windowY;
    event.motion.xrel = 1;
    event.motion.yrel = 1;
    g_services.pPostEvent(event);
}

void uiPostKey(int keyCode)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = keyCode;
    g_services.pPostEvent(event);
    event.type = SDL_KEYUP;
    g_services.pPostEvent(event);
}

namespace {

// The keys the scenarios name by word (any case); 0 for another text.
int NamedKeyCode(const char* name)
{
    static const struct {
        const char* name;
        int32_t code;
    } kNamed[] = {
        {"escape", SDLK_ESCAPE}, {"space", SDLK_SPACE},         {"return", SDLK_RETURN},
        {"enter", SDLK_RETURN},  {"tab", SDLK_TAB},             {"backspace", SDLK_BACKSPACE},
        {"delete", SDLK_DELETE}, {"left", SDLK_LEFT},           {"right", SDLK_RIGHT},
        {"up", SDLK_UP},         {"down", SDLK_DOWN},           {"home", SDLK_HOME},
        {"end", SDLK_END},       {"pageup", SDLK_PAGEUP},       {"pagedown", SDLK_PAGEDOWN},
        {"f1", SDLK_F1},         {"f2", SDLK_F2},               {"f3", SDLK_F3},
        {"f4", SDLK_F4},         {"f5", SDLK_F5},               {"f6", SDLK_F6},
        {"f7", SDLK_F7},         {"f8", SDLK_F8},               {"f9", SDLK_F9},
        {"f10", SDLK_F10},       {"f11", SDLK_F11},             {"f12", SDLK_F12},
    };
    for (const auto& named : kNamed)
        if (strcasecmp(name, named.name) == 0)
            return named.code;
    return 0;
}

} // namespace

int uiKeyCodeForName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    if (const int code = NamedKeyCode(name))
        return code;
    return static_cast<unsigned char>(name[0]);
}

int uiScenarioKeyCode(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    if (const int code = NamedKeyCode(name))
        return code;
    if (name[1] == '\0')
        return static_cast<unsigned char>(name[0]);
    // A longer name that is no key would otherwise press its first letter,
    // some other binding altogether.
    PellixLog("Automation: unknown key name '%s' ignored", name);
    return 0;
}

void uiRegisterAutomationFunctions(lua_State* L)
{
    static const luaL_Reg kFunctions[] = {
        {"Vastrium_ClickItem", ClickItem},
        {"Vastrium_HoverItem", HoverItem},
        {"Vastrium_RightClickItem", RightClickItem},
        {"Vastrium_ClickScreen", ClickScreen},
        {"Vastrium_ClickWorldAt", ClickWorldAt},
        {"Vastrium_RightClickWorldAt", RightClickWorldAt},
        {"Vastrium_ClickObjectInWorld", ClickObjectInWorld},
        {"Vastrium_HoverMouseOver", HoverMouseOver},
        {"Vastrium_HoverMouseOverObject", HoverMouseOverObject},
        {"Vastrium_LookAtObjectInWorld", LookAtObjectInWorld},
        {"Vastrium_PressKeyboardButton", PressKeyboardButton},
        {"Vastrium_EnterEdit", EnterEdit},
        {"Vastrium_ScrollLists", ScrollLists},
        {"Vastrium_GetMenuItemByName", GetMenuItemByName},
        {"Vastrium_FindItemWithText", FindItemWithText},
        {"Vastrium_FindItemWithCev", FindItemWithCev},
        {"Vastrium_SelectDialogueOption", SelectDialogueOption},
        {"Vastrium_SelectListItem", SelectListItem},
        {"Vastrium_GetObjectPoint", GetObjectPoint},
        {"Vastrium_WorldToWindow", WorldToWindow},
        {"Vastrium_IsObjectSelected", IsObjectSelected},
        {"Vastrium_PressKeyWithCtrl", PressKeyWithCtrl},
        {"Vastrium_HoldKeyboardButton", HoldKeyboardButton},
    };
    for (const luaL_Reg& f : kFunctions) {
        lua_pushcfunction(L, f.func);
        uiSetGlobal(L, f.name);
    }
}
