/*
 * Opens a hidden SDL window with an OpenGL ES 2 context and reads its pixels back. The constructor
 * works in stages, and a failed stage reports a test failure and returns, leaving the later
 * handles null; Ok() and the destructor rely on that. Read-backs turn GL's bottom-up rows into
 * top-down ones. GLTest makes a context before each test and drops it afterwards.
 */
#include "tests/support/GLContext.h"

#include <SDL.h>
#include <GLES2/gl2.h>

#include <dlfcn.h>

// Mesa's drivers are loaded and unloaded by SDL; their few one-time
// allocations then show as leaks from unknown modules. Pinning them keeps
// their names in the reports, where tests/lsan.supp can name them.
void PinDriverLibraries()
{
    static bool pinned = false;
    if (pinned)
        return;
    pinned = true;
    const char* libs[] = {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libglapi.so.0",
                          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
    // RTLD_NODELETE keeps a library mapped even after SDL closes its own handle. A library that
    // cannot be loaded is simply passed over.
    for (const char* lib : libs)
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

GLContext::GLContext(int width, int height)
    : m_width(width), m_height(height)
{
    PinDriverLibraries();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ADD_FAILURE() << "SDL video init failed: " << SDL_GetError();
        return;
    }
    // These must be set before the window is created, since SDL chooses its pixel format at that
    // point.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    m_window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_window) {
        ADD_FAILURE() << "SDL_CreateWindow failed: " << SDL_GetError();
        return;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        ADD_FAILURE() << "no OpenGL ES 2 context: " << SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    glViewport(0, 0, width, height);
}

GLContext::~GLContext()
{
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<uint8_t> GLContext::ReadPixels() const
{
    std::vector<uint8_t> bottomUp(size_t(m_width) * m_height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    size_t row = size_t(m_width) * 4;
    // GL's first row is the bottom one: at height 256, output row 0 comes from GL row 255.
    for (int y = 0; y < m_height; ++y)
        std::copy_n(&bottomUp[(m_height - 1 - y) * row], row, &topDown[y * row]);
    return topDown;
}

uint32_t GLContext::PixelAt(int x, int y) const
{
    uint8_t p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, m_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void GLTest::SetUp()
{
    m_gl = new GLContext(256, 256);
    // A fatal failure here skips the test body, but TearDown still runs and frees the object.
    ASSERT_TRUE(m_gl->Ok()) << "an OpenGL ES 2 context is required";
}

void GLTest::TearDown()
{
    delete m_gl;
    m_gl = nullptr;
}
