/*
 * Opens and closes the window with its GL context and passes the screen sizes on to the drawing
 * layer. The constructor stores sizes and flags without touching SDL; Start then brings up the
 * video subsystem and m_vid. From there the window and context pointers in m_vid tell the other
 * methods whether there is anything to act on: without them they do nothing or fall back to stored
 * values.
 */
#include "pellix/app/AppDisplay.h"

#include "pellix/base/PellixLog.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidScreen.h"

#include <SDL.h>

CAppDisplay::CAppDisplay(int realWidth, int realHeight, bool redrawEntireScreen, bool hardwareCursor)
    : m_nRealWidth(realWidth),
      m_nRealHeight(realHeight),
      m_nVirtualWidth(realWidth),
      m_nVirtualHeight(768),
      m_bRedrawEntireScreen(redrawEntireScreen),
      m_bHardwareCursor(hardwareCursor)
{
}

CAppDisplay::~CAppDisplay()
{
    // Inside a destructor this runs CAppDisplay's own Stop, even when a derived class overrides
    // it.
    Stop();
}

bool CAppDisplay::Start()
{
    if (m_vid.m_pWindow)
        return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        PellixLog("Unable to start video: %s", SDL_GetError());
        return false;
    }
    if (!m_vid.Start()) {
        // Releases whatever part of the window and context existed when the start failed.
        Stop();
        return false;
    }
    m_vid.ApplyViewport();
    m_vid.Install();
    m_fPixelScale = m_vid.m_fPixelScale;
    SDL_ShowCursor(m_bHardwareCursor ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

void CAppDisplay::Stop()
{
    // The context goes before the window it belongs to; nulling both pointers lets Stop run again
    // later.
    if (m_vid.m_pContext)
        SDL_GL_DeleteContext(m_vid.m_pContext);
    m_vid.m_pContext = nullptr;
    if (m_vid.m_pWindow)
        SDL_DestroyWindow(m_vid.m_pWindow);
    m_vid.m_pWindow = nullptr;
}

uint32_t CAppDisplay::GetWindowFlags() const
{
    return m_vid.m_pWindow ? SDL_GetWindowFlags(m_vid.m_pWindow) : 0;
}

void CAppDisplay::RestoreWindow()
{
    if (m_vid.m_pWindow)
        SDL_RestoreWindow(m_vid.m_pWindow);
}

void CAppDisplay::ResetDrawState()
{
    if (m_vid.m_pContext)
        DrawResetState();
}

void CAppDisplay::Present()
{
    if (m_vid.m_pContext)
        m_vid.Present(true);
}

void CAppDisplay::GetDrawableSize(int& width, int& height) const
{
    width = m_nRealWidth;
    height = m_nRealHeight;
    if (m_vid.m_pWindow)
        SDL_GL_GetDrawableSize(m_vid.m_pWindow, &width, &height);
}

void CAppDisplay::ApplySizes(int drawableWidth, int drawableHeight)
{
    VidSetVirtualScreenSize(m_nVirtualWidth, m_nVirtualHeight);
    // Also drops the glyphs rasterised for the old drawable size.
    m_vid.SetImageSize(drawableWidth, drawableHeight);
    m_vid.SetViewportOffsetX(m_nOffsetX);
    m_vid.SetViewportOffsetY(m_nOffsetY);
    if (m_vid.m_pContext)
        DrawSetScreenSize(drawableWidth, drawableHeight);
}

CPoint CAppDisplay::WindowToScreen(int x, int y) const
{
    if (m_nRealWidth <= 0 || m_nRealHeight <= 0)
        return CPoint(x, y);
    // The product is formed in 64 bits so that it cannot overflow before the division. With a real
    // height of 1536, a virtual height of 768 and no offset, y = 101 gives 101 * 768 / 1536 = 50.
    int64_t sx = int64_t(x - m_nOffsetX) * m_nVirtualWidth / m_nRealWidth;
    int64_t sy = int64_t(y - m_nOffsetY) * m_nVirtualHeight / m_nRealHeight;
    return CPoint(int32_t(sx), int32_t(sy));
}
