#pragma once
// The menus' session list as the session layer and its providers read and
// write it: mp_sessions[n] is a table of fields (name, password, flags,
// players, port, max_players), n counted from 0. Everything works on the
// current Lua state; without one, or without the entry or field, a number
// reads as 0 and a text as none, and writes do nothing.

#include "pellix/base/CString.h"

#include <cstdint>

struct lua_State;

// Pushes mp_sessions[index] and returns the current Lua state; null with
// nothing pushed when there is no such entry. The caller pops two values
// (the entry and the list).
lua_State* DPSessionPushEntry(int32_t index);
// The text field, cut to size - 1 bytes and terminated; false (and an empty
// text) when the field is not a string.
bool DPSessionGetText(int32_t index, const char* key, char* out, uint32_t size);
bool DPSessionHasText(int32_t index, const char* key);
// The whole text field; false (text unchanged) when it is not a string.
bool DPSessionGetString(int32_t index, const char* key, CString& text);
// The number field as an int32 (0 when missing, not a number or out of
// range).
int32_t DPSessionGetInt(int32_t index, const char* key);
// Sets a number field of an existing entry.
void DPSessionSetInt(int32_t index, const char* key, int32_t value);
// Sets a text field of an existing entry (null: the empty text).
void DPSessionSetText(int32_t index, const char* key, const char* text);
// mp_sessions[length] = {name = name}, length being what the menus'
// function `length` says of mp_sessions (the table is made when missing).
// The index used, -1 without a Lua state.
int32_t DPSessionAddEntry(const char* name);
// What the menus' function `length` says of mp_sessions (its entries
// counted without the function); the table is made when missing. 0
// without a Lua state.
int32_t DPSessionListLength();
// A hosted session as the network object lists it.
struct DPSessionEntry {
    int32_t flags;
    int32_t maxPlayers;
    const char* name;
    const char* password;
    const char* description;
    int32_t port;
};
// mp_sessions[index] = a new table of the entry's fields.
void DPSessionWriteEntry(int32_t index, const DPSessionEntry& entry);
// mp_sessions and mp_sessions_jid become new empty tables.
void DPSessionClearTables();
