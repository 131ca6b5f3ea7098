#pragma once
// A headless GL ES 2 window and context with the draw layer started over a
// virtual screen of its size, shared by the drawing benchmarks.

#include "pellix/video/DrawGL.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidScreen.h"
#include "pellix/video/VidSeams.h"
#include "tests/support/ShaderFolder.h"

#include <SDL.h>

#include <cstdlib>

// Vertices handed to GL since a context opened: a drawing benchmark checks
// with it that each frame it timed drew.
inline long& BenchDrawnVertices()
{
    static long s_count = 0;
    return s_count;
}

inline void BenchCountingDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    BenchDrawnVertices() += count;
    DrawRealGL().DrawArrays(mode, first, count);
}

// The vertices one run of the work drew.
template <class Work>
long BenchVerticesOf(Work work)
{
    const long before = BenchDrawnVertices();
    work();
    return BenchDrawnVertices() - before;
}

struct BenchGLContext {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;

    // False when no context can be made.
    bool Open(int size) { return Open(size, size); }
    bool Open(int width, int height)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_Init(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        gl = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!gl)
            return false;
        SDL_GL_MakeCurrent(window, gl);
        UseSourceShaders();
        DrawInit();
        static DrawGLCalls s_counting;
        s_counting = DrawRealGL();
        s_counting.DrawArrays = BenchCountingDrawArrays;
        DrawSetGL(&s_counting);
        VidSetVirtualScreenSize(width, height);
        VidSetDrawableSize(width, height);
        DrawSetScreenSize(width, height);
        DrawViewport(0, 0, width, height);
        DrawSetOrtho(0, width, height, 0, 0);
        return true;
    }
    void Close()
    {
        if (gl)
            SDL_GL_DeleteContext(gl);
        if (window)
            SDL_DestroyWindow(window);
        gl = nullptr;
        window = nullptr;
    }
};
