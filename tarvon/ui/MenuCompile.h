#pragma once
// The actions of the menu grammar: they fill the pending records, compile
// option texts into global Lua functions named after addresses and hand
// completed menus to the registry.

#include "tarvon/ui/MenuTypes.h"

#include <string>
#include <string_view>

struct lua_State;
struct MenuArena;

class MenuCompiler {
public:
    // `text` is the start of the menu text that token positions refer to.
    MenuCompiler(lua_State* L, const char* text);

    // Defines the global function "<prefix><address of token>" from `body`
    // (as a statement, or as an expression returned) and gives its registry
    // reference; the nil reference when the text does not compile.
    int Define(const char* prefix, const MenuToken* token, std::string_view body, bool expression);
    int Define(const char* prefix, const MenuToken* token, bool expression);
    MenuVariant* LuaVariant(const char* prefix, const MenuToken* token, std::string_view body);

    char* Copy(const MenuToken* token);
    MenuVariant* Number(int value);
    MenuVariant* Text(const MenuToken* token);
    MenuVariant* Translated(const MenuToken* token);
    MenuVariant* PackedColor(int red, int green, int blue, int alpha);
    // color ::= variant: names and numbers resolve through `fontcolors`.
    MenuVariant* ColorFromVariant(MenuVariant* variant);

    void ApplyStyle(const MenuToken* name);
    void SlotInfo(const MenuToken* expression);
    void SpellInfo(const MenuToken* expression, bool memorized);

    MenuItem* CloseItem(int type, MenuColumn* columns);
    MenuColumn* CloseColumn(MenuItem* items);
    void CloseMenu(MenuItem* items, const MenuToken* menuToken, const MenuToken* closeToken, int line);

    int Offset(const MenuToken* token) const { return int(token->text - m_text); }
    // The last error left by a Lua definition (empty when none).
    const std::string& LastError() const { return m_lastError; }

private:
    int FontColor(const char* key);

    lua_State* L;
    const char* m_text;
    MenuArena& m_arena;
    std::string m_lastError;
};
