/*
 * Holds one process-wide copy of the drawing hooks and wraps slot creation and release around it.
 */
#include "pellix/res/ResTextureHooks.h"

namespace {
ResTextureHooks g_hooks;
}

const ResTextureHooks& ResGetTextureHooks()
{
    return g_hooks;
}

void ResSetTextureHooks(const ResTextureHooks& hooks)
{
    g_hooks = hooks;
}

int ResCreateTexture(int filter)
{
    return g_hooks.createTexture ? g_hooks.createTexture(filter) : 0;
}

void ResReleaseTexture(int& slot)
{
    if (slot && g_hooks.releaseTexture)
        g_hooks.releaseTexture(slot);
    // Cleared even without a hook, so releasing the same variable again does nothing.
    slot = 0;
}
