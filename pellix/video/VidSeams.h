#pragma once
// Where the video code meets the rest of the engine: the shader texts (type
// 1029 resources through the resource manager) and the platform's safe area.
// Settings, paths and the engine's name are read from their owners directly.

#include <string>

// Shader program text by resource name ("vpDraw"...). The engine's loader
// demands the text resource of type 1029; a test may install its own.
using VidShaderLoader = bool (*)(const char* name, std::string& text);
void VidSetShaderLoader(VidShaderLoader loader); // nullptr: the resource loader
bool VidLoadShaderText(const char* name, std::string& text);

// The platform's safe area in GL window pixels (left, top, right, bottom):
// the platform's own unless a test sets one.
void VidSetSafeZone(int left, int top, int right, int bottom);
void VidGetSafeZone(int& left, int& top, int& right, int& bottom);
