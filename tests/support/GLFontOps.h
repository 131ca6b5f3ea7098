#pragma once
// A drawing table for the font code straight over OpenGL ES 2, for tests on a
// real context (GLTest) while they exercise the glyph sheets and the layout:
// luminance sheets, alpha-blended glyph quads in the current colour, virtual
// units equal to the context's pixels (origin top-left).

#include <cstdint>
#include <vector>

#include "libgui/GuiDraw.h"

class GLFontOps {
public:
    GLFontOps(int width, int height);
    ~GLFontOps();
    GLFontOps(const GLFontOps&) = delete;
    GLFontOps& operator=(const GLFontOps&) = delete;

    bool Ok() const { return m_program != 0; }

private:
    friend struct GLFontOpsImpl;
    int m_width, m_height;
    unsigned m_program = 0;
    int m_posLoc = -1, m_tcLoc = -1, m_colourLoc = -1, m_texturedLoc = -1;
    std::vector<unsigned> m_textures;  // slot - 1
    uint32_t m_colour = 0xFFFFFFFFu;
    GuiDrawOps m_ops;
};
