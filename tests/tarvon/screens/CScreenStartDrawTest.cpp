// The sample's start menu ("START" in the sample's start.menu, its text
// styles from the sample's includes.lua) drawn by the real menu system on a
// real GL context over the started application: the continue button's label
// is greyed while there is no last save to continue, and drawn in the
// button colour once the last-save key names a saved game.

#include "libgui/GuiFont.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuHooks.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/support/GLContext.h"
#include "tests/support/ShaderFolder.h"
#include "tests/support/TestFonts.h"
#include "tests/tarvon/screens/StartScreensFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int kStartWidth = 1024, kStartHeight = 768;

std::string SampleStartFile(const std::string& relative)
{
    std::ifstream file(SourceTreeRoot() + "/data/sample/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

class CScreenStartDrawTest : public StartScreensTest {
protected:
    void SetUp() override
    {
        StartScreensTest::SetUp();
        m_gl = std::make_unique<GLContext>(kStartWidth, kStartHeight);
        ASSERT_TRUE(m_gl->Ok()) << "an OpenGL ES 2 context is required";
        ASSERT_TRUE(StartDrawLayerScene(kStartWidth, kStartHeight));
        GuiFontFlushAll();
        uiHooks().virtualScreenSize = [](int* w, int* h) {
            *w = kStartWidth;
            *h = kStartHeight;
        };
        uiResetDrawState();
        uiResetDrawServices();
        static const TextFontServices fonts = {nullptr, nullptr, &Font, nullptr};
        SetTextFontServices(&fonts);
        const std::string includes = SampleStartFile("lua/includes.lua");
        const std::string menus = SampleStartFile("menus/start.menu");
        ASSERT_FALSE(includes.empty());
        ASSERT_FALSE(menus.empty());
        ASSERT_EQ(luaL_dostring(PellixGetLua(), includes.c_str()), 0) << lua_tostring(PellixGetLua(), -1);
        uiClearMenus();
        uiLoadMenuText(menus.data(), int(menus.size()));
    }
    void TearDown() override
    {
        SetTextFontServices(nullptr);
        uiResetDrawServices();
        uiResetDrawState();
        uiClearMenus();
        GuiFontFlushAll(); // no glyph sheets outlive this context
        StartScreensTest::TearDown();
        m_gl.reset();
    }

    // The pixels of the continue button's label (start.menu: 250 x 64 at
    // (387, 600), filled 40 80 120) that differ from its fill, and of those
    // the ones light in every channel, as the sample's parchment text is.
    struct Label {
        int ink = 0, light = 0;
    };
    Label ContinueLabel()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        uiRender();
        DrawFlush();
        const std::vector<uint8_t> pixels = m_gl->ReadPixels();
        Label label;
        for (int y = 606; y < 658; ++y)
            for (int x = 395; x < 629; ++x) {
                const uint8_t* p = &pixels[(size_t(y) * kStartWidth + x) * 4];
                if (std::abs(p[0] - 40) <= 24 && std::abs(p[1] - 80) <= 24 && std::abs(p[2] - 120) <= 24)
                    continue;
                ++label.ink;
                label.light += std::min({p[0], p[1], p[2]}) >= 0xB0;
            }
        return label;
    }

    std::unique_ptr<GLContext> m_gl;

private:
    static GuiFont* Font(const char*) { return DejaVuGuiFont(); }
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
