/*
 * Turns menu text into records and can write changed item rectangles back into that text. A load
 * copies the text into the arena and runs lexer, compiler and parser over it, then builds the name
 * index and the menu sizes. The name and text of the last load are kept for reloading and for
 * writing back. Offsets in the records count from the start of that kept text, so text and records
 * have to change together.
 */
#include "tarvon/ui/MenuLoader.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/MenuArena.h"
#include "tarvon/ui/MenuCompile.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLexer.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuParser.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::string g_lastName; // the menu resource loaded last
std::string g_lastText; // and its text

// Every item of a chain, with nested items and list columns.
void CollectItems(MenuItem* item, std::vector<MenuItem*>* out)
{
    for (; item; item = item->next) {
        out->push_back(item);
        CollectItems(item->nested, out);
        for (MenuColumn* column = item->columns; column; column = column->next)
            CollectItems(column->items, out);
    }
}

std::vector<MenuItem*> AllItems()
{
    std::vector<MenuItem*> items;
    for (int m = 0; m < uiGetMenuCount(); ++m)
        CollectItems(uiGetMenu(m)->items, &items);
    // An item reached by two paths must be handled once, and std::unique only removes neighbours.
    // The result is ordered by address, not by place in the text.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

// Points the records at a new copy of the text.
void Repoint(const char* text)
{
    // Only the base pointer changes; the offsets must already fit the new text. Items without a
    // text stay without one.
    for (int m = 0; m < uiGetMenuCount(); ++m)
        uiGetMenu(m)->textStart = text;
    for (MenuItem* item : AllItems())
        if (item->textStart)
            item->textStart = text;
}

} // namespace

void uiLoadMenuText(const char* text, int length)
{
    uiForgetBackgroundAndOverlay();
    const bool debug = uiHooks().debugMode() != 0;
    if (length < 0)
        length = 0;
    // The records point into the text: it lives as long as they do.
    char* kept = uiMenuArena().Copy(text, size_t(length));
    // Must hold exactly the compiled text, because uiWriteBackMenuFile applies the recorded
    // offsets to it.
    g_lastText.assign(text, size_t(length));

    lua_State* L = PellixGetLua();
    // Compiling may leave values on the shared Lua stack, so its height is noted here and restored
    // at the end.
    const int top = L ? lua_gettop(L) : 0;
    MenuLexer lexer(kept, length, &uiMenuArena().tokens);
    MenuCompiler compiler(L, kept);
    MenuParser parser(lexer, compiler, debug);
    parser.Run();

    // Both work on the finished records and so have to follow the parser.
    uiBuildNameToItem();
    uiComputeMenuSizes();
    if (!compiler.LastError().empty())
        PellixLog("Error loading menu: %s", compiler.LastError().c_str());
    if (L)
        lua_settop(L, top);
}

void uiLoadMenuFile(const char* resourceName)
{
    std::string text;
    if (!resourceName || !uiHooks().fetchResource(resourceName, RES_TYPE_MENU, &text))
        return;
    // The name is remembered only after a successful fetch, so a missing resource leaves the last
    // load in force.
    g_lastName = resourceName;
    uiLoadMenuText(text.data(), int(text.size()));
}

void uiRunLuaResource(const char* name)
{
    lua_State* L = PellixGetLua();
    std::string code;
    if (!L || !name || !uiHooks().fetchResource(name, RES_TYPE_LUA, &code))
        return;
    const int top = lua_gettop(L);
    std::string chunk = std::string(name) + ".lua";
    if (luaL_loadbuffer(L, code.data(), code.size(), chunk.c_str()) != LUA_OK) {
        const char* error = lua_tostring(L, -1);
        // The message is copied because Lua owns the original only as long as it stays on the
        // stack, which is reset below.
        std::string text = error ? error : "";
        uiHooks().errorBox(uiHooks().engineName(), text.c_str());
        PellixLog("Err: %s", text.c_str());
    } else if (lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
        const char* error = lua_tostring(L, -1);
        std::string text = error ? error : "";
        uiHooks().errorBox(uiHooks().engineName(), text.c_str());
        PellixLog("Error [%s] in %s", text.c_str(), chunk.c_str());
    }
    lua_settop(L, top);
}

void uiStartInterface(const char* languageCode)
{
    lua_State* L = PellixGetLua();
    if (L) {
        std::string translation = std::string("L_") + (languageCode ? languageCode : "");
        std::string ignored;
        // The fetch only tests whether the translation exists, its text is thrown away. For the
        // code de_DE it looks for L_de_DE, and the global receives plain de_DE, or nil when there
        // is none.
        if (languageCode && uiHooks().fetchResource(translation.c_str(), RES_TYPE_LUA, &ignored))
            lua_pushstring(L, languageCode);
        else
            lua_pushnil(L);
        uiSetGlobal(L, "uiTranslationFile");
    }
    // The scripts of "includes" already call the library.
    uiRegisterLuaFunctions();
    // Comes after the translation global is set, so these scripts can read it, and before the
    // menus are loaded.
    uiRunLuaResource("includes");
    uiLoadMenuFile("UI");
}

void uiReloadMenus()
{
    // The stack has to be saved while the old menus still exist and is restored once the new ones
    // are in place.
    uiSaveMenuStack();
    uiClearMenus();
    std::string text;
    // Text loaded without a resource name, or a resource that can no longer be fetched, is
    // compiled again from the kept copy.
    if (g_lastName.empty() || !uiHooks().fetchResource(g_lastName.c_str(), RES_TYPE_MENU, &text))
        text = g_lastText;
    uiLoadMenuText(text.data(), int(text.size()));
    uiRestoreMenuStack();
}

// Returns the text with each item's area numbers replaced by its current x, y, width and height,
// and moves the offsets in items and menus to suit the result. Items from a template or without
// area text are left out.
std::string uiRewriteMenuAreas(const std::string& text)
{
    std::vector<MenuItem*> items;
    for (MenuItem* item : AllItems())
        if (item->areaTextLength > 0 && !item->templateName)
            items.push_back(item);
    // The text is copied forwards in one pass, so the items must come in text order.
    std::sort(items.begin(), items.end(), [](const MenuItem* a, const MenuItem* b) {
        return a->areaTextOffset < b->areaTextOffset;
    });

    struct Change {
        int at, oldLength, newLength;
    };
    std::vector<Change> changes;
    std::string out;
    out.reserve(text.size() + 256);
    size_t copied = 0;
    for (MenuItem* item : items) {
        size_t at = size_t(item->areaTextOffset);
        size_t length = size_t(item->areaTextLength);
        // Positions come from the text of the load: a changed text, or one
        // overlapping record, is skipped rather than copied out of bounds.
        if (at < copied || at + length > text.size())
            continue;
        out.append(text, copied, at - copied);
        char numbers[64];
        int n = snprintf(numbers, sizeof numbers, "%d %d %d %d", item->x, item->y, item->width, item->height);
        // The new offset is the output length before the numbers are added, while the change list
        // below keeps the old position.
        item->areaTextOffset = int(out.size());
        item->areaTextLength = n;
        out.append(numbers, size_t(n));
        changes.push_back({int(at), int(length), n});
        copied = at + length;
    }
    out.append(text, copied, std::string::npos);

    auto moved = [&changes](int position) {
        int delta = 0;
        // Only edits before a position shift it: replacing 9 characters at 100 by 11 moves 150 to
        // 152 and leaves 100 where it is.
        for (const Change& c : changes)
            if (c.at < position)
                delta += c.newLength - c.oldLength;
        return position + delta;
    };
    for (int m = 0; m < uiGetMenuCount(); ++m) {
        MenuRecord* menu = uiGetMenu(m);
        int start = moved(menu->textOffset);
        // The end is worked out from the old offset before that is overwritten. A menu thus grows
        // by the edits inside it: length 200 with 2 added characters becomes 202.
        int end = moved(menu->textOffset + menu->textLength);
        menu->textOffset = start;
        menu->textLength = end - start;
    }
    return out;
}

bool uiWriteBackMenuFile()
{
    // The recorded positions refer to the text the records were compiled
    // from (or last rewritten to), so that text is the one rewritten.
    std::string rewritten = uiRewriteMenuAreas(g_lastText);
    g_lastText = rewritten;
    // The offsets now belong to the rewritten text, so the records must point at a copy of it.
    // This holds even if the write below fails; the result reports only that write.
    Repoint(uiMenuArena().Copy(rewritten));
    return uiHooks().writeOverride(g_lastName.c_str(), RES_TYPE_MENU, rewritten);
}
