// The frame-time bars drawn on a real GL context over the real application:
// five outlines in their colours and places, read back as pixels.

#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "pellix/video/DrawLayer.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/support/GLContext.h"

#include <memory>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

class CScreenWorldFrameTimesTest : public CScreenWorldTest {
protected:
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        m_gl = std::make_unique<GLContext>(kWidth, kHeight);
        ASSERT_TRUE(m_gl->Ok()) << "an OpenGL ES 2 context is required";
        ASSERT_TRUE(StartDrawLayerScene(kWidth, kHeight));
    }
    void TearDown() override
    {
        CScreenWorldTest::TearDown();
        m_gl.reset();
    }
    std::unique_ptr<GLContext> m_gl;
};

} // namespace

// The tick's time (400 ms) as a line across all bars, the frame's budget at
// 30 frames a second (33 ms) as the frame around them, then the update's,
// the drawing's and the path search's times (100, 200, 300 ms) as bars
// standing on the bottom edge: magenta, yellow, red, green, blue.
TEST_F(CScreenWorldFrameTimesTest, TheBarsStandOnTheBottomEdgeInTheirColours)
{
    const unsigned rate = PellixGetFrameRate();
    PellixSetFrameRate(30);
    m_app->m_nTickTime = 400;
    m_app->m_nUpdateTime = 100;
    m_app->m_nRenderTime = 200;
    m_app->m_nPathSearchTime = 300;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_world->DrawFrameTimes(CRect());
    DrawFlush();
    PellixSetFrameRate(rate);

    const uint32_t black = 0xFF000000, red = 0xFF0000FF, green = 0xFF00FF00, blue = 0xFFFF0000;
    struct Case {
        const char* what;
        int x, y;
        uint32_t colour;
    } cases[] = {
        {"tick line", 2, kHeight - 400, 0xFFFF00FF},
        {"tick line's end", 32, kHeight - 400, 0xFFFF00FF},
        {"above the tick line", 2, kHeight - 402, black},
        {"budget frame", 0, kHeight - 20, 0xFF00FFFF},
        {"budget frame's top", 20, kHeight - 33, 0xFF00FFFF},
        {"above the budget", 0, kHeight - 40, black},
        {"update bar", 4, kHeight - 60, red},
        {"update bar's top", 7, kHeight - 100, red},
        {"inside the update bar", 7, kHeight - 60, black},
        {"update bar's bottom", 7, kHeight - 1, red},
        {"above the update bar", 4, kHeight - 110, black},
        {"drawing bar", 14, kHeight - 150, green},
        {"drawing bar's top", 17, kHeight - 200, green},
        {"path search bar", 24, kHeight - 250, blue},
        {"path search bar's right", 29, kHeight - 250, blue},
        {"path search bar's top", 27, kHeight - 300, blue},
        {"above the path search bar", 24, kHeight - 310, black},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_gl->PixelAt(c.x, c.y), c.colour) << c.what << std::hex;
}
