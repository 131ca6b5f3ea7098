// The entry shapes of the character table.

#include "tarvon/bindings/CharacterTableEntries.h"

#include "pellix/res/CStringTable.h"
#include "tarvon/game/GameContext.h"

#include <cstdarg>
#include <string_view>

#include <lua.h>

namespace {

// Writes C++ values into the Lua table on top of the stack and prepares the texts that go there.
// The writers push a value and store it at index -2, since the push has moved the table down by
// one; the store pops the value, so calls can follow one another without index bookkeeping.
// PushLuaNewField differs in leaving its new table on top, which the caller must pop.
// SetCharacterToken changes string-table state shared by later fetches, so it has to run before
// the ExportText call whose text uses the token.
void PushText(lua_State* L, const CString& text)
{
    lua_pushlstring(L, text.GetString(), size_t(text.GetLength()));
}

// The shape shared by the stat and list entries, pushed.
void PushTextEntry(lua_State* L, int64_t strref, const CString& text, int64_t helpStrref)
{
    // Stays pushed on return; the two callers differ only in storing it under a name or under a
    // number.
    lua_createtable(L, 0, 3);
    PushText(L, text);
    lua_setfield(L, -2, "current");
    lua_pushinteger(L, lua_Integer(strref));
    lua_setfield(L, -2, "strRef");
    lua_pushinteger(L, lua_Integer(helpStrref));
    lua_setfield(L, -2, "helpStrRef");
}

} // namespace

void PushLuaAttribute(lua_State* L, const char* name, int64_t strref, int64_t current, int64_t base, int64_t extra,
                      int64_t extraBase)
{
    // For other names extra and extraBase are dropped, whatever was passed.
    const bool strength = std::string_view(name) == "str";
    lua_createtable(L, 0, strength ? 5 : 3);
    SetLuaNumber(L, "current", current);
    SetLuaNumber(L, "strRef", strref);
    SetLuaNumber(L, "base", base);
    if (strength) {
        SetLuaNumber(L, "extra", extra);
        SetLuaNumber(L, "extraBase", extraBase);
    }
    lua_setfield(L, -2, name);
}

void PushLuaStatEntry(lua_State* L, const char* name, int64_t strref, const CString& text, int64_t helpStrref)
{
    PushTextEntry(L, strref, text, helpStrref);
    lua_setfield(L, -2, name);
}

void PushLuaStatListEntry(lua_State* L, int64_t index, int64_t strref, const CString& text, int64_t helpStrref)
{
    PushTextEntry(L, strref, text, helpStrref);
    lua_rawseti(L, -2, int(index));
}

void PushLuaStatusEffect(lua_State* L, const char* name, const CString& cevName, int64_t strref, int64_t current)
{
    lua_createtable(L, 0, 3);
    SetLuaNumber(L, "current", current);
    SetLuaText(L, "cev", cevName);
    SetLuaNumber(L, "strRef", strref);
    lua_setfield(L, -2, name);
}

void SetLuaNumber(lua_State* L, const char* key, int64_t value)
{
    lua_pushinteger(L, lua_Integer(value));
    lua_setfield(L, -2, key);
}

void SetLuaText(lua_State* L, const char* key, const CString& value)
{
    PushText(L, value);
    lua_setfield(L, -2, key);
}

void SetLuaBoolean(lua_State* L, const char* key, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    lua_setfield(L, -2, key);
}

void PushLuaNewField(lua_State* L, const char* key)
{
    lua_newtable(L);
    // The store pops one reference and the other stays for the caller. With both on the stack, the
    // parent table is at -3.
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, key);
}

CString ExportText(uint32_t strref)
{
    return GameFetchText(strref);
}

CString ExportDecimal(int64_t value)
{
    // The cast makes the argument match %lld on platforms where int64_t is long.
    return ExportFormat("%lld", static_cast<long long>(value));
}

CString ExportFormat(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return text;
}

void SetCharacterToken(const char* token, const CString& value)
{
    // Without a string table the token is dropped silently.
    if (CStringTable* strings = GameGetStringTable())
        strings->m_tokens.SetAt(token, value.GetString());
}
