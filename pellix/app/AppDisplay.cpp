#include "pellix/app/AppDisplay.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"

#include <GLES2/gl2.h>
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
    Stop();
}

bool CAppDisplay::Start()
{
    if (m_pWindow)
        return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        PellixLog("Unable to start video: %s", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_pWindow = SDL_CreateWindow(g_engineIdentity.displayName, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 m_nRealWidth, m_nRealHeight,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_pWindow) {
        PellixLog("Unable to create the window: %s", SDL_GetError());
        return false;
    }
    m_glContext = SDL_GL_CreateContext(m_pWindow);
    if (!m_glContext) {
        PellixLog("Unable to create the GL context: %s", SDL_GetError());
        Stop();
        return false;
    }
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(m_pWindow, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(m_pWindow, &drawableWidth, &drawableHeight);
    m_fPixelScale = windowWidth > 0 ? float(drawableWidth) / float(windowWidth) : 1.0f;
    SDL_ShowCursor(m_bHardwareCursor ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

void CAppDisplay::Stop()
{
    if (m_glContext)
        SDL_GL_DeleteContext(m_glContext);
    m_glContext = nullptr;
    if (m_pWindow)
        SDL_DestroyWindow(m_pWindow);
    m_pWindow = nullptr;
}

uint32_t CAppDisplay::GetWindowFlags() const
{
    return m_pWindow ? SDL_GetWindowFlags(m_pWindow) : 0;
}

void CAppDisplay::RestoreWindow()
{
    if (m_pWindow)
        SDL_RestoreWindow(m_pWindow);
}

void CAppDisplay::ResetDrawState()
{
    if (!m_glContext)
        return;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void CAppDisplay::Present()
{
    if (m_pWindow && m_glContext)
        SDL_GL_SwapWindow(m_pWindow);
}

void CAppDisplay::GetDrawableSize(int& width, int& height) const
{
    width = m_nRealWidth;
    height = m_nRealHeight;
    if (m_pWindow)
        SDL_GL_GetDrawableSize(m_pWindow, &width, &height);
}

CPoint CAppDisplay::WindowToScreen(int x, int y) const
{
    if (m_nRealWidth <= 0 || m_nRealHeight <= 0)
        return CPoint(x, y);
    int64_t sx = int64_t(x - m_nOffsetX) * m_nVirtualWidth / m_nRealWidth;
    int64_t sy = int64_t(y - m_nOffsetY) * m_nVirtualHeight / m_nRealHeight;
    return CPoint(int32_t(sx), int32_t(sy));
}
