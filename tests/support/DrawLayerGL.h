#pragma once
// Starts the draw layer on the current real GL context with the source
// tree's shaders: a virtual screen of vw x vh units over a drawable of
// dw x dh pixels, the frame cleared.

#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidScreen.h"
#include "tests/support/ShaderFolder.h"

inline bool StartDrawLayer(int vw, int vh, int dw, int dh)
{
    UseSourceShaders();
    if (!DrawInit())
        return false;
    VidSetVirtualScreenSize(vw, vh);
    VidSetDrawableSize(dw, dh);
    DrawSetScreenSize(dw, dh);
    DrawViewport(0, 0, dw, dh);
    DrawSetOrtho(0, vw, vh, 0, 0);
    DrawResetState();
    return true;
}
