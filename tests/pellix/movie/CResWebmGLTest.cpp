// A movie frame decoded and drawn through the draw layer on a real GL
// context, its colours read back.

#include "pellix/base/PellixClock.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/video/DrawGL.h"
#include "pellix/video/DrawLayer.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/FakeAL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/WebmWriter.h"

#include <libyuv/convert_argb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

bool NoYuvPrograms() { return false; }
bool YuvPrograms() { return true; }

class CResWebmGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        PellixFreezeTicks(1000);
        TempDir dir;
        m_clip = datakit::WebmMakeClip(datakit::WebmClipSpec{}, dir.Path());
        ASSERT_FALSE(m_clip.empty());
        ASSERT_TRUE(StartDrawLayer(256, 256, m_gl->Width(), m_gl->Height()));
    }
    void TearDown() override
    {
        CResWebm::SetYuvProbe(nullptr);
        VidSetShaderLoader(nullptr);
        PellixUnfreezeTicks();
        GLTest::TearDown();
    }
    std::string m_clip;
    FakeAL m_al; // the movie's sound source stays off the real device
};

// Bilinear sample of an RGBA image at texel coordinates (texel centres at
// i + 0.5), as GL's linear filter reads it.
float Sample(const std::vector<uint8_t>& rgba, int width, int height, float u, float v, int channel)
{
    const float x = std::clamp(u - 0.5f, 0.0f, float(width - 1)), y = std::clamp(v - 0.5f, 0.0f, float(height - 1));
    const int x0 = int(x), y0 = int(y), x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int px, int py) { return float(rgba[size_t(py * width + px) * 4 + size_t(channel)]); };
    return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

} // namespace

// The first frame drawn twice as large at (0, 0) through each path: the YUV
// program, the grey YUV program, packed pixels and grey packed pixels. Each read-back pixel must
// match the source picture (before encoding) at the texel the quad maps it to.
TEST_F(CResWebmGLTest, RenderedFrameShowsThePicturesColours)
{
    const int w = 64, h = 48;
    const std::vector<uint8_t> i420 = datakit::TestFrameI420(w, h, 0);
    const uint8_t* y = i420.data();
    const uint8_t* u = y + w * h;
    const uint8_t* v = u + (w / 2) * (h / 2);
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    libyuv::I420ToABGR(y, w, u, w / 2, v, w / 2, rgba.data(), w * 4, w, h);
    std::vector<uint8_t> luma(rgba.size());
    for (size_t i = 0; i < size_t(w) * h; ++i)
        luma[i * 4] = y[i];

    const struct {
        const char* name;
        bool yuv, grey;
    } cases[] = {{"yuv", true, false}, {"grey", true, true}, {"packed", false, false}, {"packed grey", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CResWebm::SetYuvProbe(c.yuv ? YuvPrograms : NoYuvPrograms);
        CResWebm movie;
        movie.SetData(m_clip.data(), int(m_clip.size()), false, true);
        ASSERT_NE(movie.Demand(), nullptr);
        ASSERT_EQ(movie.IsGpuYuv(), c.yuv);
        // Set before the decode: packed pixels are made grey as they are decoded.
        movie.SetGreyscale(c.grey);
        ASSERT_TRUE(movie.DecodeNextFrame());
        movie.SetRect(0, 0, 2 * w, 2 * h);
        DrawResetState();
        movie.Render();
        DrawFlush();

        const std::vector<uint8_t> screen = m_gl->ReadPixels();
        int worst = 0;
        for (int sy = 4; sy < 2 * h - 4; sy += 7) {
            for (int sx = 4; sx < 2 * w - 4; sx += 5) {
                // The quad spans texels (0, 1) to (63, 47).
                const float tu = (float(sx) + 0.5f) / float(2 * w) * float(w - 1);
                const float tv = 1.0f + (float(sy) + 0.5f) / float(2 * h) * float(h - 2);
                const uint8_t* got = &screen[size_t(sy * m_gl->Width() + sx) * 4];
                float want[3];
                if (c.grey) {
                    const float grey = 1.1643f * (Sample(luma, w, h, tu, tv, 0) - 16.0f);
                    want[0] = want[1] = want[2] = std::clamp(grey, 0.0f, 255.0f);
                } else {
                    for (int ch = 0; ch < 3; ++ch)
                        want[ch] = Sample(rgba, w, h, tu, tv, ch);
                }
                for (int ch = 0; ch < 3; ++ch)
                    worst = std::max(worst, int(std::lround(std::fabs(float(got[ch]) - want[ch]))));
            }
        }
        EXPECT_LE(worst, 10);
        // Nothing outside the rectangle.
        EXPECT_EQ(m_gl->PixelAt(2 * w + 2, 10) & 0xFFFFFF, 0u);
        EXPECT_EQ(m_gl->PixelAt(10, 2 * h + 2) & 0xFFFFFF, 0u);
    }
}

// The headless context is Mesa's software rasterizer: by default a movie
// converts its pixels itself there rather than have GL shade each window
// pixel through the YUV program, and draws the same picture.
TEST_F(CResWebmGLTest, ASoftwareRasterizerGetsPackedPixelsByDefault)
{
    ASSERT_TRUE(DrawIsSoftwareRenderer()) << reinterpret_cast<const char*>(DrawRealGL().GetString(GL_RENDERER));
    CResWebm::SetYuvProbe(nullptr);
    CResWebm movie;
    movie.SetData(m_clip.data(), int(m_clip.size()), false, true);
    ASSERT_NE(movie.Demand(), nullptr);
    EXPECT_FALSE(movie.IsGpuYuv());
    EXPECT_EQ(movie.GetFrameBufferSize(), size_t(64 * 48 * 4));
}
