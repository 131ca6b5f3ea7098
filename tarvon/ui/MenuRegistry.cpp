/*
 * Keeps the compiled menus in one sorted array, so a lookup is a binary search, and shows which
 * are open through a stack of pointers into that array. A push finds the record, rewinds its
 * items, puts it on the stack and runs its open hook; a pop takes it off and runs the close hook.
 * Two further pointers, for background and overlay, work beside the stack. All these pointers name
 * array slots, so they hold their menu only until the next add or sort moves the records.
 */
#include "tarvon/ui/MenuRegistry.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/MenuArena.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuTransition.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// Only the first g_menuCount records are live, and they must stay in CompareKey order or
// uiFindMenu misses them.
MenuRecord g_menus[MENU_REGISTRY_MAX];
int g_menuCount = 0;
// Bottom menu first; the entries in use are 0 to g_depth - 1.
MenuRecord* g_stack[MENU_STACK_MAX];
int g_depth = 0;
MenuRecord g_pendingMenu;
MenuItem g_pendingItem;
MenuColumn g_pendingColumn;
MenuRecord* g_background = nullptr;
MenuRecord* g_overlay = nullptr;

// A null name counts as empty. "Main" and "main" tie on the name, so panel and then state decide:
// ("main", 0, -1) sorts before ("Main", 0, 0).
int CompareKey(const char* nameA, int panelA, int stateA, const char* nameB, int panelB, int stateB)
{
    int c = strcasecmp(nameA ? nameA : "", nameB ? nameB : "");
    if (c != 0)
        return c;
    if (panelA != panelB)
        return panelA < panelB ? -1 : 1;
    if (stateA != stateB)
        return stateA < stateB ? -1 : 1;
    return 0;
}

// Case counts here, unlike in CompareKey. The name must not be null, which both callers check
// first.
bool SameName(const MenuRecord* menu, const char* name)
{
    return menu && menu->name && strcmp(menu->name, name) == 0;
}

void CallHook(int ref)
{
    // The reference leads to a function in the Lua registry; 0 stands for no hook, and without a
    // Lua state nothing runs.
    lua_State* L = PellixGetLua();
    if (!L || ref == 0)
        return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    uiProtectedCall(L, 0, 0);
}

} // namespace

int uiGetMenuCount()
{
    return g_menuCount;
}

MenuRecord* uiGetMenu(int index)
{
    return index >= 0 && index < g_menuCount ? &g_menus[index] : nullptr;
}

void uiSortMenus()
{
    // The sort is stable, so records with equal keys keep the order they were added in.
    std::stable_sort(g_menus, g_menus + g_menuCount, [](const MenuRecord& a, const MenuRecord& b) {
        return CompareKey(a.name, a.panel, a.state, b.name, b.panel, b.state) < 0;
    });
}

bool uiAddMenu(const MenuRecord& menu)
{
    if (g_menuCount >= MENU_REGISTRY_MAX) {
        PellixLog("Too many menus: %s is dropped", menu.name ? menu.name : "");
        return false;
    }
    g_menus[g_menuCount++] = menu;
    uiSortMenus();
    return true;
}

MenuRecord* uiFindMenu(const char* name, int panel, int state)
{
    if (!name)
        return nullptr;
    // The key, if present, lies in [lo, hi). Among equal keys the first one hit is returned, not
    // the first in order: three equal records alone give mid = 1, the second.
    int lo = 0, hi = g_menuCount;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        const MenuRecord& m = g_menus[mid];
        int c = CompareKey(name, panel, state, m.name, m.panel, m.state);
        if (c == 0)
            return &g_menus[mid];
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return nullptr;
}

void uiClearMenus()
{
    // Resetting the count is enough to hide the old records from uiGetMenu and uiFindMenu. No
    // close hook runs for menus that were open.
    g_menuCount = 0;
    g_depth = 0;
    std::fill(std::begin(g_stack), std::end(g_stack), nullptr);
    g_pendingMenu = MenuRecord();
    g_pendingColumn = MenuColumn();
    uiResetPendingItem();
    g_background = nullptr;
    g_overlay = nullptr;
    uiResetTransition();
    uiRetireMenuArena();
}

MenuRecord& uiPendingMenu()
{
    return g_pendingMenu;
}

MenuItem& uiPendingItem()
{
    return g_pendingItem;
}

MenuColumn& uiPendingColumn()
{
    return g_pendingColumn;
}

void uiResetPendingItem()
{
    g_pendingItem = MenuItem(); // highlight shown 1, edit cursor -1
}

int uiPushMenu(const char* name)
{
    MenuRecord* menu = uiFindMenu(name, 0, 0);
    if (!menu) {
        PellixLog("ATTEMPT TO PUSH MENU THAT DOES NOT EXIST: %s", name ? name : "(null)");
        return 0;
    }
    uiPushMenuRecord(menu);
    return 1;
}

void uiPushMenuRecord(MenuRecord* menu)
{
    if (uiVariantInt(menu->modal))
        uiHooks().showDefaultPointer();
    // Items marked skipReset keep the scroll position they had when the menu was last open.
    for (MenuItem* item = menu->items; item; item = item->next)
        if (!item->skipReset)
            item->scrollPosition = 0;
    uiStackPush(menu);
}

int uiPopMenu(const char* name)
{
    if (!name) {
        if (g_depth == 0)
            return 0;
        // The leaving hook is called while the menu is still on the stack; its Lua close hook
        // follows once it is off.
        uiHooks().menuLeaving(g_stack[g_depth - 1]);
        uiStackPop();
        return 1;
    }
    MenuRecord* onStack = nullptr;
    for (int i = g_depth - 1; i >= 0 && !onStack; --i)
        if (SameName(g_stack[i], name))
            onStack = g_stack[i];
    if (!onStack)
        return 0;
    // The registered (name, 0, 0) menu when it is the one shown; otherwise
    // the top-most entry of that name, so a menu of another panel or state
    // can still be closed by its name.
    MenuRecord* menu = uiFindMenu(name, 0, 0);
    // With ("shop", 0, 0) registered but only ("shop", 1, 0) open, the lookup finds a record that
    // is not on the stack, so the open one is closed instead.
    bool registeredOnStack = false;
    for (int i = 0; i < g_depth; ++i)
        registeredOnStack = registeredOnStack || g_stack[i] == menu;
    if (!menu || !registeredOnStack)
        menu = onStack;
    uiHooks().menuLeaving(menu);
    uiStackRemove(menu);
    return 1;
}

bool uiIsMenuOnStack(const char* name)
{
    if (!name)
        return false;
    for (int i = 0; i < g_depth; ++i)
        if (SameName(g_stack[i], name))
            return true;
    return false;
}

int uiGetStackTop()
{
    // Gives 0 for an empty stack as well as for a single menu; uiGetStackDepth tells them apart.
    return g_depth > 0 ? g_depth - 1 : 0;
}

int uiGetStackDepth()
{
    return g_depth;
}

MenuRecord* uiGetStackMenu(int index)
{
    return index >= 0 && index < g_depth ? g_stack[index] : nullptr;
}

void uiStackPush(MenuRecord* menu)
{
    // A null menu or a full stack is passed over silently, and the open hook does not run.
    if (!menu || g_depth >= MENU_STACK_MAX)
        return;
    g_stack[g_depth++] = menu;
    uiRunOnOpen(menu);
}

void uiStackRemove(MenuRecord* menu)
{
    // Closes the gaps in place and keeps the order: removing A from A, B, A, C leaves B, C. The
    // close hook runs once, however many entries went.
    int kept = 0;
    for (int i = 0; i < g_depth; ++i)
        if (g_stack[i] != menu)
            g_stack[kept++] = g_stack[i];
    for (int i = kept; i < g_depth; ++i)
        g_stack[i] = nullptr;
    g_depth = kept;
    uiRunOnClose(menu);
}

void uiStackPop()
{
    if (g_depth == 0)
        return;
    // The entry is gone before the close hook runs, so a hook that pushes or pops menus finds the
    // stack already settled.
    --g_depth;
    MenuRecord* menu = g_stack[g_depth];
    g_stack[g_depth] = nullptr;
    uiRunOnClose(menu);
}

bool uiIsTopMenuModal()
{
    return g_depth > 0 && uiVariantInt(g_stack[g_depth - 1]->modal) != 0;
}

// Every menu above the given one counts, not only the top one.
bool uiIsModalAboveMenu(const MenuRecord* menu)
{
    // Starts just above the top-most entry of this menu. A menu that is not on the stack, such as
    // the background, leaves this at 0, so every stacked menu counts.
    int from = 0;
    for (int i = 0; i < g_depth; ++i)
        if (g_stack[i] == menu)
            from = i + 1;
    for (int i = from; i < g_depth; ++i)
        if (g_stack[i] != menu && uiVariantInt(g_stack[i]->modal))
            return true;
    return false;
}

void uiSaveMenuStack()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    // Menus are saved by name, state and panel rather than by pointer, so they can be looked up
    // again after the records have moved. The array runs from 1, bottom menu first.
    lua_newtable(L);
    for (int i = 0; i < g_depth; ++i) {
        lua_newtable(L);
        lua_pushstring(L, g_stack[i]->name ? g_stack[i]->name : "");
        uiSetField(L, -2, "name");
        lua_pushinteger(L, g_stack[i]->state);
        uiSetField(L, -2, "state");
        lua_pushinteger(L, g_stack[i]->panel);
        uiSetField(L, -2, "panel");
        lua_rawseti(L, -2, i + 1);
    }
    uiSetGlobal(L, "uiMenuStack");
}

void uiRestoreMenuStack()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    uiGetGlobal(L, "uiMenuStack");
    if (lua_istable(L, -1)) {
        int n = int(lua_rawlen(L, -1));
        // Entries are added above whatever is already on the stack, without open hooks or scroll
        // resets.
        for (int i = 1; i <= n && g_depth < MENU_STACK_MAX; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_istable(L, -1)) {
                uiGetField(L, -1, "name");
                uiGetField(L, -2, "state");
                uiGetField(L, -3, "panel");
                // The three fields now lie above the entry's table, with panel on top. The name
                // belongs to Lua, so it is used before the pop below.
                const char* name = lua_tostring(L, -3);
                int state = int(lua_tointeger(L, -2));
                int panel = int(lua_tointeger(L, -1));
                MenuRecord* menu = uiFindMenu(name, panel, state);
                // A menu saved with state 2 that has no record of its own falls back to the one
                // registered with state -1; if that is absent too, the entry is skipped.
                if (!menu)
                    menu = uiFindMenu(name, panel, -1);
                if (menu)
                    g_stack[g_depth++] = menu;
                lua_pop(L, 3);
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

void uiRunOnOpen(MenuRecord* menu)
{
    if (menu)
        CallHook(menu->onOpen);
}

void uiRunOnClose(MenuRecord* menu)
{
    if (menu)
        CallHook(menu->onClose);
}

namespace {
void ChangeSideMenu(MenuRecord** slot, const char* name)
{
    // The old menu is still in the slot while its close hook runs, and the new one is there before
    // its open hook. Naming the current menu again closes and reopens it; an unknown name leaves
    // the slot empty.
    uiRunOnClose(*slot);
    *slot = name ? uiFindMenu(name, 0, 0) : nullptr;
    uiRunOnOpen(*slot);
}
} // namespace

void uiSetBackgroundMenu(const char* name)
{
    ChangeSideMenu(&g_background, name);
}

void uiSetOverlayMenu(const char* name)
{
    ChangeSideMenu(&g_overlay, name);
}

MenuRecord* uiGetBackgroundMenu()
{
    return g_background;
}

MenuRecord* uiGetOverlayMenu()
{
    return g_overlay;
}

const char* uiGetOverlayMenuName()
{
    return g_overlay ? g_overlay->name : nullptr;
}

void uiForgetBackgroundAndOverlay()
{
    g_background = nullptr;
    g_overlay = nullptr;
}

void uiClearBackgroundMenu()
{
    g_background = nullptr;
}

void uiClearOverlayMenu()
{
    g_overlay = nullptr;
}
