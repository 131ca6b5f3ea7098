/*
 * Reads and changes settings held in a Lua table and moves them between that table and files in
 * the home folder. Lookups go through ReadProfileText, which lends out the text while it lies on
 * the Lua stack; changes edit the table, raise g_changed and advance the generation. LoadSettings
 * also fixes the base name that SaveSettings later writes to, so it belongs before the first save.
 * Saving is skipped unless g_changed is set.
 */
#include "pellix/settings/PellixSettings.h"
#include "pellix/settings/SettingsGeneration.h"

#include "pellix/base/EngineUtils.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/platform/PlatformFolders.h"

#include <lua.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

bool g_changed = false;
// Advances with every change made through this code and with each load, so a caller can keep the
// number and compare it later to see whether values it has read may be stale.
unsigned g_generation = 1;
// File name without extension, used by SaveSettings until LoadSettings replaces it.
std::string g_baseName = "Tarvon";


std::string HomePath(const char* fileName)
{
    return std::string(GetLibraryDirectory()) + "/" + fileName;
}

// Pushes options[section] and returns true when it is a table; otherwise
// leaves the stack as it was.
bool PushSection(lua_State* L, const char* section)
{
    lua_getglobal(L, "options");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_getfield(L, -1, section);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return false;
    }
    // The stack holds options below the section here; removing options leaves just the section,
    // which the caller must pop.
    lua_remove(L, -2);
    return true;
}

// Treats each line of the old file as the argument list of a Lua call and runs it. A line
// 'A','B','C' has two commas and is simply closed; 'A','B','C', has three, so a nil is added to
// complete the list after the trailing comma.
void ConvertLegacyFile(lua_State* L, const char* baseName)
{
    std::string name = std::string(baseName) + ".ini";
    FILE* file = OpenSettingsFile(name.c_str(), "r");
    if (!file)
        return;
    static char line[8192];
    while (std::fgets(line, sizeof(line), file)) {
        // Lines without a quote, such as blank ones, hold no arguments and are passed over.
        if (!std::strchr(line, '\''))
            continue;
        int commas = 0;
        for (const char* c = line + 1; *c; ++c)
            if (*c == ',')
                ++commas;
        std::string call = "SetPrivateProfileString( ";
        call += line;
        call += commas == 3 ? " nil );" : "  );";
        LuaRunChunk(L, call.c_str(), "=legacy settings");
    }
    std::fclose(file);
}

// Hands the value's text to use while it lies on the Lua stack; false when
// the section or the key is missing.
template <typename Use>
bool ReadProfileText(const char* section, const char* key, Use use)
{
    lua_State* L = PellixGetLua();
    if (!L || !section || !key)
        return false;
    if (!PushSection(L, section))
        return false;
    lua_getfield(L, -1, key);
    // Only nil counts as missing: a stored false is found and read as the text "false".
    const bool found = !lua_isnil(L, -1);
    if (found) {
        // Pushes a converted copy, so a number in the table remains a number. The text is valid
        // only until the pop below, which is why it is passed to a callback and not returned.
        const char* text = luaL_tolstring(L, -1, nullptr);
        use(text ? text : "");
        lua_pop(L, 1);
    }
    // Removes the value, or the nil of a missing key, together with the section.
    lua_pop(L, 2);
    return found;
}

} // namespace

const char* GetPrivateProfileValue(const char* section, const char* key)
{
    const char* result = nullptr;
    // Handed out from the rotating scratch buffer: valid until it wraps, so
    // a caller may hold a few values at once.
    ReadProfileText(section, key, [&](const char* text) { result = FormatTempString("%s", text); });
    return result;
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue)
{
    // Read where the value lies instead of through the scratch buffer: the
    // creatures ask for their sight and hearing ranges every step.
    long value = defaultValue;
    // The callback does not run for a missing key, so the default stays in place.
    ReadProfileText(section, key, [&](const char* text) { value = std::strtol(text, nullptr, 10); });
    // Where long is wider than int, a value such as 3000000000 is clamped to INT_MAX instead of
    // wrapping to a negative number.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                             char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const char* text = GetPrivateProfileValue(section, key);
    if (!text)
        text = defaultText ? defaultText : "";
    // strncpy adds no terminator when the text fills the space, hence the explicit one after it:
    // "12345" with size 4 becomes "123".
    std::strncpy(buffer, text, size - 1);
    buffer[size - 1] = '\0';
}

void WritePrivateProfileString(const char* section, const char* key, const char* value)
{
    lua_State* L = PellixGetLua();
    if (!L || !section || !key)
        return;
    lua_getglobal(L, "options");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        PellixLog("options is not a table: %s/%s not written", section, key);
        return;
    }
    lua_getfield(L, -1, section);
    if (!lua_istable(L, -1)) {
        // A missing section (or one a script overwrote with a plain value)
        // becomes a fresh table.
        lua_pop(L, 1);
        // The table is duplicated because lua_setfield pops what it stores. With two copies on
        // top, options lies at -3, and the remaining copy serves as the section for the write
        // below.
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, section);
    }
    if (value)
        lua_pushstring(L, value);
    else
        lua_pushnil(L);
    lua_setfield(L, -2, key);
    lua_pop(L, 2);
    g_changed = true;
    TouchSettings();
}

void DeletePrivateProfileKey(const char* section, const char* key)
{
    lua_State* L = PellixGetLua();
    if (!L || !section || !key)
        return;
    if (!PushSection(L, section))
        return;
    lua_pushnil(L);
    lua_setfield(L, -2, key);
    lua_pop(L, 1);
    g_changed = true;
    TouchSettings();
}

void SetPrivateProfileDefault(const char* section, const char* key, const char* value)
{
    // A key that is present with an empty text counts as set and is kept. Writing a default raises
    // the changed flag like any other write.
    if (!GetPrivateProfileValue(section, key))
        WritePrivateProfileString(section, key, value);
}

void ForEachPrivateProfileKey(const char* section, PellixSectionCallback callback, void* userData)
{
    lua_State* L = PellixGetLua();
    if (!L || !section || !callback)
        return;
    // The traversal itself is done by a Lua function, which receives the section name plus the
    // callback and its data as light user data.
    lua_getglobal(L, "getOptionsSection");
    lua_pushstring(L, section);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(callback));
    lua_pushlightuserdata(L, userData);
    // On failure lua_pcall leaves one error message, which is dropped to restore the stack.
    if (lua_pcall(L, 3, 0, 0) != LUA_OK)
        lua_pop(L, 1);
}

void parseTableObj(PellixTableCallback callback, void* userData)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    if (!lua_istable(L, -1)) {
        PellixLog("Expected table on stack before calling parseTableObj");
        return;
    }
    // A nil key starts the traversal. lua_next replaces the key on top by the next key and its
    // value, and pushes nothing at the end, so the stack is then back to the table alone.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (callback)
            callback(L, userData);
        // Removes the value but keeps the key, from which lua_next continues. The callback must
        // therefore leave the stack balanced, must not convert the key in place with
        // lua_tolstring, and must not add new keys to the table.
        lua_pop(L, 1);
    }
}

void ParseLuaTable(const char* globalName, PellixTableCallback callback, void* userData)
{
    lua_State* L = PellixGetLua();
    if (!L || !globalName)
        return;
    lua_getglobal(L, globalName);
    parseTableObj(callback, userData);
    // Also removes a global that was not a table, which parseTableObj merely logs.
    lua_pop(L, 1);
}

FILE* OpenSettingsFile(const char* fileName, const char* mode)
{
    if (!fileName || !mode)
        return nullptr;
    return std::fopen(HomePath(fileName).c_str(), mode);
}

void LoadSettings(const char* baseName)
{
    lua_State* L = PellixGetLua();
    if (!L || !baseName)
        return;
    // Done before anything can return, so the generation advances even when no file exists or the
    // file fails to run.
    TouchSettings();
    g_baseName = baseName;
    std::string path = HomePath((g_baseName + ".lua").c_str());
    // Only a missing file takes this path. Other access errors go on to luaL_loadfile, whose
    // message then reaches the log.
    if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
        // The first run of a new home folder: nothing has been saved yet.
        PellixLog("No settings file %s yet: starting with the defaults\n", path.c_str());
        ConvertLegacyFile(L, baseName);
        return;
    }
    int status = luaL_loadfile(L, path.c_str());
    if (status == LUA_OK)
        status = lua_pcall(L, 0, 0, 0);
    PellixLog("status: %d\n", status);
    if (status == LUA_OK)
        return;
    // Whether loading or running failed, exactly one error message is on the stack. A script that
    // failed midway may already have set some options; the old file is then applied on top of
    // them.
    const char* message = lua_tostring(L, -1);
    PellixLog("error: %s\n", message ? message : "(no message)");
    lua_pop(L, 1);
    ConvertLegacyFile(L, baseName);
}

void SaveSettings()
{
    lua_State* L = PellixGetLua();
    if (!g_changed || !L) {
        // Without a Lua state there is nothing to write, and the pending flag is dropped as well.
        g_changed = false;
        return;
    }
    g_changed = false;

    // Written beside the real file and renamed over it only when complete, so
    // a failing printIni or a full disk never leaves the user's settings
    // empty or cut short.
    std::string finalName = g_baseName + ".lua";
    std::string tempName = finalName + ".tmp";
    std::string tempPath = HomePath(tempName.c_str());
    FILE* file = OpenSettingsFile(tempName.c_str(), "wb");
    if (!file) {
        PellixLog("Unable to write %s", tempPath.c_str());
        return;
    }
    lua_getglobal(L, "printIni");
    // printIni only borrows the file; it is closed below whether or not the call succeeds.
    lua_pushlightuserdata(L, file);
    bool ok = lua_pcall(L, 1, 0, 0) == LUA_OK;
    if (!ok) {
        const char* message = lua_tostring(L, -1);
        PellixLog("Settings not saved: %s", message ? message : "printIni failed");
        lua_pop(L, 1);
    }
    // Catches write errors that printIni itself may not have reported, such as a full disk noticed
    // when the buffer is flushed.
    ok = ok && std::fflush(file) == 0 && !std::ferror(file);
    // fclose comes first so that it runs even after a failure, and before the rename so that the
    // file is complete by then.
    ok = (std::fclose(file) == 0) && ok;
    if (ok && std::rename(tempPath.c_str(), HomePath(finalName.c_str()).c_str()) != 0) {
        PellixLog("Unable to replace %s", finalName.c_str());
        ok = false;
    }
    if (!ok)
        std::remove(tempPath.c_str());
}

bool SettingsChanged()
{
    return g_changed;
}

void SetSettingsChanged(bool changed)
{
    g_changed = changed;
}

unsigned SettingsGeneration()
{
    return g_generation;
}

void TouchSettings()
{
    // Skips 0 when the counter wraps, so a caller can use 0 to mean that it has not read any
    // settings yet.
    if (++g_generation == 0)
        g_generation = 1;
}
