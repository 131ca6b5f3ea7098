// The character as the menus draw it, on a real GL context read back: the
// colour swatch and band of a colour location, and the paper doll with its
// recoloured parts made once per image and colours.

#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/PltWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRed = 0x0000FF;   // pixels read back: red in the low byte
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;

bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 6)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// A gradient image: 12 entries a row, row r in the colour given for it
// (others black). Colours are 0x00BBGGRR.
std::string Gradient(int rows, const std::vector<std::pair<int, uint32_t>>& coloured)
{
    datakit::BmpImage image;
    image.width = 12;
    image.height = rows;
    image.bits = 8;
    image.palette.assign(256, 0);
    image.pixels.assign(size_t(12) * rows, 0);
    for (size_t i = 0; i < coloured.size(); ++i) {
        const uint32_t c = coloured[i].second;
        image.palette[i + 1] = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        for (int x = 0; x < 12; ++x)
            image.pixels[size_t(coloured[i].first) * 12 + x] = uint8_t(i + 1);
    }
    return datakit::WriteBmp(image);
}

// A cell whose frames are filled with palette entry `index`; frame f of
// the one cycle is `width` x `height`.
std::string Cell(int frames, uint16_t width, uint16_t height, uint8_t index, uint32_t rgb = 0)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[index] = rgb;
    std::vector<uint16_t> cycle;
    for (int f = 0; f < frames; ++f) {
        datakit::CevV1Frame frame;
        frame.width = width;
        frame.height = height;
        frame.data.assign(size_t(width) * height, char(index));
        cev.frames.push_back(frame);
        cycle.push_back(uint16_t(f));
    }
    cev.cycles.push_back(cycle);
    return datakit::WriteCevV1(cev);
}

// A body with layers, as the character animations give them.
class LayeredBody : public CGameAnimationTypeStandIn {
public:
    LayeredBody() : CGameAnimationTypeStandIn(0x6000, nullptr, 0, "character"), m_palette(1) {}
    CString GetLayerResRef(int32_t layer) const override
    {
        return layer == 0 ? CString("BODY") : layer == 16 ? CString("WEAP") : CString();
    }
    const CVidColorPalette* GetLayerPalette(int32_t layer) const override
    {
        return layer == 0 ? &m_palette : nullptr;
    }
    CString GetBaseName() const override { return "BASE"; }
    CVidColorPalette m_palette;
};

class CharacterDrawingTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // The master gradient: row 3 red, row 9 blue.
        Override("MPALETTE.BMP", Gradient(16, {{3, kRed}, {9, kBlue}}));
        Override("COLGRAD.CEV", Cell(2, 8, 6, 4));
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        // The screen sizes are the program's; later tests get them back.
        m_savedScreen = {VidVirtualWidth(), VidVirtualHeight(), VidDrawableWidth(), VidDrawableHeight()};
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        datakit::CreatureFile file;
        file.colors = {0, 0, 9, 3, 0, 0, 0};
        const std::string image = datakit::WriteCreatureFile(file);
        m_member =
            CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
        ASSERT_NE(m_member, nullptr);
        m_game->m_characterPortraits[0] = m_member->m_id;
        m_game->m_nCharacters = 1;
    }
    void TearDown() override
    {
        m_game->m_characterPortraits[0] = -1;
        m_game->m_nCharacters = 0;
        if (m_savedScreen[0] > 0) {
            VidSetVirtualScreenSize(m_savedScreen[0], m_savedScreen[1]);
            VidSetDrawableSize(m_savedScreen[2], m_savedScreen[3]);
        }
        m_gl.reset();
        TarvonAppTest::TearDown();
    }
    template <class F>
    void Frame(F draw)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        draw();
        DrawFlush();
    }

    CVasGame* m_game = nullptr;
    CGameSprite* m_member = nullptr;
    std::unique_ptr<GLContext> m_gl;
    std::array<int, 4> m_savedScreen{};
};

TEST_F(CharacterDrawingTest, TheSwatchSitsCentredWhenPressedAndOffsetOtherwise)
{
    const CRect rect(40, 40, 80, 70); // frame 8 x 6: centred at (56, 52)
    Frame([&] { m_game->DrawColorGradient(rect, 3, 1); });
    EXPECT_TRUE(Near(m_gl->PixelAt(56, 52), kRed)) << std::hex << m_gl->PixelAt(56, 52);
    EXPECT_TRUE(Near(m_gl->PixelAt(63, 57), kRed));
    EXPECT_TRUE(Near(m_gl->PixelAt(64, 58), 0));
    Frame([&] { m_game->DrawColorGradient(rect, 3, 0); });
    EXPECT_TRUE(Near(m_gl->PixelAt(57, 53), 0));
    EXPECT_TRUE(Near(m_gl->PixelAt(58, 53), kRed));
    EXPECT_TRUE(Near(m_gl->PixelAt(65, 58), kRed));
    // Location 2 is row 9 of the master gradient.
    Frame([&] { m_game->DrawColorGradient(rect, 2, 1); });
    EXPECT_TRUE(Near(m_gl->PixelAt(58, 54), kBlue));

    // Nobody shown: nothing drawn.
    m_game->m_nCharacters = 0;
    Frame([&] { m_game->DrawColorGradient(rect, 3, 1); });
    EXPECT_TRUE(Near(m_gl->PixelAt(58, 54), 0));
    // Except the creature being created, which the swatch falls back to.
    m_app->m_pScreenCreateChar->m_nCharacterId = m_member->m_id;
    Frame([&] { m_game->DrawColorGradient(rect, 3, 1); });
    EXPECT_TRUE(Near(m_gl->PixelAt(58, 54), kRed));
}

TEST_F(CharacterDrawingTest, TheBandGivesEachChoiceItsStripeInsideAFrame)
{
    EXPECT_EQ(m_game->GetPaletteSize(3), 52);
    const int32_t sizes[] = {-1, 126, 126, 52, -1, -1, 33, -1};
    for (int32_t location = 0; location < 8; ++location)
        EXPECT_EQ(m_game->GetPaletteSize(location), sizes[location]) << location;

    int32_t count = 0;
    const uint8_t* skin = CreatureColors::GetColorChoiceList(3, count);
    ASSERT_EQ(count, 52);
    const CRect rect(0, 100, 208, 140); // 4 pixels a choice, rows 114 to 126
    Frame([&] { m_game->DrawColorChoices(rect, 3); });
    for (int i : {0, 1, 25, 51})
        EXPECT_TRUE(Near(m_gl->PixelAt(4 * i + 2, 120), CreatureColors::GetColor(skin[i])))
            << i << " " << std::hex << m_gl->PixelAt(4 * i + 2, 120);
    EXPECT_TRUE(Near(m_gl->PixelAt(100, 110), 0));
    EXPECT_TRUE(Near(m_gl->PixelAt(100, 114), 0x646464));

    // No list: only the frame.
    Frame([&] { m_game->DrawColorChoices(rect, 4); });
    EXPECT_TRUE(Near(m_gl->PixelAt(100, 120), 0));
    EXPECT_TRUE(Near(m_gl->PixelAt(100, 114), 0x646464));
}

TEST_F(CharacterDrawingTest, PaperDollPartsAreRecolouredOnceAndCellPartsDrawInTwoHalves)
{
    // The body's PLT: every pixel intensity 0 of range 0; "mpal256" row 3
    // red. The weapon has no PLT: its INV cell draws frames 0 and 2.
    Override("BODYINV.PLT", datakit::WritePlt(8, 8, std::vector<std::pair<uint8_t, uint8_t>>(64, {0, 0})));
    Override("BODYINV.CEV", Cell(3, 8, 8, 4));
    Override("WEAPINV.CEV", Cell(3, 4, 4, 7, 0x00FF00));
    Override("MPAL256.BMP", Gradient(16, {{3, kRed}}));
    dimmScanOverrides("*", "*");
    auto* body = new LayeredBody;
    delete m_member->m_pAnimation;
    m_member->m_pAnimation = body;
    // Range 0 reads colour row 3 in the paper doll's mapping.
    body->m_palette.m_rangeRows[3] = 3;

    const CPoint at(20, 20);
    Frame([&] { m_game->DrawPaperDoll(at, 1); });
    EXPECT_TRUE(Near(m_gl->PixelAt(26, 26), kRed)) << std::hex << m_gl->PixelAt(26, 26);
    EXPECT_TRUE(Near(m_gl->PixelAt(21, 21), kGreen)) << "the weapon over the body";
    EXPECT_TRUE(Near(m_gl->PixelAt(21, 101), kGreen)) << "the weapon's lower half 80 pixels down";
    EXPECT_EQ(m_game->m_paperDollCache[0].m_name, "BODYINV");

    // The same image and colours: the bitmap made first is drawn again,
    // even though the gradient changed since.
    auto gradient = [&](int row, uint32_t colour) {
        Override("MPAL256.BMP", Gradient(16, {{row, colour}}));
        if (CRes* res = dimmGetResByName("MPAL256", 1, 0))
            res->DropData();
    };
    gradient(3, kBlue);
    Frame([&] { m_game->DrawPaperDoll(at, 1); });
    EXPECT_TRUE(Near(m_gl->PixelAt(26, 26), kRed));
    // Other colours make it anew.
    body->m_palette.m_rangeRows[3] = 4;
    gradient(4, kBlue);
    Frame([&] { m_game->DrawPaperDoll(at, 1); });
    EXPECT_TRUE(Near(m_gl->PixelAt(26, 26), kBlue)) << std::hex << m_gl->PixelAt(26, 26);

    // Without the body flag the body is the base name's INV cell, which
    // does not exist here: the weapon alone is drawn.
    Frame([&] { m_game->DrawPaperDoll(at, 0); });
    EXPECT_TRUE(Near(m_gl->PixelAt(26, 26), 0));
    EXPECT_TRUE(Near(m_gl->PixelAt(21, 21), kGreen));
}

// A party member of family 1 holding a sword equipped from its item file:
// the inventory draws the body's and the weapon's paperdoll pictures named
// by its animation, each through its layer's palette (the body's range 2
// on row 9, blue; the weapon's range 3 on row 3, red).
TEST_F(CharacterDrawingTest, TheInventoryDrawsTheDressedBodysPaperdollPictures)
{
    Override("CHMF1INV.CEV", Cell(1, 8, 8, 4 + 12 * 2));
    Override("WPLSWINV.CEV", Cell(1, 4, 4, 4 + 12 * 3));
    datakit::ItemFileData sword;
    sword.itemType = 20;
    sword.animation[0] = 'S';
    sword.animation[1] = 'W';
    datakit::ItemAbilityRecord ability;
    ability.type = 1;
    for (uint16_t i = 0; i < 6; ++i)
        ability.animation[i] = uint16_t(i < 3 ? 30 : 0);
    sword.abilities = {ability};
    Override("SWORD2.ITM", datakit::ItemFile(sword));
    dimmScanOverrides("*", "*");
    const uint8_t colours[7] = {0, 0, 9, 3, 0, 0, 0};
    delete m_member->m_pAnimation;
    m_member->m_pAnimation = CGameAnimationType::CreateAnimationType(0x6100, colours, 0);
    m_member->m_animationId = 0x6100;
    m_member->m_nSelectedWeaponSlot = 35;
    // The creature's colours, which the item code hands the weapon layer.
    m_member->m_baseStats.m_colors[3] = 3;
    delete m_member->m_items[35];
    m_member->m_items[35] = new CItem(CResRef("SWORD2"), 1, 1, 1, 0, 0);
    m_member->m_items[35]->Equip(m_member, 35, 0);
    ASSERT_EQ(m_member->m_pAnimation->GetLayerResRef(0x10), CString("WPLSW"));

    const CPoint at(20, 20);
    Frame([&] { m_game->DrawPaperDoll(at, 1); });
    EXPECT_TRUE(Near(m_gl->PixelAt(26, 26), kBlue)) << std::hex << m_gl->PixelAt(26, 26);
    EXPECT_TRUE(Near(m_gl->PixelAt(21, 21), kRed)) << std::hex << m_gl->PixelAt(21, 21);
}

} // namespace
