// The splash show started by the start screen's request, drawn on a real GL
// context (a virtual screen of 64 x 64): each row's image for its count,
// drawn twice after each change, centred on black; the skipping rules
// through real key and button events; the end of each table.

#include "pellix/res/ResTextureHooks.h"
#include "pellix/video/VidResTextures.h"
#include "tarvon/screens/CScreenAI.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tools/datakit/BmpWriter.h"

#include <SDL.h>

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;   // as read back (0xAABBGGRR)
constexpr uint32_t kBlue = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u; // the frame's clear colour: nothing drawn
constexpr uint32_t kBlack = 0xFF000000u;

std::string SolidBmp(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = 24;
    for (int i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {b, g, r});
    return datakit::WriteBmp(image);
}

bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 8)
            return false;
    return true;
}

class CScreenAITest : public StartScreensTest {
protected:
    virtual const char* FirstDefault() const { return "-"; }
    void AddFiles() override
    {
        using datakit::TwoDAWriter;
        Override("SPLASHSC.2DA", TwoDAWriter(FirstDefault())
                                     .Columns({"BITMAP", "COUNT"})
                                     .Row("0", {"RED", "3"})
                                     .Row("1", {"NOSUCH", "2"})
                                     .Row("2", {"BLUE", "1"})
                                     .Build());
        Override("RED.BMP", SolidBmp(16, 8, 255, 0, 0));
        Override("BLUE.BMP", SolidBmp(8, 8, 0, 0, 255));
    }
    void SetUp() override
    {
        StartScreensTest::SetUp();
        m_gl = std::make_unique<GLContext>(64, 64);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(64, 64, 64, 64));
        m_savedHooks = ResGetTextureHooks();
        VidInstallResTextureHooks(nullptr);
        m_splash = m_app->m_pScreenAI;
        m_start->m_bFirstRun = 0;
        m_app->SelectEngine(m_start);
    }
    void TearDown() override
    {
        ResSetTextureHooks(m_savedHooks);
        DrawShutdown();
        m_gl.reset();
        StartScreensTest::TearDown();
    }
    // One frame of the active screen: its update, then its render over a
    // green frame; the colour at the centre afterwards.
    uint32_t Frame()
    {
        m_app->GetActiveEngine()->OnUpdate();
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        m_app->GetActiveEngine()->OnRender();
        DrawFlush();
        return m_gl->PixelAt(32, 32);
    }
    void Send(uint32_t type, SDL_Keycode key, uint8_t button = 0)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        if (button) {
            event.button.button = button;
            event.button.x = event.button.y = 10;
        } else {
            event.key.keysym.sym = key;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        m_app->PumpEvents();
    }
    void Press(SDL_Keycode key)
    {
        Send(SDL_KEYDOWN, key);
        Send(SDL_KEYUP, key);
    }

    std::unique_ptr<GLContext> m_gl;
    ResTextureHooks m_savedHooks;
    CScreenAI* m_splash = nullptr;
};

TEST_F(CScreenAITest, EachRowShowsForItsCountWithTwoRedrawsPerChange)
{
    m_start->m_bSplashRequested = 1;
    m_start->OnUpdate();
    ASSERT_TRUE(Active(m_splash));
    EXPECT_EQ(m_start->m_bSplashRequested, 0);
    EXPECT_EQ(GameCursorGet()->m_bShown, 0) << "the pointer stays hidden";

    struct Step {
        int row;
        uint32_t centre;
    };
    // RED for 3 (drawn on the two updates after the change), NOSUCH keeps
    // RED for 2 without drawing again, BLUE for 1, then the table ends.
    const Step steps[] = {{0, kRed}, {0, kRed}, {0, kGreen}, {1, kGreen}, {1, kGreen},
                          {1, kGreen}, {2, kBlue}, {2, kBlue}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const uint32_t centre = Frame();
        EXPECT_EQ(m_splash->m_nCurrentRow, steps[i].row);
        EXPECT_TRUE(Near(centre, steps[i].centre)) << std::hex << centre;
        if (i == 0) {
            // 16 x 8 centred on the black screen: (24, 28) to (40, 36).
            EXPECT_TRUE(Near(m_gl->PixelAt(24, 28), kRed));
            EXPECT_TRUE(Near(m_gl->PixelAt(39, 35), kRed));
            EXPECT_TRUE(Near(m_gl->PixelAt(23, 30), kBlack)) << std::hex << m_gl->PixelAt(23, 30);
            EXPECT_TRUE(Near(m_gl->PixelAt(40, 30), kBlack));
            EXPECT_TRUE(Near(m_gl->PixelAt(30, 36), kBlack));
        }
        if (i == 3) {
            EXPECT_STREQ(m_splash->m_image.GetResRef(), "RED") << "a missing bitmap keeps the image";
        }
    }
    Frame();
    EXPECT_TRUE(Active(m_start)) << "the first table returns to the start screen";
    // "SPLASHSC2" names the resource SPLASHSC (eight characters).
    EXPECT_EQ(m_splash->m_table.GetResHelper().GetResRef(), CResRef("SPLASHSC"));
    EXPECT_EQ(m_splash->m_table.GetRowCount(), 3);
    EXPECT_EQ(m_splash->m_nCurrentRow, -1);
}

// Return, Escape and both presses end an image's time, but not the first
// image's while 500 or more updates remain; nothing before the show starts.
TEST_F(CScreenAITest, TheFirstImageHoldsWhileFiveHundredUpdatesRemain)
{
    const std::string last = datakit::TwoDAWriter("*END").Columns({"BITMAP", "COUNT"}).Row("0", {"BLUE", "600"}).Build();
    m_splash->m_table.LoadText(last.data(), last.size());
    m_app->SelectEngine(m_splash);
    Press(SDLK_RETURN);
    EXPECT_EQ(m_splash->m_nCurrentRow, -1);
    EXPECT_EQ(m_splash->m_nRemaining, 0);

    Frame();
    ASSERT_EQ(m_splash->m_nRemaining, 599);
    Press(SDLK_RETURN);
    Send(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT);
    EXPECT_EQ(GameCursorGet()->m_bPressed, 1);
    Send(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_LEFT);
    EXPECT_EQ(GameCursorGet()->m_bPressed, 0);
    EXPECT_EQ(m_splash->m_nRemaining, 599);
    m_splash->m_nRemaining = 499;
    Press(SDLK_ESCAPE);
    EXPECT_EQ(m_splash->m_nRemaining, 0);

    // A later image at once.
    m_splash->m_nCurrentRow = 1;
    m_splash->m_nRemaining = 600;
    Send(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT);
    EXPECT_EQ(m_splash->m_nRemaining, 0);

    // A "*END" table ends the program after its last row.
    m_splash->m_nRedraws = 0;
    m_splash->m_nCurrentRow = 0;
    m_splash->m_nRemaining = 0;
    m_splash->OnUpdate();
    EXPECT_EQ(m_splash->m_bDone, 1);
    EXPECT_TRUE(Active(m_splash));
    // The resources of the ended test are not the program's to free. The
    // child runs afresh: a forked copy of a process whose renderer threads
    // hold locks can hang in its exit-time leak check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT((dimmResetAll(), m_splash->OnRender()), ::testing::ExitedWithCode(0), "");
}

} // namespace
