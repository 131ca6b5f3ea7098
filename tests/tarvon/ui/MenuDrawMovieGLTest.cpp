// A generated WebM movie played into a menu's movie item by the Lua library
// and drawn on a real GL context, with its subtitle area and subtitle.

#include "libgui/GuiFont.h"
#include "pellix/base/PellixClock.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/VastriumLibrary.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/support/FakeAL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestFonts.h"
#include "tests/tarvon/ui/MenuPixels.h"
#include "tools/datakit/WebmWriter.h"

#include <lua.hpp>

#include <string>

namespace {

CResWebm* g_movie = nullptr;

GuiFont* Font(const char*)
{
    return DejaVuGuiFont();
}

class uiDrawItemMovieGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(StartDrawLayerScene(256, 256));
        GuiFontFlushAll(); // glyph sheets of earlier contexts
        PellixFreezeTicks(1000);
        TempDir dir;
        datakit::WebmClipSpec spec;
        spec.width = 64;
        spec.height = 48;
        m_clip = datakit::WebmMakeClip(spec, dir.Path());
        ASSERT_FALSE(m_clip.empty());
        m_movie.m_pName = "CLIP";
        m_movie.SetData(m_clip.data(), int(m_clip.size()), false, true);
        g_movie = &m_movie;

        L = luaL_newstate();
        luaL_openlibs(L);
        PellixSetLua(L);
        uiResetHooks();
        uiClearMenus();
        uiHooks().virtualScreenSize = [](int* w, int* h) {
            *w = 256;
            *h = 256;
        };
        uiResetDrawState();
        uiResetDrawServices();
        uiDrawServices().fetchString = [](int strref, std::string* text) {
            *text = strref == 9 ? "WWWWWW" : "";
            return strref == 9;
        };
        static const TextFontServices fonts = {nullptr, nullptr, &Font, nullptr};
        SetTextFontServices(&fonts);
        uiVastriumHooks().findMovie = [](const char* name) -> CRes* {
            return std::string(name) == "CLIP" ? g_movie : nullptr;
        };
        uiRegisterLuaFunctions();
    }
    void TearDown() override
    {
        uiClearMenus();
        m_movie.DropData();
        SetTextFontServices(nullptr);
        uiResetVastriumHooks();
        uiResetDrawServices();
        uiResetDrawState();
        uiResetHooks();
        PellixSetLua(nullptr);
        lua_close(L);
        g_movie = nullptr;
        PellixUnfreezeTicks();
        GLTest::TearDown();
    }
    void Run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
    int CountNear(int left, int top, int right, int bottom, uint32_t color)
    {
        return CountNearColor(*m_gl, left, top, right, bottom, color);
    }
    // Pixels of the region that are not black.
    int CountLit(int left, int top, int right, int bottom)
    {
        return (right - left) * (bottom - top) - CountNear(left, top, right, bottom, 0xFF000000u);
    }
    void DrawFrame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        uiRender();
        DrawFlush();
    }

    FakeAL m_al; // the movie's sound source stays off the real device
    std::string m_clip;
    CResWebm m_movie;
    lua_State* L = nullptr;
};

TEST_F(uiDrawItemMovieGLTest, MovieFrameSubtitleAreaAndSubtitle)
{
    const std::string menu = "menu { name 'M' movie { name 'screen' area 16 8 128 96"
                             " subtitle area 0 160 256 96 subtitle background 0 0 160 255 } }";
    uiLoadMenuText(menu.data(), int(menu.size()));
    ASSERT_EQ(uiPushMenu("M"), 1);
    Run("movies = { {'clip', 1, 1, 9, 2, 2}, {'other', 0, 100, 9, 0, 0} }");

    // Before the movie plays the item shows nothing.
    DrawFrame();
    EXPECT_EQ(CountLit(0, 0, 256, 256), 0);

    Run("Vastrium_PlayMovie('CLIP', 'screen')");
    DrawFrame();
    EXPECT_EQ(m_movie.GetFrameCount(), 1);
    // The frame fills the item's rectangle and nothing beside it.
    EXPECT_GT(CountLit(16, 8, 144, 104), 128 * 96 * 9 / 10);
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
