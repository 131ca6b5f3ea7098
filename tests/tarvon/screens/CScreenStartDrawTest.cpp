// The sample's start menu ("START" in the sample's start.menu, its text
// styles from the sample's includes.lua) drawn by the real menu system on a
// real GL context over the started application: the continue button's label
// is greyed while there is no last save to continue, and drawn in the
// button colour once the last-save key names a saved game.

#include "tarvon/ui/MenuRegistry.h"
#include "tests/tarvon/screens/SampleMenusGL.h"
#include "tests/tarvon/screens/StartScreensFixture.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kStartWidth = 1024, kStartHeight = 768;

class CScreenStartDrawTest : public StartScreensTest {
protected:
    void SetUp() override
    {
        StartScreensTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_draw.Open(kStartWidth, kStartHeight));
        uiClearMenus();
        ASSERT_NO_FATAL_FAILURE(m_draw.LoadSampleMenus("menus/start.menu"));
    }
    void TearDown() override
    {
        m_draw.CloseServices();
        uiClearMenus();
        StartScreensTest::TearDown();
        m_draw.Close();
    }

    // The pixels of the continue button's label (start.menu: 250 x 64 at
    // (387, 600), filled 40 80 120) that differ from its fill, and of those
    // the ones light in every channel, as the sample's parchment text is.
    struct Label {
        int ink = 0, light = 0;
    };
    Label ContinueLabel()
    {
        m_draw.DrawFrame();
        Label label;
        for (int y = 606; y < 658; ++y)
            for (int x = 395; x < 629; ++x) {
                const uint8_t* p = m_draw.At(x, y);
                if (std::abs(p[0] - 40) <= 24 && std::abs(p[1] - 80) <= 24 && std::abs(p[2] - 120) <= 24)
                    continue;
                ++label.ink;
                label.light += std::min({p[0], p[1], p[2]}) >= 0xB0;
            }
        return label;
    }

    SampleMenusGL m_draw;
};

TEST_F(CScreenStartDrawTest, TheContinueButtonIsGreyedWithoutALastSave)
{
    // Back on the start screen after its first run: the menu comes at once.
    m_start->m_bFirstRun = 0;
    m_app->SelectEngine(m_start);
    ASSERT_TRUE(uiIsMenuOnStack("START"));

    const Label greyed = ContinueLabel();
    EXPECT_GT(greyed.ink, 50) << "no label on the continue button";
    EXPECT_EQ(greyed.light, 0) << "the label is not greyed";

    // A last-save key that names no saved game still has nothing to continue.
    WritePrivateProfileString("Game Options", "Last Save", "000000004-Kept");
    EXPECT_EQ(ContinueLabel().light, 0);

    m_home.WriteFile("save/000000004-Kept/TARVON.gam", datakit::WriteGameFile(StartGame()));
    const Label shown = ContinueLabel();
    EXPECT_GT(shown.light, 20) << "the label stays greyed with a game to continue";
}

} // namespace
