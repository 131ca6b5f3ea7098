// The container and quick-loot panels over a real area's container, party
// members and the router's queue: the slot rule, taking and putting back,
// gold, take-all at a full inventory, scrolling, the quick-loot take and the
// table "loot" the menus draw from.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/FakeAL.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/MenuTextWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <lua.hpp>

#include <cstring>

namespace {

datakit::AreaRecord LootItem(const std::string& name, uint16_t count = 1, uint32_t flags = 0)
{
    datakit::AreaRecord r = datakit::AreaSectionRecord(datakit::AreaSection::Items);
    r.Text(0, name, 8).U16(10, count).U32(16, flags);
    return r;
}

datakit::AreaRecord Chest(uint32_t itemCount)
{
    datakit::AreaRecord r = datakit::AreaSectionRecord(datakit::AreaSection::Containers);
    r.Text(0, "Chest", 32).I16(0x20, 70).I16(0x22, 80).U16(0x24, 1).U32(0x40, 0).U32(0x44, itemCount);
    return r;
}

class CScreenWorldContainerTest : public AreaObjectTest {
protected:
    void StartWith(const std::vector<datakit::AreaRecord>& items)
    {
        // Every item may be moved (header flag 0x4).
        datakit::ItemFileData gem;
        gem.flags = 0x4;
        datakit::ItemFileData gold = gem;
        gold.maxStack = 50000;
        datakit::ItemFileData arrow = gem;
        arrow.maxStack = 20;
        arrow.lore = 10;
        datakit::ItemFileData quest = gem;
        quest.flags |= 0x1;  // kept by the party
        m_itemFiles = {{"MISC07", gold}, {"ARROW", arrow}, {"GEM", gem}, {"QUEST", quest}};
        datakit::TwoDAWriter containers("*");
        containers.Columns({"OPEN", "ICON", "CLOSE"});
        containers.Row("0", {"*", "*", "*"});
        containers.Row("1", {"OPENSND", "ICHEST", "*"});
        containers.Row("2", {"*", "*", "CLOSSND"});
        m_tables = {{"CONTAINR", containers.Build()}};
        const std::string wave = datakit::WriteRiffWave(
            {{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", std::string(4000, '\x10')}});
        m_files = {{"OPENSND.wav", wave}, {"CLOSSND.wav", wave}};
        Start({}, {Chest(uint32_t(items.size()))}, items);
        m_chest = CGameContainer::Create(m_area, m_reader->m_containers[0], m_vertices.data(),
                                         uint32_t(m_vertices.size()), m_items.data(), uint32_t(m_items.size()));
        ASSERT_NE(m_chest, nullptr);
        m_world = m_app->m_pScreenWorld;
        datakit::MenuTextWriter w;
        for (const char* name : {"WORLD_ACTIONBAR", "WORLD_CONTAINER"})
            w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        m_app->SelectEngine(m_world);
        uiPushMenu("WORLD_ACTIONBAR");
        // A member built from a creature file, as alive as one.
        m_image = datakit::WriteCreatureFile(datakit::CreatureFile{});
        m_looter = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(0, 0),
                                       0, "LOOTER");
        ASSERT_NE(m_looter, nullptr);
        m_game->m_characterPortraits[0] = m_looter->m_id;
        m_game->m_characters[0] = m_looter->m_id;
        m_game->m_nCharacters = 1;
        m_looter->AddToArea(m_area, CPoint(90, 80), 0, 0);
        m_game->SelectCharacter(m_looter->m_id, 0);
        m_game->m_nContainerId = m_chest->m_id;
        m_game->m_nContainerUserId = m_looter->m_id;
        m_app->m_router.DiscardMessages();
    }
    void TearDown() override
    {
        uiClearMenus();
        AreaObjectTest::TearDown();
    }
    void Fill(int first, int last, const char* name = "GEM")
    {
        for (int slot = first; slot <= last; ++slot)
            m_looter->m_items[slot] = new CItem(CResRef(name));
    }
    std::vector<std::string> ChestNames()
    {
        std::vector<std::string> names;
        for (POSITION at = m_chest->m_items.GetHeadPosition(); at;) {
            const CItem* item = m_chest->m_items.GetNext(at);
            names.push_back(item ? item->GetResRef().GetResRefStr().GetString() : "-");
        }
        return names;
    }
    std::string SlotName(int slot) const
    {
        const CItem* item = m_looter->m_items[slot];
        return item ? item->GetResRef().GetResRefStr().GetString() : "-";
    }
    // The compaction notices posted: empty item, appended, compacting.
    int CompactionNotices()
    {
        int count = 0;
        for (CMessageContainerAddItem* m : Queued<CMessageContainerAddItem>())
            if (m->m_index == 0x7FFF && m->m_bCompress == 1 && m->m_item.m_itemId[0] == 0
                && m->m_targetId == m_chest->m_id)
                ++count;
        return count;
    }
    void Run() { m_app->m_router.ProcessMessages(); }
    static int LootCount(const char* field)
    {
        lua_State* L = PellixGetLua();
        lua_getglobal(L, "loot");
        lua_getfield(L, -1, field);
        int count = 0;
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            lua_getfield(L, -1, "item");
            count += lua_istable(L, -1) ? 1 : 0;
            lua_pop(L, 2);
        }
        lua_pop(L, 2);
        return count;
    }

    std::string m_image;
    CScreenWorld* m_world = nullptr;
    CGameContainer* m_chest = nullptr;
    CGameSprite* m_looter = nullptr;
};

} // namespace

// Where a taken item goes: the first empty slot, unless a stack of the same
// item before it takes it in whole, agreeing in flag bit 0.
TEST_F(CScreenWorldContainerTest, TheSlotRuleMergesOnlyBeforeTheFirstEmptySlot)
{
    StartWith({LootItem("GEM")});
    struct Case {
        const char* what;
        std::vector<std::pair<int, uint16_t>> arrows;  // slot, count
        uint32_t slotFlags, handFlags;
        uint16_t hand;
        int slot;
        bool merged;
        int fillTo;  // GEM in 18 .. fillTo first
    };
    const Case cases[] = {
        {"empty 18 before a stack in 19", {{19, 5}}, 0, 0, 3, 18, false, 0},
        {"flag bit 0 differs", {{18, 5}}, 0, 1, 3, 19, false, 0},
        {"sum above the maximum", {{18, 15}}, 0, 0, 6, 19, false, 0},
        {"sum at the maximum", {{18, 14}}, 0, 0, 6, 18, true, 0},
        {"other flag bits do not matter", {{18, 4}}, 0x4, 0, 6, 18, true, 0},
        {"only slot 33 left", {}, 0, 0, 1, 33, false, 32},
        {"full", {}, 0, 0, 1, -1, false, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CItem*& item : m_looter->m_items) {
            delete item;
            item = nullptr;
        }
        if (c.fillTo)
            Fill(18, c.fillTo);
        for (const auto& [slot, count] : c.arrows)
            m_looter->m_items[slot] = new CItem(CResRef("ARROW"), count, 0, 0, 0, c.slotFlags);
        CItem hand(CResRef("ARROW"), c.hand, 0, 0, 0, c.handFlags);
        bool merged = true;
        EXPECT_EQ(CScreenWorld::FindSlotForItem(m_looter, &hand, merged), c.slot);
        EXPECT_EQ(merged, c.merged);
        if (c.merged) {
            EXPECT_EQ(m_looter->m_items[c.slot]->GetUsageCount(0), c.arrows[0].second + c.hand);
        }
    }
    // The group panel scrolls to show the slot, row 6 at most.
    const std::pair<int, int> scrolls[] = {{33, 6}, {31, 6}, {18, 0}, {23, 2}, {24, 2}, {27, 4}};
    for (const auto& [slot, row] : scrolls) {
        m_world->ScrollGroupToSlot(slot);
        EXPECT_EQ(m_world->m_nGroupTopRow, row) << slot;
    }
}

// Opening shows the container in "loot" beside the looter's slots; taps take
// gold into the party's purse and items into the slots, put items back from
// the slots, and each move posts the compaction notice; closing compacts.
TEST_F(CScreenWorldContainerTest, ThePanelTakesAndPutsBackThroughLoot)
{
    StartWith({LootItem("MISC07", 30), LootItem("ARROW", 5), LootItem("GEM")});
    Fill(20, 20);
    m_world->StartContainer();
    ASSERT_EQ(m_world->m_bContainerOpen, 1);
    EXPECT_TRUE(uiIsMenuOnStack("WORLD_CONTAINER"));
    EXPECT_FALSE(uiIsMenuOnStack("WORLD_ACTIONBAR"));
    m_world->BuildLootTable();
    EXPECT_EQ(LootCount("containerItems"), 3);
    EXPECT_EQ(LootCount("groupItems"), 1);
    lua_State* L = PellixGetLua();
    lua_getglobal(L, "loot");
    lua_getfield(L, -1, "containerIcon");
    EXPECT_STREQ(lua_tostring(L, -1), "ICHEST");
    lua_pop(L, 2);

    const uint32_t gold = m_game->m_nPartyGold;
    m_world->OnContainerButtonClick(0);
    EXPECT_EQ(m_game->m_nPartyGold, gold + 30);
    EXPECT_EQ(CompactionNotices(), 1);
    EXPECT_EQ(SlotName(18), "-");
    Run();
    EXPECT_EQ(ChestNames(), (std::vector<std::string>{"ARROW", "GEM"}));

    m_world->OnContainerButtonClick(0);
    EXPECT_EQ(SlotName(18), "ARROW");
    EXPECT_EQ(CompactionNotices(), 1);
    Run();
    EXPECT_EQ(ChestNames(), (std::vector<std::string>{"GEM"}));

    // Button 11 is slot 19 (empty: nothing), button 12 slot 20.
    m_world->OnContainerButtonClick(11);
    EXPECT_TRUE(Queued<CMessageContainerAddItem>().empty());
    m_world->OnContainerButtonClick(12);
    EXPECT_EQ(SlotName(20), "-");
    Run();
    EXPECT_EQ(ChestNames(), (std::vector<std::string>{"GEM", "GEM"}));

    // Another machine's looter: a tap there is ignored.
    m_app->m_network.m_nSessionState = 1;
    m_looter->m_controllerPlayer = 77;
    m_world->OnContainerButtonClick(0);
    EXPECT_TRUE(Queued<CMessageContainerAddItem>().empty());
    EXPECT_EQ(ChestNames(), (std::vector<std::string>{"GEM", "GEM"}));
    m_app->m_network.m_nSessionState = 0;
    m_looter->m_controllerPlayer = 0;

    m_world->StopContainer();
    EXPECT_EQ(m_world->m_bContainerOpen, 0);
    EXPECT_TRUE(uiIsMenuOnStack("WORLD_ACTIONBAR"));
    EXPECT_FALSE(uiIsMenuOnStack("WORLD_CONTAINER"));
    m_world->BuildLootTable();
    EXPECT_EQ(LootCount("containerItems"), 0);
    EXPECT_EQ(LootCount("groupItems"), 0);
}

// Take-all walks the container for the leader: gold into the purse, items
// into the slots, and at a full inventory the item that does not fit goes
// back to its container slot while what was taken stays taken.
TEST_F(CScreenWorldContainerTest, TakeAllStopsAtAFullInventoryAndPutsThatItemBack)
{
    StartWith({LootItem("MISC07", 12), LootItem("ARROW", 5), LootItem("GEM"), LootItem("GEM")});
    Fill(18, 32);
    const uint32_t gold = m_game->m_nPartyGold;
    m_world->TakeAllFromContainer();
    EXPECT_EQ(m_game->m_nPartyGold, gold + 12);
    EXPECT_EQ(SlotName(33), "ARROW");
    EXPECT_EQ(m_world->m_nGroupTopRow, 6);
    EXPECT_EQ(CompactionNotices(), 1);
    Run();
    EXPECT_EQ(ChestNames(), (std::vector<std::string>{"GEM", "GEM"}));
}

// The three scrolls keep within their items; 7 items are rows 0 to 2.
TEST_F(CScreenWorldContainerTest, ScrollingStaysWithinTheItems)
{
    StartWith({LootItem("GEM"), LootItem("GEM"), LootItem("GEM"), LootItem("GEM"), LootItem("GEM"),
               LootItem("GEM"), LootItem("GEM")});
    EXPECT_FALSE(m_world->ContainerScrollEnabled(1));  // closed
    m_world->StartContainer();
    EXPECT_TRUE(m_world->ContainerScrollEnabled(2));
    EXPECT_FALSE(m_world->ContainerScrollEnabled(3));
    EXPECT_FALSE(m_world->ContainerScrollEnabled(-1));
    m_world->OnContainerScroll(3);
    EXPECT_EQ(m_world->GetTopContainerItem(), 0);
    m_world->OnContainerScroll(2);
    EXPECT_EQ(m_world->GetTopContainerItem(), 6);
    EXPECT_TRUE(m_world->GroupScrollEnabled(6));
    EXPECT_FALSE(m_world->GroupScrollEnabled(7));
    m_world->OnGroupScroll(6);
    EXPECT_EQ(m_world->GetTopGroupItem(), 12);

    // Ground pages of ten: none may start at or after the last record.
    for (int i = 0; i < 20; ++i)
        m_looter->m_groundItems.AddTail(new CGameSprite::CGroundItemRecord{m_chest->m_id, i, {}, {}, 0, 0});
    EXPECT_TRUE(m_world->GroundScrollEnabled(1));
    EXPECT_FALSE(m_world->GroundScrollEnabled(2));
    m_world->OnGroundScroll(1);
    EXPECT_EQ(m_world->GetTopGroundItem(), 10);
    m_world->OnGroundScroll(1);
    EXPECT_EQ(m_world->GetTopGroundItem(), 10);
    m_looter->ClearGroundItems();
}

// The panel as the menus reach it: the scroll rows read as their first
// items, and a quick-loot take by a container id beyond 32 bits is refused
// whole, not cut to the container whose id is its low bits.
TEST_F(CScreenWorldContainerTest, TheBoundPanelReadsItsRowsAndTakesByTheWholeContainerId)
{
    StartWith({LootItem("GEM"), LootItem("GEM"), LootItem("GEM"), LootItem("GEM"), LootItem("GEM"),
               LootItem("GEM"), LootItem("GEM")});
    lua_State* L = PellixGetLua();
    OpenTarvonLUABindings(L);
    lua_settop(L, 0);
    m_world->StartContainer();
    const auto number = [L](const char* expression) {
        luaL_loadstring(L, (std::string("return ") + expression).c_str());
        const int ran = lua_pcall(L, 0, 1, 0);
        const double value = ran == LUA_OK ? lua_tonumber(L, -1) : -1;
        lua_pop(L, 1);
        return value;
    };
    ASSERT_EQ(luaL_dostring(L, "worldScreen:OnContainerScroll(2) worldScreen:OnGroupScroll(2)"), LUA_OK);
    EXPECT_EQ(number("worldScreen:GetTopContainerItem()"), 6);
    EXPECT_EQ(number("worldScreen:GetTopGroupItem()"), 4);

    LogCapture log;
    const std::string beyond = std::to_string((int64_t(1) << 40) + m_chest->m_id);
    ASSERT_EQ(luaL_dostring(L, ("worldScreen:OnGroundButtonClick(0, 2^40 + " + std::to_string(m_chest->m_id)
                                + ", 'GEM') worldScreen:OnGroundButtonClick(1, 2^40, 'MISC07')")
                                   .c_str()),
              LUA_OK);
    EXPECT_EQ(SlotName(18), "-");
    EXPECT_EQ(ChestNames().size(), 7u);
    EXPECT_TRUE(log.Contains("no container " + beyond + " to take a ground item from"));
    EXPECT_TRUE(log.Contains("no container 1099511627776 to take a ground item from"));
    ASSERT_EQ(luaL_dostring(L, ("worldScreen:OnGroundButtonClick(0, " + std::to_string(m_chest->m_id) + ", 'GEM')")
                                   .c_str()),
              LUA_OK);
    EXPECT_EQ(SlotName(18), "GEM");
}

// A quick-loot take counts gold by the item taken, not by the name the
// menu hands in; a full inventory says so and returns the item.
TEST_F(CScreenWorldContainerTest, AGroundTakeIsGoldOnlyByTheItemTaken)
{
    StartWith({LootItem("GEM"), LootItem("MISC07", 40)});
    const uint32_t gold = m_game->m_nPartyGold;
    m_world->OnGroundButtonClick(0, m_chest->m_id, "MISC07");
    EXPECT_EQ(m_game->m_nPartyGold, gold);
    EXPECT_EQ(SlotName(18), "GEM");
    // The take compacted the container: the gold is first now.
    m_world->OnGroundButtonClick(0, m_chest->m_id, "GEM");
    EXPECT_EQ(m_game->m_nPartyGold, gold + 40);
}

// A full inventory: sound 40 (flags 1, 0) and the item back in its place.
TEST_F(CScreenWorldContainerTest, AGroundTakeIntoAFullInventoryReturnsTheItem)
{
    StartWith({LootItem("GEM")});
    Fill(18, 33);
    m_world->OnGroundButtonClick(0, m_chest->m_id, "GEM");
    const auto sounds = Queued<CMessagePlaySound>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->m_category, 40);
    EXPECT_EQ(sounds[0]->m_showText, 1);
    EXPECT_EQ(sounds[0]->m_flag, 0);
    EXPECT_EQ(CompactionNotices(), 0);
    Run();
    EXPECT_EQ(ChestNames(), (std::vector<std::string>{"GEM"}));
}

// Opening plays the container type's first CONTAINR column, closing its
// third; "*" plays nothing.
TEST_F(CScreenWorldContainerTest, OpeningAndClosingPlayTheTypesSounds)
{
    StartWith({LootItem("GEM")});
    FakeAL al;
    CSoundMixer mixer;
    SoundSetMixer(&mixer);
    mixer.Initialize(8, 21);
    m_world->StartContainer();
    EXPECT_EQ(mixer.GetVoiceCount(), 1);  // OPENSND
    m_world->StopContainer();
    EXPECT_EQ(mixer.GetVoiceCount(), 1);  // "*"
    m_chest->m_containerType = 2;
    m_world->StartContainer();
    EXPECT_EQ(mixer.GetVoiceCount(), 1);
    m_world->StopContainer();
    EXPECT_EQ(mixer.GetVoiceCount(), 2);  // CLOSSND
    SoundSetMixer(nullptr);
}

// An item that can go back to no container is forced on the character
// when the party must keep it (the last free general slot, else over the
// last item it need not keep) and discarded otherwise.
TEST_F(CScreenWorldContainerTest, AnItemWithNoWayBackIsKeptOnlyWhenThePartyMustKeepIt)
{
    StartWith({LootItem("GEM")});
    auto putBack = [&](const char* name) {
        CItem* item = new CItem(CResRef(name));
        CItem* hand = item;
        CScreenWorld::PutItemBack(-1, 0, 0, hand);
        EXPECT_EQ(hand, nullptr);
        return item;
    };
    Fill(18, 30);
    CItem* kept = putBack("QUEST");
    EXPECT_EQ(m_looter->m_items[33], kept);
    Fill(31, 32);
    CItem* second = putBack("QUEST");
    EXPECT_EQ(m_looter->m_items[32], second);  // over the last GEM
    EXPECT_EQ(m_looter->m_items[33], kept);
    putBack("GEM");
    int gems = 0;
    for (int slot = 18; slot <= 33; ++slot)
        gems += SlotName(slot) == "GEM" ? 1 : 0;
    EXPECT_EQ(gems, 14);
}
