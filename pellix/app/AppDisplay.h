#pragma once
// The application's view of the display: the drawing layer's display
// (window, context, present) plus the sizes the window sizing chose (real
// and virtual screen, viewport offsets) and the pixel scale the pointer
// events are scaled by. Created before the window exists; Start opens it.
// Virtual, so that tests can run the frame without a window.

#include "pellix/base/CRect.h"
#include "pellix/video/CVidDisplay.h"

#include <cstdint>

struct SDL_Window;

class CAppDisplay {
public:
    CAppDisplay(int realWidth, int realHeight, bool redrawEntireScreen, bool hardwareCursor);
    virtual ~CAppDisplay();
    CAppDisplay(const CAppDisplay&) = delete;
    CAppDisplay& operator=(const CAppDisplay&) = delete;

    // Opens the window, its GL ES 2 context and the draw layer; false
    // (logged) on failure.
    virtual bool Start();
    virtual void Stop();
    // Platform window flags; 0 without a window.
    virtual uint32_t GetWindowFlags() const;
    virtual void RestoreWindow();
    // Clears the frame before drawing and shows it, with the pointer, when
    // drawn.
    virtual void ResetDrawState();
    virtual void Present();
    // Drawable size of the window in pixels (the real size without one).
    virtual void GetDrawableSize(int& width, int& height) const;

    // Window pixels to a virtual screen point (integer division).
    CPoint WindowToScreen(int x, int y) const;
    // Hands the chosen sizes to the drawing layer.
    void ApplySizes(int drawableWidth, int drawableHeight);

    CVidDisplay m_vid;
    int m_nRealWidth;
    int m_nRealHeight;
    int m_nVirtualWidth;
    int m_nVirtualHeight;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    // Drawable width over window width.
    float m_fPixelScale = 1.0f;
    bool m_bRedrawEntireScreen;
    bool m_bHardwareCursor;
};
