#include "tarvon/bindings/BindingSupport.h"

#include <tolua.h>

#include <cmath>
#include <cstdio>

namespace {

// The name is one of the module's own; the message is raised as it is.
int RaiseNamed(lua_State* L, const char* format, const char* name, tolua_Error* error)
{
    char message[160];
    snprintf(message, sizeof message, format, name);
    tolua_error(L, message, error);
    return 0;
}

unsigned g_moduleOpenings = 0;

} // namespace

void BindNoteModuleOpened() { ++g_moduleOpenings; }

unsigned BindModuleOpenings() { return g_moduleOpenings; }

int BindRaiseArgumentError(lua_State* L, const char* name, tolua_Error* error)
{
    return RaiseNamed(L, "#ferror in function '%s'.", name, error);
}

int BindRaiseInvalidSelf(lua_State* L, const char* name)
{
    return RaiseNamed(L, "invalid 'self' in function '%s'", name, nullptr);
}

int BindRaiseInvalidVariable(lua_State* L, const char* name)
{
    return RaiseNamed(L, "invalid 'self' in accessing variable '%s'", name, nullptr);
}

int BindRaiseVariableType(lua_State* L, tolua_Error* error)
{
    tolua_error(L, "#vinvalid type in variable assignment.", error);
    return 0;
}

int64_t BindToInt64(double value)
{
    // Beyond +-2^63 the cast to 64 bits is undefined; such numbers carry
    // no meaningful low bits anyway.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    return int64_t(value);
}

uint32_t BindToUInt32(double value) { return uint32_t(BindToInt64(value)); }

int32_t BindToInt32(double value) { return int32_t(BindToUInt32(value)); }
