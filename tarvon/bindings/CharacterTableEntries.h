#pragma once
// The four entry shapes of the menus' character table and the small writes
// the export makes into the table on top of the Lua stack. Each leaves the
// stack as it found it; each entry is a fresh table, so a later write under
// the same key replaces an earlier one.

#include "pellix/base/CString.h"

#include <cstdint>

struct lua_State;

// t[name] = {current, strRef, base}; "str" also carries extra and extraBase.
void PushLuaAttribute(lua_State* L, const char* name, int64_t strref, int64_t current, int64_t base,
                      int64_t extra = 0, int64_t extraBase = 0);
// t[name] = {current = text, strRef, helpStrRef}.
void PushLuaStatEntry(lua_State* L, const char* name, int64_t strref, const CString& text, int64_t helpStrref);
// t[index] = {current = text, strRef, helpStrRef}.
void PushLuaStatListEntry(lua_State* L, int64_t index, int64_t strref, const CString& text, int64_t helpStrref);
// t[name] = {current, cev = cevName, strRef}.
void PushLuaStatusEffect(lua_State* L, const char* name, const CString& cevName, int64_t strref, int64_t current);

// t[key] = value, on the table on top of the stack.
void SetLuaNumber(lua_State* L, const char* key, int64_t value);
void SetLuaText(lua_State* L, const char* key, const CString& value);
void SetLuaBoolean(lua_State* L, const char* key, bool value);
// Makes t[key] a new table and leaves it pushed.
void PushLuaNewField(lua_State* L, const char* key);

// The text of a string reference, with the tokens as they stand.
CString ExportText(uint32_t strref);
CString ExportDecimal(int64_t value);
CString ExportFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The off-hand slot and the shield's item type, which the dual-wield and
// two-hand tests read.
constexpr int32_t kExportOffHandSlot = 9;
constexpr uint16_t kExportItemTypeShield = 12;

// Sets a token of the string tables for the texts fetched afterwards.
void SetCharacterToken(const char* token, const CString& value);
