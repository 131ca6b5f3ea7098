#include "tarvon/bindings/BindingSupport.h"

#include <tolua.h>

#include <cmath>
#include <cstdio>

int BindRaiseArgumentError(lua_State* L, const char* name, tolua_Error* error)
{
    char message[160];
    snprintf(message, sizeof message, "#ferror in function '%s'.", name);
    tolua_error(L, message, error);
    return 0;
}

int BindRaiseInvalidSelf(lua_State* L, const char* name)
{
    char message[160];
    snprintf(message, sizeof message, "invalid 'self' in function '%s'", name);
    tolua_error(L, message, nullptr);
    return 0;
}

uint32_t BindToUInt32(double value)
{
    // Beyond +-2^63 the cast to 64 bits is undefined; such numbers carry
    // no meaningful low bits anyway.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    return uint32_t(int64_t(value));
}

int32_t BindToInt32(double value) { return int32_t(BindToUInt32(value)); }
