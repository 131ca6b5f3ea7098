#pragma once
// What the video code needs from areas that are not built yet: the settings
// store, the shader resources, path roots, the platform's safe area and the
// engine's display name. Each is one small function here, so filling it in
// later touches nothing else.

#include <string>

// Settings store ("options" table). Until it lands these keep values in memory.
int VidGetProfileInt(const char* section, const char* key, int defaultValue);
void VidWriteProfileString(const char* section, const char* key, const char* value);
std::string VidGetProfileString(const char* section, const char* key, const char* defaultValue);

// Shader program text by resource name ("vpDraw"...). The default loader reads
// <folder>/<name>.glsl; a loader may be installed in its place.
using VidShaderLoader = bool (*)(const char* name, std::string& text);
void VidSetShaderLoader(VidShaderLoader loader); // nullptr: the folder loader
void VidSetShaderFolder(const std::string& folder);
bool VidLoadShaderText(const char* name, std::string& text);

// "home:/..." to a real path.
void VidSetHomeFolder(const std::string& folder);
std::string VidResolvePath(const std::string& path);

// The platform's safe area in GL window pixels (left, top, right, bottom):
// the platform's own unless a test sets one.
void VidSetSafeZone(int left, int top, int right, int bottom);
void VidGetSafeZone(int& left, int& top, int& right, int& bottom);

// The engine's display name: the title of error boxes.
const char* VidEngineDisplayName();
