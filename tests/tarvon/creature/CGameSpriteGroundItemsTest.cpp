// The ground panel's list over a real area with real piles and items: the
// records, "loot.groundItems" read back from the Lua state, and the page.

#include "pellix/lua/PellixLua.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

// Lays piles and other containers round a creature at (100, 100), calls UpdateGroundItems and
// checks the result on two sides. The creature's own records put the quest item first, while the
// Lua table loot.groundItems keeps the order within a pile and counts from 0. SetUp prepares the
// item files, the area and the creature that the tests share.
class CGameSpriteGroundItemsTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // Each of these files has one trait to read back: an icon, a stack size, flag 0x1 or a
        // replacement. CRUMBS needs a file too, as it takes the place of expired BREAD.
        datakit::ItemFileData plain;
        plain.icon = "IPLAIN";
        Item("PLAIN", plain);
        datakit::ItemFileData arrows;
        arrows.maxStack = 40;
        Item("ARROWS", arrows);
        datakit::ItemFileData quest;
        quest.flags = 0x1;
        Item("QUEST", quest);
        datakit::ItemFileData bread;
        bread.replacement = "CRUMBS";
        Item("BREAD", bread);
        Item("CRUMBS", datakit::ItemFileData{});
        m_area = &Area(std::vector<std::string>(30, std::string(40, '.')));
        m_member = Build(datakit::CreatureFile{});
        Place(*m_member, *m_area, CPoint(100, 100));
    }
    // The box reaches 8 to each side and 6 up and down: at (150, 120) it runs from 142 to 158 and
    // from 114 to 126. Items go in in the order given, which the slot checks rely on.
    CGameContainer* Container(const CPoint& at, uint16_t type, const std::vector<CItem*>& items)
    {
        CAreaFileContainer record{};
        record.m_x = int16_t(at.x), record.m_y = int16_t(at.y), record.m_type = type;
        record.m_boxLeft = int16_t(at.x - 8), record.m_boxTop = int16_t(at.y - 6);
        record.m_boxRight = int16_t(at.x + 8), record.m_boxBottom = int16_t(at.y + 6);
        record.m_launchX = int16_t(at.x), record.m_launchY = int16_t(at.y);
        CGameContainer* container = CGameContainer::Create(m_area, record, nullptr, 0, nullptr, 0);
        for (CItem* item : items)
            container->AddItem(item, 0, 0x7FFF, 0);
        m_area->SortDrawLists();
        return container;
    }
    static CItem* Named(const char* name, int usages = 1) { return new CItem(CResRef(name), usages, 1, 1, 0, 0); }
    // The tostring call turns tables, numbers and nil into text and leaves one value on the stack.
    // Both paths pop what they got, so the shared state stays balanced.
    std::string Lua(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != LUA_OK) {
            lua_pop(L, 1);
            return "(error)";
        }
        // Copied before the pop, because Lua may free the text once it is off the stack.
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    std::vector<std::string> RecordNames() const
    {
        std::vector<std::string> names;
        for (POSITION at = m_member->m_groundItems.GetHeadPosition(); at;)
            names.push_back(m_member->m_groundItems.GetNext(at)->m_itemName.GetResRefStr().GetString());
        return names;
    }

    CGameArea* m_area = nullptr;
    CGameSprite* m_member = nullptr;
};

TEST_F(CGameSpriteGroundItemsTest, NoPileInRangeLeavesAnEmptyListAndTheFirstPage)
{
    Container(CPoint(620, 340), CGameContainer::kTypePile, {Named("PLAIN")});
    m_member->m_nGroundItemsPage = 3;
    m_member->UpdateGroundItems();
    EXPECT_TRUE(m_member->m_groundItems.IsEmpty());
    EXPECT_EQ(m_member->m_nGroundItemsPage, 0);
    // An empty list is still a table, not nil.
    EXPECT_EQ(Lua("type(loot.groundItems)"), "table");
    EXPECT_EQ(Lua("next(loot.groundItems)"), "nil");
}

TEST_F(CGameSpriteGroundItemsTest, PilesInRangeGiveRecordsAndMenuEntries)
{
    CItem* stale = Named("BREAD");
    stale->m_wear = 1; // expired at the start of the game
    CGameContainer* near = Container(CPoint(150, 120), CGameContainer::kTypePile,
                                     {Named("PLAIN"), Named("ARROWS", 7), Named("QUEST"), stale});
    CGameContainer* second = Container(CPoint(60, 160), CGameContainer::kTypePile, {Named("PLAIN")});
    // Nearer to the creature than both piles, so its type and not its distance must keep it out.
    Container(CPoint(120, 90), 2, {Named("PLAIN")}); // a chest
    Container(CPoint(620, 340), CGameContainer::kTypePile, {Named("PLAIN")});
    near->m_items.GetHead()->SetItemFlags(CItem::kIdentified);

    m_member->UpdateGroundItems();
    // The quest item leads the records; the replacement stands for the
    // expired item; the chest and the far pile add nothing.
    std::vector<std::string> names = RecordNames();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "QUEST");
    // Either pile may be listed first. If near leads, its records are 1 to 3 and the other pile
    // has 4; if not, the other pile has 1 and near has 2 to 4.
    const bool nearFirst = m_member->m_groundItems.GetAt(m_member->m_groundItems.FindIndex(1))->m_containerId
                           == near->m_id;
    const int base = nearFirst ? 1 : 2;
    EXPECT_EQ(std::vector<std::string>(names.begin() + base, names.begin() + base + 3),
              (std::vector<std::string>{"PLAIN", "ARROWS", "CRUMBS"}));
    const auto* plain = m_member->m_groundItems.GetAt(m_member->m_groundItems.FindIndex(base));
    EXPECT_EQ(plain->m_containerId, near->m_id);
    EXPECT_EQ(plain->m_slot, 0);
    EXPECT_EQ(plain->m_icon.GetResRefStr(), CString("IPLAIN"));
    EXPECT_EQ(plain->m_count, 0);
    EXPECT_EQ(plain->m_flags, int32_t(CItem::kIdentified));
    EXPECT_EQ(m_member->m_groundItems.GetAt(m_member->m_groundItems.FindIndex(base + 1))->m_count, 7);
    // The slot is the place in the pile, not among the records: QUEST moved to the front but still
    // holds slot 2, so CRUMBS has 3.
    EXPECT_EQ(m_member->m_groundItems.GetAt(m_member->m_groundItems.FindIndex(base + 2))->m_slot, 3);
    EXPECT_EQ(m_member->m_groundItems.GetAt(m_member->m_groundItems.FindIndex(nearFirst ? 4 : 1))->m_containerId,
              second->m_id);

    // The menus see each pile's items in its order, from 0, the quest item
    // in its place.
    const int first = nearFirst ? 0 : 1;
    auto entry = [&](int i) { return "loot.groundItems[" + std::to_string(first + i) + "]"; };
    EXPECT_EQ(Lua(entry(0) + ".item.res"), "PLAIN");
    EXPECT_EQ(Lua(entry(1) + ".item.count"), "7");
    EXPECT_EQ(Lua(entry(2) + ".item.res"), "QUEST");
    EXPECT_EQ(Lua(entry(2) + ".slotId"), "2");
    EXPECT_EQ(Lua(entry(2) + ".containerId"), std::to_string(near->m_id));
    EXPECT_EQ(Lua(entry(3) + ".item.res"), "CRUMBS");
    EXPECT_EQ(Lua("loot.groundItems[5]"), "nil");
}

TEST_F(CGameSpriteGroundItemsTest, APageBeyondTheItemsBecomesTheLast)
{
    std::vector<CItem*> eleven;
    for (int i = 0; i < 11; ++i)
        eleven.push_back(Named("PLAIN"));
    Container(CPoint(150, 120), CGameContainer::kTypePile, eleven);
    // Eleven items end on page 1, counted from 0, so 5 is brought down to 1. The second update
    // shows that a page in range stays.
    m_member->m_nGroundItemsPage = 5;
    m_member->UpdateGroundItems();
    EXPECT_EQ(m_member->m_groundItems.GetCount(), 11);
    EXPECT_EQ(m_member->m_nGroundItemsPage, 1);
    m_member->m_nGroundItemsPage = 1;
    m_member->UpdateGroundItems();
    EXPECT_EQ(m_member->m_nGroundItemsPage, 1);
    // A rebuild replaces the old records.
    EXPECT_EQ(m_member->m_groundItems.GetCount(), 11);
}

} // namespace
