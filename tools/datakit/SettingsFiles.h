#pragma once
// The settings files: the Lua settings file (one SetPrivateProfileString call
// per entry) and the old-style .ini file (one line of quoted arguments per
// entry).

#include <string>
#include <vector>

namespace datakit {

struct SettingsEntry {
    std::string section;
    std::string key;
    std::string value;
};

// SetPrivateProfileString("section", "key", "value") lines, Lua-quoted.
std::string WriteSettingsLua(const std::vector<SettingsEntry>& entries);
// 'section','key','value' lines.
std::string WriteLegacySettingsIni(const std::vector<SettingsEntry>& entries);

} // namespace datakit
