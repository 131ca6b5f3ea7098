// The party panel's portrait box drawn on a real GL context and read back:
// the picture and its fallback, the damage shade, the frame, the hit
// points, the state icons and the action icon.

#include "pellix/app/AppDisplay.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/TestFonts.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 6)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// A picture of one colour (0x00BBGGRR as read back) at a bit depth.
std::string Picture(uint32_t rgb, int bits, int width = 54, int height = 84)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    const uint32_t file = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    if (bits == 24) {
        for (int i = 0; i < width * height; ++i)
            image.pixels.insert(image.pixels.end(),
                                {uint8_t(file & 0xFF), uint8_t(file >> 8 & 0xFF), uint8_t(file >> 16)});
    } else {
        image.palette = {file};
        image.pixels.assign(size_t(width) * height, 0);
    }
    return datakit::WriteBmp(image);
}

// A cell whose sequence s holds frames of the given size filled with palette
// entry s + 1 in the colour given for it (0x00BBGGRR as read back).
std::string Icons(const std::vector<std::pair<uint16_t, uint16_t>>& sizes, const std::vector<uint32_t>& colours,
                  int framesPerSequence = 1)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    for (size_t s = 0; s < sizes.size(); ++s) {
        const uint32_t c = colours[s]; // the palette holds 0x00RRGGBB
        cev.palette[s + 1] = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        std::vector<uint16_t> cycle;
        for (int f = 0; f < framesPerSequence; ++f) {
            datakit::CevV1Frame frame;
            frame.width = sizes[s].first;
            frame.height = sizes[s].second;
            frame.data.assign(size_t(frame.width) * frame.height, char(s + 1));
            cycle.push_back(uint16_t(cev.frames.size()));
            cev.frames.push_back(frame);
        }
        cev.cycles.push_back(cycle);
    }
    return datakit::WriteCevV1(cev);
}

class CGameSpriteRenderPortraitTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        Override("PWHITE.BMP", Picture(kWhite, 8));
        Override("PBLACK.BMP", Picture(0, 24));
        Override("PRED.BMP", Picture(0x0000FF, 8));
        Override("PFOUR.BMP", Picture(0xFF0000, 4));
        Override("PGREEN.BMP", Picture(0x00FF00, 8));
        Override("FLOATTXT.ttf", std::string(DejaVuBytes().begin(), DejaVuBytes().end()));
        // State icons: sequences 0-3 of 10 x 10 in distinct colours.
        Override("STATES.cev", Icons({{10, 10}, {10, 10}, {10, 10}, {10, 10}},
                                     {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF}));
        // Action icons: a 64 x 64 spell icon and a 20 x 40 item icon (its
        // sequence 1, frame 1).
        Override("SPICON.cev", Icons({{64, 64}}, {0xFF00FF}));
        Override("ITICON.cev", Icons({{8, 8}, {20, 40}}, {0, 0x00FFFF}, 2));
        datakit::SpellFileData spell;
        datakit::SpellAbilityRecord ability;
        ability.icon = "SPICON";
        spell.abilities.push_back(ability);
        Override("SPWI101.spl", datakit::SpellFile(spell));
        datakit::ItemFileData item;
        item.icon = "ITICON";
        Override("POTION.itm", datakit::ItemFile(item));
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_game->m_options.m_bShowCharacterHP = 0;
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        m_app->m_pDisplay->m_vid.SetImageSize(256, 256);
        MakeMember(40);
    }
    void MakeMember(int16_t maximum)
    {
        datakit::CreatureFile file;
        file.portraitSmall = "PWHITE";
        file.hitPoints = maximum;
        file.maxHitPoints = maximum;
        const std::string image = datakit::WriteCreatureFile(file);
        m_member =
            CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
        ASSERT_NE(m_member, nullptr);
        ASSERT_EQ(m_member->GetActiveStats().GetStat(1), maximum);
    }
    void TearDown() override
    {
        m_app->m_network.m_nSessionState = 0;
        m_gl.reset();
        TarvonAppTest::TearDown();
    }
    void SetPortrait(const char* name)
    {
        CResRef(name).CopyTo(reinterpret_cast<uint8_t*>(m_member->m_baseStats.m_portraitSmall));
    }
    // The box at (0, 50), 64 x 90: the picture (54 x 84) inside the frame
    // from (4, 52) to (60, 138), its inner rectangle (5, 53) to (59, 137).
    void Draw(bool worldScreen = false, bool frame = true, const CRect& clip = CRect(0, 50, 64, 140))
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        m_member->RenderPortrait(CPoint(0, 50), CSize(64, 90), CString("not drawn"), false, worldScreen, clip, frame);
        DrawFlush();
    }
    uint32_t At(int x, int y) const { return m_gl->PixelAt(x, y); }
    // The brightest pixel of the hit-point line over a black picture.
    uint32_t TextColour() const
    {
        uint32_t best = 0;
        int bestSum = 0;
        for (int y = 52; y < 72; ++y)
            for (int x = 5; x < 59; ++x) {
                const uint32_t p = At(x, y);
                const int sum = int(p & 0xFF) + int(p >> 8 & 0xFF) + int(p >> 16 & 0xFF);
                if (sum > bestSum)
                    best = p, bestSum = sum;
            }
        return best;
    }

    CVasGame* m_game = nullptr;
    CGameSprite* m_member = nullptr;
    std::unique_ptr<GLContext> m_gl;
};

TEST_F(CGameSpriteRenderPortraitTest, TheShadeCoversTheLostShareInTheColourOfTheMembersState)
{
    // Maximum 40, current 10: 63 of 84 rows from the bottom, from row 74.
    m_member->m_nHitPoints = 10;
    Draw();
    EXPECT_TRUE(Near(At(30, 70), kWhite));
    EXPECT_TRUE(Near(At(30, 76), 0x1E1E78)) << std::hex << At(30, 76);
    EXPECT_TRUE(Near(At(30, 136), 0x1E1E78));

    struct Case {
        const char* what;
        void (*set)(CGameSprite&, CVasGame&);
        uint32_t colour;
    } cases[] = {
        {"a damage flash", [](CGameSprite& c, CVasGame&) { c.m_bHitMarker = 1, c.m_nHitMarkerCountdown = 10; },
         0x1E1E82},
        {"unselectable where the area greys it",
         [](CGameSprite& c, CVasGame& g) {
             c.m_nUnselectableCountdown = 5;
             g.GetVisibleArea()->m_areaRecord[CGameArea::kAreaFlagsOffset] = 0x10;
         },
         0x5B5B5B},
        {"hidden hit points", [](CGameSprite& c, CVasGame&) { c.m_baseStats.m_flags |= 0x1000; }, kWhite},
    };
    auto* area = new CGameArea(0);
    m_game->m_gameAreas[0] = area;
    m_game->m_visibleArea = 0;
    for (const Case& c : cases) {
        c.set(*m_member, *m_game);
        Draw();
        EXPECT_TRUE(Near(At(30, 100), c.colour)) << c.what << " " << std::hex << At(30, 100);
        m_member->m_nUnselectableCountdown = 0;
    }
    // Unselectable elsewhere: the plain shade.
    m_member->m_baseStats.m_flags &= ~0x1000u;
    m_member->m_bHitMarker = 0;
    m_member->m_nUnselectableCountdown = 5;
    area->m_areaRecord[CGameArea::kAreaFlagsOffset] = 0;
    Draw();
    EXPECT_TRUE(Near(At(30, 100), 0x1E1E78));
    m_member->m_nUnselectableCountdown = 0;

    // Another player's member, seen without permission: no shade.
    m_app->m_network.m_nSessionState = 1;
    m_member->m_controllerPlayer = 99;
    Draw();
    EXPECT_TRUE(Near(At(30, 100), kWhite));
    m_app->m_network.m_nSessionState = 0;

    // Dead: grey, no shade.
    SetPortrait("PRED");
    m_member->m_nHitPoints = 0;
    Draw();
    const uint32_t grey = At(30, 100);
    EXPECT_TRUE(Near(grey & 0xFF, grey >> 8 & 0xFF, 2) && Near(grey & 0xFF, grey >> 16 & 0xFF, 2) && grey != 0)
        << std::hex << grey;
}

TEST_F(CGameSpriteRenderPortraitTest, TheHitPointsTakeTheirColourFromTheShareLeft)
{
    MakeMember(100);
    SetPortrait("PBLACK");
    m_game->m_options.m_bShowCharacterHP = 1;
    struct Case {
        int current;
        uint32_t colour;
    } cases[] = {{100, 0xFFFFFF}, {75, 0x00FA00}, {74, 0x00FFFF}, {50, 0x00FFFF}, {49, 0x0080FF},
                 {25, 0x0080FF},  {24, 0x0000FF}, {0, 0x808080}};
    for (const Case& c : cases) {
        m_member->m_nHitPoints = int16_t(c.current);
        Draw();
        EXPECT_TRUE(Near(TextColour(), c.colour, 12)) << c.current << " " << std::hex << TextColour();
    }
    // Hidden: "-/-" is narrower than "50/100".
    auto inkColumns = [&] {
        int columns = 0;
        for (int x = 5; x < 59; ++x)
            for (int y = 52; y < 72; ++y)
                if (At(x, y) != At(5, 120)) {
                    ++columns;
                    break;
                }
        return columns;
    };
    m_member->m_nHitPoints = 50;
    Draw();
    const int shown = inkColumns();
    m_member->m_baseStats.m_flags |= 0x1000;
    Draw();
    EXPECT_GT(inkColumns(), 0);
    EXPECT_LT(inkColumns(), shown);
    // The option off: no text.
    m_game->m_options.m_bShowCharacterHP = 0;
    Draw();
    EXPECT_EQ(inkColumns(), 0);
}

TEST_F(CGameSpriteRenderPortraitTest, TheFramePictureAndTintFollowTheScreenTimeAndHand)
{
    // A 4-bit picture falls back to the game's default portrait.
    SetPortrait("PFOUR");
    m_game->m_sDefaultSmallPortrait = "PGREEN";
    m_member->m_bSelected = 1;
    Draw(true);
    EXPECT_TRUE(Near(At(30, 100), 0x00FF00)) << std::hex << At(30, 100);
    // The frame: selected on the world screen.
    EXPECT_TRUE(Near(At(4, 100), 0x00FA00)) << std::hex << At(4, 100);
    Draw(true, false);
    EXPECT_TRUE(Near(At(4, 100), 0));
    // A time stop greys it; while only its fade runs, warmer.
    m_game->m_nTimeStopTint = 10;
    Draw(true);
    EXPECT_TRUE(Near(At(4, 100), 0x3E3E3E)) << std::hex << At(4, 100);
    m_game->m_nTimeStopTint = 0;
    m_game->m_nTimeStopTint2 = 10;
    Draw(true);
    EXPECT_TRUE(Near(At(4, 100), 0x1E3E53)) << std::hex << At(4, 100);
    m_game->m_nTimeStopTint2 = 0;
    // Not selected: no frame.
    m_member->m_bSelected = 0;
    Draw(true);
    EXPECT_TRUE(Near(At(4, 100), 0));

    // The inventory tint fills the inner rectangle.
    SetPortrait("PWHITE");
    m_member->m_bInventoryTint = 1;
    m_member->m_nInventoryTint = 0xAA000000;
    Draw();
    EXPECT_TRUE(Near(At(5, 53), 0x555555, 8)) << std::hex << At(5, 53);
    EXPECT_TRUE(Near(At(58, 136), 0x555555, 8));
    EXPECT_TRUE(Near(At(60, 100), 0));
}

TEST_F(CGameSpriteRenderPortraitTest, IconsWrapUpwardAndActionIconsKeepToTheirBox)
{
    // Six state icons: five fit the 54-pixel row, the sixth starts a row one
    // icon higher (drawn when the clip lets it).
    // (Drawn from the sequence each icon records.)
    for (int icon : {0, 1, 2, 3, 0, 1})
        m_member->m_portraitIcons.push_back({100 + icon, icon, CResRef("STATES")});
    Draw(false, false, CRect(0, 0, 256, 256));
    const uint32_t row[5] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0x0000FF};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Near(At(5 + 10 * i + 5, 58), row[i])) << i << " " << std::hex << At(5 + 10 * i + 5, 58);
    EXPECT_TRUE(Near(At(10, 48), 0x00FF00)) << std::hex << At(10, 48);
    m_member->m_portraitIcons.clear();

    // A 64 x 64 spell icon shows as 32 x 32 at the box's top right.
    m_member->m_curAction.m_actionId = 31;
    m_member->m_curAction.m_name1 = "SPWI101";
    Draw();
    EXPECT_TRUE(Near(At(40, 60), 0xFF00FF)) << std::hex << At(40, 60);
    EXPECT_TRUE(Near(At(28, 60), kWhite));
    EXPECT_TRUE(Near(At(40, 84), kWhite));
    // A 20 x 40 item icon as 15 x 30 (the item in the action's slot).
    m_member->m_items[18] = new CItem(CResRef("POTION"));
    m_member->m_curAction.m_actionId = 34;
    m_member->m_curAction.m_int1 = 18;
    Draw();
    EXPECT_TRUE(Near(At(55, 70), 0x00FFFF)) << std::hex << At(55, 70);
    EXPECT_TRUE(Near(At(46, 70), kWhite));
    EXPECT_TRUE(Near(At(55, 82), kWhite));

    // Another player's member without permission: no icons.
    m_member->m_portraitIcons.push_back({102, 2, CResRef("STATES")});
    m_app->m_network.m_nSessionState = 1;
    m_member->m_controllerPlayer = 99;
    Draw();
    EXPECT_TRUE(Near(At(55, 70), kWhite));
    EXPECT_TRUE(Near(At(10, 58), kWhite));
}

TEST_F(CGameSpriteRenderPortraitTest, ADeadMembersHitPointsReadZeroOfItsMaximumInGrey)
{
    MakeMember(100);
    SetPortrait("PBLACK");
    m_game->m_options.m_bShowCharacterHP = 1;
    // Where the hit-point line has ink, over the black picture.
    auto ink = [&] {
        std::vector<bool> mask;
        for (int y = 52; y < 72; ++y)
            for (int x = 5; x < 59; ++x) {
                const uint32_t p = At(x, y);
                mask.push_back(int(p & 0xFF) + int(p >> 8 & 0xFF) + int(p >> 16 & 0xFF) > 90);
            }
        return mask;
    };
    // A line written straight in the font where the box writes its own.
    auto written = [&](const char* text) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        CVidTextFont font;
        font.SetResRef("FLOATTXT");
        font.SetColor(0xFF808080u);
        font.DrawString(text, 5, 52, 54, 84, GuiClip{0, 50, 64, 90}, 0, 0);
        DrawFlush();
        return ink();
    };
    m_member->m_nHitPoints = 0;
    Draw();
    const std::vector<bool> dead = ink();
    EXPECT_TRUE(Near(TextColour(), 0x808080, 12)) << std::hex << TextColour();
    EXPECT_EQ(dead, written("0/100"));
    EXPECT_NE(dead, written("1/100"));
}

TEST_F(CGameSpriteRenderPortraitTest, OffTheWorldScreenTheFrameFollowsTheActiveScreen)
{
    m_member->SetAITypeAll(CAIObjectType(2, 1, 1, 1, 0, 1, 0, -1));
    m_member->m_bSelected = 0;
    auto* inventory = m_app->m_pScreenInventory;
    // The member in portrait slot 0 of a party of two.
    CVasGame& game = *m_app->m_pGame;
    game.m_characterPortraits[0] = m_member->m_id;
    game.m_characterPortraits[1] = m_member->m_id + 1;
    game.m_nCharacters = 2;
    struct Case {
        const char* what;
        CWarp* screen;
        int32_t selected;
        int16_t unselectable;
        uint32_t frame;
    } cases[] = {
        // The area map screen: the portrait colour of a member not selected.
        {"map", m_app->m_pScreenMap, -1, 0, 0x008000},
        // Another screen whose selected character it is.
        {"selected", inventory, 0, 0, 0x00FA00},
        {"selected, unselectable", inventory, 0, 5, 0xFFB7BE},
        {"another selected", inventory, 1, 0, 0},
    };
    for (const Case& c : cases) {
        inventory->m_nSelectedCharacter = c.selected;
        m_member->m_nUnselectableCountdown = c.unselectable;
        m_app->SelectEngine(c.screen);
        Draw();
        EXPECT_TRUE(Near(At(4, 100), c.frame)) << c.what << " " << std::hex << At(4, 100);
    }
    // Another player's member selected there.
    m_member->m_nUnselectableCountdown = 0;
    inventory->m_nSelectedCharacter = 0;
    m_app->m_network.m_nSessionState = 1;
    m_member->m_controllerPlayer = 99;
    Draw();
    EXPECT_TRUE(Near(At(4, 100), 0xFFB7BE)) << std::hex << At(4, 100);
    m_app->m_network.m_nSessionState = 0;
    m_app->SelectEngine(m_app->m_pScreenWorld);
    game.m_characterPortraits[0] = game.m_characterPortraits[1] = -1;
    game.m_nCharacters = 0;
}

} // namespace
