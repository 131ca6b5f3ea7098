#pragma once
// The two roots that "install:/" and "home:/" paths stand for. Start-up maps
// them once; the resource manager resolves every path through them.

#include <string>

void PellixSetRoots(const char* installRoot, const char* homeRoot);
const std::string& PellixInstallRoot();
const std::string& PellixHomeRoot();
// "install:/a/b" -> <install root>/a/b, "home:/x" -> <home root>/x; any other
// path is returned unchanged.
std::string PellixResolveRootPath(const char* path);
