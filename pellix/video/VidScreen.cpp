/*
 * Holds the virtual and the drawable size as two independent pairs, both 640 by 480 until their
 * setters run.
 */
#include "pellix/video/VidScreen.h"

namespace {
uint16_t s_virtualWidth = 640;
uint16_t s_virtualHeight = 480;
int s_drawableWidth = 640;
int s_drawableHeight = 480;
}

void VidSetVirtualScreenSize(int width, int height)
{
    // Stored in 16 bits, so both sizes must lie within 0 to 65535.
    s_virtualWidth = static_cast<uint16_t>(width);
    s_virtualHeight = static_cast<uint16_t>(height);
}

int VidVirtualWidth() { return s_virtualWidth; }
int VidVirtualHeight() { return s_virtualHeight; }

void VidSetDrawableSize(int width, int height)
{
    s_drawableWidth = width;
    s_drawableHeight = height;
}

int VidDrawableWidth() { return s_drawableWidth; }
int VidDrawableHeight() { return s_drawableHeight; }
