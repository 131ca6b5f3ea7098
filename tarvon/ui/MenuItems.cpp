/*
 * Works on the item lists of the loaded menus: it indexes items by name in a Lua table, sizes
 * menus, adds and removes template instances, and tests points against items. uiBuildNameToItem
 * must run after a load and before the rest, because uiFindItem reads its table and the instance
 * functions rely on the menu pointer it sets in each item. Instances live in the menu arena and
 * are linked into their template's menu, so they are walked like loaded items. Hit tests may call
 * Lua, since menus and items can carry an enabled condition.
 */
#include "tarvon/ui/MenuItems.h"

#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/MenuArena.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

int g_guiHidden = 0;

bool SameText(const char* a, const char* b)
{
    // Null matches nothing, not even another null, so items without a template name are never
    // taken for instances.
    return a && b && strcmp(a, b) == 0;
}

// Unlinks from the template's menu every instance the test accepts.
template <typename Match>
void UnlinkInstances(const char* templateName, Match match)
{
    MenuItem* model = uiFindItem(templateName);
    if (!model || !model->menu)
        return;
    // Walks with a pointer to the link itself, so removing the first item needs no special case.
    // After a removal the link stays put and is tested again, which catches neighbouring matches.
    // Items are only unlinked; their storage stays in the arena.
    MenuItem** link = &model->menu->items;
    while (*link) {
        MenuItem* item = *link;
        if (SameText(item->templateName, templateName) && match(item))
            *link = item->next;
        else
            link = &item->next;
    }
}

} // namespace

// Starts from a fresh table, so names from an earlier load vanish. When two items share a name,
// the later one wins. The menu pointers are set even without a Lua state.
void uiBuildNameToItem()
{
    lua_State* L = PellixGetLua();
    if (L) {
        lua_newtable(L);
        uiSetGlobal(L, "nameToItem");
    }
    for (int m = 0; m < uiGetMenuCount(); ++m) {
        MenuRecord* menu = uiGetMenu(m);
        for (MenuItem* item = menu->items; item; item = item->next) {
            item->menu = menu;
            if (!L || !item->name)
                continue;
            // Set through the table, never through Lua text built from the
            // name: a name is menu data and must not become code.
            uiGetGlobal(L, "nameToItem");
            // Light userdata is a bare pointer that Lua neither owns nor keeps alive, so the table
            // must be rebuilt when the items are replaced.
            lua_pushlightuserdata(L, item);
            uiSetField(L, -2, item->name);
            lua_pop(L, 1);
        }
    }
}

void uiComputeMenuSizes()
{
    for (int m = 0; m < uiGetMenuCount(); ++m) {
        MenuRecord* menu = uiGetMenu(m);
        // Only a menu with both sizes set is skipped; if either is 0, both are computed.
        if (menu->width != 0 && menu->height != 0)
            continue;
        // In 64 bits: areas set at run time are not bound like the text's.
        long long left = 0, top = 0, right = 0, bottom = 0;
        bool any = false;
        long long minLeft = INT_MAX, minTop = INT_MAX;
        for (MenuItem* item = menu->items; item; item = item->next) {
            minLeft = std::min<long long>(minLeft, item->x);
            minTop = std::min<long long>(minTop, item->y);
            const long long r = (long long)item->x + item->width, b = (long long)item->y + item->height;
            // Items without a positive area do not stretch the bounds, though their position still
            // counts in minLeft and minTop.
            if (r <= item->x || b <= item->y)
                continue;
            if (!any) {
                left = item->x, top = item->y, right = r, bottom = b;
                any = true;
            } else {
                left = std::min<long long>(left, item->x);
                top = std::min<long long>(top, item->y);
                right = std::max(right, r);
                bottom = std::max(bottom, b);
            }
        }
        if (minLeft == INT_MAX)
            minLeft = minTop = 0;
        // The offset of the first item is added back, so the size reaches from the menu's own
        // origin to the far edge. Items at 10,20 sized 100x30 and at 50,60 sized 80x40 span 10 to
        // 130 and 20 to 100, giving 130 x 100.
        menu->width = int(std::clamp<long long>(right - left + minLeft, INT_MIN, INT_MAX));
        menu->height = int(std::clamp<long long>(bottom - top + minTop, INT_MIN, INT_MAX));
    }
}

MenuItem* uiFindItem(const char* name)
{
    lua_State* L = PellixGetLua();
    if (!L || !name)
        return nullptr;
    uiGetGlobal(L, "nameToItem");
    MenuItem* item = nullptr;
    // Before the first build the global is nil, and indexing it would raise a Lua error. An
    // unknown name yields nil, which lua_touserdata turns into null.
    if (lua_istable(L, -1)) {
        uiGetField(L, -1, name);
        item = static_cast<MenuItem*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return item;
}

bool uiIsItemEnabled(MenuItem* item)
{
    if (!item)
        return false;
    // A reference of 0 means the item has no condition.
    if (item->enabled == 0)
        return true;
    lua_State* L = PellixGetLua();
    if (L) {
        // Instances of one template share the same function, so it learns through this global
        // which one is asked about.
        lua_pushinteger(L, item->instanceId);
        uiSetGlobal(L, "instanceId");
    }
    return uiCallLuaInt(item->enabled) != 0;
}

void uiMakeItemInstance(const char* templateName, int x, int y, int instanceId, int width, int height)
{
    MenuItem* model = uiFindItem(templateName);
    if (!model || !model->nested)
        return;
    MenuArena& arena = uiMenuArena();
    // Copies the template's nested item. The menu list keeps the address of this element, so
    // elements must not move while arena.items grows.
    MenuItem& item = arena.items.emplace_back(*model->nested);
    item.instanceId = instanceId;
    item.x = x;
    item.y = y;
    // Passing 0 for both keeps the template's size; with 0 and 40 the width really becomes 0.
    if (width != 0 || height != 0) {
        item.width = width;
        item.height = height;
    }
    // The move and destroy functions find an instance by this name together with its id.
    item.templateName = model->name;
    item.menu = model->menu;
    // The copied link belongs to the nested item's list and must not be carried into this one.
    item.next = nullptr;
    if (!model->menu)
        return;
    MenuItem** link = &model->menu->items;
    while (*link)
        link = &(*link)->next;
    *link = &item;
}

void uiMoveItemInstance(const char* templateName, int x, int y, int instanceId)
{
    MenuItem* model = uiFindItem(templateName);
    if (!model || !model->menu)
        return;
    // Does not stop at the first match, so all instances sharing the id move together.
    for (MenuItem* item = model->menu->items; item; item = item->next)
        if (SameText(item->templateName, templateName) && item->instanceId == instanceId) {
            item->x = x;
            item->y = y;
        }
}

void uiDestroyItemInstance(const char* templateName, int instanceId)
{
    UnlinkInstances(templateName, [instanceId](MenuItem* item) { return item->instanceId == instanceId; });
}

void uiDestroyAllInstances(const char* templateName)
{
    UnlinkInstances(templateName, [](MenuItem*) { return true; });
}

// Translates from the kept source text rather than the shown text, so it can be repeated after
// each language change.
void uiRetranslateMenus()
{
    MenuArena& arena = uiMenuArena();
    for (int m = 0; m < uiGetMenuCount(); ++m)
        for (MenuItem* item = uiGetMenu(m)->items; item; item = item->next)
            if (item->sourceText)
                item->text = arena.Text(uiLuaTranslate(item->sourceText, strlen(item->sourceText)));
}

// In a container 1024 wide, a menu 400 wide lands at 624 when right-aligned and at 512 - 200 = 312
// when centred. Vertically, MENU_ALIGN_RIGHT means bottom.
MenuRect uiGetMenuOrigin(const MenuRecord* menu, const MenuRect& container)
{
    MenuRect r;
    int cw = container.Width(), ch = container.Height();
    switch (menu->alignH) {
    case MENU_ALIGN_RIGHT: r.left = cw - menu->width; break;
    case MENU_ALIGN_CENTER: r.left = cw / 2 - menu->width / 2; break;
    default: r.left = container.left; break;
    }
    switch (menu->alignV) {
    case MENU_ALIGN_RIGHT: r.top = ch - menu->height; break;
    case MENU_ALIGN_CENTER: r.top = ch / 2 - menu->height / 2; break;
    default: r.top = container.top; break;
    }
    r.right = r.left + menu->width;
    r.bottom = r.top + menu->height;
    return r;
}

bool uiMenuHitsPoint(MenuRecord* menu, int x, int y)
{
    if (!menu)
        return false;
    if (menu->enabled != 0 && uiCallLuaInt(menu->enabled) == 0)
        return false;
    MenuRect screen;
    uiHooks().virtualScreenSize(&screen.right, &screen.bottom);
    MenuRect origin = uiGetMenuOrigin(menu, screen);
    int ox = origin.left + menu->offsetX, oy = origin.top + menu->offsetY;
    for (MenuItem* item = menu->items; item; item = item->next) {
        MenuRect area{ox + item->x, oy + item->y, ox + item->x + item->width, oy + item->y + item->height};
        // The cheap area test comes first, so Lua runs only for items under the point.
        if (area.Contains(x, y) && uiIsItemEnabled(item))
            return true;
    }
    return false;
}

bool uiIsPointOverMenu(int x, int y)
{
    // The hidden flag matters only while the world screen is active; elsewhere menus still take
    // the point.
    if (g_guiHidden && uiHooks().worldScreenActive())
        return false;
    for (int i = 0; i < uiGetStackDepth(); ++i)
        if (uiMenuHitsPoint(uiGetStackMenu(i), x, y))
            return true;
    return uiMenuHitsPoint(uiGetOverlayMenu(), x, y);
}

void uiSetGuiHidden(int hidden)
{
    // Stored before the hook runs, so code that asks uiIsGuiHidden() during the call sees the new
    // value.
    g_guiHidden = hidden;
    if (uiHooks().worldScreenActive())
        uiHooks().reapplyWorldView();
}

int uiIsGuiHidden()
{
    return g_guiHidden;
}
