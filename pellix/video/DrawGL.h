/*
 * Declares a table of function pointers and the accessor that callers use to reach the current
 * one. A call goes through DrawGL(), which follows g_pDrawGL to whichever table DrawSetGL
 * installed last, or to the real one at start. The pointer is global state without locking, so
 * tables are best exchanged while no draw code is running.
 */
#pragma once
// The draw layer's one door to the outside: every GL call it makes (plus the
// window swap and the error box) goes through this table, so tests can run
// the layer on a recording fake and benchmarks can count calls.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// A forward declaration is enough for the pointers below and keeps SDL's headers out of the files
// that include this one.
struct SDL_Window;

// The real table is initialised by position, so a member added, removed or moved here needs the
// same change in kRealGL. Callers do not test the pointers; a replacement table must fill each
// entry that the code run on it will call.
struct DrawGLCalls {
    void (*Enable)(GLenum cap);
    void (*Disable)(GLenum cap);
    void (*BlendFunc)(GLenum src, GLenum dst);
    void (*UseProgram)(GLuint program);
    void (*Uniform1f)(GLint location, GLfloat v);
    void (*Uniform1i)(GLint location, GLint v);
    void (*Uniform2f)(GLint location, GLfloat x, GLfloat y);
    void (*Uniform4fv)(GLint location, GLsizei count, const GLfloat* v);
    void (*ActiveTexture)(GLenum unit);
    void (*BindTexture)(GLenum target, GLuint texture);
    void (*GenTextures)(GLsizei n, GLuint* textures);
    void (*DeleteTextures)(GLsizei n, const GLuint* textures);
    void (*TexParameteri)(GLenum target, GLenum name, GLint value);
    void (*TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const void* pixels);
    void (*TexSubImage2D)(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                          GLenum format, GLenum type, const void* pixels);
    void (*CompressedTexImage2D)(GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height,
                                 GLint border, GLsizei size, const void* data);
    void (*DrawArrays)(GLenum mode, GLint first, GLsizei count);
    void (*Clear)(GLbitfield mask);
    void (*ClearDepthf)(GLfloat depth);
    void (*Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*Scissor)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*ReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
    void (*Finish)();
    void (*PixelStorei)(GLenum name, GLint value);
    void (*CullFace)(GLenum mode);
    void (*DepthFunc)(GLenum func);
    void (*ColorMask)(GLboolean r, GLboolean g, GLboolean b, GLboolean a);
    void (*DepthMask)(GLboolean flag);
    void (*StencilMask)(GLuint mask);
    void (*EnableVertexAttribArray)(GLuint index);
    // The pointer is a plain memory address while no array buffer is bound; DrawInit passes
    // addresses inside g_drawVertices.
    void (*VertexAttribPointer)(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                const void* pointer);
    // GL returns null on an error, so the result needs a test before it is used as text.
    const GLubyte* (*GetString)(GLenum name);
    GLuint (*CreateShader)(GLenum type);
    void (*ShaderSource)(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* length);
    void (*CompileShader)(GLuint shader);
    void (*GetShaderiv)(GLuint shader, GLenum name, GLint* value);
    void (*GetShaderInfoLog)(GLuint shader, GLsizei size, GLsizei* length, GLchar* log);
    void (*DeleteShader)(GLuint shader);
    GLuint (*CreateProgram)();
    void (*AttachShader)(GLuint program, GLuint shader);
    void (*BindAttribLocation)(GLuint program, GLuint index, const GLchar* name);
    void (*LinkProgram)(GLuint program);
    void (*GetProgramiv)(GLuint program, GLenum name, GLint* value);
    void (*GetProgramInfoLog)(GLuint program, GLsizei size, GLsizei* length, GLchar* log);
    // Gives -1 for a name that is not an active uniform of the linked program.
    GLint (*GetUniformLocation)(GLuint program, const GLchar* name);
    void (*SwapWindow)(SDL_Window* window);
    int (*ShowErrorBox)(const char* title, const char* text, SDL_Window* window);
};

// The table of the real libraries.
const DrawGLCalls& DrawRealGL();

// Replaces the table (nullptr: back to the real one). The table must outlive
// its use.
void DrawSetGL(const DrawGLCalls* calls);

// DrawSetGL swaps nullptr for the real table, which is why DrawGL() can dereference this without a
// test.
extern const DrawGLCalls* g_pDrawGL;
// A caller that keeps the reference, as DrawInit does, stays on that table even if DrawSetGL runs
// in between.
inline const DrawGLCalls& DrawGL() { return *g_pDrawGL; }
