// The sample's chapter screen menu ("CHAPTER" in chapter.menu, its text
// style and background choice from includes.lua) drawn on a real GL context
// over the real application: a dream's paragraphs over the dream's
// background, a chapter card's over the card's.

#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "libgui/GuiFont.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/support/GLContext.h"
#include "tests/support/TestFonts.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <lua.hpp>

#include <memory>
#include <string>

namespace {

constexpr int kChapterWidth = 1024, kChapterHeight = 768;

std::string ChapterSampleFile(const std::string& relative)
{
    std::ifstream file(SourceTreeRoot() + "/data/sample/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

// A text table: its default value (the dream's number; a card's background
// is its chapter's, so the 4 here must not show), a title and two
// paragraphs by string reference.
std::string ChapterTextTable(const std::string& defaultValue)
{
    return datakit::TwoDAWriter(defaultValue)
        .Columns({"0", "1", "2"})
        .Row("SWITCH", {"DEFAULT", "DEFAULT", "DEFAULT"})
        .Row("DEFAULT", {"1", "2", "3"})
        .Build();
}

class ChapterDrawTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        Override("DRMTXT1.2DA", ChapterTextTable("1"));
        Override("CHPTXT2.2DA", ChapterTextTable("4"));
    }
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        m_chapter = m_app->m_pScreenChapter;
        m_gl = std::make_unique<GLContext>(kChapterWidth, kChapterHeight);
        ASSERT_TRUE(m_gl->Ok()) << "an OpenGL ES 2 context is required";
        ASSERT_TRUE(StartDrawLayerScene(kChapterWidth, kChapterHeight));
        GuiFontFlushAll();
        uiHooks().virtualScreenSize = [](int* w, int* h) {
            *w = kChapterWidth;
            *h = kChapterHeight;
        };
        uiResetDrawState();
        uiResetDrawServices();
        static const TextFontServices fonts = {nullptr, nullptr, &Font, nullptr};
        SetTextFontServices(&fonts);
        lua_State* L = PellixGetLua();
        ASSERT_EQ(OpenTarvonLUABindings(L), 1);
        const std::string includes = ChapterSampleFile("lua/includes.lua");
        const std::string menus = ChapterSampleFile("menus/chapter.menu");
        ASSERT_FALSE(includes.empty());
        ASSERT_FALSE(menus.empty());
        ASSERT_EQ(luaL_dostring(L, includes.c_str()), 0) << lua_tostring(L, -1);
        uiLoadMenuText(menus.data(), int(menus.size()));
        // Long paragraphs: lines of ink across the text's area.
        const std::string tlk = datakit::WriteTlk({{1, "", 0, 0, ""},
                                                   {1, "", 0, 0, "The title, never shown"},
                                                   {1, "", 0, 0, "WWWW WWWW WWWW WWWW WWWW WWWW WWWW"},
                                                   {1, "", 0, 0, "MMMM MMMM MMMM MMMM MMMM MMMM MMMM"}});
        ASSERT_TRUE(m_app->m_stringTable.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
        m_app->m_pActiveEngine = m_world;
    }
    void TearDown() override
    {
        m_chapter->ClearText(false);
        SetTextFontServices(nullptr);
        uiResetDrawServices();
        uiResetDrawState();
        GuiFontFlushAll(); // no glyph sheets outlive this context
        CScreenWorldTest::TearDown();
        m_gl.reset();
    }
    // One frame of the menus over a black screen, read back top-down.
    void DrawFrame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        uiRender();
        DrawFlush();
        m_pixels = m_gl->ReadPixels();
    }
    bool Near(int x, int y, int r, int g, int b) const
    {
        const uint8_t* p = &m_pixels[(size_t(y) * kChapterWidth + x) * 4];
        return std::abs(p[0] - r) <= 16 && std::abs(p[1] - g) <= 16 && std::abs(p[2] - b) <= 16;
    }
    // Pixels of the region near white: the chapter style's text.
    int Ink(int left, int top, int right, int bottom) const
    {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ink += Near(x, y, 255, 255, 255) ? 1 : 0;
        return ink;
    }

    CScreenChapter* m_chapter = nullptr;
    std::unique_ptr<GLContext> m_gl;
    std::vector<uint8_t> m_pixels;

private:
    static GuiFont* Font(const char*) { return DejaVuGuiFont(); }
};

TEST_F(ChapterDrawTest, TheTextShowsOverTheBackgroundTheScreenChose)
{
    struct Case {
        const char* what;
        int rgb[3];
    };
    // chapter.menu's fills: night blue for a dream (background 51), earth
    // brown for the card of chapter 2 (background 2).
    const Case cases[] = {{"dream", {24, 24, 72}}, {"chapter card", {72, 48, 24}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_app->m_pActiveEngine = m_world;
        if (std::string(c.what) == "dream") {
            ASSERT_TRUE(m_chapter->StartDreamScreen(0, "DRMTXT1"));
            EXPECT_EQ(uiGlobalInt("chapterBackgroundNumber"), 51);
        } else {
            GameSetGlobal("CHAPTER", 1);
            m_chapter->StartChapterScreen(2, "CHPTXT2");
            EXPECT_EQ(uiGlobalInt("chapterBackgroundNumber"), 2);
        }
        ASSERT_TRUE(uiIsMenuOnStack("CHAPTER"));
        DrawFrame();
        for (const auto& [x, y] : {std::pair{10, 10}, std::pair{1010, 10}, std::pair{10, 750}, std::pair{1010, 600}})
            EXPECT_TRUE(Near(x, y, c.rgb[0], c.rgb[1], c.rgb[2])) << "background at " << x << "," << y;
        // The scroll holds both paragraphs and not the title.
        const std::string scroll = uiGlobalText("text_CHAPTERSCROLL");
        EXPECT_NE(scroll.find("WWWW"), std::string::npos) << scroll;
        EXPECT_NE(scroll.find("MMMM"), std::string::npos) << scroll;
        EXPECT_EQ(scroll.find("The title"), std::string::npos) << scroll;
        // Both paragraphs in the text's area (112, 120, 800 x 480): ink on
        // two separate bands, none below them.
        EXPECT_GT(Ink(112, 120, 912, 170), 300) << "no first paragraph";
        EXPECT_GT(Ink(112, 170, 912, 260), 300) << "no second paragraph";
        EXPECT_EQ(Ink(112, 300, 912, 600), 0) << "text beyond the two paragraphs";
        EXPECT_EQ(Ink(0, 0, 112, 768), 0) << "text outside its area";
        // Done closes the menu.
        m_chapter->OnDoneButtonClick();
        EXPECT_FALSE(uiIsMenuOnStack("CHAPTER"));
        DrawFrame();
        EXPECT_EQ(Ink(0, 0, kChapterWidth, kChapterHeight), 0);
    }
}

} // namespace
