#include "pellix/text/TextColors.h"

#include <lua.hpp>

#include "pellix/lua/PellixLua.h"

namespace {
uint32_t g_caretColour = 0xFF1010FFu;
uint32_t g_selectionColour = 0xA00000A0u;

// The fontcolors entry of a one-character key as text, or null; leaves the
// Lua stack as it found it (the text stays valid while the table holds it,
// and is copied out by the caller at once).
bool LookUp(int c, uint32_t* value) {
    lua_State* L = PellixGetLua();
    if (L == nullptr || c <= 0 || c > 0x7F) {
        return false;
    }
    int top = lua_gettop(L);
    lua_getglobal(L, "fontcolors");
    bool found = false;
    if (lua_istable(L, -1)) {
        char key = static_cast<char>(c);
        lua_pushlstring(L, &key, 1);
        lua_gettable(L, -2);
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
            found = true;
            if (value != nullptr) {
                *value = GuiParseHex8(lua_tostring(L, -1));
            }
        }
    }
    lua_settop(L, top);
    return found;
}
} // namespace

bool GuiIsColorCode(int c) { return c == '-' || LookUp(c, nullptr); }

uint32_t GuiColorCodeValue(int c) {
    uint32_t value = 0;
    LookUp(c, &value);
    return value;
}

uint32_t GuiParseHex8(const char* text) {
    uint32_t value = 0;
    for (int i = 0; i < 8 && text != nullptr; ++i) {
        char ch = text[i];
        int digit;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (ch >= 'a' && ch <= 'f') {
            digit = ch - 'a' + 10;
        } else if (ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        } else {
            break;
        }
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

void GuiSetCaretColor(uint32_t colour) { g_caretColour = colour; }
void GuiSetSelectionColor(uint32_t colour) { g_selectionColour = colour; }
uint32_t GuiCaretColor() { return g_caretColour; }
uint32_t GuiSelectionColor() { return g_selectionColour; }
