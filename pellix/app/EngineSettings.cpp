/*
 * Runs engine.lua in the shared Lua state and copies three of its globals into g_engineIdentity.
 * The script is read whole, compiled and run before any global is looked at, so a failure up to
 * that point changes no field. Each global is type-checked, and one that is missing or of the
 * wrong type keeps the earlier value.
 */
#include "pellix/app/EngineSettings.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResRoots.h"

#include <lua.hpp>

#include <cstdio>
#include <string>

namespace {

bool ReadWholeFile(const std::string& path, std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Truncates toward zero; out-of-range values (and NaN) give 0 rather than an
// undefined conversion.
int32_t TruncateToInt(double value)
{
    // NaN fails both comparisons, so the negated test catches it too. The bounds are exclusive:
    // -2147483648.5 passes and truncates to -2147483648.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return 0;
    return static_cast<int32_t>(value);
}

} // namespace

bool LoadEngineSettings()
{
    lua_State* L = PellixGetLua();
    std::string text;
    if (!L || !ReadWholeFile(dimmResolvePath("install:/engine.lua"), text)) {
        PellixLog("can't open engine.lua!!\n");
        PellixLog("Unable to initialize engine settings");
        return false;
    }
    if (luaL_loadbuffer(L, text.data(), text.size(), "@engine.lua") != LUA_OK ||
        lua_pcall(L, 0, 0, 0) != LUA_OK) {
        PellixLog("Unable to initialize engine settings");
        // Whichever of the two calls failed left one error value on the stack.
        lua_pop(L, 1);
        return false;
    }

    lua_getglobal(L, "engine_name");
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
        g_engineIdentity.displayName = lua_tostring(L, -1);
    lua_pop(L, 1);

    lua_getglobal(L, "engine_mode");
    if (lua_isnumber(L, -1))
        g_engineIdentity.engineMode = TruncateToInt(lua_tonumber(L, -1));
    lua_pop(L, 1);

    lua_getglobal(L, "standalone");
    if (lua_isboolean(L, -1))
        g_engineIdentity.standalone = lua_toboolean(L, -1) ? 1 : 0;
    lua_pop(L, 1);
    return true;
}
