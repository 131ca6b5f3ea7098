// A generated WebM movie played into a menu's movie item by the Lua library
// and drawn on a real GL context, with its subtitle area and subtitle.

#include "pellix/base/PellixClock.h"
#include "pellix/movie/CResWebm.h"
#include "tarvon/ui/VastriumLibrary.h"
#include "tests/support/FakeAL.h"
#include "tests/support/TempDir.h"
#include "tests/tarvon/ui/MenuGLTest.h"
#include "tools/datakit/WebmWriter.h"

#include <string>

namespace {

CResWebm* g_movie = nullptr;

class uiDrawItemMovieGLTest : public MenuGLTest {
protected:
    void SetUp() override
    {
        MenuGLTest::SetUp();
        PellixFreezeTicks(1000);
        TempDir dir;
        datakit::WebmClipSpec spec;
        spec.width = 64;
        spec.height = 48;
        // One dark red: the frame's pixels can be told from anything else.
        spec.fillY = 60;
        spec.fillU = 110;
        spec.fillV = 190;
        m_clip = datakit::WebmMakeClip(spec, dir.Path());
        ASSERT_FALSE(m_clip.empty());
        m_movie.m_pName = "CLIP";
        m_movie.SetData(m_clip.data(), int(m_clip.size()), false, true);
        g_movie = &m_movie;

        uiDrawServices().fetchString = [](int strref, std::string* text) {
            *text = strref == 9 ? "WWWWWW" : "";
            return strref == 9;
        };
        uiVastriumHooks().findMovie = [](const char* name) -> CRes* {
            return std::string(name) == "CLIP" ? g_movie : nullptr;
        };
        uiRegisterLuaFunctions();
    }
    void TearDown() override
    {
        uiClearMenus();
        m_movie.DropData();
        uiResetVastriumHooks();
        g_movie = nullptr;
        PellixUnfreezeTicks();
        MenuGLTest::TearDown();
    }
    // Pixels of the region that are not black.
    int CountLit(int left, int top, int right, int bottom)
    {
        return (right - left) * (bottom - top) - CountNear(left, top, right, bottom, 0xFF000000u);
    }

    FakeAL m_al; // the movie's sound source stays off the real device
    std::string m_clip;
    CResWebm m_movie;
};

TEST_F(uiDrawItemMovieGLTest, MovieFrameSubtitleAreaAndSubtitle)
{
    LoadAndPush("menu { name 'M' movie { name 'screen' area 16 8 128 96"
                " subtitle area 0 160 256 96 subtitle background 0 0 160 255 } }",
                "M");
    Run("movies = { {'clip', 1, 1, 9, 2, 2}, {'other', 0, 100, 9, 0, 0} }");

    // Before the movie plays the item shows nothing.
    DrawFrame();
    EXPECT_EQ(CountLit(0, 0, 256, 256), 0);

    Run("Vastrium_PlayMovie('CLIP', 'screen')");
    DrawFrame();
    EXPECT_EQ(m_movie.GetFrameCount(), 1);
    // The frame fills the item's rectangle and nothing beside it.
    EXPECT_GT(CountLit(16, 8, 144, 104), 128 * 96 * 9 / 10);
    // In the movie's own colour (red 151, green 7, blue 16 after decoding).
    EXPECT_GT(CountNear(16, 8, 144, 104, 0xFF100797u), 128 * 96 * 9 / 10);
    EXPECT_EQ(CountLit(150, 0, 256, 150), 0);
    EXPECT_EQ(CountLit(0, 110, 256, 160), 0);
    // The subtitle area in its background colour, the text of frame 1's
    // entry in light grey, centred inside the area inset by 32.
    EXPECT_GT(CountNear(0, 160, 32, 256, 0xFFA00000u), 32 * 96 * 9 / 10);
    const int text = CountNear(32, 192, 224, 224, 0xFFCCCCCCu);
    EXPECT_GT(text, 40);
    EXPECT_EQ(CountNear(0, 160, 256, 192, 0xFFCCCCCCu) + CountNear(0, 224, 256, 256, 0xFFCCCCCCu), 0);

    // Frame 2 is past the entry: the area without text.
    DrawFrame();
    EXPECT_EQ(m_movie.GetFrameCount(), 2);
    EXPECT_GT(CountNear(0, 160, 256, 256, 0xFFA00000u), 256 * 96 * 9 / 10);
    EXPECT_EQ(CountNear(0, 160, 256, 256, 0xFFCCCCCCu), 0);
}

} // namespace
