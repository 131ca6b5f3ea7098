// The cached ring quad against the band's own triangles, on a real GL
// context: the same pixels, and the fallbacks where a quad cannot match.

#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/video/VidPrimitives.h"
#include "pellix/video/VidRingCache.h"
#include "pellix/video/VidScreen.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/support/GLContext.h"

#include <cstdlib>
#include <vector>

namespace {
class VidRingCacheTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(StartDrawLayerScene(256, 256));
    }
    // A grey field, then `draw`; the picture read back.
    std::vector<uint8_t> Picture(void (*draw)(VidPoint, int, int, uint32_t), VidPoint at, int rx, int ry,
                                 uint32_t color)
    {
        DrawResetState();
        DrawDisable(GL_TEXTURE_2D);
        DrawColor(0xFF604830u);
        DrawRectQuad(CRect{0, 0, 256, 256}, CRect{0, 0, 256, 256});
        const int before = DrawGetVertexTotal();
        draw(at, rx, ry, color);
        m_queued = DrawGetVertexTotal() - before;
        DrawFlush();
        return m_gl->ReadPixels();
    }
    static void Band(VidPoint at, int rx, int ry, uint32_t color)
    {
        VidDrawArc(0, 360, at, color, false, 0, rx, ry, 2.5f);
    }
    static void Cached(VidPoint at, int rx, int ry, uint32_t color) { DrawEllipse(at, rx, ry, color); }
    int m_queued = 0;
};
}

TEST_F(VidRingCacheTest, CachedQuadDrawsTheBandsPixels)
{
    struct Case {
        VidPoint at;
        int rx, ry;
        uint32_t color;
    };
    // Sizes across every arc step, rims clear (as markers are) and partly
    // opaque (where pixel centres on a rim must fall as the rasteriser
    // decides), at centres of different magnitudes.
    const Case cases[] = {
        {{128, 128}, 16, 12, 0x0000FF00u}, {{77, 190}, 16, 12, 0x0000FF00u}, {{40, 36}, 6, 4, 0x00FFFF40u},
        {{128, 120}, 30, 22, 0x004000FFu}, {{130, 131}, 60, 50, 0x00FFFFFFu}, {{99, 140}, 12, 9, 0x40A85D40u},
        {{200, 64}, 24, 18, 0x80FF2020u},  {{64, 64}, 3, 2, 0xFF2020FFu},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> band = Picture(Band, c.at, c.rx, c.ry, c.color);
        const std::vector<uint8_t> cached = Picture(Cached, c.at, c.rx, c.ry, c.color);
        EXPECT_EQ(m_queued, 6) << "one quad";
        int drawn = 0, apart = 0, worst = 0;
        for (size_t i = 0; i < band.size(); i += 4) {
            int pixel = 0;
            for (size_t k = 0; k < 3; ++k)
                pixel = std::max(pixel, std::abs(int(band[i + k]) - int(cached[i + k])));
            drawn += band[i] != 0x30 || band[i + 1] != 0x48 || band[i + 2] != 0x60;
            apart += pixel > 1;
            worst = std::max(worst, pixel);
        }
        EXPECT_GT(drawn, c.rx * 4) << c.rx << "x" << c.ry;
        EXPECT_EQ(apart, 0) << c.rx << "x" << c.ry << " at " << c.at.x << "," << c.at.y << " worst " << worst;
    }
}
