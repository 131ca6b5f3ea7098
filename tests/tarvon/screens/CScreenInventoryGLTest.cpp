// The inventory as the sample ships it (the menu "INVENTORY" of the
// sample's inventory.menu, the weight's backdrop "CONTBACK" that mkinstall
// draws) on a real GL context over the real application: the weight's
// backdrop shows its plain frame while the pack has room and its full frame
// once all sixteen pack slots hold something, for the member the screen in
// front shows.

#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenInventory.h"

#include "tarvon/rules/CItem.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/tarvon/screens/SampleScreenGLFixture.h"
#include "tools/mkinstall/SampleImages.h"

#include <gtest/gtest.h>

namespace {

// The sample's INVENTORY menu: 900 x 600 centred; the weight at (100, 510),
// 160 x 40, its 150 x 36 backdrop centred there. A point of the backdrop
// left of its middle, clear of the numerals at its corners.
constexpr int kBackdropX = 62 + 180 - 20, kBackdropY = 84 + 530;
// CONTBACK's fills: frame 0 plain, frame 1 full.
const int kPlainFill[] = {0x28, 0x38, 0x48}, kFullFill[] = {0x78, 0x20, 0x20};

class CScreenInventoryGLTest : public SampleScreenGLTest {
protected:
    const char* MenuFile() const override { return "menus/inventory.menu"; }
    void AddFiles() override
    {
        for (const mkinstall::SampleImage& image : mkinstall::InventoryImages())
            if (image.name == "CONTBACK")
                Override("CONTBACK.CEV", image.bytes);
    }
    void SetUp() override
    {
        SampleScreenGLTest::SetUp();
        // The drawing services the context's set-up reset: the menus' weight
        // item draws through the inventory screen, as the application wires
        // it.
        uiDrawServices().inventoryScreen = m_app->m_pScreenInventory;
    }
    // The backdrop's point is the fill, within 3 in each channel (the
    // panel behind it is only some 16 away).
    void ExpectBackdrop(const int (&rgb)[3], const char* what)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m_draw.At(kBackdropX, kBackdropY)[c], rgb[c], 3) << what << ", channel " << c;
    }
};

} // namespace

TEST_F(CScreenInventoryGLTest, TheWeightsBackdropShowsAFullPack)
{
    m_world->OnLeftPanelButtonClick(CTarvonEngine::kButtonInventory);
    ASSERT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenInventory));
    ASSERT_TRUE(uiIsMenuOnStack("INVENTORY"));
    // Fifteen of the sixteen pack slots taken: still the plain frame.
    for (int slot = 18; slot < 33; ++slot)
        m_member->m_items[slot] = new CItem(CResRef("PEBBLE"), 1, 0, 0, 0, 1);
    DrawScreen(m_app->m_pScreenInventory, 0);
    ExpectBackdrop(kPlainFill, "a pack with room");
    m_member->m_items[33] = new CItem(CResRef("PEBBLE"), 1, 0, 0, 0, 1);
    DrawScreen(m_app->m_pScreenInventory, 0);
    ExpectBackdrop(kFullFill, "a full pack");
}

// The menus draw the weight for the selected member of the screen in front:
// over the record screen showing the second member, whose pack is full,
// the backdrop shows the full frame although the inventory shows the first.
TEST_F(CScreenInventoryGLTest, TheWeightIsThatOfTheMemberTheScreenInFrontShows)
{
    CGameSprite* second = MakeMember();
    m_game->m_characters[1] = second->m_id;
    m_game->m_characterPortraits[1] = second->m_id;
    m_game->m_nCharacters = 2;
    for (int slot = 18; slot <= 33; ++slot)
        second->m_items[slot] = new CItem(CResRef("PEBBLE"), 1, 0, 0, 0, 1);
    m_app->m_pScreenInventory->SetSelectedCharacterIndex(0);
    CTarvonEngine* record = m_app->m_pScreenCharacter;
    m_app->SelectEngine(record);
    record->SetSelectedCharacterIndex(1);
    uiPushMenu("INVENTORY");
    DrawScreen(record, 0);
    ExpectBackdrop(kFullFill, "the record screen's member, with a full pack");
    record->SetSelectedCharacterIndex(0);
    DrawScreen(record, 0);
    ExpectBackdrop(kPlainFill, "the record screen's first member, with room");
    uiPopMenu("INVENTORY");
    m_app->SelectEngine(m_world);
}
