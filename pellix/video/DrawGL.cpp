/*
 * Binds the call table to the GL and SDL functions and holds the pointer through which the draw
 * layer reaches them.
 */
#include "pellix/video/DrawGL.h"

#include <SDL.h>

namespace {
// SDL takes the box type as an extra first argument, so this wrapper fixes it to fit the table's
// signature.
int ShowErrorBoxSDL(const char* title, const char* text, SDL_Window* window)
{
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, window);
}

// Filled by position: the order must match DrawGLCalls. Swapping neighbours of equal signature,
// such as glEnable and glDisable, would still compile.
const DrawGLCalls kRealGL = {
    glEnable, glDisable, glBlendFunc, glUseProgram, glUniform1f, glUniform1i, glUniform2f, glUniform4fv,
    glActiveTexture, glBindTexture, glGenTextures, glDeleteTextures, glTexParameteri, glTexImage2D,
    glTexSubImage2D, glCompressedTexImage2D, glDrawArrays, glClear, glClearDepthf, glViewport, glScissor,
    glReadPixels, glFinish, glPixelStorei, glCullFace, glDepthFunc, glColorMask, glDepthMask, glStencilMask,
    glEnableVertexAttribArray, glVertexAttribPointer, glGetString, glCreateShader, glShaderSource,
    glCompileShader, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, glCreateProgram, glAttachShader,
    glBindAttribLocation, glLinkProgram, glGetProgramiv, glGetProgramInfoLog, glGetUniformLocation,
    SDL_GL_SwapWindow, ShowErrorBoxSDL,
};
}

const DrawGLCalls* g_pDrawGL = &kRealGL;

const DrawGLCalls& DrawRealGL()
{
    return kRealGL;
}

void DrawSetGL(const DrawGLCalls* calls)
{
    g_pDrawGL = calls ? calls : &kRealGL;
}
