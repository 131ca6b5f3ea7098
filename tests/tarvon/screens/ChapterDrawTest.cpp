// The sample's chapter screen menu ("CHAPTER" in chapter.menu, its text
// style and background choice from includes.lua) drawn on a real GL context
// over the real application: a dream's paragraphs over the dream's
// background, a chapter card's over the card's.

#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tests/tarvon/screens/SampleMenusGL.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <string>
#include <vector>

namespace {

constexpr int kChapterWidth = 1024, kChapterHeight = 768;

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
        ASSERT_NO_FATAL_FAILURE(m_draw.Open(kChapterWidth, kChapterHeight));
        ASSERT_EQ(OpenTarvonLUABindings(PellixGetLua()), 1);
        ASSERT_NO_FATAL_FAILURE(m_draw.LoadSampleMenus("menus/chapter.menu"));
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
        m_draw.CloseServices();
        CScreenWorldTest::TearDown();
        m_draw.Close();
    }
    // Pixels of the region near white: the chapter style's text.
    int Ink(int left, int top, int right, int bottom) const
    {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ink += m_draw.Near(x, y, 255, 255, 255) ? 1 : 0;
        return ink;
    }

    CScreenChapter* m_chapter = nullptr;
    SampleMenusGL m_draw;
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
        m_draw.DrawFrame();
        for (const auto& [x, y] : {std::pair{10, 10}, std::pair{1010, 10}, std::pair{10, 750}, std::pair{1010, 600}})
            EXPECT_TRUE(m_draw.Near(x, y, c.rgb)) << "background at " << x << "," << y;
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
        m_draw.DrawFrame();
        EXPECT_EQ(Ink(0, 0, kChapterWidth, kChapterHeight), 0);
    }
}

} // namespace
