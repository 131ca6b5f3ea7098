#pragma once
// Window sizing: the real size the display uses and the virtual screen that
// all game and menu drawing is laid out in.

struct PellixWindowSize {
    int realWidth;
    int realHeight;
    int virtualWidth;
    int virtualHeight;
};

// Clamps the aspect to 1.25..2.6 by shortening the window, then picks the
// virtual screen: 768 high (width by aspect) when the window is small or
// "Graphics"/"Scale UI" is on for a wide enough window, else the real size.
PellixWindowSize ComputeWindowSize(int width, int height);
