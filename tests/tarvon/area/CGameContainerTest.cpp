// Containers and piles built from area records: boxes, item tables,
// expiry, gold, the session form, pile decay in unloaded areas, rebuilds,
// traps and the hit test, in a running application.

#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/script/CAIScript.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/StoreFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageBoxText.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace {

// Builds one item entry as it stands in an area file. The expiry field has two forms in these
// tests: a small number counts days from the moment the container is built (2 is gone at hour 48),
// while 255 plus an hour names an hour of the clock (255 + 5 = 260 takes effect at hour 5).
datakit::AreaRecord Item(const std::string& name, uint16_t expiry = 0, uint16_t usage = 1, uint32_t flags = 0)
{
    datakit::AreaRecord r = datakit::AreaSectionRecord(datakit::AreaSection::Items);
    r.Text(0, name, 8).U16(8, expiry).U16(10, usage).U32(16, flags);
    return r;
}

// Fills the fields the tests need and leaves the box, lock, trap, key and outline as the section's
// blank record has them, so a caller sets those on the returned record. firstItem and itemCount
// select a run of the area's shared item table; the container record holds no items itself.
datakit::AreaRecord Container(const std::string& name, uint16_t type, int16_t x, int16_t y, uint32_t firstItem,
                              uint32_t itemCount)
{
    datakit::AreaRecord r = datakit::AreaSectionRecord(datakit::AreaSection::Containers);
    r.Text(0, name, 32).I16(0x20, x).I16(0x22, y).U16(0x24, type).U32(0x40, firstItem).U32(0x44, itemCount);
    return r;
}

// Adds item files, a loot table and a builder for containers to the area fixture. SetUp fills
// m_itemFiles and m_tables, and Start uses them, so a test that needs another item or file must
// add it after SetUp and before Start or StartStandard.
class CGameContainerTest : public AreaObjectTest {
protected:
    void SetUp() override
    {
        AreaObjectTest::SetUp();
        // Item flag 0x1 is what lets CRIT outlast a pile's decay in the tests below; GEM has no
        // flags and is lost.
        datakit::ItemFileData critical;
        critical.flags = 0x1;
        datakit::ItemFileData old;
        old.replacement = "DUST";
        datakit::ItemFileData gold;
        // The stack limit sets how AddGold splits a sum: 120000 becomes 50000, 50000 and 20000.
        gold.maxStack = 50000;
        gold.groundIcon = "GGOLD";
        m_itemFiles = {{"GEM", {}}, {"CRIT", critical}, {"OLD", old}, {"DUST", {}}, {"MISC07", gold}};
        // The "0" is the table's default value. Row 2 names just its item, so its counts, expiry
        // and flags all fall back to 0, while row 1 gives GEM the counts 5, 6, 7 and flag 0x4.
        datakit::TwoDAWriter loot("0");
        loot.Columns({"ITEM", "U1", "U2", "U3", "EXPIRY", "FLAGS"});
        loot.Row("1", {"GEM", "5", "6", "7", "0", "4"});
        loot.Row("2", {"CRIT"});
        m_tables = {{"T2LOOT", loot.Build()}};
    }
    // A pile at (37, 50) holding GEM and CRIT; a chest over the closed
    // outline holding the loot table, an item that turns to dust at hour 5
    // and one that expires two days after it is built; a shelf whose item
    // list runs past the table.
    void StartStandard()
    {
        // Four item entries starting at index 2: t2loot, T2NONE, OLD and the GEM that expires.
        datakit::AreaRecord chest = Container("Chest", 2, 70, 80, 2, 4);
        // The outline is four points from index 4 of the shared vertices. The box's right and
        // bottom edges are inclusive in the record, so 40, 70, 100, 80 becomes CRect(40, 70, 101,
        // 81) in memory.
        chest.U32(0x50, 4).U16(0x54, 4).I16(0x38, 40).I16(0x3A, 70).I16(0x3C, 100).I16(0x3E, 80);
        // Flag 0x1 locks the chest, and difficulty 100 together with a key makes it resist the
        // knock effect. The value at 0x84 is the text reference shown when that happens. 0x80 and
        // 0x84 are non-zero here so that the session form can be seen to clear them.
        chest.U32(0x28, 0x1).U16(0x26, 100).Text(0x78, "KEY01", 8).U32(0x80, 77).U32(0x84, 0xF00123);
        chest.U16(0x56, 3).Text(0x58, "Other Name", 32).Text(0x48, "TRAPSCR", 8);
        // The shelf asks for entries 6 and 7, but the table has seven entries, 0 to 6. The whole
        // run is refused, the valid entry 6 included, which gives the tests a shelf that starts
        // empty.
        Start({},
              {Container("Pile", 4, 37, 50, 0, 2), chest, Container("Shelf", 6, 10, 10, 6, 2)},
              {Item("GEM"), Item("CRIT"), Item("t2loot"), Item("T2NONE"), Item("OLD", 255 + 5),
               Item("GEM", 2), Item("GEM")});
        m_pile = Build(0);
        m_chest = Build(1);
        m_shelf = Build(2);
    }
    // Builds the container from the record the reader parsed, handing over the area's complete
    // vertex and item tables; the record's first index and count pick its share. A null result is
    // reported but does not stop the test, so a test that depends on the pointer has to check it.
    // Calling it twice with one index makes two containers.
    CGameContainer* Build(uint32_t index)
    {
        CGameContainer* c = CGameContainer::Create(m_area, m_reader->m_containers[index], m_vertices.data(),
                                                   uint32_t(m_vertices.size()), m_items.data(),
                                                   uint32_t(m_items.size()));
        EXPECT_NE(c, nullptr);
        return c;
    }
    // Lists the resource names in slot order, with "-" for a null entry, so that comparisons also
    // catch holes in the list. It walks m_items directly because GetItem would apply expiry and
    // change the list being looked at.
    static std::vector<std::string> Names(const CGameContainer& c)
    {
        std::vector<std::string> names;
        for (POSITION at = c.m_items.GetHeadPosition(); at;) {
            const CItem* item = c.m_items.GetNext(at);
            names.push_back(item ? item->GetResRef().GetResRefStr().GetString() : "-");
        }
        return names;
    }
    // An hour is 4500 ticks, so a day is 24 * 4500 = 108000, the limit used in the decay tests.
    void SetHour(uint32_t hour) { m_game->m_worldTime.m_gameTime = hour * 4500; }

    CGameContainer* m_pile = nullptr;
    CGameContainer* m_chest = nullptr;
    CGameContainer* m_shelf = nullptr;
};

TEST_F(CGameContainerTest, BuildsFromItsRecordWithTableItemsAndWritesTheRecordBack)
{
    StartStandard();
    // A pile with an all-zero box takes the cell it lies in and its centre.
    EXPECT_EQ(m_pile->m_box, CRect(32, 48, 48, 60));
    // The centre is taken from the inclusive edges: (32 + 47) / 2 = 39 and (48 + 59) / 2 = 53. The
    // cell is 16 by 12 pixels, so (37, 50) falls into column 2, row 4.
    EXPECT_EQ(m_pile->m_position, CPoint(39, 53));
    EXPECT_EQ(m_pile->m_nPileIcons, 2);
    EXPECT_EQ(m_chest->m_position, CPoint(70, 80));
    EXPECT_EQ(m_chest->m_nPileIcons, 0);
    // The record spells the name "Chest"; the lookup is made with the name in capitals.
    EXPECT_EQ(m_area->FindScriptingName("CHEST"), m_chest);
    // The table's rows in place of its entry; a missing table adds nothing.
    EXPECT_EQ(Names(*m_chest), (std::vector<std::string>{"GEM", "CRIT", "OLD", "GEM"}));
    // The loot table's U1 to U3 and FLAGS columns end up in the item's own usage counts and flags.
    const CItemFileRecord fromTable = m_chest->m_items.GetHead()->GetFileRecord();
    EXPECT_EQ(fromTable.m_usageCount[0], 5);
    EXPECT_EQ(fromTable.m_usageCount[2], 7);
    EXPECT_EQ(fromTable.m_flags & 0x4, 0x4u);
    EXPECT_EQ(m_chest->m_items.GetAt(m_chest->m_items.FindIndex(1))->GetFileRecord().m_usageCount[1], 0);
    EXPECT_TRUE(m_shelf->m_items.IsEmpty());

    CAreaFileContainer pile;
    // The same arrays serve both Marshal calls. They hold the pile's two items first and exactly
    // four after the chest, so Marshal replaces their contents instead of appending.
    CGameContainer::CArrays arrays;
    m_pile->Marshal(pile, arrays);
    // Writing turns the exclusive edges back into inclusive ones: 48 becomes 47 and 60 becomes 59.
    EXPECT_EQ(pile.m_boxLeft, 32);
    EXPECT_EQ(pile.m_boxTop, 48);
    EXPECT_EQ(pile.m_boxRight, 47);
    EXPECT_EQ(pile.m_boxBottom, 59);
    EXPECT_EQ(pile.m_itemCount, 2u);

    CAreaFileContainer chest;
    m_chest->Marshal(chest, arrays);
    // Marshal leaves both first indexes at 0, so they are cleared here before the bytes are
    // compared. The count is 4 on both sides although the entries differ: t2loot gives two items,
    // T2NONE none, OLD and GEM one each. The comparison covers 0x80 and 0x84 as well, which the
    // area form keeps.
    CAreaFileContainer original = m_reader->m_containers[1];
    original.m_itemFirst = original.m_outlineFirst = 0;
    original.m_itemCount = 4;
    EXPECT_EQ(std::memcmp(&chest, &original, sizeof chest), 0);
    ASSERT_EQ(arrays.outline.size(), 4u);
    EXPECT_EQ(arrays.outline[1].x, 100);
    ASSERT_EQ(arrays.items.size(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(arrays.items[2].m_item), 3), "OLD");
    // The hour form of the expiry is written back as it was read: 255 + 5.
    EXPECT_EQ(arrays.items[2].m_value, 260);

    // The session form: name, counts, the record with 0x80 and 0x84 zero,
    // the outline and the items.
    const std::vector<uint8_t> object = m_chest->MarshalObject();
    // 6 + 197 + 16 + 80 = 299 bytes. The length byte and "TESTAR" take 7 and the counts 4, so the
    // record starts at offset 11 and has 203 - 11 = 192 bytes; four outline points of 4 bytes and
    // four items of 20 bytes follow.
    ASSERT_EQ(object.size(), 6u + 197 + 4 * 4 + 20 * 4);
    EXPECT_EQ(object[0], 6);
    EXPECT_EQ(std::string(object.begin() + 1, object.begin() + 7), "TESTAR");
    const uint8_t* record = object.data() + 11;
    // Both start at 1 so that a zero can come from nowhere but the object. memcpy is used because
    // the record begins at an odd offset and its fields are not aligned.
    uint32_t kept80 = 1, kept84 = 1;
    std::memcpy(&kept80, record + 0x80, 4);
    std::memcpy(&kept84, record + 0x84, 4);
    EXPECT_EQ(kept80, 0u);
    EXPECT_EQ(kept84, 0u);
    EXPECT_EQ(record[0x54], 4);
}

TEST_F(CGameContainerTest, TrapScriptDrawnItemsAndChangesReachTheirListeners)
{
    // Two blocks without triggers or actions do nothing when run, but their count shows that this
    // very script was loaded.
    datakit::CompiledScriptWriter script;
    for (int i = 0; i < 2; ++i)
        script.Block(datakit::CompiledBlock{{}, {datakit::CompiledResponse{10, {}}}});
    m_files = {{"TRAPSCR.qsc", script.Build()}};
    datakit::AreaRecord gold = Container("Gold", 2, 70, 80, 0, 1);
    gold.Text(0x48, "TRAPSCR", 8);
    // The entry named "25" comes out as MISC07 when its container is built, which makes it the
    // drawn item; GEM keeps its name and so gives nothing to synchronise.
    Start({}, {gold, Container("Plain", 2, 70, 80, 1, 1)}, {Item("25"), Item("GEM")});
    // A host queues the containers whose items came out under other names
    // for the area to send; alone, or for plain items, nothing is queued.
    m_app->m_network.m_nSessionState = 1;
    m_app->m_network.m_bHosting = 1;
    CGameContainer* drawn = Build(0);
    CGameContainer* plain = Build(1);
    ASSERT_TRUE(drawn && plain);
    ASSERT_EQ(m_area->m_containerSyncList.GetCount(), 1);
    EXPECT_EQ(intptr_t(m_area->m_containerSyncList.GetHead()), drawn->m_id);
    m_app->m_network.m_nSessionState = 0;
    m_app->m_network.m_bHosting = 0;
    m_area->m_containerSyncList.RemoveAll();
    // Builds the same drawn record again, now outside a session, to show that the queueing depends
    // on hosting and not on the item alone.
    Build(0);
    EXPECT_TRUE(m_area->m_containerSyncList.IsEmpty());
    EXPECT_EQ(Names(*drawn), std::vector<std::string>{"MISC07"});

    // The record's trap script is the container's script.
    ASSERT_NE(drawn->m_scripts[0], nullptr);
    EXPECT_EQ(drawn->m_scripts[0]->m_blocks.GetCount(), 2);
    ASSERT_NE(plain->m_scripts[0], nullptr);
    // Without a script name the container still gets a script object, one with no blocks, so
    // m_scripts[0] is not null in either case.
    EXPECT_TRUE(plain->m_scripts[0]->m_blocks.IsEmpty());

    // The world screen hears of each change while it is the active screen.
    CScreenWorld* world = m_app->m_pScreenWorld;
    // The world screen is not the active engine yet, so this change is not counted. Two later
    // calls make the total of 2: SetItem reports its slot, and CompressItemList reports -1 because
    // it touches the list as a whole.
    plain->SetItem(7, new CItem(CResRef("GEM")));
    EXPECT_EQ(world->m_nContainerChanges, 0u);
    m_app->SelectEngine(world);
    plain->SetItem(3, new CItem(CResRef("GEM")));
    EXPECT_EQ(world->m_nChangedContainerId, plain->m_id);
    EXPECT_EQ(world->m_nChangedContainerIndex, 3);
    plain->CompressItemList();
    EXPECT_EQ(world->m_nChangedContainerIndex, -1);
    EXPECT_EQ(world->m_nContainerChanges, 2u);
}

// TakeItemsFrom sends a remove message to the creature and an add message to the container for
// each item it takes, so the items change places when the router runs. The table gives the slots
// taken for each kind: 0 takes 16, 20 and 36, while 2 leaves out the backpack's 20. Slot 10 stays
// in every case.
TEST_F(CGameContainerTest, TakingACreaturesItemsMovesOnlyDroppableOnesOfTheKind)
{
    datakit::ItemFileData droppable;
    droppable.flags = 0x4;
    // Has to come before StartStandard, which hands the item files to the area under test.
    m_itemFiles.push_back({"DROP", droppable});
    StartStandard();
    // Droppable items in the fist, a quick-item slot, the backpack and a
    // weapon slot; a kept one and a droppable one marked undroppable.
    const auto fill = [&] {
        CGameSprite* c = Member(0, {{10, "DROP"}, {16, "DROP"}, {20, "DROP"}, {21, "GEM"}, {36, "DROP"}});
        // The item file says droppable, but this item's own flag 0x8 overrides that, so slot 22
        // stays filled for every kind.
        c->m_items[22] = new CItem(CResRef("DROP"), 1, 0, 0, 0, 0x8);
        // The quick buttons refer to items by slot number, so a button left pointing at an emptied
        // slot would be stale; taking an item must empty its button.
        c->m_quickItems[1].m_nSlot = 16;
        c->m_quickWeapons[1].m_nSlot = 36;
        return c;
    };
    const struct {
        int32_t kind;
        std::vector<int> moved;
    } cases[] = {{0, {16, 20, 36}}, {1, {20}}, {2, {16, 36}}, {3, {36}}, {4, {16}}, {5, {}}};
    for (const auto& c : cases) {
        CGameSprite* creature = fill();
        // Drops what making the creature may have queued, so the counts below belong to
        // TakeItemsFrom.
        m_app->m_router.DiscardMessages();
        m_shelf->TakeItemsFrom(*creature, c.kind);
        std::vector<int> removed;
        // The slots are collected in queue order and compared as a list, so the ascending order of
        // removal is checked too.
        for (CMessageRemoveItem* m : Queued<CMessageRemoveItem>()) {
            EXPECT_EQ(m->m_targetId, creature->m_id);
            removed.push_back(m->m_slot);
        }
        EXPECT_EQ(removed, c.moved) << "kind " << c.kind;
        EXPECT_EQ(Queued<CMessageContainerAddItem>().size(), c.moved.size()) << "kind " << c.kind;
        // Quick buttons of moved items are emptied at once.
        const bool quickItemMoved = std::count(c.moved.begin(), c.moved.end(), 16) != 0;
        EXPECT_EQ(creature->m_quickItems[1].IsEmpty(), quickItemMoved) << "kind " << c.kind;
        m_app->m_router.ProcessMessages();
        for (int slot : {10, 16, 20, 21, 22, 36}) {
            const bool gone = std::count(c.moved.begin(), c.moved.end(), slot) != 0;
            EXPECT_EQ(creature->m_items[slot] == nullptr, gone) << "kind " << c.kind << " slot " << slot;
        }
        EXPECT_EQ(m_shelf->CountItemsByName(CResRef("DROP")), int32_t(c.moved.size())) << "kind " << c.kind;
        // The shelf is shared by all cases and its DROP count is compared with one case's moves,
        // so it must be empty again before the next. The creature's slots are set to null after
        // deletion so that nothing refers to the freed items.
        while (!m_shelf->m_items.IsEmpty())
            delete m_shelf->m_items.RemoveHead();
        for (CItem*& item : creature->m_items) {
            delete item;
            item = nullptr;
        }
    }
    // A client leaves the copies to the host and only empties its slots.
    m_app->m_network.m_nSessionState = 1;
    // A session without m_bHosting makes this machine a client. If it added the item as well, the
    // container would receive it twice, once from here and once from the host.
    CGameSprite* creature = fill();
    m_app->m_router.DiscardMessages();
    m_shelf->TakeItemsFrom(*creature, 1);
    EXPECT_TRUE(Queued<CMessageContainerAddItem>().empty());
    EXPECT_EQ(Queued<CMessageRemoveItem>().size(), 1u);
    // The removal is discarded and not carried out, so the creature still holds its items and the
    // loop below frees them.
    m_app->m_router.DiscardMessages();
    m_app->m_network.m_nSessionState = 0;
    for (CItem*& item : creature->m_items) {
        delete item;
        item = nullptr;
    }
}

// Expiry is applied when an item is asked for: GetItem swaps an expired item for its replacement
// in the same slot, or takes it out of the list and returns null if it has none. Until that call
// an expired item is still in m_items.
TEST_F(CGameContainerTest, ExpiredItemsTurnIntoTheirReplacementOrLeaveTheList)
{
    StartStandard();
    SetHour(4);
    ASSERT_NE(m_chest->GetItem(2), nullptr);
    EXPECT_EQ(m_chest->GetItem(2)->GetResRef(), "OLD");
    SetHour(5);
    CItem* dust = m_chest->GetItem(2);
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->GetResRef(), "DUST");
    // The replacement has no expiry of its own, so it stays DUST from here on.
    EXPECT_EQ(dust->GetExpiry(), 0);
    // Built at hour 0 with an expiry of 2 days: gone at hour 48, not before.
    SetHour(47);
    EXPECT_NE(m_chest->GetItem(3), nullptr);
    SetHour(48);
    // Reads the list directly, since GetItem at this hour would already take the item out. The
    // pointer remains usable afterwards because the item goes to m_lstItemsToDelete and is not
    // freed at once.
    CItem* doomed = m_chest->m_items.GetAt(m_chest->m_items.FindIndex(3));
    EXPECT_EQ(m_chest->GetItem(3), nullptr);
    EXPECT_EQ(m_chest->m_items.GetCount(), 3);
    EXPECT_NE(m_game->m_lstItemsToDelete.Find(doomed), nullptr);
    // An index beyond the list or below zero gives null, not an error.
    EXPECT_EQ(m_chest->GetItem(9), nullptr);
    EXPECT_EQ(m_chest->GetItem(-1), nullptr);
}

// An item a message puts into a pile tells the menus which ground slot of
// the inventory took it (past the first page no name); a message that
// empties a slot tells nothing; a hook that fails is logged once and the
// item stays placed.
TEST_F(CGameContainerTest, AnAddedItemTellsTheMenusWhichGroundSlotTookIt)
{
    StartStandard();
    lua_State* L = PellixGetLua();
    ASSERT_NE(L, nullptr);
    // The stack height is compared again at the end: neither a successful nor a failing hook may
    // leave values on the Lua stack.
    const int top = lua_gettop(L);
    ASSERT_EQ(luaL_dostring(L, "told = {} function checkDoubleClickScheduled(name) told[#told + 1] = name end"),
              LUA_OK);
    // Posts the message and runs the router at once, so every call has taken full effect before
    // the next. Index 0x7FFF appends to the list.
    const auto add = [&](const CItem& item, int32_t index) {
        m_app->m_router.PostMessage(new CMessageContainerAddItem(item, index, 0, m_pile->m_id, m_pile->m_id), 0);
        m_app->m_router.ProcessMessages();
    };
    add(CItem(CResRef("GEM")), 2);
    // An empty item clears the slot and calls no hook, which is why ground3 is missing from the
    // result.
    add(CItem(), 3);
    for (int n = 4; n < 9; ++n)
        add(CItem(CResRef("GEM")), n);
    add(CItem(CResRef("DUST")), 0x7FFF);
    // Seven calls are recorded. Slots 2 and 4 to 7 have names; slot 8 and the appended DUST lie
    // past the page and pass an empty string, hence the two trailing commas.
    ASSERT_EQ(luaL_dostring(L, "return table.concat(told, ',')"), LUA_OK);
    EXPECT_STREQ(lua_tostring(L, -1), "ground2,ground4,ground5,ground6,ground7,,");
    lua_pop(L, 1);

    LogCapture log;
    ASSERT_EQ(luaL_dostring(L, "function checkDoubleClickScheduled(name) error('no menus') end"), LUA_OK);
    add(CItem(CResRef("OLD")), 0x7FFF);
    EXPECT_EQ(log.Count("Lua checkDoubleClickScheduled() failed"), 1u);
    EXPECT_EQ(Names(*m_pile).back(), "OLD");
    EXPECT_EQ(lua_gettop(L), top);
    // Removes both globals, so that whatever uses this Lua state next does not run into the
    // failing hook.
    ASSERT_EQ(luaL_dostring(L, "told = nil checkDoubleClickScheduled = nil"), LUA_OK);
}

TEST_F(CGameContainerTest, GoldGoesInStacksAndComesOutAsOneSum)
{
    StartStandard();
    m_shelf->AddGold(120000);
    EXPECT_TRUE(m_shelf->m_items.IsEmpty()) << "the gold travels as messages";
    EXPECT_EQ(Queued<CMessageContainerAddItem>().size(), 3u);
    m_app->m_router.ProcessMessages();
    std::vector<uint16_t> stacks;
    for (POSITION at = m_shelf->m_items.GetHeadPosition(); at;)
        stacks.push_back(m_shelf->m_items.GetNext(at)->GetUsageCount(0));
    EXPECT_EQ(stacks, (std::vector<uint16_t>{50000, 50000, 20000}));
    // For an item that stacks, the usage counts are added up: 50000 + 50000 + 20000. GEM does not
    // stack, so the chest's two count as 2 even though the first has a usage count of 5.
    EXPECT_EQ(m_shelf->CountItemsByName("MISC07"), 120000);
    EXPECT_EQ(m_shelf->CountItemsByName("GEM"), 0);
    EXPECT_EQ(m_chest->CountItemsByName("GEM"), 2) << "items that do not stack count one each";

    // A null entry is an empty slot. RemoveGold has to step over it and leave it in place,
    // CountItems does not count it, and CompressItemList is what finally closes the gap.
    m_shelf->m_items.AddTail(static_cast<CItem*>(nullptr));
    m_shelf->m_items.AddTail(new CItem(CResRef("GEM")));
    EXPECT_EQ(m_shelf->RemoveGold(), 120000u);
    EXPECT_EQ(Names(*m_shelf), (std::vector<std::string>{"-", "GEM"}));
    EXPECT_EQ(m_shelf->CountItems(), 1);
    m_shelf->CompressItemList();
    EXPECT_EQ(Names(*m_shelf), (std::vector<std::string>{"GEM"}));
}

// A bag in a decaying pile gives up its whole store; what would survive
// decay comes into the pile, the rest goes with the bag.
TEST_F(CGameContainerTest, ABagInADecayingPileHandsOverItsLastingItems)
{
    // Both bags share this item data; the store file with the bag's own name supplies the
    // contents.
    datakit::ItemFileData sack;
    sack.itemType = 36;
    m_itemFiles.push_back({"SACK", sack});
    m_itemFiles.push_back({"POUCH", sack});
    datakit::StoreFileData bag;
    bag.type = CStore::kTypeBag;
    datakit::StoreEntry crit;
    crit.item = "CRIT";
    crit.inStock = 2;
    datakit::StoreEntry gem;
    gem.item = "GEM";
    gem.inStock = 1;
    // Of SACK's contents the two CRIT in stock last and the GEM does not; POUCH, filled further
    // down with the GEM alone, has nothing that lasts.
    bag.items = {crit, gem};
    m_files.push_back({"SACK.sto", datakit::StoreFile(bag)});
    bag.items = {gem};
    m_files.push_back({"POUCH.sto", datakit::StoreFile(bag)});
    Start({}, {Container("Heap", 4, 37, 50, 0, 2), Container("Dump", 4, 60, 50, 2, 1)},
          {Item("SACK"), Item("GEM"), Item("POUCH")});
    CGameContainer* heap = Build(0);
    CGameContainer* dump = Build(1);

    // One tick over a day. The pile's own GEM and the sack are lost, but the pile must stay,
    // because the sack's two CRIT come into it.
    EXPECT_EQ(heap->CatchUpElapsedTime(108001), 1);
    EXPECT_FALSE(heap->m_bLeave);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(Names(*heap), (std::vector<std::string>{"CRIT", "CRIT"}));
    // The bag's store is written back empty.
    CStore emptied{CResRef("SACK")};
    // Loads the store afresh by name, so this looks at what was written back: still a valid store,
    // now without entries.
    EXPECT_TRUE(emptied.HasValidSignature());
    EXPECT_EQ(emptied.GetEntryCount(), 0);

    // Nothing lasting in the bag: the pile leaves, the store is emptied.
    EXPECT_EQ(dump->CatchUpElapsedTime(108001), 0);
    EXPECT_TRUE(dump->m_bLeave);
    EXPECT_EQ(CStore(CResRef("POUCH")).GetEntryCount(), 0);
}

// Decay needs more than 108000 ticks, so exactly a day changes nothing. It applies to type 4
// without flag 0x40. The result 0 goes together with m_bLeave and means that nothing was left to
// keep the pile for.
TEST_F(CGameContainerTest, PilesLoseOrdinaryItemsAfterADayAway)
{
    const struct {
        const char* name;
        uint16_t type;
        uint32_t flags;
        uint32_t ticks;
        bool onlyGem;
        int32_t result;
        std::vector<std::string> kept;
    } cases[] = {
        {"exactly a day", 4, 0, 108000, false, 1, {"GEM", "CRIT"}},
        {"a tick more", 4, 0, 108001, false, 1, {"CRIT"}},
        {"nothing critical", 4, 0, 108001, true, 0, {}},
        {"never decays", 4, 0x40, 500000, false, 1, {"GEM", "CRIT"}},
        {"not a pile", 2, 0, 500000, false, 1, {"GEM", "CRIT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a fresh area, so the fixture is taken down and set up by hand; the last
        // SetUp is matched by the test's regular TearDown.
        TearDown();
        SetUp();
        Start({}, {Container("Heap", c.type, 37, 50, 0, c.onlyGem ? 1 : 2).U32(0x28, c.flags)},
              {Item("GEM"), Item("CRIT")});
        CGameContainer* heap = Build(0);
        // Decay has to cope with an empty slot, and it drops it: the expected lists contain no
        // "-".
        heap->m_items.AddTail(static_cast<CItem*>(nullptr));
        EXPECT_EQ(heap->CatchUpElapsedTime(c.ticks), c.result);
        // The lists are compared just for piles that decay. The kept column does not account for
        // the empty slot added above, which would show up as "-" in a list left alone.
        if (c.ticks > 108000 && c.type == 4 && !c.flags) {
            EXPECT_EQ(Names(*heap), c.kept);
        }
        EXPECT_EQ(heap->m_bLeave, c.result == 0);
    }
    // A pile that must leave does so at its next update.
    CGameContainer* heap = nullptr;
    // The loop's pointer is out of scope, so the container is found again through its scripting
    // name, whose value is the object's id.
    m_game->m_objectRegistry.GetShared(uint32_t(m_area->m_scriptingNames.Find("HEAP")->m_intValue),
                                       reinterpret_cast<CGameObject**>(&heap));
    ASSERT_NE(heap, nullptr);
    // The id is copied first because the object is gone after AIUpdate and must not be read any
    // more.
    const int32_t id = heap->m_id;
    heap->m_bLeave = true;
    m_area->SortDrawLists();
    heap->AIUpdate();
    CGameObject* gone = nullptr;
    EXPECT_NE(m_game->m_objectRegistry.GetShared(uint32_t(id), &gone), CGameObjectRegistry::kSuccess);
}

// Adding without a message marks the container with m_bRebuild; its next AIUpdate puts a new
// container in its place. Pointers and ids held from before are then invalid, so the new one is
// fetched by scripting name. Items, box, outline and key must all carry over.
TEST_F(CGameContainerTest, ALocalAddWithoutMessageRebuildsTheContainerUnderANewId)
{
    StartStandard();
    m_area->SortDrawLists();
    const int32_t oldId = m_chest->m_id;
    // The last argument, 0, is what makes this the local add without a message.
    m_chest->AddItem(new CItem(CResRef("CRIT")), 0, CGameContainer::kAppendIndex, 0);
    EXPECT_TRUE(m_chest->m_bRebuild);
    m_chest->AIUpdate();
    CGameObject* gone = nullptr;
    EXPECT_NE(m_game->m_objectRegistry.GetShared(uint32_t(oldId), &gone), CGameObjectRegistry::kSuccess);
    auto* rebuilt = dynamic_cast<CGameContainer*>(m_area->FindScriptingName("CHEST"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt->m_id, oldId);
    EXPECT_EQ(Names(*rebuilt), (std::vector<std::string>{"GEM", "CRIT", "OLD", "GEM", "CRIT"}));
    // The inclusive 100 and 80 of the record are widened by one once and not again by the rebuild.
    EXPECT_EQ(rebuilt->m_box, CRect(40, 70, 101, 81));
    EXPECT_EQ(rebuilt->GetPolygonCount(), 4);
    EXPECT_EQ(rebuilt->m_key, "KEY01");
}

// FireTrap sends trigger 82 with the opener as its cause. Without flag 0x8 the trap is also
// disarmed and a status message goes out; with it the trap stays armed and no status is sent. The
// detected mark stays in both cases.
TEST_F(CGameContainerTest, TrapsFireOnceUnlessTheyReset)
{
    for (uint32_t resets : {0u, 0x8u}) {
        SCOPED_TRACE(resets);
        TearDown();
        SetUp();
        StartStandard();
        m_chest->m_flags = resets;
        m_chest->m_trapped = 1;
        m_chest->m_trapDetected = 1;
        CGameSprite* opener = Member(0);
        // Clears the message queue only. The creation's trigger is already in m_pendingTriggers,
        // which is why two are counted below.
        m_app->m_router.DiscardMessages();
        CAIObjectType specifier;
        specifier.m_instance = opener->m_id;
        m_chest->FireTrap(specifier);
        auto triggers = Queued<CMessageSetTrigger>();
        ASSERT_EQ(triggers.size(), 1u);
        EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 82);
        EXPECT_EQ(triggers[0]->m_trigger.m_cause.m_instance, opener->m_id);
        auto status = Queued<CMessageContainerStatus>();
        ASSERT_EQ(status.size(), resets ? 0u : 1u);
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(m_chest->m_trapped, resets ? 1 : 0);
        EXPECT_EQ(m_chest->m_trapDetected, 1);
        // Its creation's trigger, then the trap's.
        ASSERT_EQ(m_chest->m_pendingTriggers.GetCount(), 2);
        EXPECT_EQ(m_chest->m_pendingTriggers.GetTail()->m_triggerId, 82);
    }
    // The chest of the last round, whose trap resets, is disarmed by hand: firing an untrapped
    // container queues nothing.
    m_chest->m_trapped = 0;
    m_app->m_router.DiscardMessages();
    m_chest->FireTrap(CAIObjectType());
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
}

// A container answers the pointer if the group's leader is a party member, the container is not
// hidden and, for a pile, it holds something or is new this tick.
TEST_F(CGameContainerTest, HitTestNeedsAPartyLeaderAndSomethingInAPile)
{
    StartStandard();
    CGameSprite* leader = Member(0);
    m_game->m_group.Add(leader->m_id);
    EXPECT_TRUE(m_pile->IsOver(CPoint(32, 48)));
    EXPECT_FALSE(m_pile->IsOver(CPoint(48, 50))) << "right edge excluded";
    EXPECT_TRUE(m_chest->IsOver(CPoint(60, 75)));
    EXPECT_FALSE(m_chest->IsOver(CPoint(30, 75)));
    m_chest->m_flags |= CGameContainer::kHidden;
    EXPECT_FALSE(m_chest->IsOver(CPoint(60, 75)));

    CGameContainer* fresh = CGameContainer::CreatePile(m_area, CRect(64, 24, 80, 36));
    ASSERT_NE(fresh, nullptr);
    // CreatePile takes the centre of the exclusive box, (64 + 80) / 2 = 72, unlike a pile read
    // from a record, whose centre comes from the inclusive edges.
    EXPECT_EQ(fresh->m_position, CPoint(72, 30));
    EXPECT_EQ(fresh->m_unpickableText, 0xFFFFFFFFu);
    EXPECT_TRUE(fresh->IsOver(CPoint(70, 30))) << "an empty pile made this tick is still hit";
    m_area->SortDrawLists();
    // The first update ends the pile's grace as a new one; being empty, it can no longer be hit.
    fresh->AIUpdate();
    EXPECT_FALSE(fresh->IsOver(CPoint(70, 30)));

    m_game->m_group.RemoveAll();
    m_game->m_group.Add(Creature()->m_id);
    // The pile still holds both items and the point lies in its box, so the leader alone is the
    // reason for the miss.
    EXPECT_FALSE(m_pile->IsOver(CPoint(40, 50))) << "the leader is no party member";
}

} // namespace

namespace {

TEST_F(CGameContainerTest, KnockAndTrapDetectionFollowTheContainerRules)
{
    StartStandard();
    // The chest: locked, difficulty 100, keyed: only the text shows.
    m_app->m_router.DiscardMessages();
    m_chest->AddEffect(new CGameEffect(125, 0, 0));
    auto texts = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->m_textRef, 0xF00123u);
    EXPECT_TRUE(Queued<CMessageUnlock>().empty());
    m_app->m_router.ProcessMessages();
    EXPECT_TRUE(m_chest->IsLocked());

    // Without a key the same lock opens; unlocked already, the text says so.
    for (uint32_t flags : {0x1u, 0x0u}) {
        // The difficulty is still 100 from the record, so removing the key is what lets the effect
        // work. Flag 0x100 stands for the container's other flags, which have to survive the
        // unlocking.
        m_chest->m_key = "";
        m_chest->m_flags = flags | 0x100;
        m_chest->AddEffect(new CGameEffect(125, 0, 0));
        texts = Queued<CMessageDisplayTextRef>();
        ASSERT_EQ(texts.size(), flags ? 0u : 1u);
        if (!texts.empty()) {
            EXPECT_EQ(texts[0]->m_textRef, 0xF0008Eu);
        }
        const auto unlocks = Queued<CMessageUnlock>();
        // An unlock message goes out in both rounds, even when the lock was already open; the
        // second round adds the text to it.
        ASSERT_EQ(unlocks.size(), 1u);
        EXPECT_EQ(unlocks[0]->m_flags, 0x100u);
        m_app->m_router.ProcessMessages();
        EXPECT_FALSE(m_chest->IsLocked());
        EXPECT_EQ(m_chest->m_flags, 0x100u);
    }
    // An ordinary lock is simply cleared and the status sent.
    m_chest->m_lockDifficulty = 40;
    m_chest->m_flags = 0x1;
    m_chest->AddEffect(new CGameEffect(125, 0, 0));
    // Checked before the router runs: with difficulty 40 the lock is cleared directly, and the
    // status message just passes the result on.
    EXPECT_FALSE(m_chest->IsLocked());
    EXPECT_EQ(Queued<CMessageContainerStatus>().size(), 1u);
    m_app->m_router.ProcessMessages();

    // Traps are found without any flag on the container.
    m_chest->m_trapped = 1;
    m_chest->m_trapDetected = 0;
    // A detection difficulty of 99 does not stop the effect from finding the trap.
    m_chest->m_trapDetectDifficulty = 99;
    m_chest->AddEffect(new CGameEffect(150, 0, 0));
    EXPECT_EQ(m_chest->m_trapDetected, 1);
    EXPECT_EQ(m_chest->m_highlightTime, 400);
    const auto status = Queued<CMessageContainerStatus>();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0]->m_detected, 1);
    EXPECT_EQ(status[0]->m_trapped, 1);
}

} // namespace

namespace {

TEST_F(CGameContainerTest, DebugDumpNamesTheTypeAndListsTheContents)
{
    StartStandard();
    m_app->m_pGame->m_bGameInProgress = 1;
    const struct {
        uint16_t type;
        const char* line;
    } types[] = {{1, "Container Type: BAG"}, {12, "Container Type: CRATE"}, {20, "Container Type: Custom 20"}};
    for (const auto& t : types) {
        // Emptied for each type, as the line numbers below count from the start of a single dump.
        ClearMessageBox();
        m_chest->m_containerType = t.type;
        m_chest->DebugDump(CString(""), 1);
        const std::vector<std::string> lines = MessageBoxLines();
        // The caller's empty line does not reach the message box.
        ASSERT_EQ(lines.size(), 19u);
        EXPECT_EQ(lines[0], "DEBUG DUMP: CGameContainer named Chest");
        EXPECT_EQ(lines[3], t.line);
        EXPECT_EQ(lines[14], "Contents:");
        EXPECT_EQ(lines[15], "    GEM, 5, 6, 7, IDENTIFIED");
        EXPECT_EQ(lines[17], "    OLD, 1, 0, 0, IDENTIFIED");
    }
    // The IDENTIFIED ending depends on the item's own flags, so clearing them removes it from this
    // line.
    m_chest->m_items.GetHead()->SetItemFlags(0);
    ClearMessageBox();
    m_chest->DebugDump(CString(""), 1);
    const std::vector<std::string> lines = MessageBoxLines();
    ASSERT_GT(lines.size(), 15u);
    EXPECT_EQ(lines[15], "    GEM, 5, 6, 7");
}

} // namespace

// A click queues two orders for the leader, 112 aimed at the chest and then 23 with its position.
// The second is placed in front of the first, so the leader carries out 23 before 112.
TEST_F(CGameContainerTest, ClickSendsTheLeaderToOpenItAndAWaitingButtonAimsAtIt)
{
    StartStandard();
    CGameSprite* leader = Member(0);
    CGameSprite* other = Member(1);
    m_game->m_group.Add(leader);
    m_game->m_group.Add(other);
    m_app->m_router.DiscardMessages();

    m_chest->OnLeftClick(CPoint(60, 75));
    const auto triggers = Queued<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 112);
    EXPECT_EQ(triggers[0]->m_trigger.m_cause.m_instance, leader->m_id);
    const CPoint none(-1, -1);
    EXPECT_EQ(GivenActions(), (std::vector<GivenAction>{{leader->m_id, 112, m_chest->m_id, none, -1},
                                                       {other->m_id, 0, 0, none, -1},
                                                       {leader->m_id, 23, 0, m_chest->m_position, -1},
                                                       {other->m_id, 0, 0, none, -1}}));
    m_app->m_router.ProcessMessages();
    ASSERT_EQ(leader->m_actionQueue.GetCount(), 2);
    EXPECT_EQ(leader->m_actionQueue.GetHead()->m_actionId, 23);
    EXPECT_EQ(leader->m_actionQueue.GetTail()->m_actionId, 112);

    // Pick mode: button 12 forces a locked chest and ends the pick; on an
    // unlocked one it is a click on the ground.
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 12;
    m_chest->m_flags = CGameContainer::kLocked;
    m_chest->OnLeftClick(CPoint(60, 75));
    // One action for each of the two group members; the leader's comes first.
    ASSERT_EQ(GivenActions().size(), 2u);
    EXPECT_EQ(GivenActions()[0].id, 148);
    EXPECT_EQ(GivenActions()[0].aimedAt, m_chest->m_id);
    EXPECT_EQ(m_game->m_nActionMode, 0);
    m_app->m_router.DiscardMessages();
    m_game->m_nActionMode = 2;
    m_chest->m_flags = 0;
    m_chest->OnLeftClick(CPoint(60, 75));
    EXPECT_TRUE(GivenActions().empty());
    EXPECT_EQ(m_game->m_nActionMode, 2);
    // The click on the unlocked chest left the pick active, so it is ended here; otherwise the
    // click on the pile would still count as part of it.
    m_game->EndPick();
    m_app->m_router.DiscardMessages();

    // An emptied pile is ground: no trigger, the group moves to the point.
    while (!m_pile->m_items.IsEmpty())
        delete m_pile->m_items.RemoveHead();
    m_game->m_group.m_orders.clear();
    m_pile->OnLeftClick(CPoint(39, 53));
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
    ASSERT_FALSE(m_game->m_group.m_orders.empty());
    EXPECT_EQ(m_game->m_group.m_orders.back().m_point, CPoint(39, 53));
}

// Runs action 112 directly on a party member. The panel opens if the chest can be unlocked with a
// key somebody in the party carries, the looter is near enough and the looter is selected. A
// refusal still ends the action as finished; an unknown container makes it fail.
TEST_F(CGameContainerTest, TheOrderedMemberOpensItWithThePartysKeyAndSpringsItsTrap)
{
    m_itemFiles.push_back({"KEY01", {}});
    StartStandard();
    ASSERT_TRUE(m_chest->IsLocked());
    CGameSprite* looter = Member(0);
    looter->AddToArea(m_area, m_chest->m_position + CPoint(20, 10), 0, DRAW_LIST_FRONT);
    looter->Select();
    const CAIAction open(112, CPoint(-1, -1), m_chest->m_id, -1);
    // Messages are dropped before each run, so whatever is queued afterwards was sent by that
    // action.
    auto run = [&](const CAIAction& action) {
        m_app->m_router.DiscardMessages();
        looter->SetCurrentAction(action);
        return looter->ExecuteAction();
    };

    // The panel opens on the world screen only.
    m_app->SelectEngine(m_app->m_pScreenWorld);
    // Locked, and nobody in the party carries its key: it stays shut.
    EXPECT_EQ(run(open), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_game->m_nContainerId, -1);
    EXPECT_EQ(m_app->m_pScreenWorld->m_bContainerOpen, 0);

    // Another member carries it: the trap springs on the looter, the panel
    // opens on the chest, the chest's scripts are told to look and the
    // looter's queue is done.
    Member(1, {{15, "KEY01"}});
    m_chest->m_trapped = 1;
    // A further order is left waiting to show that opening the container clears the looter's
    // queue.
    looter->AddAction(CAIAction(23, CPoint(5, 5), 0, -1));
    EXPECT_EQ(run(open), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_game->m_nContainerId, m_chest->m_id);
    EXPECT_EQ(m_game->m_nContainerUserId, looter->m_id);
    EXPECT_EQ(m_app->m_pScreenWorld->m_bContainerOpen, 1);
    EXPECT_TRUE(looter->m_actionQueue.IsEmpty());
    // The trap is off before any message has been handled, so it cannot spring a second time while
    // its trigger is still queued.
    EXPECT_EQ(m_chest->m_trapped, 0);
    const auto sprung = Queued<CMessageSetTrigger>();
    ASSERT_EQ(sprung.size(), 1u);
    EXPECT_EQ(sprung[0]->m_trigger.m_triggerId, 82);
    EXPECT_EQ(sprung[0]->m_trigger.m_cause.m_instance, looter->m_id);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(m_chest->m_bForceActionPick, 1);

    // An invisible looter shows itself; out of reach, or for a container
    // that is gone, nothing opens.
    m_game->m_nContainerId = -1;
    looter->GetActiveStats().m_stateFlags |= CGameSprite::kStateInvisible;
    m_app->m_router.DiscardMessages();
    looter->SetCurrentAction(open);
    looter->ExecuteAction();
    const auto shown = Queued<CMessageAddEffect>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->m_pEffect->m_effectId, 136);
    EXPECT_EQ(shown[0]->m_targetId, looter->m_id);
    looter->GetActiveStats().m_stateFlags &= ~CGameSprite::kStateInvisible;

    m_game->m_nContainerId = -1;
    looter->JumpToPoint(m_chest->m_position + CPoint(200, 0), 0);
    EXPECT_EQ(run(open), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_game->m_nContainerId, -1);
    // The id belongs to no object, which is the one case here that reports failure.
    EXPECT_EQ(run(CAIAction(112, CPoint(-1, -1), 0x7FFF0000, -1)), CGameAIBase::STEP_FAILED);
    looter->Unselect();
    // Back within reach, so that the missing selection is the only thing left to keep the panel
    // shut.
    looter->JumpToPoint(m_chest->m_position + CPoint(20, 10), 0);
    EXPECT_EQ(run(open), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_game->m_nContainerId, -1);
}

TEST_F(CGameContainerTest, PointerShowsTheOpenCursorOrTheWaitingButtonsTarget)
{
    StartStandard();
    CGameSprite* leader = Member(0);
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    // In pick mode 2 the waiting button and the chest's state decide together: button 36 gives 38
    // on a detected trap, 26 on a lock and 36 on neither. Button 9 does not apply to a chest and
    // shows the open cursor, 2. In mode 1 the button's own cursor is shown.
    const struct {
        bool grouped;
        int16_t mode;
        uint8_t button;
        uint32_t flags;
        uint16_t trap;
        int32_t cursor;
    } cases[] = {
        {true, 0, 255, 0x0, 0, 2},  {false, 0, 255, 0x0, 0, 0}, {true, 2, 12, 0x1, 0, 12}, {true, 2, 36, 0x0, 1, 38},
        {true, 2, 36, 0x1, 0, 26},  {true, 2, 36, 0x0, 0, 36},  {true, 2, 9, 0x1, 0, 2},   {true, 1, 38, 0x0, 0, 38},
    };
    for (const auto& c : cases) {
        m_game->m_group.RemoveAll();
        if (c.grouped)
            m_game->m_group.Add(leader);
        m_game->m_nActionMode = c.mode;
        m_game->m_nCursorNumber = c.button;
        m_chest->m_flags = c.flags;
        m_chest->m_trapped = m_chest->m_trapDetected = c.trap;
        // Every case starts from cursor 2, so the 0 expected without a group must be set by the
        // chest and cannot be left over from the case before.
        cursor->SetCursor(2, true, -1);
        m_chest->SetCursor(0);
        EXPECT_EQ(cursor->m_nCurrentCursor, c.cursor) << c.mode << " " << int(c.button) << " " << c.flags;
    }
    m_game->m_nActionMode = 0;
    // The cursor object is not this test's own, so it is handed back ungreyed.
    cursor->SetGreyed(false);
}
