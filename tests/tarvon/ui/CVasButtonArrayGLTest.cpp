// Action bar buttons drawn by their menu items on a real GL context with
// real cell animations (built by the data kit), read back pixel by pixel.

#include "pellix/res/CResCell.h"
#include "pellix/res/ResTextureHooks.h"
#include "pellix/video/VidImageSeams.h"
#include "pellix/video/VidResTextures.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/ui/MenuItems.h"
#include "tests/tarvon/ui/MenuGLTest.h"
#include "tools/datakit/CevWriter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Palette entries are written blue, green, red: index -> colour.
constexpr uint32_t kPalette[] = {0x0000FF00u /* transparent key */, 0, 0x00FF0000u /* red */,
                                 0x000000FFu /* blue */, 0x0000FF00u /* green */, 0x00FFFF00u /* yellow */};
// The same colours as read back (0xAABBGGRR).
constexpr uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u, kGreen = 0xFF00FF00u, kYellow = 0xFF00FFFFu;

// One sequence of 20 x 20 frames, frame k filled with colours[k].
std::string Cell(const std::vector<uint8_t>& colours)
{
    datakit::CevV1 cev;
    cev.palette.assign(std::begin(kPalette), std::end(kPalette));
    cev.palette.resize(256, 0);
    std::vector<uint16_t> cycle;
    for (size_t k = 0; k < colours.size(); ++k) {
        datakit::CevV1Frame f;
        f.width = f.height = 20;
        f.data = std::string(400, char(colours[k]));
        cev.frames.push_back(f);
        cycle.push_back(uint16_t(k));
    }
    cev.cycles.push_back(cycle);
    return datakit::WriteCevV1(cev);
}

std::map<std::string, std::unique_ptr<CResCell>>* g_cells = nullptr;

class CVasButtonArrayGLTest : public MenuGLTest {
protected:
    void SetUp() override
    {
        MenuGLTest::SetUp();
        VidInstallResTextureHooks(nullptr);
        g_cells = &m_cells;
        // The bar's action icons: frame 4 red, the others blue; the empty
        // slot picture green (pressed: red); the empty weapon picture's
        // frame 1 yellow.
        AddCell("GUIBTACT", Cell({3, 3, 3, 3, 2, 3, 3, 3}));
        AddCell("STONSLOT", Cell({4, 2}));
        AddCell("STONWEAP", Cell({3, 5}));
        VidResourceLookups lookups;
        lookups.cell = [](const char* name) -> CResCell* {
            auto it = g_cells->find(name);
            return it != g_cells->end() ? it->second.get() : nullptr;
        };
        VidSetResourceLookups(lookups);

        m_game = std::make_unique<CVasGame>();
        uiDrawServices().game = m_game.get();
    }
    void TearDown() override
    {
        uiDrawServices().game = nullptr;
        m_game.reset();
        VidSetResourceLookups(VidResourceLookups{});
        ResSetTextureHooks(ResTextureHooks{});
        g_cells = nullptr;
        MenuGLTest::TearDown();
    }
    void AddCell(const std::string& name, const std::string& bytes)
    {
        m_bytes.push_back(std::make_unique<std::string>(bytes));
        auto cell = std::make_unique<CResCell>();
        ASSERT_TRUE(cell->ParseBytes(reinterpret_cast<const uint8_t*>(m_bytes.back()->data()),
                                     m_bytes.back()->size()));
        m_cells[name] = std::move(cell);
    }

    std::unique_ptr<CVasGame> m_game;
    std::vector<std::unique_ptr<std::string>> m_bytes;
    std::map<std::string, std::unique_ptr<CResCell>> m_cells;
};

TEST_F(CVasButtonArrayGLTest, BarButtonsShowTheirFramesAndIcons)
{
    m_game->m_cButtonArray.SetState(1);
    LoadAndPush("menu { name 'BAR' button { name 'target' area 10 10 40 40 actionbar 0 }"
                " button { name 'weapon' area 60 10 40 40 actionbar 1 }"
                " button { name 'pressed' area 110 10 40 40 actionbar 1 } }",
                "BAR");
    uiDrawState().capturedItem = uiFindItem("pressed");
    DrawFrame();

    // Target button: frame 4 of the action icons, 20 x 20 from the item's corner.
    EXPECT_EQ(CountNear(10, 10, 30, 30, kRed), 400);
    EXPECT_EQ(CountNear(10, 10, 50, 50, kBlue), 0);
    // Quick weapon without a background of the bar's own: the empty slot
    // picture at the corner, the yellow icon centred on the slot over it.
    EXPECT_EQ(CountNear(60, 10, 70, 20, kGreen), 100);
    EXPECT_EQ(CountNear(70, 20, 90, 40, kYellow), 400);
    // Pressed: the slot picture's pressed frame, the icon 2 further.
    EXPECT_EQ(CountNear(110, 10, 120, 20, kRed), 100);
    EXPECT_EQ(CountNear(122, 22, 142, 42, kYellow), 400);
    EXPECT_EQ(CountNear(120, 20, 122, 30, kYellow), 0);
    // Nothing else.
    EXPECT_EQ(CountNear(160, 0, 256, 256, 0xFF000000u), 96 * 256);
}

} // namespace
