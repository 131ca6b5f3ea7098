// The character record as the sample ships it (the menu "CHARACTER" of the
// sample's character.menu, its styles from the sample's includes.lua) drawn
// on a real GL context over the real application: what lies behind it
// darkened by the screen's cover (the grey of the frame and the grass of
// the visible area), the sheet's level-up button shown in a game and left
// out over party creation.

#include "tarvon/charscreens/CScreenCharacter.h"

#include "pellix/app/AppDisplay.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/tarvon/screens/SampleScreenGLFixture.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/MenuTextWriter.h"
#include "tools/datakit/TisWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The sample's CHARACTER menu: 900 x 600 centred; its level-up button at
// (640, 110), 220 x 48.
constexpr int kLevelUpX = 62 + 650, kLevelUpY = 84 + 115;
const int kLevelUpFill[] = {40, 120, 56}, kRecordPanel[] = {44, 36, 60};
// The area's ground: every tile of its 4 x 4 one of grass.
constexpr uint8_t kGrass[] = {60, 140, 50};

class CScreenCharacterGLTest : public SampleScreenGLTest {
protected:
    const char* MenuFile() const override { return "menus/character.menu"; }
    // The world fixture's area gains its tiles: grass everywhere.
    void AddFiles() override
    {
        Override("ARWORLD.WED", datakit::WedFile({datakit::UniformGround(4, 4, "ARWORLD")}, 0));
        const uint32_t grass = uint32_t(kGrass[0]) << 16 | uint32_t(kGrass[1]) << 8 | kGrass[2];
        Override("ARWORLD.TIS", datakit::WriteTisTiles({datakit::SolidTile(grass)}));
    }
    void SetUp() override
    {
        SampleScreenGLTest::SetUp();
        datakit::MenuTextWriter w;
        w.Open("menu").Line("name 'IMPORTPARTY'").Open("label").Line("area 0 0 1 1").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        // The area draws through the display into a view over the window,
        // explored and in sight everywhere, from its top left corner.
        m_app->GetDisplay()->m_vid.Install();
        m_app->GetDisplay()->m_vid.SetImageSize(kGLWidth, kGLHeight);
        ASSERT_EQ(m_area->m_view.InitViewport(CRect(0, 0, kGLWidth, kGLHeight)), 1);
        m_area->m_view.m_viewPosition = CPoint(0, 0);
        for (int32_t y = 0; y < m_area->m_visibility.GetHeight(); ++y)
            for (int32_t x = 0; x < m_area->m_visibility.GetWidth(); ++x)
                m_area->m_visibility.SetCellAt(CPoint(x * 32, y * 32), 0x8001);
    }
};

} // namespace

TEST_F(CScreenCharacterGLTest, WhatLiesBehindTheSheetShowsDarkened)
{
    m_world->OnLeftPanelButtonClick(CTarvonEngine::kButtonCharacter);
    ASSERT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenCharacter));
    ASSERT_TRUE(uiIsMenuOnStack("CHARACTER"));
    DrawScreen(m_app->m_pScreenCharacter, 204);
    // Left of the sheet, below the area: black at alpha 0xB0 leaves
    // 0x4F/0xFF of the grey.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(m_draw.At(30, 300)[c], 204 * 0x4F / 0xFF, 3) << "channel " << c;
    EXPECT_TRUE(m_draw.Near(kLevelUpX, kLevelUpY, kLevelUpFill)) << "the sheet's level-up button";
    // Over the area (256 pixels square from the corner), left of the sheet:
    // its grass, darkened the same.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(m_draw.At(30, 200)[c], kGrass[c] * 0x4F / 0xFF, 3) << "grass channel " << c;
}

// The area keeps to its view: with the view over the left 40 pixels of the
// window, the grass beyond it (left of the sheet) is not drawn, only the
// grey behind it.
TEST_F(CScreenCharacterGLTest, TheAreaBehindTheSheetKeepsToItsView)
{
    ASSERT_EQ(m_area->m_view.InitViewport(CRect(0, 0, 40, kGLHeight)), 1);
    m_area->m_view.m_viewPosition = CPoint(0, 0);
    m_world->OnLeftPanelButtonClick(CTarvonEngine::kButtonCharacter);
    DrawScreen(m_app->m_pScreenCharacter, 204);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(m_draw.At(20, 200)[c], kGrass[c] * 0x4F / 0xFF, 3) << "grass inside the view, channel " << c;
        EXPECT_NEAR(m_draw.At(50, 200)[c], 204 * 0x4F / 0xFF, 3) << "grey outside the view, channel " << c;
    }
}

TEST_F(CScreenCharacterGLTest, OverPartyCreationTheSheetShowsNoButtonsOfTheGame)
{
    m_world->OnLeftPanelButtonClick(CTarvonEngine::kButtonCharacter);
    uiPushMenu("IMPORTPARTY");
    DrawScreen(m_app->m_pScreenCharacter, 204);
    EXPECT_TRUE(m_draw.Near(kLevelUpX, kLevelUpY, kRecordPanel)) << "the level-up button shows over party creation";
    uiPopMenu("IMPORTPARTY");
    DrawScreen(m_app->m_pScreenCharacter, 204);
    EXPECT_TRUE(m_draw.Near(kLevelUpX, kLevelUpY, kLevelUpFill));
}
