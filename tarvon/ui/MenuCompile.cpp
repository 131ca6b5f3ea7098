/*
 * Turns parsed menu tokens into records in the arena and into Lua functions that are called when a
 * value or action is needed. Attributes collect in a pending item, column or menu; closing one
 * copies or registers it and resets the pending record for the next. Items therefore have to be
 * closed before the column or menu that takes them, and the menu last of all, because closing an
 * item may need the pending menu's name. Without a Lua state the Lua steps are skipped and records
 * are still built.
 */
#include "tarvon/ui/MenuCompile.h"

#include "tarvon/ui/MenuArena.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/MenuTypes.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Combines the prefix with an address, so names differ as long as the addressed records stay alive
// and in place.
std::string AddressName(const char* prefix, const void* address)
{
    char name[64];
    snprintf(name, sizeof name, "%s%p", prefix, address);
    return name;
}

std::string_view TokenText(const MenuToken* token)
{
    return std::string_view(token->text, size_t(token->length));
}

int32_t ParseHex(const char* text)
{
    // Parsed wider than 32 bits and then cut down, so colours with the top bit set survive:
    // "FFFFFFFF" becomes -1.
    return int32_t(uint32_t(strtoull(text, nullptr, 16)));
}

int AlignFromStyle(const char* text)
{
    if (text && (strcasecmp(text, "LEFT") == 0 || strcasecmp(text, "TOP") == 0))
        return MENU_ALIGN_LEFT;
    if (text && (strcasecmp(text, "RIGHT") == 0 || strcasecmp(text, "BOTTOM") == 0))
        return MENU_ALIGN_RIGHT;
    // Missing or unknown words centre the text.
    return MENU_ALIGN_CENTER;
}

} // namespace

MenuCompiler::MenuCompiler(lua_State* state, const char* text)
    : L(state), m_text(text), m_arena(uiMenuArena())
{
}

// Builds the text of a global function around the body, runs it to define that function, and
// returns a registry reference to it. The body runs only when the function is called. The same
// prefix and token name the same global, so one token that needs several functions must use
// different prefixes.
int MenuCompiler::Define(const char* prefix, const MenuToken* token, std::string_view body, bool expression)
{
    if (!L)
        return 0;
    std::string name = AddressName(prefix, token);
    std::string code = "function " + name + " () ";
    if (expression)
        code += "return ";
    code.append(body);
    code += " end";
    // Errors are remembered for the report after the whole text, and popped:
    // the shared stack is not a place to collect them.
    if (luaL_loadbuffer(L, code.data(), code.size(), code.c_str()) != LUA_OK
        || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        const char* error = lua_tostring(L, -1);
        // A later error replaces an earlier one, so the last one is what remains.
        m_lastError = error ? error : "";
        lua_pop(L, 1);
    }
    uiGetGlobal(L, name.c_str());
    // When the definition failed and the global is nil, luaL_ref yields LUA_REFNIL rather than a
    // reference to a function.
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

int MenuCompiler::Define(const char* prefix, const MenuToken* token, bool expression)
{
    return Define(prefix, token, TokenText(token), expression);
}

MenuVariant* MenuCompiler::LuaVariant(const char* prefix, const MenuToken* token, std::string_view body)
{
    return m_arena.Lua(Define(prefix, token, body, true));
}

char* MenuCompiler::Copy(const MenuToken* token)
{
    return m_arena.Copy(token->text, size_t(token->length));
}

MenuVariant* MenuCompiler::Number(int value)
{
    return m_arena.Number(value);
}

MenuVariant* MenuCompiler::Text(const MenuToken* token)
{
    return m_arena.Text(std::string(TokenText(token)));
}

MenuVariant* MenuCompiler::Translated(const MenuToken* token)
{
    return m_arena.Text(uiLuaTranslate(token->text, size_t(token->length)));
}

MenuVariant* MenuCompiler::PackedColor(int red, int green, int blue, int alpha)
{
    // Red takes the lowest byte and alpha the highest: red 255, green 128, blue 0 and alpha 255
    // give 0xFF0080FF. Each part must lie in 0 to 255, or it spills into its neighbours.
    uint32_t packed = uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | uint32_t(alpha) << 24;
    return m_arena.Number(int32_t(packed));
}

// Looks the key up in the Lua table fontcolors; a missing table, a missing key or a value that is
// not a string gives -1.
int MenuCompiler::FontColor(const char* key)
{
    if (!L)
        return -1;
    int value = -1;
    uiGetGlobal(L, "fontcolors");
    if (lua_istable(L, -1)) {
        uiGetField(L, -1, key);
        if (lua_type(L, -1) == LUA_TSTRING)
            value = ParseHex(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return value;
}

// Text and numbers are resolved to a colour now, and a number is looked up as text: 3 becomes the
// key "3". A Lua variant is returned unchanged, since its value is known only when it is called.
MenuVariant* MenuCompiler::ColorFromVariant(MenuVariant* variant)
{
    if (variant->kind == MENU_VARIANT_TEXT)
        return m_arena.Number(FontColor(variant->value.text));
    if (variant->kind == MENU_VARIANT_NUMBER) {
        char key[16];
        snprintf(key, sizeof key, "%d", variant->value.number);
        return m_arena.Number(FontColor(key));
    }
    return variant;
}

// Copies a named style into the pending item. Colour, font, size, zoom and alignment are
// overwritten even when the style leaves them out, so attributes that should win over the style
// must be applied after it. Upper case and padding change only when the style has them.
void MenuCompiler::ApplyStyle(const MenuToken* nameToken)
{
    if (!L)
        return;
    const int top = lua_gettop(L);
    std::string name(TokenText(nameToken));
    uiGetGlobal(L, "styles");
    if (lua_istable(L, -1)) {
        uiGetField(L, -1, name.c_str());
        // An unknown style changes nothing.
        if (lua_istable(L, -1)) {
            MenuItem& item = uiPendingItem();
            uiGetField(L, -1, "color");
            const char* colorName = lua_tostring(L, -1);
            item.textColor = m_arena.Number(colorName ? FontColor(colorName) : -1);
            lua_pop(L, 1);
            uiGetField(L, -1, "font");
            const char* font = lua_tostring(L, -1);
            // Copied into the arena because Lua may free its string once the value is off the
            // stack.
            item.font = font ? m_arena.Copy(font, strlen(font)) : nullptr;
            lua_pop(L, 1);
            uiGetField(L, -1, "point");
            item.pointSize = int(lua_tointeger(L, -1));
            lua_pop(L, 1);
            uiGetField(L, -1, "useFontZoom");
            item.useFontZoom = int(lua_tointeger(L, -1));
            lua_pop(L, 1);
            uiGetField(L, -1, "halign");
            item.textAlignH = AlignFromStyle(lua_tostring(L, -1));
            lua_pop(L, 1);
            uiGetField(L, -1, "valign");
            item.textAlignV = AlignFromStyle(lua_tostring(L, -1));
            lua_pop(L, 1);
            uiGetField(L, -1, "upper");
            if (!lua_isnil(L, -1))
                item.upper = 1;
            lua_pop(L, 1);
            uiGetField(L, -1, "pad");
            if (lua_istable(L, -1))
                for (int i = 0; i < 4; ++i) {
                    lua_rawgeti(L, -1, i + 1);
                    item.pad[i] = int(lua_tointeger(L, -1));
                    lua_pop(L, 1);
                }
            lua_pop(L, 1);
        }
    }
    // Brings the stack back to its starting height from either branch, whichever tables are still
    // on it.
    lua_settop(L, top);
}

// Fills the pending item from one slot expression. The expression is pasted before each suffix
// without brackets, so it has to be a form Lua can index directly, such as a variable or a table
// field.
void MenuCompiler::SlotInfo(const MenuToken* token)
{
    // Texts are built to their length: a long expression must not overrun.
    const std::string e(TokenText(token));
    MenuItem& item = uiPendingItem();
    item.icon = LuaVariant("variant_icon", token, e + ".item.icon");
    item.count = LuaVariant("variant_count", token, e + ".item.count");
    item.usages = LuaVariant("variant_usages", token, e + ".item.usages");
    item.highlight = LuaVariant("variant_highlight", token, e + ".highlight");
    item.tint = LuaVariant("variant_tint", token, e + ".item.tint");
    item.tooltip = LuaVariant("variant_tooltip", token, e + ".tooltip");
    item.enabled = Define("valid", token, e + ".valid", true);
    item.action = Define("action", token, "Vastrium_SwapSlot(" + e + ".id)", true);
    item.actionAlternate = Define("actionalt", token, "showItemDescriptionInventory(" + e + ".slotName)", false);
    item.actionDouble = Define("actiondbl", token, "slotDoubleClick(" + e + ".slotName)", false);
}

void MenuCompiler::SpellInfo(const MenuToken* token, bool memorized)
{
    const std::string e(TokenText(token));
    MenuItem& item = uiPendingItem();
    // A nil spell disables the item; the other functions index the spell and would raise an error
    // on nil.
    item.enabled = Define("enabled", token, e + " ~= nil", true);
    item.icon = LuaVariant("variant_icon", token, e + ".icon");
    item.tooltip = LuaVariant("variant_tooltip", token, "Vastrium_FetchString(" + e + ".name)");
    item.greyscale = LuaVariant("variant_greyscale", token, e + ".castable == 0");
    // The inner quotes make this a Lua string constant, so the function returns the name itself.
    item.cev = LuaVariant("variant_cev", token, "'IVSLOT'");
    if (memorized) {
        item.action = Define("action", token, "unmemorizeSpell(" + e + ")", true);
        item.actionAlternate = Define("actionalt", token, "showSpellDetails(" + e + ", true)", false);
    } else {
        item.action = Define("action", token, "memorizeSpell(" + e + ")", true);
        item.actionAlternate = Define("actionalt", token, "showSpellDetails(" + e + ", false)", false);
    }
}

MenuItem* MenuCompiler::CloseItem(int type, MenuColumn* columns)
{
    // The copy in the arena has a lasting address, which the list table's name and the highlight
    // group rely on; the pending item is reused.
    MenuItem& item = m_arena.items.emplace_back(uiPendingItem());
    uiResetPendingItem();
    item.type = type;
    item.next = nullptr;
    if (type == MENU_ITEM_LIST) {
        item.columns = columns;
        if (L) {
            // Every list owns an empty table for its run-time state.
            lua_newtable(L);
            uiSetGlobal(L, AddressName("list", &item.table).c_str());
        }
    }
    if (item.highlightGroup && L) {
        const UiLuaMenuScope scope(uiPendingMenu().name);
        uiGetGlobal(L, item.highlightGroup);
        bool unset = lua_isnil(L, -1);
        lua_pop(L, 1);
        // The first item closed in a group becomes the group's value, and later items leave it
        // alone. The lookup and the assignment run in the scope of the pending menu.
        if (unset) {
            lua_pushlightuserdata(L, &item);
            uiSetGlobal(L, item.highlightGroup);
        }
    }
    return &item;
}

MenuColumn* MenuCompiler::CloseColumn(MenuItem* items)
{
    MenuColumn& column = m_arena.columns.emplace_back(uiPendingColumn());
    column.items = items;
    column.next = nullptr;
    uiPendingColumn() = MenuColumn();
    return &column;
}

void MenuCompiler::CloseMenu(MenuItem* items, const MenuToken* menuToken, const MenuToken* closeToken, int line)
{
    MenuRecord& menu = uiPendingMenu();
    menu.items = items;
    menu.textStart = m_text;
    menu.textOffset = Offset(menuToken);
    // Counts from the start of the menu token through the end of the closing one, so both must
    // point into the same text: offsets 40 and 99 with a closing token of length 1 give 60.
    menu.textLength = int(closeToken->text + closeToken->length - menuToken->text);
    menu.line = line;
    uiAddMenu(menu);
    // The reference is to the pending record itself, so it is cleared only after uiAddMenu has
    // received it.
    menu = MenuRecord();
}
