/*
 * Draws the font code's glyphs and rectangles straight away on the current GL context. Static
 * functions fill a GuiDrawOps table and find the live GLFontOps through a file-wide pointer. Blits
 * and fills are cut to their clip on the CPU, then both end in one quad routine that uses a shared
 * program and the colour last set. The constructor installs the table as its last step, so a
 * failed link leaves it out and Ok() false. The context must be current before construction and
 * whenever the table is used.
 */
#include "tests/support/GLFontOps.h"

#include <algorithm>

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace {
GLFontOps* g_self = nullptr;

// Maps pixels counted from the top left to clip space, with y flipped. On a 256 x 256 target the
// point (64, 64) becomes (-0.5, 0.5).
const char* kVertex =
    "attribute vec2 aPos; attribute vec2 aTc; uniform vec2 uSize; varying vec2 vTc;\n"
    "void main() { vTc = aTc; gl_Position = vec4(aPos.x * 2.0 / uSize.x - 1.0, 1.0 - aPos.y * 2.0 / uSize.y, 0.0, 1.0); }\n";
// A luminance texel reads the same in red, green and blue, so .r is the glyph's coverage and
// scales the alpha. Untextured quads use a coverage of 1.
const char* kFragment =
    "precision mediump float; uniform sampler2D uTex; uniform vec4 uColour; uniform float uTextured; varying vec2 vTc;\n"
    "void main() { float a = uTextured > 0.5 ? texture2D(uTex, vTc).r : 1.0;\n"
    "  gl_FragColor = vec4(uColour.rgb, uColour.a * a); }\n";

// Returns the shader even when it did not compile; the link then fails too, and that is where the
// constructor stops.
unsigned Compile(GLenum type, const char* text) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ADD_FAILURE() << "shader: " << log;
    }
    return shader;
}
}  // namespace

struct GLFontOpsImpl {
    static GLFontOps& S() { return *g_self; }
    static bool IsReady() { return true; }
    static int CreateSheet(int width, int height) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps, and without them the sheet would be
        // incomplete and sample as black. Nearest also leaves the texels unblended.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, nullptr);
        S().m_textures.push_back(texture);
        // The slot is the 1-based position in m_textures, which is why the other functions
        // subtract 1.
        return static_cast<int>(S().m_textures.size());
    }
    static void Upload(int slot, int x, int y, int w, int h, const uint8_t* pixels) {
        glBindTexture(GL_TEXTURE_2D, S().m_textures[static_cast<size_t>(slot - 1)]);
        // Rows are packed single bytes. Under GL's default alignment of 4, a glyph 5 pixels wide
        // would be read as if its rows were 8 bytes apart.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_LUMINANCE, GL_UNSIGNED_BYTE, pixels);
    }
    static void Release(int slot) {
        // The entry stays in the list so that later slots keep their numbers; a released slot must
        // not be drawn again.
        GLuint texture = S().m_textures[static_cast<size_t>(slot - 1)];
        glDeleteTextures(1, &texture);
    }
    static void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, bool textured) {
        GLFontOps& s = S();
        // Corners run top left, top right, bottom left, bottom right, the order in which a strip
        // of four makes two triangles.
        const float pos[] = {x0, y0, x1, y0, x0, y1, x1, y1};
        const float tc[] = {u0, v0, u1, v0, u0, v1, u1, v1};
        // Program and blending are set for every quad, so a test may change them between draws.
        glUseProgram(s.m_program);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Red is the low byte and alpha the high one: 0x80FF0000 is blue at about half opacity.
        glUniform4f(s.m_colourLoc, (s.m_colour & 0xFF) / 255.0f, ((s.m_colour >> 8) & 0xFF) / 255.0f,
                    ((s.m_colour >> 16) & 0xFF) / 255.0f, ((s.m_colour >> 24) & 0xFF) / 255.0f);
        glUniform1f(s.m_texturedLoc, textured ? 1.0f : 0.0f);
        // The arrays are read from client memory during glDrawArrays, so no buffer may be bound to
        // GL_ARRAY_BUFFER here.
        glVertexAttribPointer(static_cast<GLuint>(s.m_posLoc), 2, GL_FLOAT, GL_FALSE, 0, pos);
        glVertexAttribPointer(static_cast<GLuint>(s.m_tcLoc), 2, GL_FLOAT, GL_FALSE, 0, tc);
        glEnableVertexAttribArray(static_cast<GLuint>(s.m_posLoc));
        glEnableVertexAttribArray(static_cast<GLuint>(s.m_tcLoc));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    static void Blit(int slot, int x, int y, int tx, int ty, int w, int h, int sheetW, int sheetH,
                     const GuiClip* clip) {
        // Without a clip the glyph's own rectangle serves as one, so the code below needs no
        // second path.
        GuiClip c = clip ? *clip : GuiClip{x, y, w, h};
        int left = std::max(x, c.x), top = std::max(y, c.y);
        int right = std::min(x + w, c.x + c.width), bottom = std::min(y + h, c.y + c.height);
        if (left >= right || top >= bottom) {
            return;
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, S().m_textures[static_cast<size_t>(slot - 1)]);
        // Skips as many texels as the clip cut off in pixels. With x 10, tx 100 and a left edge
        // clipped to 13, u is 103 / sheetW.
        auto u = [&](int px) { return static_cast<float>(tx + px - x) / static_cast<float>(sheetW); };
        auto v = [&](int py) { return static_cast<float>(ty + py - y) / static_cast<float>(sheetH); };
        Quad(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom),
             u(left), v(top), u(right), v(bottom), true);
    }
    static void Fill(int x, int y, int w, int h, const GuiClip* clip) {
        GuiClip c = clip ? *clip : GuiClip{x, y, w, h};
        int left = std::max(x, c.x), top = std::max(y, c.y);
        int right = std::min(x + w, c.x + c.width), bottom = std::min(y + h, c.y + c.height);
        if (left < right && top < bottom) {
            Quad(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                 static_cast<float>(bottom), 0, 0, 0, 0, false);
        }
    }
    static uint32_t Colour(uint32_t c) {
        // Returning the old colour lets the caller put it back later.
        uint32_t old = S().m_colour;
        S().m_colour = c;
        return old;
    }
    static void Nothing() {}
    // Virtual units equal pixels here, so this one function serves for conversion in both
    // directions.
    static float Same(float v) { return v; }
    static void SameRect(const GuiClip* s, GuiClip* d) { *d = *s; }
    static void NoBox(int, int, int, int, int, int) {}
};

GLFontOps::GLFontOps(int width, int height) : m_width(width), m_height(height) {
    using O = GLFontOpsImpl;
    // Filled by position, so the order must follow the fields of GuiDrawOps; steps this table does
    // not need get an empty function.
    m_ops = {O::IsReady, O::CreateSheet, O::Upload, O::Release, O::Blit, O::Fill,     O::Colour,  O::Nothing, O::Nothing,
             O::Nothing, O::Nothing,     O::Nothing, O::Same,   O::Same, O::Same,     O::Same,    O::SameRect,
             O::Nothing, O::Nothing,     O::NoBox};
    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        ADD_FAILURE() << "font test program does not link";
        return;
    }
    m_program = program;
    m_posLoc = glGetAttribLocation(program, "aPos");
    m_tcLoc = glGetAttribLocation(program, "aTc");
    m_colourLoc = glGetUniformLocation(program, "uColour");
    m_texturedLoc = glGetUniformLocation(program, "uTextured");
    // glUniform calls act on the program in use, so it is bound first. The size and texture unit
    // do not change later, so they are set once.
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "uSize"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    // Set before the table is installed, because each drawing function dereferences it; the
    // destructor goes the other way round.
    g_self = this;
    GuiSetDrawOps(&m_ops);
}

GLFontOps::~GLFontOps() {
    GuiSetDrawOps(nullptr);
    g_self = nullptr;
}
