// The menus' inventory drag picks items through the application the program
// builds: its inventory screen's held item and its game's item moves.

#include "tests/support/TarvonAppSupport.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tools/datakit/ItemFileWriter.h"

namespace {

class HookPickInventoryItemTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        datakit::ItemFileData arrow;
        arrow.itemType = 5;
        arrow.flags = 0x4;
        arrow.maxStack = 20;
        arrow.icon = "IARROW";
        arrow.abilities.resize(1);
        Override("ARROW.itm", datakit::ItemFile(arrow));
        datakit::ItemFileData wand = arrow;
        wand.itemType = 35;
        wand.maxStack = 1;
        wand.icon = "IWAND";
        wand.abilities[0].charges = 9;
        Override("WAND.itm", datakit::ItemFile(wand));
        MakeWithEngines();
        CVasGame& game = *m_app->m_pGame;
        m_member = new CGameSprite;
        uint32_t id = 0;
        game.m_objectRegistry.Add(&id, m_member, 0);
        m_member->m_id = int32_t(id);
        m_member->m_aiObjectType.m_instance = m_member->m_id;
        // Alive through the statistics passes a pick runs while the clock
        // stands: hit points, and no ability below 1.
        CCreatureFileBaseStats& base = m_member->m_baseStats;
        base.m_str = base.m_int = base.m_dex = base.m_wis = base.m_con = base.m_cha = 12;
        base.m_hitPoints = base.m_maxHitPoints = 30;
        game.m_characterPortraits[0] = m_member->m_id;
        game.m_characters[0] = m_member->m_id;
        game.m_nCharacters = 1;
        // A held item goes back only to a member who stands in an area.
        auto* area = new CGameArea(0);
        area->m_resourceName = "AR0100";
        game.m_gameAreas[0] = area;
        m_member->m_area = area;
    }
    void TearDown() override
    {
        m_member->m_area = nullptr;
        TarvonAppTest::TearDown();
    }
    CGameSprite* m_member = nullptr;
};

TEST_F(HookPickInventoryItemTest, PicksFromTheBackpackAndThePaperDoll)
{
    // A single-player game stops the clock on the inventory screen.
    m_app->m_pGame->m_worldTime.StopTime();
    CScreenInventory& inventory = *m_app->m_pScreenInventory;
    m_member->m_items[18] = new CItem(CResRef("ARROW"), 20, 0, 0, 0, 1);
    m_member->m_items[15] = new CItem(CResRef("WAND"), 7, 0, 0, 0, 1);
    std::string icon;
    int shown = -1;
    // Backpack button 30 is slot 18: five of the stack come along.
    ASSERT_TRUE(uiInputHooks().pickInventoryItem(30, 5, &icon, &shown));
    ASSERT_NE(inventory.m_pTempItem, nullptr);
    EXPECT_EQ(inventory.m_pTempItem->GetUsageCount(0), 5);
    EXPECT_EQ(m_member->m_items[18]->GetUsageCount(0), 15);
    EXPECT_EQ(icon, "IARROW");
    EXPECT_EQ(shown, 5);
    // Dropped back on its slot the stack is whole and nothing is held.
    EXPECT_FALSE(uiInputHooks().pickInventoryItem(30, 5, &icon, &shown));
    EXPECT_EQ(inventory.m_pTempItem, nullptr);
    EXPECT_EQ(m_member->m_items[18]->GetUsageCount(0), 20);

    // Paper-doll button 5 is quick slot 15: the wand shows its charges.
    ASSERT_TRUE(uiInputHooks().pickInventoryItem(5, 1, &icon, &shown));
    EXPECT_EQ(m_member->m_items[15], nullptr);
    EXPECT_EQ(icon, "IWAND");
    EXPECT_EQ(shown, 7);
    EXPECT_FALSE(uiInputHooks().pickInventoryItem(31, 1, &icon, &shown));
    ASSERT_NE(m_member->m_items[19], nullptr);
    EXPECT_EQ(m_member->m_items[19]->GetUsageCount(0), 7);
    EXPECT_EQ(inventory.m_pTempItem, nullptr);

    // Nothing there, or no slot behind the button: nothing on the pointer.
    EXPECT_FALSE(uiInputHooks().pickInventoryItem(5, 1, &icon, &shown));
    EXPECT_FALSE(uiInputHooks().pickInventoryItem(8, 1, &icon, &shown));
    EXPECT_EQ(inventory.m_pTempItem, nullptr);
}

} // namespace
