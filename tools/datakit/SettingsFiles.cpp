/*
 * Turns settings entries into text, one line for each entry in the order given, either as Lua
 * calls or as comma-separated arguments in single quotes.
 */
#include "tools/datakit/SettingsFiles.h"

namespace datakit {

namespace {

std::string LuaQuoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // The backslash goes in first and the character itself follows below, so a"b becomes a\"b.
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            // Skips the raw newline, which a Lua string in double quotes cannot hold unescaped.
            continue;
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string WriteSettingsLua(const std::vector<SettingsEntry>& entries)
{
    std::string out;
    for (const SettingsEntry& e : entries)
        out += "SetPrivateProfileString(" + LuaQuoted(e.section) + ", " + LuaQuoted(e.key) + ", " +
               LuaQuoted(e.value) + ")\n";
    return out;
}

std::string WriteLegacySettingsIni(const std::vector<SettingsEntry>& entries)
{
    std::string out;
    for (const SettingsEntry& e : entries)
        out += "'" + e.section + "','" + e.key + "','" + e.value + "'\n";
    return out;
}

} // namespace datakit
