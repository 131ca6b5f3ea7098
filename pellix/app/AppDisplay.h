#pragma once
// The application's display: the window with its GL context, the real and
// virtual screen sizes, the viewport offsets and the pixel scale, and the
// conversion of window pixels into virtual screen points. Created by the
// application before the window exists; Start opens the window.

#include "pellix/base/CRect.h"

#include <cstdint>

struct SDL_Window;

class CAppDisplay {
public:
    CAppDisplay(int realWidth, int realHeight, bool redrawEntireScreen, bool hardwareCursor);
    virtual ~CAppDisplay();
    CAppDisplay(const CAppDisplay&) = delete;
    CAppDisplay& operator=(const CAppDisplay&) = delete;

    // Opens the window and its GL ES 2 context; false (logged) on failure.
    virtual bool Start();
    virtual void Stop();
    // Platform window flags; 0 without a window.
    virtual uint32_t GetWindowFlags() const;
    virtual void RestoreWindow();
    // Clears the frame before drawing and shows it when drawn.
    virtual void ResetDrawState();
    virtual void Present();
    // Drawable size of the window in pixels (the real size without one).
    virtual void GetDrawableSize(int& width, int& height) const;

    // Window pixels to a virtual screen point (integer division).
    CPoint WindowToScreen(int x, int y) const;

    SDL_Window* m_pWindow = nullptr;
    void* m_glContext = nullptr;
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
