// The movie screen's own caption over its frame on a real GL context: the
// row of the Lua table "movies" for the movie's lower-case name is drawn
// over the decoded frame when "Display Subtitles" is on, and nothing else
// is (pixels read back).

#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/movie/CResWebm.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/ui/VastriumLibrary.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/tarvon/screens/SampleMenusGL.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/WebmWriter.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int kProjectorWidth = 640, kProjectorHeight = 480;

class CTarvonProjectorGLTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        TempDir dir;
        datakit::WebmClipSpec spec;
        spec.frames = 4;
        // One dark red, far from the caption's light grey.
        spec.fillY = 60;
        spec.fillU = 110;
        spec.fillV = 190;
        const std::string clip = datakit::WebmMakeClip(spec, dir.Path());
        ASSERT_FALSE(clip.empty());
        Override("FOUR.WBM", clip);
    }
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        m_projector = m_app->m_pProjector;
        // The display sizes the screen: the menus' own size is left alone.
        ASSERT_NO_FATAL_FAILURE(m_draw.Open(kProjectorWidth, kProjectorHeight, false));
        // A display without a window of its own: the frames stay queued on
        // this context until the test flushes them.
        auto* display = new FakeDisplay;
        display->m_nVirtualWidth = kProjectorWidth;
        display->m_nVirtualHeight = kProjectorHeight;
        delete m_app->m_pDisplay;
        m_app->m_pDisplay = display;
        uiDrawServices().fetchString = &uiFetchString;
        const std::string tlk = datakit::WriteTlk({{1, "", 0, 0, ""}, {1, "", 0, 0, "WWWW MMMM WWWW"}});
        ASSERT_TRUE(m_app->m_stringTable.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
        m_app->m_pActiveEngine = m_world;
    }
    void TearDown() override
    {
        m_app->m_bDisplaySubtitles = 1;
        m_draw.CloseServices();
        CScreenWorldTest::TearDown();
        m_draw.Close();
    }
    // The movie's first frame as the movie screen's update draws it.
    void PlayFirstFrame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        m_projector->PlayMovie(CResRef("FOUR"));
        ASSERT_EQ(m_app->GetActiveEngine(), m_projector);
        m_projector->OnUpdate();
        ASSERT_EQ(m_projector->m_pMovie->GetFrameCount(), 1);
        m_draw.ReadBack();
    }
    // Light grey pixels (its three channels alike): the caption's ink.
    int Ink(int left, int top, int right, int bottom) const
    {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint8_t* p = m_draw.At(x, y);
                ink += p[0] >= 120 && std::abs(p[0] - p[1]) <= 12 && std::abs(p[1] - p[2]) <= 12 ? 1 : 0;
            }
        return ink;
    }
    void EndMovie()
    {
        for (int i = 0; i < 50 && m_app->GetActiveEngine() == m_projector; ++i) {
            m_projector->OnUpdate();
            m_projector->OnRender();
        }
    }

    CTarvonProjector* m_projector = nullptr;
    SampleMenusGL m_draw;
};

TEST_F(CTarvonProjectorGLTest, TheCaptionShowsOnlyWithSubtitlesOnAndForTheLowerCaseName)
{
    struct Case {
        const char* row; // the movies table's name for the caption
        bool subtitles;
        bool drawn;
    };
    const Case cases[] = {{"four", true, true}, {"four", false, false}, {"FOUR", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + (c.subtitles ? " on" : " off"));
        m_app->m_pActiveEngine = m_world;
        m_app->m_bDisplaySubtitles = c.subtitles ? 1 : 0;
        // Frames 1 to 100, centred at the bottom.
        const std::string movies = "movies = { {'" + std::string(c.row) + "', 1, 100, 1, 2, 1} }";
        ASSERT_TRUE(LuaRunChunk(PellixGetLua(), movies.c_str(), "test"));
        PlayFirstFrame();
        // The 4:3 frame fills the 4:3 screen in its dark red.
        for (const auto& [x, y] : {std::pair{20, 20}, std::pair{620, 20}, std::pair{320, 240}, std::pair{20, 470}}) {
            const uint8_t* p = m_draw.At(x, y);
            EXPECT_TRUE(p[0] > 100 && p[1] < 60 && p[2] < 60)
                << "the frame at " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
        if (c.drawn) {
            EXPECT_GT(Ink(0, kProjectorHeight / 2, kProjectorWidth, kProjectorHeight), 100) << "no caption at the bottom";
            EXPECT_EQ(Ink(0, 0, kProjectorWidth, kProjectorHeight / 3), 0) << "caption ink away from the bottom";
        } else {
            EXPECT_EQ(Ink(0, 0, kProjectorWidth, kProjectorHeight), 0);
        }
        EndMovie();
        EXPECT_EQ(m_app->GetActiveEngine(), m_world);
    }
}

} // namespace
