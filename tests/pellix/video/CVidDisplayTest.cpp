// Display conversions, colours, fade, captures and screenshots.

#include "libgui/GuiFont.h"
#include "pellix/lua/LuaState.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidScreen.h"
#include "pellix/video/VidSeams.h"
#include "tests/support/FakeDrawLayer.h"
#include "tests/support/GLContext.h"
#include "tests/support/ShaderFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestFonts.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>

namespace {
uint32_t U32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

class CVidDisplayTest : public FakeDrawTest {
protected:
    void SetUp() override
    {
        FakeDrawTest::SetUp();
        VidSetVirtualScreenSize(1024, 768);
        m_display.SetImageSize(2048, 1536);
        VidSetSafeZone(0, 0, 2048, 1536);
    }
    void TearDown() override
    {
        VidSetSafeZone(0, 0, 0, 0);
        FakeDrawTest::TearDown();
    }
    CVidDisplay m_display;
};
}

TEST_F(CVidDisplayTest, CoordinateConversions)
{
    EXPECT_EQ(m_display.CenterInScreen(10, 10, 800, 600).x, -102);
    EXPECT_EQ(m_display.CenterInScreen(10, 10, 800, 600).y, -74);
    VidSetSafeZone(100, 0, 1948, 1536); // a notch on the left
    CPoint p = m_display.WindowToScreen({100, 0});
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p = m_display.WindowToScreen({1948, 1536});
    EXPECT_EQ(p.x, 1024);
    EXPECT_EQ(p.y, 768);
    m_display.m_nViewportOffsetY = -100; // lifted above the keyboard
    p = m_display.VirtualToWindowPoint({512, 384});
    EXPECT_EQ(p.x, 1024);
    EXPECT_EQ(p.y, 768 + 100);
    VidSetVirtualScreenSize(0, 0);
    EXPECT_EQ(m_display.VirtualToWindowPoint({5, 5}).x, 0);
    EXPECT_EQ(m_display.WindowToScreen({500, 500}).x, 0);
}

TEST_F(CVidDisplayTest, ScissorAndViewportInGLWindowPixels)
{
    ScissorToScreenRect(m_display, CRect{10, 20, 110, 220});
    EXPECT_EQ(m_gl.Named("Scissor")[0].args, (std::vector<long long>{20, (768 - 220) * 2, 200, 400}));
    m_display.SetViewportOffsetY(30);
    EXPECT_EQ(m_gl.Named("Viewport")[0].args, (std::vector<long long>{0, 30, 2048, 1536}));
}

TEST_F(CVidDisplayTest, BrightnessContrastAndFade)
{
    struct Case {
        uint8_t brightness, contrast;
        uint32_t in, out;
    };
    const Case cases[] = {
        {0, 0, 0x123456, 0x123456},
        {128, 0, 0x000000, 0x818181}, // 255 - (255 * 127) / 256
        {0, 8, 0x10FF40, 0x20FF80},
        {255, 0, 0x000000, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        m_display.m_nBrightness = c.brightness;
        m_display.m_nContrast = c.contrast;
        EXPECT_EQ(m_display.ApplyBrightnessContrast(c.in), c.out) << int(c.brightness) << "/" << int(c.contrast);
    }
    m_display.m_nBrightness = m_display.m_nContrast = 0;
    EXPECT_EQ(m_display.m_nFadeLevel, 30);
    EXPECT_EQ(m_display.FadeAlpha(), 0);
    m_display.m_nFadeLevel = 15;
    EXPECT_EQ(m_display.FadeAlpha(), 127);
    m_display.m_nFadeLevel = 0;
    EXPECT_EQ(m_display.FadeAlpha(), 255);
    m_display.DrawFadeOverlay(CRect{0, 0, 100, 100});
    EXPECT_EQ(DrawGetVertices()[0].color, 0xFF000000u);
}

TEST_F(CVidDisplayTest, EffectBufferRectHalvesAlphaOfTheStreamedPixels)
{
    const CRect area{100, 100, 120, 110};
    ASSERT_TRUE(m_display.BeginEffectBuffer(area, 0x8000000));
    uint8_t* pixels = DrawStreamAlloc(0, 0, GL_NEAREST);
    const int pitch = DrawStreamPitch();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            reinterpret_cast<uint32_t*>(pixels + y * pitch)[x] = 0xFF123456u;
    m_display.FillEffectBufferRect(0, CRect{105, 100, 110, 105});
    auto at = [&](int x, int y) { return reinterpret_cast<uint32_t*>(pixels + y * pitch)[x]; };
    EXPECT_EQ(at(5, 0), 0x7F123456u);
    EXPECT_EQ(at(10, 5), 0x7F123456u);
    EXPECT_EQ(at(4, 0), 0xFF123456u);
    EXPECT_EQ(at(5, 6), 0xFF123456u);
}

TEST_F(CVidDisplayTest, CaptureRefusesEmptyOrZeroStep)
{
    uint8_t* out = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(m_display.CaptureBitmap(out, CRect{0, 0, 100, 100}, size, 0));
    EXPECT_FALSE(m_display.CaptureBitmap(out, CRect{0, 0, 3, 100}, size, 4));
    EXPECT_EQ(out, nullptr);
}

TEST_F(CVidDisplayTest, NewImageSizeDropsEveryFontsGlyphs)
{
    const auto& bytes = DejaVuBytes();
    GuiFont* font = GuiFontLoad("SANS", bytes.data(), bytes.size());
    ASSERT_NE(font, nullptr);
    ASSERT_NE(GuiFontMakeGlyph(font, 'A', 20), nullptr);
    const int sheet = font->sheets[0].slot;
    ASSERT_GT(sheet, 0);
    m_display.SetImageSize(1024, 768);
    EXPECT_EQ(font->sizeCount, 0);
    EXPECT_EQ(font->sheets[0].slot, -1);
    EXPECT_TRUE(DrawGetTextureInfo(sheet).release);
    GuiFontFree(font);
}

TEST_F(CVidDisplayTest, InstallSetsThePixelFormatThenTheApplicationsFont)
{
    static CVidDisplay* s_display;
    static int s_releaseCountSeen;
    s_display = &m_display;
    s_releaseCountSeen = -1;
    CVidDisplay::SetDefaultFontHook([] { s_releaseCountSeen = s_display->m_nTextureReleaseCount; });
    EXPECT_TRUE(m_display.Install());
    CVidDisplay::SetDefaultFontHook(nullptr);
    EXPECT_EQ(s_releaseCountSeen, 128);
}

// The display lays pixels out blue-first only when the draw layer uploads
// them so: asked for by the application and taken by the library.
TEST_F(CVidDisplayTest, BlueFirstLayoutFollowsTheLayersUploads)
{
    struct Case {
        bool asked, extension, blueFirst;
    };
    const Case cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked) + " " + std::to_string(c.extension));
        m_gl.extensions = c.extension ? "GL_APPLE_texture_format_BGRA8888" : "";
        CVidDisplay display;
        display.m_bBlueFirst = c.asked;
        display.AttachWindow(nullptr, nullptr);
        display.InitPixelFormat();
        EXPECT_EQ(display.m_bBlueFirst, c.blueFirst);
        EXPECT_EQ(display.RGBToPixel(0x0000FF), c.blueFirst ? 0xFF0000u : 0x0000FFu);
        EXPECT_EQ(display.m_blueMask, c.blueFirst ? 0xFFu : 0xFF0000u);
    }
    DrawSetUploadBGRA(false);
}

class CVidDisplayGLTest : public ::testing::Test {
protected:
    void Start(int width, int height)
    {
        m_gl = std::make_unique<GLContext>(width, height);
        ASSERT_TRUE(m_gl->Ok());
        UseSourceShaders();
        VidSetVirtualScreenSize(width, height);
        m_display.AttachWindow(m_gl->Window(), nullptr);
    }
    void SetUp() override
    {
        InitLuaState();
        dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
    }
    void TearDown() override
    {
        dimmResetAll();
        CloseLuaState();
    }
    void Clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    std::unique_ptr<GLContext> m_gl;
    CVidDisplay m_display;
    TempDir m_install;
    TempDir m_home;
};

TEST_F(CVidDisplayGLTest, CaptureWithStepFourAveragesAndSizesTheFile)
{
    Start(1024, 768);
    Clear(1.0f, 1.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 2, 768); // a dark stripe half a block wide on the left
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    uint8_t* out = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(m_display.CaptureBitmap(out, CRect{0, 0, 1024, 768}, size, 4));
    std::string file(reinterpret_cast<char*>(out), size);
    delete[] out;
    EXPECT_EQ(size, 147510u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(U32(file, 2), 147510u);
    EXPECT_EQ(U32(file, 18), 256u);
    EXPECT_EQ(U32(file, 22), 192u);
    EXPECT_EQ(U32(file, 28) & 0xFFFF, 24u);
    EXPECT_EQ(U32(file, 46), 16777216u);
    EXPECT_EQ(uint8_t(file[54]), 127); // (2 white + 2 black) / 4 columns
    EXPECT_EQ(uint8_t(file[57]), 255);

    // An all-white picture is a picture, not a failed read.
    Clear(1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(m_display.CaptureBitmap(out, CRect{0, 0, 8, 8}, size, 1));
    file.assign(reinterpret_cast<char*>(out), size);
    delete[] out;
    EXPECT_EQ(size, 54u + 8 * 3 * 8);
    EXPECT_EQ(file.find_first_not_of('\xFF', 54), std::string::npos);
}

TEST_F(CVidDisplayGLTest, ScreenshotNamesSkipExistingFiles)
{
    Start(64, 48);
    std::filesystem::create_directories(m_home / "ScrnShot");
    std::ofstream(m_home / "ScrnShot/Scrn000.png") << "x";
    std::ofstream(m_home / "ScrnShot/Scrn001.png") << "x";
    Clear(0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(m_display.SaveScreenshot());
    EXPECT_EQ(m_display.m_nScreenshotCounter, 2);
    const std::string png = m_home.ReadFile("ScrnShot/Scrn002.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    WritePrivateProfileString("Program Options", "BMP Screensaves", "1");
    Clear(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(m_display.SaveScreenshot());
    WritePrivateProfileString("Program Options", "BMP Screensaves", "0");
    const std::string bmp = m_home.ReadFile("ScrnShot/Scrn002.bmp");
    ASSERT_EQ(bmp.size(), 54u + 64 * 3 * 48);
    EXPECT_EQ(U32(bmp, 18), 64u);
    EXPECT_EQ(U32(bmp, 22), 48u);
    EXPECT_EQ(bmp.substr(54, 3), std::string("\0\xFF\0", 3));
}
