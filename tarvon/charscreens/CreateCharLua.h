#pragma once
// The creation screen's Lua state: texts and numbers of the table
// `chargen`, its globals, and an edit's text read back.

#include "pellix/base/CString.h"

#include <cstdint>

// chargen[key] = text (the table is made when missing).
void CreateCharLuaSetText(const char* key, const CString& text);
void CreateCharLuaSetGlobalText(const char* name, const CString& text);
// Pushes chargen on the stack (made when missing); the caller pops it.
bool CreateCharLuaPushTable(struct lua_State* L);
// A text global read back (false, and out empty, when it is not text);
// whether a global is set at all (not nil).
bool CreateCharLuaGetGlobalText(const char* name, CString& out);
bool CreateCharLuaGlobalIsSet(const char* name);
// The text of row `row` of the global list (the row's first element when
// the row is a table); false, and out empty, when there is none.
bool CreateCharLuaGetListText(const char* list, int32_t row, CString& out);
