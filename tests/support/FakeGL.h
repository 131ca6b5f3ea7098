#pragma once
// A recording fake of the draw layer's GL call table: every call is kept in
// order with its arguments, so tests can see exactly what a flush sent.
// Constructing one installs it; destroying it puts the real GL back.

#include <string>
#include <vector>

#include "pellix/video/DrawGL.h"

struct FakeGLCall {
    std::string name;
    std::vector<long long> args;
    std::vector<float> floats;
    std::string text;
};

class FakeGL {
public:
    FakeGL();
    ~FakeGL();
    FakeGL(const FakeGL&) = delete;
    FakeGL& operator=(const FakeGL&) = delete;

    std::vector<FakeGLCall> calls;
    // A shader whose source names this file ("// <name>.glsl") fails to compile.
    std::string failShader;
    bool failLink = false;
    std::string extensions = "GL_EXT_fake";
    std::string version = "OpenGL ES 2.0 Fake";

    void Clear() { calls.clear(); }
    size_t Count(const std::string& name) const;
    std::vector<FakeGLCall> Named(const std::string& name) const;
    // Names of the calls in order, optionally only those in `only`.
    std::vector<std::string> Names(const std::vector<std::string>& only = {}) const;
    // The uniform name behind a location handed out by GetUniformLocation.
    std::string UniformName(long long location) const;
    // The uniform calls made for one uniform name.
    std::vector<FakeGLCall> UniformCalls(const std::string& uniform) const;

    static FakeGL* Current() { return s_current; }
    void Record(FakeGLCall call) { calls.push_back(std::move(call)); }
    std::vector<std::string> uniformNames;
    std::vector<std::string> shaderSources; // by shader object - 1
    unsigned nextName = 1;
    // The bytes the last TexImage2D was given (4 per texel, 1 for luminance).
    std::vector<unsigned char> lastTexImage;

private:
    static FakeGL* s_current;
    DrawGLCalls m_table;
};
