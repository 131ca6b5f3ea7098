// The dialog panel as the sample ships it ("WORLD_DIALOG" in the sample's
// world.menu, its text styles from the sample's includes.lua) drawn on a
// real GL context over the real application: a dialog file's greeting and
// both replies reach the panel through the world screen's dialog start and
// show in the text area and on the two reply buttons; a click on a reply's
// row answers with it and the dialog's end takes the panel away.

#include "libgui/GuiFont.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/support/GLContext.h"
#include "tests/support/TestFonts.h"
#include "tests/tarvon/script/DialogAppFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using datakit::DialogFileWriter;

constexpr int kWidth = 1024, kHeight = 768;

std::string SampleFile(const std::string& relative)
{
    std::ifstream file(SourceTreeRoot() + "/data/sample/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

class WorldDialogDrawTest : public DialogAppTest {
protected:
    void SetUp() override
    {
        DialogAppTest::SetUp();
        m_gl = std::make_unique<GLContext>(kWidth, kHeight);
        ASSERT_TRUE(m_gl->Ok()) << "an OpenGL ES 2 context is required";
        ASSERT_TRUE(StartDrawLayerScene(kWidth, kHeight));
        GuiFontFlushAll();
        uiHooks().virtualScreenSize = [](int* w, int* h) {
            *w = kWidth;
            *h = kHeight;
        };
        uiResetDrawState();
        uiResetDrawServices();
        static const TextFontServices fonts = {nullptr, nullptr, &Font, nullptr};
        SetTextFontServices(&fonts);
        // The sample's styles first: the menus read them as they compile.
        const std::string includes = SampleFile("lua/includes.lua");
        const std::string menus = SampleFile("menus/world.menu");
        ASSERT_FALSE(includes.empty());
        ASSERT_FALSE(menus.empty());
        lua_State* L = PellixGetLua();
        // The bound objects the menus' actions name ("worldScreen").
        ASSERT_EQ(OpenTarvonLUABindings(L), 1);
        ASSERT_EQ(luaL_dostring(L, includes.c_str()), 0) << lua_tostring(L, -1);
        uiLoadMenuText(menus.data(), int(menus.size()));
        uiPushMenu("WORLD_ACTIONBAR");

        DialogFileWriter talk;
        const uint32_t always = talk.AddStartCondition("!False()");
        talk.AddState({10, 0, 2, always});
        talk.AddReply({0x1 | 0x8, 20, 0, DialogFileWriter::kNone, DialogFileWriter::kNone, "", 0});
        talk.AddReply({0x1 | 0x8, 21, 0, DialogFileWriter::kNone, DialogFileWriter::kNone, "", 0});
        WriteDialog("TALK", talk);
        m_owner = &Creature(1, "TALK", CPoint(300, 200));
        m_talker = &Creature(2, "", CPoint(330, 200), 2);
        m_talker->m_liveType.m_ea = 2;
        m_app->SelectEngine(m_world);
        m_world->m_pDialog = m_world->m_pOwnDialog;
    }
    void TearDown() override
    {
        if (m_world != nullptr)
            m_world->m_pDialog = m_world->m_pOwnDialog;
        SetTextFontServices(nullptr);
        uiResetDrawServices();
        uiResetDrawState();
        GuiFontFlushAll(); // no glyph sheets outlive this context
        DialogAppTest::TearDown();
        m_gl.reset();
    }
    std::map<uint32_t, std::string> Texts() const override
    {
        return {{1, "Warden"},
                {2, "Traveller"},
                {10, "Well met. The road north is closed until the thaw."},
                {20, "Then I will wait here."},
                {21, "Farewell."}};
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
    const uint8_t* At(int x, int y) const { return &m_pixels[(size_t(y) * kWidth + x) * 4]; }
    bool Near(int x, int y, int r, int g, int b) const
    {
        const uint8_t* p = At(x, y);
        return std::abs(p[0] - r) <= 16 && std::abs(p[1] - g) <= 16 && std::abs(p[2] - b) <= 16;
    }
    // Pixels of the region far from the fill: text drawn over it.
    int InkOver(int left, int top, int right, int bottom, int r, int g, int b) const
    {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint8_t* p = At(x, y);
                ink += std::abs(p[0] - r) > 40 || std::abs(p[1] - g) > 40 || std::abs(p[2] - b) > 40;
            }
        return ink;
    }

    std::unique_ptr<GLContext> m_gl;
    std::vector<uint8_t> m_pixels;
    CGameSprite* m_owner = nullptr;
    CGameSprite* m_talker = nullptr;

private:
    static GuiFont* Font(const char*) { return DejaVuGuiFont(); }
};

} // namespace

TEST_F(WorldDialogDrawTest, TheSamplePanelShowsTheGreetingOverBothRepliesAndAnswersAClick)
{
    // The panel (1024 x 220 along the bottom: its top at 548) in its fill
    // over black, the replies' buttons in theirs.
    const int panel[] = {45, 34, 23}, button[] = {72, 56, 32};
    // Greeting area and the two reply rows, window coordinates.
    constexpr int kTextTop = 556, kTextBottom = 652, kRow1 = 662, kRow2 = 694, kRowHeight = 28;

    DrawFrame();
    EXPECT_FALSE(Near(1014, 600, panel[0], panel[1], panel[2])) << "a panel before the dialog";

    ASSERT_EQ(m_world->StartDialog(m_talker, m_owner, 1, 0, "", 0, 0), 1);
    ASSERT_TRUE(uiIsMenuOnStack("WORLD_DIALOG"));
    // The dialog enters its first state through the router's queue.
    GameGetRouter()->ProcessMessages();
    DrawFrame();
    EXPECT_TRUE(Near(1014, 600, panel[0], panel[1], panel[2])) << "no dialog panel";
    EXPECT_TRUE(Near(10, 690, panel[0], panel[1], panel[2])) << "no dialog panel beside the replies";
    EXPECT_GT(InkOver(20, kTextTop, 1004, kTextBottom, panel[0], panel[1], panel[2]), 300) << "no greeting";
    for (const int row : {kRow1, kRow2}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(Near(990, row + kRowHeight / 2, button[0], button[1], button[2])) << "no reply button";
        EXPECT_GT(InkOver(20, row, 980, row + kRowHeight, button[0], button[1], button[2]), 100) << "no reply text";
    }
    // The longer first reply carries more ink than "Farewell.": each row
    // shows its own reply.
    EXPECT_GT(InkOver(20, kRow1, 980, kRow1 + kRowHeight, button[0], button[1], button[2]),
              InkOver(20, kRow2, 980, kRow2 + kRowHeight, button[0], button[1], button[2]));

    // A click on the second reply's row, as the platform delivers it to the
    // menus, answers with that reply: the dialog's next step ends it (both
    // replies end it) and the panel goes.
    for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event click{};
        click.type = type;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.clicks = 1;
        click.button.x = 500;
        click.button.y = kRow2 + kRowHeight / 2;
        uiHandleEvent(&click);
    }
    EXPECT_EQ(m_world->m_pDialog->m_chosenReply, 1) << "the click chose no reply, or another";
    m_world->m_pDialog->Update();
    GameGetRouter()->ProcessMessages();
    EXPECT_FALSE(uiIsMenuOnStack("WORLD_DIALOG"));
    DrawFrame();
    EXPECT_EQ(InkOver(0, kTextTop, kWidth, kTextBottom, 0, 0, 0), 0) << "the panel outlived the dialog";
}
