#include "tests/support/GLContext.h"

#include <GLES2/gl2.h>

// The headless context must really draw: clear to a colour and read it back.
TEST_F(GLTest, ClearColourReadsBack)
{
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(m_gl->PixelAt(10, 10), 0xFF0000FFu);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 8); // bottom-left corner in GL's coordinates
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(m_gl->PixelAt(0, 255), 0xFFFF0000u);
    EXPECT_EQ(m_gl->PixelAt(0, 0), 0xFF0000FFu);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("OpenGL ES"), std::string::npos) << version;
}
