#pragma once
// The record screen's Lua state: texts of its globals, lists handed to
// the menus as tables 1..n of strings, and an expression's text read back.

#include "pellix/base/CString.h"

class CStringList;

void RecordLuaSetText(const char* global, const CString& text);
// The text an expression such as "return name" gives; empty for anything
// that is not a string or a number, or does not run.
CString RecordLuaEvalString(const char* expression);
// global = {entry 1, ..., entry n}; an empty table for no list.
void RecordLuaSetList(const char* global, const CStringList* list);
