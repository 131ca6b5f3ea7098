// The drifting fog: its appearance and source from the fog tables by the
// area's row key, the five solver phases, the pre-run, the fade and the
// texture drawn over the area on the real GL context.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/VidScreen.h"
#include "pellix/video/VidSeams.h"
#include "tarvon/area/CAreaFog.h"
#include "tarvon/area/CAreaWeather.h"
#include "tarvon/game/GameVariables.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/FailingArrayNew.h"
#include "tests/support/FakeGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/area/AreaObjectFixture.h"

#include <GLES2/gl2ext.h>
#include <cmath>

namespace {

// TESTAR2 (the area with "FOG_TYPE" 2): contrast 85, red inside, dark blue
// outside; TESTAR: a pre-run of 2 s. The points: TESTAR2 has none (Y -1),
// TESTAR feeds at world (300, 100) for 3 steps.
const char* kFogArea = "2DA V1.0\n-1\n"
                       "        CONTRAST INNER_RED INNER_GREEN INNER_BLUE OUTER_RED OUTER_GREEN OUTER_BLUE ALPHA "
                       "PRE_DISPERSE_SECONDS\n"
                       "TESTAR2 85       200       0           0          0         0           100        0.85  0\n"
                       "TESTAR  85       -1        0           0          0         0           0          0.5   2\n";
const char* kFogPoint = "2DA V1.0\n-1\n"
                        "        AMOUNT DURATION X   Y   U_VEC V_VEC\n"
                        "TESTAR2 50     10       300 -1  0     0\n"
                        "TESTAR  50     3        300 100 4     -2\n";

using areaobjects::Rolls;
using areaobjects::U16;

} // namespace

class CAreaFogTest : public AreaObjectTest {
protected:
    void SetUp() override
    {
        AreaObjectTest::SetUp();
        m_tables = {{"FOGAREA", kFogArea}, {"FOGPT", kFogPoint}};
        Start({});
        m_game->m_options.m_bWeatherEnabled = 1;
        m_game->m_options.m_bEnableFog = 1;
        m_game->GetWorldTimer()->m_active = 1;
        U16(m_area, CGameArea::kAreaTypeOffset, 0x4);
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        AreaObjectTest::TearDown();
    }
    float Sum(const float* field) const
    {
        double sum = 0;
        for (int32_t c = 0; c < CAreaFog::kCells; ++c)
            sum += field[c];
        return float(sum);
    }
};

TEST_F(CAreaFogTest, TheTablesGiveTheLookAndTheSourceByTheRowKey)
{
    CAreaFog fog;
    EXPECT_EQ(CAreaFog::RowKey(m_area), "TESTAR");
    GameAddGlobal("FOG_TYPE", 2);
    EXPECT_EQ(CAreaFog::RowKey(m_area), "TESTAR2");
    fog.ReadTables(m_area);
    EXPECT_EQ(fog.m_innerColour, 200u);
    EXPECT_EQ(fog.m_outerColour, 0x640000u);
    EXPECT_FLOAT_EQ(fog.m_fAlpha, 0.85f);
    EXPECT_FALSE(fog.m_bTableSource) << "a point whose Y is -1 is no source";

    // Contrast 85 gives k = 1: 0.85 x 300 is 255, held at 200; the channel
    // blend is (200 inner + 55 outer) / 255, then tinted by /256.
    EXPECT_EQ(CAreaFog::ContrastFactor(85), 1);
    EXPECT_EQ(CAreaFog::ContrastFactor(200), 7);
    EXPECT_EQ(fog.Strength(300), 200);
    EXPECT_EQ(fog.Strength(100), 85);
    const uint32_t texel = fog.Texel(300, 0xFFFFFF);
    EXPECT_EQ(texel >> 24, 200u);
    EXPECT_EQ(texel & 0xFF, (200u * 200 / 255) * 255 / 256);
    EXPECT_EQ(texel >> 8 & 0xFF, 0u);
    EXPECT_EQ(texel >> 16 & 0xFF, (55u * 100 / 255) * 255 / 256);
    EXPECT_EQ(fog.Texel(300, 0x808080) & 0xFF, (200u * 200 / 255) * 128 / 256) << "the tint";

    // Without "FOG_TYPE" the plain name's row: a source at cell
    // ((300 + 164) / 68, (100 + 700) / 68), and white where a colour is
    // missing.
    m_game->m_variables.RemoveAll();
    fog.ReadTables(m_area);
    ASSERT_TRUE(fog.m_bTableSource);
    EXPECT_EQ(fog.m_nSourceX, 6);
    EXPECT_EQ(fog.m_nSourceY, 11);
    EXPECT_EQ(fog.m_innerColour, 0xFFFFFFu);
    EXPECT_EQ(fog.m_nPreRunSeconds, 2);
}

TEST_F(CAreaFogTest, AStepRunsInFivePhasesFedByItsSources)
{
    CAreaFog fog;
    ASSERT_EQ(fog.Allocate(), 1);
    fog.Clear();
    fog.m_bActive = 1;
    // The shared swirl point, which earlier fogs left anywhere, away from
    // every cell looked at below.
    CAreaFog::s_nSwirlX = 60;
    CAreaFog::s_nSwirlY = 30;
    // No table row: the edge sources feed rows 1 and N every fourth column.
    fog.Step(0, m_area);
    EXPECT_EQ(fog.m_nSteps, 1u);
    EXPECT_FLOAT_EQ(fog.m_s1[CAreaFog::At(1, 1)], 200);
    EXPECT_FLOAT_EQ(fog.m_s1[CAreaFog::At(5, CAreaFog::N)], 200);
    EXPECT_FLOAT_EQ(fog.m_s1[CAreaFog::At(2, 1)], 0);
    EXPECT_FLOAT_EQ(fog.m_v[CAreaFog::At(1, 1)], 200);
    EXPECT_FLOAT_EQ(fog.m_u[CAreaFog::At(5, CAreaFog::N)], -40);
    EXPECT_FLOAT_EQ(fog.m_u[CAreaFog::At(1, CAreaFog::N)], 1000) << "the corner push of the first 20 steps";
    EXPECT_FLOAT_EQ(fog.m_shown[CAreaFog::At(1, 1)], 0) << "shows the step before";
    // The shown density blends the last two steps by the phase.
    fog.Step(1, m_area);
    EXPECT_FLOAT_EQ(fog.m_shown[CAreaFog::At(1, 1)], 40);
    fog.Step(2, m_area);
    const std::vector<float> before(fog.m_density.get(), fog.m_density.get() + CAreaFog::kCells);
    fog.Step(3, m_area);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), fog.m_density.get())) << "phase 3 moves only velocity";
    fog.Step(4, m_area);
    EXPECT_FALSE(std::equal(before.begin(), before.end(), fog.m_density.get())) << "phase 4 moves the density";
    EXPECT_FLOAT_EQ(fog.m_shown[CAreaFog::At(1, 1)], 160);
    // Decay: every density falls by 0.2 at the next step, never below 0.
    const float corner = fog.m_density[CAreaFog::At(40, 40)];
    const float edge = fog.m_density[CAreaFog::At(1, 1)], edgeV = fog.m_v[CAreaFog::At(1, 1)];
    ASSERT_NE(edgeV, 200.0f);
    fog.m_bFadeOut = 1; // no sources while fading
    fog.Step(5, m_area);
    EXPECT_FLOAT_EQ(fog.m_density[CAreaFog::At(40, 40)], std::max(0.0f, corner - 0.2f));
    EXPECT_FLOAT_EQ(fog.m_density[CAreaFog::At(1, 1)], std::max(0.0f, edge - 0.2f)) << "the edge source is off";
    EXPECT_FLOAT_EQ(fog.m_v[CAreaFog::At(1, 1)], edgeV);
    EXPECT_GE(*std::min_element(fog.m_density.get(), fog.m_density.get() + CAreaFog::kCells), 0.0f);
    // Outside a weather area nothing runs.
    U16(m_area, CGameArea::kAreaTypeOffset, 0);
    fog.Step(5, m_area);
    EXPECT_EQ(fog.m_nSteps, 2u);
}

TEST_F(CAreaFogTest, TheTableSourceFeedsItsBlockForItsDuration)
{
    CAreaFog fog;
    fog.ReadTables(m_area); // TESTAR: 50 at cell (6, 11) for 3 steps
    ASSERT_EQ(fog.Allocate(), 1);
    fog.Clear();
    fog.m_bActive = 1;
    Rolls({3, 0});
    fog.Step(0, m_area);
    EXPECT_FLOAT_EQ(fog.m_s1[CAreaFog::At(4, 9)], 50);
    EXPECT_FLOAT_EQ(fog.m_s1[CAreaFog::At(7, 12)], 50);
    EXPECT_FLOAT_EQ(fog.m_s1[CAreaFog::At(8, 12)], 0) << "a 4 x 4 block from (x - 2, y - 2)";
    EXPECT_FLOAT_EQ(fog.m_s1[CAreaFog::At(1, 1)], 0) << "no edge sources";
    EXPECT_FLOAT_EQ(fog.m_u[CAreaFog::At(6, 11)], 4 + 0);
    EXPECT_FLOAT_EQ(fog.m_v[CAreaFog::At(6, 11)], -2 - 3);
    fog.m_nSteps = 3; // its duration is over
    const float fed = fog.m_density[CAreaFog::At(6, 11)];
    fog.Step(5, m_area);
    EXPECT_FLOAT_EQ(fog.m_density[CAreaFog::At(6, 11)], fed - 0.2f);
}

TEST_F(CAreaFogTest, FogWeatherPreRunsFadesAndEnds)
{
    // The area's pre-run of 2 s runs phases 0 to 59 when the weather word
    // brings fog into a newly shown area: 12 full steps.
    CAreaWeather weather;
    m_game->GetWorldTimer()->m_gameTime = 9000;
    weather.SetState(CAreaWeather::EncodeState(CAreaWeather::kFog, 4, 0, false));
    weather.Apply(m_area, 1);
    ASSERT_EQ(weather.m_nKind, CAreaWeather::kFog);
    ASSERT_TRUE(weather.m_fog.m_bActive);
    EXPECT_EQ(weather.m_fog.m_nSteps, 12u);
    EXPECT_GT(Sum(weather.m_fog.m_density.get()), 0.0f);
    // A fog started by a roll has no pre-run.
    CAreaWeather rolled;
    rolled.SetWeather(m_area, 9000, CAreaWeather::kFog);
    EXPECT_EQ(rolled.m_fog.m_nSteps, 0u);
    ASSERT_TRUE(rolled.m_fog.m_bActive);
    // Near its end it fades out: the sources stop and each render lowers
    // the alpha by 0.001 down to 0.
    rolled.UpdateFog(m_area, rolled.m_nEndTime - 499);
    EXPECT_TRUE(rolled.m_fog.m_bFadeOut);
    rolled.m_fog.m_fAlpha = 0.0025f;
    auto gl = std::make_unique<GLContext>(64, 64);
    ASSERT_TRUE(gl->Ok());
    ASSERT_TRUE(StartDrawLayer(64, 64, 64, 64));
    for (float expected : {0.0015f, 0.0005f, 0.0f, 0.0f}) {
        rolled.m_fog.Render(CPoint(0, 0), CRect(0, 0, 64, 64), 0xFFFFFF, m_area);
        EXPECT_NEAR(rolled.m_fog.m_fAlpha, expected, 1e-6);
    }
    DrawShutdown();
    gl.reset();
    // The end releases the fields.
    rolled.UpdateFog(m_area, rolled.m_nEndTime + 2);
    EXPECT_EQ(rolled.m_nKind, CAreaWeather::kNone);
    EXPECT_FALSE(rolled.m_fog.m_bActive);
    EXPECT_EQ(rolled.m_fog.m_density, nullptr);
}

// Drawn over the area: one quad from (-164, -700) less the render position,
// texels over and just beyond the visible rectangle's right and bottom in
// the fog colour, just beyond its left and top transparent, the rest kept.
TEST_F(CAreaFogTest, TheFogIsOneQuadWhoseVisibleTexelsAreWritten)
{
    auto gl = std::make_unique<GLContext>(256, 256);
    ASSERT_TRUE(gl->Ok());
    ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
    CAreaFog fog;
    ASSERT_EQ(fog.Allocate(), 1);
    fog.Clear();
    fog.m_bActive = 1;
    fog.m_innerColour = 0x0000FF; // red
    fog.m_outerColour = 0x0000FF;
    fog.m_fAlpha = 1.0f;
    for (int32_t c = 0; c < CAreaFog::kCells; ++c)
        fog.m_shown[c] = 300; // strength 200 everywhere
    // Texel (i, j) covers view x 68 i - 164 - x, y 68 (j - 1) - 700 - y: at
    // render position (-164 + 68 * 3, -700 + 68 * 2) texel (3, 3) starts at
    // the view's top-left corner.
    const CPoint at(-164 + 68 * 3, -700 + 68 * 2);
    const uint32_t kept = 0x12345678u;
    fog.m_texels.assign(size_t(CAreaFog::kTexels) * CAreaFog::kTexels, kept);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawResetState();
    fog.Render(at, CRect(0, 0, 136, 136), 0xFFFFFF, m_area);
    DrawFlush();
    auto texel = [&](int i, int j) { return fog.m_texels[size_t(i) + size_t(j) * CAreaFog::kTexels]; };
    const uint32_t colour = fog.Texel(300, 0xFFFFFF);
    EXPECT_EQ(colour >> 24, 200u);
    EXPECT_EQ(texel(3, 3), colour) << "over the view";
    EXPECT_EQ(texel(4, 4), colour);
    EXPECT_EQ(texel(5, 5), colour) << "the next cell right and below";
    EXPECT_EQ(texel(6, 3), kept) << "two cells right: kept";
    EXPECT_EQ(texel(2, 3), 0u) << "the cell left of the view: clear";
    EXPECT_EQ(texel(3, 2), 0u) << "the cell above: clear";
    EXPECT_EQ(texel(3, 9), kept);
    // The quad shows red at alpha 200 over black inside the view.
    const uint32_t pixel = gl->PixelAt(40, 40);
    EXPECT_NEAR(int(pixel & 0xFF), 255 * 200 / 255 * 255 / 256, 8) << std::hex << pixel;
    EXPECT_NEAR(int(pixel >> 16 & 0xFF), 0, 4);
    DrawShutdown();
    gl.reset();
}

// Which texels a render writes, at render positions and visible rectangles
// off the cell grid, negative, past the grid's far corner and empty: a
// texel whose square lies within one cell of the rectangle is written (clear
// when it lies wholly left of or above it), every other texel is kept.
TEST_F(CAreaFogTest, ARenderWritesExactlyTheTexelsNearTheVisibleRectangle)
{
    auto gl = std::make_unique<GLContext>(64, 64);
    ASSERT_TRUE(gl->Ok());
    ASSERT_TRUE(StartDrawLayer(64, 64, 64, 64));
    CAreaFog fog;
    ASSERT_EQ(fog.Allocate(), 1);
    fog.Clear();
    fog.m_bActive = 1;
    fog.m_innerColour = 0x102030;
    fog.m_outerColour = 0x807060;
    fog.m_fAlpha = 1.0f;
    for (int32_t c = 0; c < CAreaFog::kCells; ++c)
        fog.m_shown[c] = float(1 + c % 199); // a texel of its own per cell
    struct Case {
        CPoint at;
        CRect visible;
        bool overlaps;
    };
    const Case cases[] = {
        {CPoint(0, 0), CRect(0, 0, 256, 256), true},
        {CPoint(-164 + 68 * 3, -700 + 68 * 2), CRect(0, 0, 136, 136), true}, // on the cell lines
        {CPoint(123, -45), CRect(37, 11, 301, 97), true},
        {CPoint(100, -500), CRect(-50, -70, 20, 10), true},  // negative view coordinates
        {CPoint(-2000, -3000), CRect(0, 0, 640, 480), false}, // the grid starts far right and below
        {CPoint(5100, 4600), CRect(0, 0, 400, 300), true},    // the grid's far corner
        {CPoint(9000, 9000), CRect(0, 0, 100, 100), false},   // past the grid
        {CPoint(67, 69), CRect(), true},
    };
    const uint32_t kept = 0x12345678u;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " " << c.visible.left << "," << c.visible.top
                                        << "," << c.visible.right << "," << c.visible.bottom);
        fog.m_texels.assign(size_t(CAreaFog::kTexels) * CAreaFog::kTexels, kept);
        DrawResetState();
        fog.Render(c.at, c.visible, 0xFFFFFF, m_area);
        DrawFlush();
        int written = 0;
        for (int32_t j = 0; j < CAreaFog::kTexels; ++j)
            for (int32_t i = 0; i < CAreaFog::kTexels; ++i) {
                const int64_t left = 68 * i - 164 - c.at.x, top = 68 * (j - 1) - 700 - c.at.y;
                const int64_t right = left + 68, bottom = top + 68;
                const bool drawn = i >= 2 && i <= CAreaFog::N + 1 && j >= 2 && j <= CAreaFog::N + 1;
                const bool near = drawn && right > c.visible.left - 68 && bottom > c.visible.top - 68 &&
                                  left < c.visible.right + 68 && top < c.visible.bottom + 68;
                uint32_t expected = kept;
                if (near)
                    expected = right <= c.visible.left || bottom <= c.visible.top
                                   ? 0u
                                   : fog.Texel(fog.m_shown[CAreaFog::At(i, j)], 0xFFFFFF);
                written += near;
                const uint32_t texel = fog.m_texels[size_t(i) + size_t(j) * CAreaFog::kTexels];
                if (texel != expected) {
                    ADD_FAILURE() << "texel " << i << "," << j << ": " << std::hex << texel << " not " << expected;
                    return;
                }
            }
        EXPECT_EQ(written > 0, c.overlaps);
    }
    DrawShutdown();
    gl.reset();
}

// Where the display uploads blue-first pixels, the fog hands GL its texels
// in that order: the colour seen is still the fog's.
TEST_F(CAreaFogTest, BlueFirstUploadsCarryTheFogColourInTheirOrder)
{
    FakeGL fakeGL;
    fakeGL.extensions = "GL_APPLE_texture_format_BGRA8888";
    VidSetShaderLoader([](const char*, std::string& text) {
        text = "void main() {}\n";
        return true;
    });
    DrawSetUploadBGRA(true);
    ASSERT_TRUE(DrawInit());
    ASSERT_TRUE(DrawGetUploadBGRA());
    VidSetVirtualScreenSize(256, 256);
    VidSetDrawableSize(256, 256);
    DrawSetScreenSize(256, 256);
    DrawResetState();
    CAreaFog fog;
    ASSERT_EQ(fog.Allocate(), 1);
    fog.Clear();
    fog.m_bActive = 1;
    fog.m_innerColour = 0x3010F0; // red F0, green 10, blue 30
    fog.m_outerColour = 0x3010F0;
    fog.m_fAlpha = 1.0f;
    for (int32_t c = 0; c < CAreaFog::kCells; ++c)
        fog.m_shown[c] = 300;
    // Texel (3, 3) starts at the view's top-left corner.
    fog.Render(CPoint(-164 + 68 * 3, -700 + 68 * 2), CRect(0, 0, 136, 136), 0xFFFFFF, m_area);
    const auto uploads = fakeGL.Named("TexImage2D");
    ASSERT_FALSE(uploads.empty());
    EXPECT_EQ(uploads.back().args[1], CAreaFog::kTexels);
    EXPECT_EQ(uploads.back().args[3], long(GL_BGRA_EXT));
    ASSERT_EQ(fakeGL.lastTexImage.size(), size_t(CAreaFog::kTexels) * CAreaFog::kTexels * 4);
    const uint32_t colour = fog.Texel(300, 0xFFFFFF);
    const unsigned char* texel = &fakeGL.lastTexImage[(3 + 3 * size_t(CAreaFog::kTexels)) * 4];
    EXPECT_EQ(texel[0], colour >> 16 & 0xFF) << "blue";
    EXPECT_EQ(texel[1], colour >> 8 & 0xFF) << "green";
    EXPECT_EQ(texel[2], colour & 0xFF) << "red";
    EXPECT_EQ(texel[3], 200);
    EXPECT_GT(texel[2], texel[0]);
    DrawShutdown();
    DrawSetUploadBGRA(false);
    VidSetShaderLoader(nullptr);
}

// A fog whose fields cannot all be had says so, keeps none of them and
// stays off: the weather's pre-run, its steps and its render do nothing.
TEST_F(CAreaFogTest, AFogWithoutItsFieldsStaysOffAndDrawsNothing)
{
    auto gl = std::make_unique<GLContext>(64, 64);
    ASSERT_TRUE(gl->Ok());
    ASSERT_TRUE(StartDrawLayer(64, 64, 64, 64));
    LogCapture log;
    CAreaWeather weather;
    m_game->GetWorldTimer()->m_gameTime = 9000;
    weather.SetState(CAreaWeather::EncodeState(CAreaWeather::kFog, 4, 0, false));
    FailNothrowArrayNewFrom(4); // the fourth of the nine fields
    weather.Apply(m_area, 1);   // the area asks for a pre-run of 2 s
    AllowNothrowArrayNew();
    EXPECT_EQ(log.Count("cannot allocate fog data"), 1u);
    const CAreaFog& fog = weather.m_fog;
    EXPECT_FALSE(fog.m_bActive);
    EXPECT_EQ(fog.m_nSteps, 0u) << "no pre-run phase";
    for (const std::unique_ptr<float[]>* field : {&fog.m_u, &fog.m_v, &fog.m_uPrev, &fog.m_vPrev, &fog.m_density,
                                                  &fog.m_densityPrev, &fog.m_s0, &fog.m_s1, &fog.m_shown})
        EXPECT_EQ(*field, nullptr);
    for (int k = 0; k < 5; ++k)
        weather.StepFog(m_area);
    EXPECT_EQ(fog.m_nSteps, 0u);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawResetState();
    weather.m_fog.Render(CPoint(0, 0), CRect(0, 0, 64, 64), 0xFFFFFF, m_area);
    DrawFlush();
    EXPECT_EQ(fog.m_nTexture, -1) << "no texture made";
    for (int y : {0, 31, 63}) {
        for (int x : {0, 31, 63})
            EXPECT_EQ(gl->PixelAt(x, y) & 0xFFFFFF, 0u) << x << "," << y;
    }
    // With memory back, the next start has its fog.
    weather.SetWeather(m_area, 9000, CAreaWeather::kFog);
    EXPECT_TRUE(weather.m_fog.m_bActive);
    DrawShutdown();
    gl.reset();
}

// The one quad spans (-164, -700) to (5344, 4808) less the render position,
// texel coordinates 1 to 82 from corner to corner; on screen the fog ends at
// the far corner.
TEST_F(CAreaFogTest, TheQuadSpansTheGridLessTheRenderPosition)
{
    auto gl = std::make_unique<GLContext>(256, 256);
    ASSERT_TRUE(gl->Ok());
    ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
    CAreaFog fog;
    ASSERT_EQ(fog.Allocate(), 1);
    fog.Clear();
    fog.m_bActive = 1;
    fog.m_innerColour = fog.m_outerColour = 0x0000FF; // red
    fog.m_fAlpha = 1.0f;
    for (int32_t c = 0; c < CAreaFog::kCells; ++c)
        fog.m_shown[c] = 300;
    for (const CPoint& at : {CPoint(0, 0), CPoint(-37, 120), CPoint(5344 - 128, 4808 - 128)}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        fog.Render(at, CRect(0, 0, 256, 256), 0xFFFFFF, m_area);
        ASSERT_GE(DrawGetListLength(), 1);
        const DrawListEntry entry = DrawGetListEntry(DrawGetListLength() - 1);
        ASSERT_EQ(entry.count, 6);
        for (int v = 0; v < 6; ++v) {
            const DrawVertexData& vertex = DrawGetVertices()[entry.first + v];
            const bool right = vertex.x == 5344 - at.x, bottom = vertex.y == 4808 - at.y;
            EXPECT_TRUE(right || vertex.x == -164 - at.x) << vertex.x;
            EXPECT_TRUE(bottom || vertex.y == -700 - at.y) << vertex.y;
            EXPECT_EQ(vertex.u, right ? 82 : 1);
            EXPECT_EQ(vertex.v, bottom ? 82 : 1);
        }
        DrawFlush();
    }
    // The last position puts the far corner at (128, 128) in the view.
    EXPECT_GT(int(gl->PixelAt(100, 100) & 0xFF), 100) << "fog inside the corner";
    EXPECT_EQ(gl->PixelAt(136, 120) & 0xFFFFFF, 0u) << "nothing right of it";
    EXPECT_EQ(gl->PixelAt(120, 136) & 0xFFFFFF, 0u) << "nothing below it";
    DrawShutdown();
    gl.reset();
}
