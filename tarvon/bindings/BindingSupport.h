#pragma once
// What every wrapper of the binding module shares: the checks' error
// messages and the conversions of Lua numbers into the engine's integers.

#include <cstdint>

struct lua_State;
struct tolua_Error;

// Raises "#ferror in function '<name>'." for the failed check.
int BindRaiseArgumentError(lua_State* L, const char* name, tolua_Error* error);
// Raises "invalid 'self' in function '<name>'".
int BindRaiseInvalidSelf(lua_State* L, const char* name);
// Raises "invalid 'self' in accessing variable '<name>'".
int BindRaiseInvalidVariable(lua_State* L, const char* name);
// Raises "#vinvalid type in variable assignment." for the failed check.
int BindRaiseVariableType(lua_State* L, tolua_Error* error);

// Counts the openings of the module: a wrapper's memory of the metatable
// that last passed its class check holds only in the state that opened
// the module last.
void BindNoteModuleOpened();
unsigned BindModuleOpenings();

// A Lua number truncated toward zero to 32 bits (taken modulo 2^32; a
// value that is not finite or beyond 64 bits becomes 0).
int32_t BindToInt32(double value);
uint32_t BindToUInt32(double value);
// A Lua number truncated toward zero to 64 bits (0 when it is not finite
// or beyond 64 bits).
int64_t BindToInt64(double value);
