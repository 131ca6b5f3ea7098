/*
 * Reads and writes the entries of the Lua global mp_sessions through the Lua C API. The calls for
 * a single field go through DPSessionPushEntry, which leaves the list and the entry on the stack;
 * those that add, replace or count entries go through PushSessionList, which makes a missing list.
 * Apart from these two helpers, each function pops what it pushed before it returns, so the Lua
 * stack stays level for the next caller.
 */
#include "tarvon/network/DPSessionTable.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

#include <cmath>
#include <cstring>

namespace {

// What `length` of the menu scripts gives for the table on top of the
// stack; without the function (or when it fails) the entries are counted.
int32_t SessionListLength(lua_State* L)
{
    lua_getglobal(L, "length");
    if (lua_isfunction(L, -1)) {
        // The function now lies above the list, so -2 is the list. The copy is consumed by the
        // call and the original stays on top for the count below.
        lua_pushvalue(L, -2);
        if (lua_pcall(L, 1, 1, 0) == LUA_OK) {
            int isNumber = 0;
            const lua_Number n = lua_tonumberx(L, -1, &isNumber);
            lua_pop(L, 1);
            // The range is checked before the cast: NaN fails both comparisons, and 2.7 becomes 2.
            // Anything refused here falls through to the count.
            if (isNumber && n >= 0 && n < 1e6)
                return int32_t(n);
            PellixLog("Network: length of mp_sessions gave no count; its entries are counted");
        } else {
            PellixLog("Network: length of mp_sessions failed (%s); its entries are counted", lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    } else {
        lua_pop(L, 1);
    }
    int32_t count = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // Pops the value but keeps the key, which lua_next needs to find the following pair. Keys
        // of any type count; entries 0, 1 and 2 give 3, the next free index.
        lua_pop(L, 1);
        ++count;
    }
    return count;
}

} // namespace

lua_State* DPSessionPushEntry(int32_t index)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return nullptr;
    lua_getglobal(L, "mp_sessions");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_rawgeti(L, -1, index);
    if (!lua_istable(L, -1)) {
        // Two values to drop, the non-table and the list, so that a null return leaves nothing on
        // the stack.
        lua_pop(L, 2);
        return nullptr;
    }
    return L;
}

bool DPSessionGetText(int32_t index, const char* key, char* out, uint32_t size)
{
    if (size > 0)
        out[0] = '\0';
    lua_State* L = DPSessionPushEntry(index);
    if (L == nullptr)
        return false;
    lua_getfield(L, -1, key);
    // The type is tested instead of converting, so a number field does not pass as text.
    const bool isText = lua_type(L, -1) == LUA_TSTRING;
    if (isText && size > 0) {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        // Leaves room for the terminator: 100 bytes into a buffer of 64 are cut to 63. With size 0
        // this block is skipped, since size - 1 would wrap round.
        if (length > size - 1)
            length = size - 1;
        memcpy(out, text, length);
        out[length] = '\0';
    }
    // Field, entry and list. The copy above comes first because Lua may collect the string once it
    // is off the stack.
    lua_pop(L, 3);
    return isText;
}

bool DPSessionGetString(int32_t index, const char* key, CString& text)
{
    lua_State* L = DPSessionPushEntry(index);
    if (L == nullptr)
        return false;
    lua_getfield(L, -1, key);
    const bool isText = lua_type(L, -1) == LUA_TSTRING;
    if (isText)
        text = lua_tostring(L, -1);
    lua_pop(L, 3);
    return isText;
}

bool DPSessionHasText(int32_t index, const char* key)
{
    char none[1];
    // With a one-byte buffer the text is cut to nothing and just the type decides, so an empty
    // string still counts as text.
    return DPSessionGetText(index, key, none, sizeof none);
}

int32_t DPSessionGetInt(int32_t index, const char* key)
{
    lua_State* L = DPSessionPushEntry(index);
    if (L == nullptr)
        return 0;
    lua_getfield(L, -1, key);
    int isNumber = 0;
    const lua_Number n = lua_tonumberx(L, -1, &isNumber);
    lua_pop(L, 3);
    // Converting a double outside the int32 range is undefined, so it is refused before the cast.
    // A string such as "12" passes as 12, because lua_tonumberx converts it, and 3.9 is cut to 3.
    if (!isNumber || !std::isfinite(n) || n < -2147483648.0 || n > 2147483647.0)
        return 0;
    return int32_t(n);
}

void DPSessionSetInt(int32_t index, const char* key, int32_t value)
{
    lua_State* L = DPSessionPushEntry(index);
    if (L == nullptr)
        return;
    lua_pushnumber(L, lua_Number(value));
    lua_setfield(L, -2, key);
    lua_pop(L, 2);
}

void DPSessionSetText(int32_t index, const char* key, const char* text)
{
    lua_State* L = DPSessionPushEntry(index);
    if (L == nullptr)
        return;
    // lua_pushstring turns null into nil, and storing nil would remove the field instead of
    // emptying it.
    lua_pushstring(L, text ? text : "");
    lua_setfield(L, -2, key);
    lua_pop(L, 2);
}

namespace {

// Pushes mp_sessions, made when missing; null without a Lua state.
lua_State* PushSessionList()
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return nullptr;
    lua_getglobal(L, "mp_sessions");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal pops one reference; the second stays on the stack for the caller.
        lua_pushvalue(L, -1);
        lua_setglobal(L, "mp_sessions");
    }
    return L;
}

} // namespace

int32_t DPSessionListLength()
{
    lua_State* L = PushSessionList();
    if (L == nullptr)
        return 0;
    const int32_t length = SessionListLength(L);
    lua_pop(L, 1);
    return length;
}

void DPSessionWriteEntry(int32_t index, const DPSessionEntry& entry)
{
    lua_State* L = PushSessionList();
    if (L == nullptr)
        return;
    // The entry is replaced whole, so fields of an earlier entry that are not written here, such
    // as players, are gone afterwards.
    lua_newtable(L);
    lua_pushnumber(L, lua_Number(entry.flags));
    lua_setfield(L, -2, "flags");
    lua_pushnumber(L, lua_Number(entry.maxPlayers));
    lua_setfield(L, -2, "max_players");
    lua_pushstring(L, entry.name);
    lua_setfield(L, -2, "name");
    lua_pushstring(L, entry.password);
    lua_setfield(L, -2, "password");
    lua_pushstring(L, entry.description);
    lua_setfield(L, -2, "description");
    lua_pushnumber(L, lua_Number(entry.port));
    lua_setfield(L, -2, "port");
    lua_rawseti(L, -2, index);
    lua_pop(L, 1);
}

int32_t DPSessionAddEntry(const char* name)
{
    lua_State* L = PushSessionList();
    if (L == nullptr)
        return -1;
    // The length is taken before the insertion: with entries 0 to 2 counted as 3, the new one goes
    // to index 3.
    const int32_t index = SessionListLength(L);
    lua_newtable(L);
    lua_pushstring(L, name);
    lua_setfield(L, -2, "name");
    lua_rawseti(L, -2, index);
    lua_pop(L, 1);
    return index;
}

void DPSessionClearTables()
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    lua_newtable(L);
    lua_setglobal(L, "mp_sessions");
    lua_newtable(L);
    lua_setglobal(L, "mp_sessions_jid");
}
