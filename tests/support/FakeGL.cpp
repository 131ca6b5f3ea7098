/*
 * Stands in for the draw layer's GL functions with free functions that append a call record to the
 * current FakeGL and draw nothing. The constructor puts their addresses in a table and hands it to
 * DrawSetGL; since plain function pointers carry no object, the functions find the instance
 * through one static pointer. Some also answer with plausible results, such as names, compile
 * status and uniform locations, from state kept on the instance. The query methods at the end
 * filter the recorded list by call name or by uniform.
 */
#include "tests/support/FakeGL.h"

#include <algorithm>
#include <cstring>

FakeGL* FakeGL::s_current = nullptr;

namespace {
FakeGL& F()
{
    // Valid only while a FakeGL is alive: Current() is null before the first one is built and
    // after it is destroyed.
    return *FakeGL::Current();
}

// Integers, enums and booleans are widened into one list, while floats and text have lists of
// their own. Uniform2f(3, 0.5, 1) therefore leaves args {3} and floats {0.5, 1}.
void Rec(const char* name, std::vector<long long> args = {}, std::vector<float> floats = {}, std::string text = {})
{
    F().Record({name, std::move(args), std::move(floats), std::move(text)});
}

void Enable(GLenum cap) { Rec("Enable", {cap}); }
void Disable(GLenum cap) { Rec("Disable", {cap}); }
void BlendFunc(GLenum s, GLenum d) { Rec("BlendFunc", {s, d}); }
void UseProgram(GLuint p) { Rec("UseProgram", {p}); }
void Uniform1f(GLint l, GLfloat v) { Rec("Uniform1f", {l}, {v}); }
void Uniform1i(GLint l, GLint v) { Rec("Uniform1i", {l, v}); }
void Uniform2f(GLint l, GLfloat x, GLfloat y) { Rec("Uniform2f", {l}, {x, y}); }
// Records the first four floats whatever n says, so v must point to at least one whole vec4.
void Uniform4fv(GLint l, GLsizei n, const GLfloat* v) { Rec("Uniform4fv", {l, n}, {v[0], v[1], v[2], v[3]}); }
void ActiveTexture(GLenum u) { Rec("ActiveTexture", {u}); }
void BindTexture(GLenum t, GLuint n) { Rec("BindTexture", {t, n}); }
void GenTextures(GLsizei n, GLuint* names)
{
    // The counter only moves forward, so a deleted name does not come back for a later texture.
    for (GLsizei i = 0; i < n; ++i)
        names[i] = F().nextName++;
    Rec("GenTextures", {n});
}
void DeleteTextures(GLsizei n, const GLuint* names) { Rec("DeleteTextures", {n, names[0]}); }
void TexParameteri(GLenum t, GLenum n, GLint v) { Rec("TexParameteri", {t, n, v}); }
void TexImage2D(GLenum, GLint, GLint internal, GLsizei w, GLsizei h, GLint, GLenum format, GLenum type, const void* p)
{
    Rec("TexImage2D", {internal, w, h, format, type, p != nullptr});
    // A 2 x 3 image counts as 6 bytes in luminance and 24 in any other format; a negative side
    // counts as 0.
    const size_t bytes = (format == GL_LUMINANCE ? 1 : 4) * size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0);
    const auto* first = static_cast<const unsigned char*>(p);
    if (first)
        F().lastTexImage.assign(first, first + bytes);
    else
        F().lastTexImage.clear();
}
void TexSubImage2D(GLenum, GLint, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum, const void* p)
{
    long long first = 0;
    // Packs the first four pixel bytes into one number, so a test can tell uploads apart. On a
    // little-endian machine the bytes 01 02 03 04 are recorded as 0x04030201.
    if (p)
        std::memcpy(&first, p, 4);
    Rec("TexSubImage2D", {x, y, w, h, format, first});
}
void CompressedTexImage2D(GLenum, GLint, GLenum format, GLsizei w, GLsizei h, GLint, GLsizei size, const void*)
{
    Rec("CompressedTexImage2D", {format, w, h, size});
}
void DrawArrays(GLenum mode, GLint first, GLsizei count) { Rec("DrawArrays", {mode, first, count}); }
// Recorded under the GL name, so queries must ask for "Clear".
void ClearBuffers(GLbitfield mask) { Rec("Clear", {mask}); }
void ClearDepthf(GLfloat d) { Rec("ClearDepthf", {}, {d}); }
void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) { Rec("Viewport", {x, y, w, h}); }
void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) { Rec("Scissor", {x, y, w, h}); }
void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum, GLenum, void* p)
{
    // Fills four bytes per pixel whatever format is asked for, which gives the reader a fixed,
    // known picture.
    std::memset(p, 0x40, size_t(w) * h * 4);
    Rec("ReadPixels", {x, y, w, h});
}
void Finish() { Rec("Finish"); }
void PixelStorei(GLenum n, GLint v) { Rec("PixelStorei", {n, v}); }
void CullFace(GLenum m) { Rec("CullFace", {m}); }
void DepthFunc(GLenum f) { Rec("DepthFunc", {f}); }
void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) { Rec("ColorMask", {r, g, b, a}); }
void DepthMask(GLboolean f) { Rec("DepthMask", {f}); }
void StencilMask(GLuint m) { Rec("StencilMask", {m}); }
void EnableVertexAttribArray(GLuint i) { Rec("EnableVertexAttribArray", {i}); }
void VertexAttribPointer(GLuint i, GLint size, GLenum type, GLboolean norm, GLsizei stride, const void*)
{
    Rec("VertexAttribPointer", {i, size, type, norm, stride});
}
const GLubyte* GetString(GLenum name)
{
    static const char* empty = "";
    switch (name) {
    // The pointer leads into the instance's own string, so it goes stale when a test changes that
    // string or destroys the FakeGL.
    case GL_EXTENSIONS: return reinterpret_cast<const GLubyte*>(F().extensions.c_str());
    case GL_VERSION: return reinterpret_cast<const GLubyte*>(F().version.c_str());
    case GL_RENDERER: return reinterpret_cast<const GLubyte*>("fake renderer");
    case GL_VENDOR: return reinterpret_cast<const GLubyte*>("fake vendor");
    default: return reinterpret_cast<const GLubyte*>(empty);
    }
}
GLuint CreateShader(GLenum type)
{
    // The slot is added first and its 1-based position becomes the shader's name. The first shader
    // is 1, and 0 stays free as GL's null name.
    F().shaderSources.emplace_back();
    Rec("CreateShader", {type});
    return GLuint(F().shaderSources.size());
}
void ShaderSource(GLuint s, GLsizei n, const GLchar* const* text, const GLint*)
{
    // The length array is ignored, so each piece must end in a null character.
    std::string all;
    for (GLsizei i = 0; i < n; ++i)
        all += text[i];
    F().shaderSources[s - 1] = all;
    Rec("ShaderSource", {s}, {}, all);
}
void CompileShader(GLuint s) { Rec("CompileShader", {s}); }
bool ShaderFails(GLuint s)
{
    const FakeGL& f = F();
    // With failShader set to "glow", a source containing "// glow.glsl" anywhere fails. The test
    // runs on the stored text, so the source must be set before the status is asked for.
    return !f.failShader.empty() &&
           f.shaderSources[s - 1].find("// " + f.failShader + ".glsl") != std::string::npos;
}
void GetShaderiv(GLuint s, GLenum, GLint* v) { *v = ShaderFails(s) ? GL_FALSE : GL_TRUE; }
void GetShaderInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* log)
{
    const char* message = "0:3: syntax error";
    std::strncpy(log, message, size_t(size) - 1);
    if (length)
        *length = GLsizei(std::strlen(log));
}
void DeleteShader(GLuint s) { Rec("DeleteShader", {s}); }
GLuint CreateProgram()
{
    Rec("CreateProgram");
    // Textures draw on the same counter: the first program is 101 on a new instance, but 103 after
    // two textures.
    return 100 + F().nextName++;
}
void AttachShader(GLuint p, GLuint s) { Rec("AttachShader", {p, s}); }
void BindAttribLocation(GLuint p, GLuint i, const GLchar* name) { Rec("BindAttribLocation", {p, i}, {}, name); }
void LinkProgram(GLuint p) { Rec("LinkProgram", {p}); }
void GetProgramiv(GLuint, GLenum, GLint* v) { *v = F().failLink ? GL_FALSE : GL_TRUE; }
void GetProgramInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* log) { std::strncpy(log, "link failed", size_t(size) - 1); }
GLint GetUniformLocation(GLuint, const GLchar* name)
{
    // A known name finds its old place and a new one is appended, so a uniform has the same
    // location in every program and -1 is never returned. The first name gets 1, the second 2.
    auto& names = F().uniformNames;
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        it = names.insert(names.end(), name);
    return GLint(it - names.begin()) + 1;
}
void SwapWindow(SDL_Window*) { Rec("SwapWindow"); }
int ShowErrorBox(const char* title, const char* text, SDL_Window*)
{
    Rec("ShowErrorBox", {}, {}, std::string(title) + "|" + text);
    return 0;
}
}

FakeGL::FakeGL()
    : m_table{Enable, Disable, BlendFunc, UseProgram, Uniform1f, Uniform1i, Uniform2f, Uniform4fv,
              ActiveTexture, BindTexture, GenTextures, DeleteTextures, TexParameteri, TexImage2D,
              TexSubImage2D, CompressedTexImage2D, DrawArrays, ClearBuffers, ClearDepthf, Viewport, Scissor,
              ReadPixels, Finish, PixelStorei, CullFace, DepthFunc, ColorMask, DepthMask, StencilMask,
              EnableVertexAttribArray, VertexAttribPointer, GetString, CreateShader, ShaderSource,
              CompileShader, GetShaderiv, GetShaderInfoLog, DeleteShader, CreateProgram, AttachShader,
              BindAttribLocation, LinkProgram, GetProgramiv, GetProgramInfoLog, GetUniformLocation,
              SwapWindow, ShowErrorBox}
{
    // The pointer is set before the table goes in, so a call through the table finds an instance;
    // the destructor undoes the two in reverse.
    s_current = this;
    DrawSetGL(&m_table);
}

FakeGL::~FakeGL()
{
    DrawSetGL(nullptr);
    s_current = nullptr;
}

size_t FakeGL::Count(const std::string& name) const
{
    return size_t(std::count_if(calls.begin(), calls.end(), [&](const FakeGLCall& c) { return c.name == name; }));
}

std::vector<FakeGLCall> FakeGL::Named(const std::string& name) const
{
    std::vector<FakeGLCall> out;
    for (const auto& c : calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

std::vector<std::string> FakeGL::Names(const std::vector<std::string>& only) const
{
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (only.empty() || std::find(only.begin(), only.end(), c.name) != only.end())
            out.push_back(c.name);
    return out;
}

std::string FakeGL::UniformName(long long location) const
{
    // Location 0, a negative one or one past the last name gives an empty string.
    return location >= 1 && size_t(location) <= uniformNames.size() ? uniformNames[size_t(location) - 1] : "";
}

std::vector<FakeGLCall> FakeGL::UniformCalls(const std::string& uniform) const
{
    std::vector<FakeGLCall> out;
    // The rfind at position 0 is a starts-with test that catches every uniform setter; each of
    // them records its location as the first argument.
    for (const auto& c : calls)
        if (c.name.rfind("Uniform", 0) == 0 && !c.args.empty() && UniformName(c.args[0]) == uniform)
            out.push_back(c);
    return out;
}
