// The equipment table of the character export over the real application:
// placeholders and tooltips of empty buttons, and the keys and ground
// entries only the inventory screen adds.

#include "tarvon/charscreens/CScreenInventory.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/rules/ItemMoveFixture.h"

#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

#include <string>

namespace {

class CharacterEquipmentTest : public ItemMoveTest {
protected:
    void WriteMore() override
    {
        WriteSelfNamingStrings(m_install, {0xF003FA, 0xF0047B, 0xF003F5}, 78);
        datakit::ItemFileData plain = Kind(7);
        plain.icon = "";
        Item("NOICON", plain);
        // Gauntlets drawn with the slot's own grey picture.
        datakit::ItemFileData grey = Kind(6);
        grey.icon = "STONGLET";
        Item("GREYGLOV", grey);
        // A bow without an icon of its own.
        datakit::ItemFileData bare = Kind(15, kMovable, {4});
        bare.icon = "";
        Item("BAREBOW", bare);
        // Arrows a bow shoots (launcher kind 1), of two kinds.
        for (const char* name : {"SHAFT", "SHAFTB"}) {
            datakit::ItemFileData arrows = Kind(5, kMovable, {2});
            arrows.maxStack = 20;
            arrows.abilities[0].launcherKind = 1;
            Item(name, arrows);
        }
    }
    // characters[hero].equipment.<button>.<key> as text ("nil" when absent).
    std::string Read(const std::string& path)
    {
        lua_State* L = PellixGetLua();
        const std::string code = "local e = characters[" + std::to_string(m_hero->m_id) + "].equipment " +
                                 "local ok, v = pcall(function() return " + path + " end) return tostring(v)";
        EXPECT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    void Export()
    {
        lua_State* L = PellixGetLua();
        ASSERT_EQ(luaL_dostring(L, "characters = characters or {}"), LUA_OK);
        m_hero->UpdateLuaCharacterTable();
    }
};

TEST_F(CharacterEquipmentTest, EmptyButtonsShowTheirPlaceholderAndTooltip)
{
    Put(m_hero, 35, "NOICON");
    Put(m_hero, 18, "HELM");
    Put(m_hero, 5, "GREYGLOV");
    Export();
    const struct {
        const char* path;
        std::string value;
    } cases[] = {
        {"e.helmet.item.icon", "STONHELM"}, {"e.helmet.empty", "1"},      {"e.helmet.tooltip", SelfName(0xF003FA)},
        {"e.helmet.id", "13"},              {"e.helmet.slotName", "helmet"},
        // An item whose icon is empty shows the placeholder and counts as
        // empty.
        {"e.weapon0.item.icon", "STONWEAP"}, {"e.weapon0.empty", "1"}, {"e.weapon0.tooltip", SelfName(0xF0047B)},
        {"e.group0.item.icon", "ICON"},      {"e.group0.item.res", "HELM"}, {"e.group0.empty", "0"},
        {"e.group1.tooltip", SelfName(0xF003F5)},
        // An item shown with the placeholder's picture counts as empty, yet
        // is the item, named by its own text.
        {"e.gauntlets.item.res", "GREYGLOV"}, {"e.gauntlets.empty", "1"}, {"e.gauntlets.tooltip", SelfName(77)},
        // Not exported: numbers without a slot; away from the inventory
        // screen the ground and the inventory-only keys.
        {"e[''] ", "nil"}, {"e.ground0", "nil"}, {"e.helmet.valid", "nil"}, {"e.helmet.abilities", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.path), c.value) << c.path;
}

TEST_F(CharacterEquipmentTest, TheInventoryScreenAddsButtonStatesAndTheGround)
{
    Place(m_hero, 300, 300);
    CGameContainer* pile = Pile(296, 296);
    pile->SetItem(0, new CItem(CResRef("ARROW"), 7, 0, 0, 0, 1));
    m_app->SelectEngine(m_app->m_pScreenInventory);
    Put(m_hero, 18, "HELM");
    m_app->m_pScreenInventory->m_pTempItem = new CItem(CResRef("SWORD"), 1, 0, 0, 0, 1);
    Export();
    const struct {
        const char* path;
        const char* value;
    } cases[] = {
        {"e.ground0.item.res", "ARROW"}, {"e.ground0.item.count", "7"}, {"e.ground1.empty", "1"},
        {"e.group3.highlight", "2"},     {"e.helmet.highlight", "0"},   {"e.helmet.valid", "1"},
        {"e.weapon0.useMode", "-1"},     {"e.weapon0.abilityMode", "0"}, {"type(e.weapon0.abilities)", "table"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.path), c.value) << c.path;
    delete m_app->m_pScreenInventory->m_pTempItem;
    m_app->m_pScreenInventory->m_pTempItem = nullptr;
    m_app->SelectEngine(m_app->m_pScreenWorld);
}

// A bow with two kinds of arrows in the quivers offers one ability per
// quiver; the one marked selected follows the selected weapon slot, as the
// menus' ability choice sets it, also for a bow shown by the placeholder;
// the chosen quiver and the bow are highlighted as the selected weapon.
TEST_F(CharacterEquipmentTest, ABowMarksTheArrowsOfTheSelectedQuiver)
{
    Put(m_hero, 11, "SHAFT", 10);
    Put(m_hero, 12, "SHAFTB", 10);
    m_app->SelectEngine(m_app->m_pScreenInventory);
    const struct {
        const char* bow;
        int quiver;
    } cases[] = {{"BOW", 12}, {"BOW", 11}, {"BAREBOW", 12}, {"BAREBOW", 11}};
    for (const auto& [bow, quiver] : cases) {
        SCOPED_TRACE(std::string(bow) + " " + std::to_string(quiver));
        Put(m_hero, 35, bow);
        m_app->m_pScreenInventory->SelectItemAbility(0, quiver, 1);
        ASSERT_EQ(m_hero->m_nSelectedWeaponSlot, quiver);
        Export();
        EXPECT_EQ(Read("#e.weapon0.abilities"), "2");
        EXPECT_EQ(Read("e.weapon0.abilities[1].itemNum"), "11");
        EXPECT_EQ(Read("e.weapon0.abilities[2].itemNum"), "12");
        EXPECT_EQ(Read("e.weapon0.abilities[1].selected"), quiver == 11 ? "1" : "0");
        EXPECT_EQ(Read("e.weapon0.abilities[2].selected"), quiver == 12 ? "1" : "0");
        // With nothing held the selected ammunition and its launcher are
        // marked as what the hand may not replace; the other quiver is not.
        EXPECT_EQ(Read("e.weapon0.highlight"), "3");
        EXPECT_EQ(Read("e.quiver0.highlight"), quiver == 11 ? "3" : "0");
        EXPECT_EQ(Read("e.quiver1.highlight"), quiver == 12 ? "3" : "0");
    }
    m_app->SelectEngine(m_app->m_pScreenWorld);
}

} // namespace
