/*
 * Keeps the two root folders and expands prefixed paths by plain text joining, without touching
 * the disk.
 */
#include "pellix/app/StartupRoots.h"

#include <cstring>

namespace {
std::string g_installRoot;
std::string g_homeRoot;

const char kInstallPrefix[] = "install:/";
const char kHomePrefix[] = "home:/";
} // namespace

void PellixSetRoots(const char* installRoot, const char* homeRoot)
{
    g_installRoot = installRoot ? installRoot : "";
    g_homeRoot = homeRoot ? homeRoot : "";
}

const std::string& PellixInstallRoot()
{
    return g_installRoot;
}

const std::string& PellixHomeRoot()
{
    return g_homeRoot;
}

std::string PellixResolveRootPath(const char* path)
{
    if (!path)
        return std::string();
    // The array size includes the terminating zero, hence the minus one. With root "/opt/game",
    // "install:/engine.lua" becomes "/opt/game/engine.lua"; an unset root gives "/engine.lua".
    if (std::strncmp(path, kInstallPrefix, sizeof(kInstallPrefix) - 1) == 0)
        return g_installRoot + "/" + (path + sizeof(kInstallPrefix) - 1);
    if (std::strncmp(path, kHomePrefix, sizeof(kHomePrefix) - 1) == 0)
        return g_homeRoot + "/" + (path + sizeof(kHomePrefix) - 1);
    return path;
}
