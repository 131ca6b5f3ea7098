#pragma once
// Starts the draw layer on the current (real) GL context with the source
// tree's shaders, a virtual screen of the context's size and an identity
// projection, ready for a scene that is flushed and read back.

#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidScreen.h"
#include "tests/support/ShaderFolder.h"

inline bool StartDrawLayerScene(int width, int height)
{
    UseSourceShaders();
    if (!DrawInit())
        return false;
    VidSetVirtualScreenSize(width, height);
    VidSetDrawableSize(width, height);
    DrawSetScreenSize(width, height);
    DrawViewport(0, 0, width, height);
    DrawSetOrtho(0, width, height, 0, 0);
    DrawResetState();
    return true;
}
