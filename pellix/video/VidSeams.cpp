#include "pellix/video/VidSeams.h"

#include "pellix/platform/PlatformDevice.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {
std::map<std::string, std::string>& Settings()
{
    static std::map<std::string, std::string> settings;
    return settings;
}

std::string SettingKey(const char* section, const char* key)
{
    return std::string(section) + '\n' + key;
}

VidShaderLoader s_shaderLoader = nullptr;
std::string s_shaderFolder = "data/shaders";
std::string s_homeFolder;
bool s_safeZoneSet = false;
int s_safe[4] = {};
}

int VidGetProfileInt(const char* section, const char* key, int defaultValue)
{
    auto it = Settings().find(SettingKey(section, key));
    return it == Settings().end() ? defaultValue : std::atoi(it->second.c_str());
}

void VidWriteProfileString(const char* section, const char* key, const char* value)
{
    Settings()[SettingKey(section, key)] = value ? value : "";
}

std::string VidGetProfileString(const char* section, const char* key, const char* defaultValue)
{
    auto it = Settings().find(SettingKey(section, key));
    return it == Settings().end() ? std::string(defaultValue) : it->second;
}

void VidSetShaderLoader(VidShaderLoader loader)
{
    s_shaderLoader = loader;
}

void VidSetShaderFolder(const std::string& folder)
{
    s_shaderFolder = folder;
}

bool VidLoadShaderText(const char* name, std::string& text)
{
    if (s_shaderLoader)
        return s_shaderLoader(name, text);
    std::ifstream in(s_shaderFolder + "/" + name + ".glsl", std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

void VidSetHomeFolder(const std::string& folder)
{
    s_homeFolder = folder;
}

std::string VidResolvePath(const std::string& path)
{
    const std::string home = "home:/";
    if (path.compare(0, home.size(), home) != 0)
        return path;
    std::string root = s_homeFolder;
    if (root.empty()) {
        const char* env = std::getenv("HOME");
        root = env ? env : ".";
    }
    if (!root.empty() && root.back() != '/')
        root += '/';
    return root + path.substr(home.size());
}

void VidSetSafeZone(int left, int top, int right, int bottom)
{
    s_safeZoneSet = true;
    s_safe[0] = left;
    s_safe[1] = top;
    s_safe[2] = right;
    s_safe[3] = bottom;
}

void VidGetSafeZone(int& left, int& top, int& right, int& bottom)
{
    if (!s_safeZoneSet) {
        GetSafeZone(left, top, right, bottom);
        return;
    }
    left = s_safe[0];
    top = s_safe[1];
    right = s_safe[2];
    bottom = s_safe[3];
}

const char* VidEngineDisplayName()
{
    return "Vastrium Engine - Ostrel";
}
