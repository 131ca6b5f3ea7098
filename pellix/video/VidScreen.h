#pragma once
// Sizes shared by the draw layer and the display: the virtual screen (units
// of all game and menu drawing) and the drawable (GL pixels of the image).

#include <cstdint>

void VidSetVirtualScreenSize(int width, int height);
int VidVirtualWidth();
int VidVirtualHeight();

void VidSetDrawableSize(int width, int height);
int VidDrawableWidth();
int VidDrawableHeight();
