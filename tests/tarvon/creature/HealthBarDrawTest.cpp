// The health bar as one picture against its own triangles, on a real GL
// context: the same pixels for every look a steady bar can have.

#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/video/DrawInspect.h"
#include "tarvon/creature/HealthBarDraw.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/support/GLContext.h"

#include <cstdlib>
#include <vector>

namespace {
class HealthBarDrawTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(StartDrawLayerScene(256, 256));
    }
    // A patterned ground (the picture must not depend on it), then the bar.
    template <class Draw>
    std::vector<uint8_t> Picture(Draw&& draw)
    {
        DrawResetState();
        DrawDisable(GL_TEXTURE_2D);
        for (int i = 0; i < 8; ++i) {
            DrawColor(0xFF000000u | uint32_t(i * 0x1F2F3F));
            DrawRectQuad(CRect{i * 32, 0, i * 32 + 32, 256}, CRect{0, 0, 32, 256});
        }
        const int before = DrawGetVertexTotal();
        draw();
        m_queued = DrawGetVertexTotal() - before;
        DrawFlush();
        return m_gl->ReadPixels();
    }
    int m_queued = 0;
};
}

TEST_F(HealthBarDrawTest, PictureDrawsTheBarsPixels)
{
    struct Size {
        int w, h;
    };
    const uint32_t colours[] = {0x1700AFu, 0x40A85Du, 0xFFFF40u, 0xFFCC80u};
    int looks = 0;
    for (const Size size : {Size{10, 6}, Size{19, 11}})
        for (const uint32_t colour : colours)
            for (int lit = 0; lit <= 5; ++lit) {
                const VidPoint at{40 + (looks * 37) % 160, 20 + (looks * 23) % 200};
                ++looks;
                const std::vector<uint8_t> triangles =
                    Picture([&] { DrawHealthBarTriangles(at, size.w, size.h, colour, lit); });
                const std::vector<uint8_t> picture = Picture([&] {
                    EXPECT_TRUE(DrawHealthBarPicture(at, size.w, size.h, colour, lit));
                });
                EXPECT_EQ(m_queued, 6) << "one quad";
                int apart = 0, worst = 0, drawn = 0;
                const std::vector<uint8_t> ground = Picture([] {});
                for (size_t i = 0; i < triangles.size(); i += 4) {
                    int pixel = 0;
                    for (size_t k = 0; k < 3; ++k)
                        pixel = std::max(pixel, std::abs(int(triangles[i + k]) - int(picture[i + k])));
                    apart += pixel > 1;
                    worst = std::max(worst, pixel);
                    drawn += triangles[i] != ground[i] || triangles[i + 1] != ground[i + 1];
                }
                EXPECT_GT(drawn, size.w * 5 * size.h);
                EXPECT_EQ(apart, 0) << size.w << "x" << size.h << " colour " << std::hex << colour << std::dec
                                    << " lit " << lit << " worst " << worst;
            }
}

TEST_F(HealthBarDrawTest, ScaledViewsKeepTheTriangles)
{
    // Zoomed, a 1:1 picture would not match the scaled triangles.
    DrawResetState();
    DrawBeginScaledPass(0, 0, 128, 128, 0, 0, 256, 256);
    EXPECT_FALSE(DrawHealthBarPicture(VidPoint{60, 60}, 10, 6, 0x40A85Du, 3));
    DrawEndScaledPass();
    // Moved by a whole number of pixels at 1:1, it lands pixel for pixel.
    DrawBeginScaledPass(10, 10, 128, 128, 30, 20, 128, 128);
    EXPECT_TRUE(DrawHealthBarPicture(VidPoint{60, 60}, 10, 6, 0x40A85Du, 3));
    DrawEndScaledPass();
}
