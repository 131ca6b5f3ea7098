/*
 * Routes shader text and safe area requests either to an installed override or to the engine's own
 * source, the override winning whenever there is one.
 */
#include "pellix/video/VidSeams.h"

#include "pellix/platform/PlatformDevice.h"
#include "pellix/resman/ResTable.h"

namespace {
constexpr int kShaderType = 1029;

// The shader's resource, found by name and never created.
bool LoadShaderResource(const char* name, std::string& text)
{
    CRes* res = dimmGetResByName(name, kShaderType, 0);
    // Demand must succeed before the size is read. A size of zero passes and gives an empty text
    // with true.
    if (CRes::Demand(res) == nullptr || res->m_nSize < 0)
        return false;
    // Copied by length, so the data needs no terminator.
    text.assign(static_cast<const char*>(res->m_pData), size_t(res->m_nSize));
    return true;
}

VidShaderLoader s_shaderLoader = nullptr;
bool s_safeZoneSet = false;
int s_safe[4] = {};
}

void VidSetShaderLoader(VidShaderLoader loader)
{
    s_shaderLoader = loader;
}

bool VidLoadShaderText(const char* name, std::string& text)
{
    return s_shaderLoader ? s_shaderLoader(name, text) : LoadShaderResource(name, text);
}

void VidSetSafeZone(int left, int top, int right, int bottom)
{
    // Stays set: from here on the platform is no longer asked.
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
