/*
 * Keeps the list of saved games and mirrors it in the Lua table gameSaves. A CGameSavesTable holds
 * the unfinished table on the Lua stack from its constructor until Finish publishes it, so code in
 * between has to leave the stack as it found it. The owner pointer stored in the table lets Free
 * recognise its own entries later and empty them before the slots go.
 */
#include "tarvon/screens/SaveGameSlots.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/game/GameLua.h"

#include <lua.hpp>

#include <cctype>

CSaveGameSlot* CSaveGameSlots::Get(int index) const
{
    return index >= 0 && index < GetCount() ? m_slots[size_t(index)].get() : nullptr;
}

void CSaveGameSlots::Free()
{
    if (lua_State* L = PellixGetLua()) {
        const int top = lua_gettop(L);
        lua_getglobal(L, "gameSaves");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "owner");
            // lua_touserdata gives null for a missing owner, so a table built for another list, or
            // by other code, is left alone.
            const bool ours = lua_touserdata(L, -1) == this;
            lua_pop(L, 1);
            if (ours) {
                lua_newtable(L);
                lua_setfield(L, -2, "files");
            }
        }
        lua_settop(L, top);
    }
    m_slots.clear();
}

// Counts all leading figures but uses only the first nine: "000000012-Quick" gives 12 with digits
// 9, and "1234567890" gives 123456789 with digits 10. A digits value of 0 tells a name without a
// number from one numbered 0.
int32_t SaveFolderNumber(const CString& name, int* digits)
{
    int count = 0;
    int32_t value = 0;
    while (count < name.GetLength() && isdigit(static_cast<unsigned char>(name[count]))) {
        // A tenth figure would leave 32 bits; the folders this game writes
        // have nine.
        if (count < 9)
            value = value * 10 + (name[count] - '0');
        ++count;
    }
    if (digits)
        *digits = count;
    return value;
}

bool IsSafeSaveFolderName(const CString& name, const char* operation)
{
    const char* refusal = nullptr;
    if (name.IsEmpty())
        refusal = "it is empty";
    else if (name.GetLength() > kMaxSaveFolderName)
        refusal = "it is too long";
    else if (name == "." || name == "..")
        refusal = "it names no folder of its own";
    else if (name.FindOneOf("/\\") >= 0)
        refusal = "it holds a path separator";
    for (int i = 0; refusal == nullptr && i < name.GetLength(); ++i)
        if (static_cast<unsigned char>(name[i]) < 0x20)
            refusal = "it holds a control character";
    if (refusal == nullptr)
        return true;
    // The precision cuts an overlong name to 128 bytes in the log.
    PellixLog("%s: refused the saved-game name \"%.*s\": %s", operation, kMaxSaveFolderName, name.GetString(),
              refusal);
    return false;
}

CGameSavesTable::CGameSavesTable(const CSaveGameSlots& owner) : m_L(PellixGetLua())
{
    if (!m_L)
        return;
    m_nTop = lua_gettop(m_L);
    lua_newtable(m_L);
    lua_newtable(m_L);
    lua_setfield(m_L, -2, "files");
    lua_pushlightuserdata(m_L, const_cast<CSaveGameSlots*>(&owner));
    lua_setfield(m_L, -2, "owner");
}

CGameSavesTable::~CGameSavesTable()
{
    // Also drops the unfinished table when the screen gives up before Finish.
    if (m_L)
        lua_settop(m_L, m_nTop);
}

void CGameSavesTable::Add(CSaveGameSlot& slot, int index)
{
    if (!m_L)
        return;
    lua_getfield(m_L, -1, "files");
    PushLuaSaveGameEntry(m_L, slot, index);
    // Lua arrays count from 1, so the first entry goes to files[1] whatever its slot index.
    lua_rawseti(m_L, -2, ++m_nFiles);
    lua_pop(m_L, 1);
}

void CGameSavesTable::SetNumber(const char* key, double value)
{
    if (!m_L)
        return;
    lua_pushnumber(m_L, value);
    lua_setfield(m_L, -2, key);
}

void CGameSavesTable::SetTexts(const char* key, const char* const* names, const CString* texts, int count)
{
    if (!m_L)
        return;
    lua_newtable(m_L);
    for (int i = 0; i < count; ++i) {
        lua_pushstring(m_L, texts[i].GetString());
        lua_setfield(m_L, -2, names[i]);
    }
    lua_setfield(m_L, -2, key);
}

void CGameSavesTable::Finish()
{
    if (!m_L)
        return;
    // Takes the table off the stack, so Add and the setters must not be called after this. The
    // global has to be set before sortSaves() runs.
    lua_setglobal(m_L, "gameSaves");
    lua_settop(m_L, m_nTop);
    GameLuaRun("sortSaves()");
}
