// Stores over the real application: store files from the data-kit writer
// (and hand-built bytes for damaged ones) in the override folder, items
// from the item writer, read through the real resource manager.

#include "tarvon/rules/CStore.h"

#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RefusalLog.h"
#include "tests/tarvon/rules/ItemFixture.h"
#include "tools/datakit/StoreFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Tests loading, saving, stocking and pricing of stores against real resource data. Setup writes a
// small set of items, each with one trait that changes a store's behaviour, and the two price
// tables. A test then adds its own store files and calls Start(), after which each CStore is built
// by resource name. Changes made through a CStore stay in that object until Save(), which puts
// them into the resource data that later loads read. Expected prices and counts follow from the
// numbers given to the items and stores, so changing a fixture value shifts results in several
// tests.
class CStoreTest : public ItemAppTest {
protected:
    void SetUp() override
    {
        ItemAppTest::SetUp();
        datakit::ItemFileData arrow; // stackable, priced
        arrow.itemType = 5;
        arrow.maxStack = 40;
        arrow.price = 2;
        Item("ARROW", arrow);
        datakit::ItemFileData pebble; // stackable, no price
        pebble.itemType = 5;
        pebble.maxStack = 10;
        Item("PEBBLE", pebble);
        datakit::ItemFileData gem; // type 9 stacks are stocked one by one
        gem.itemType = 9;
        gem.maxStack = 10;
        gem.price = 50;
        Item("GEM", gem);
        datakit::ItemFileData wand;
        wand.itemType = 35;
        wand.price = 1000;
        wand.lore = 30;
        datakit::ItemAbilityRecord zap;
        zap.charges = 10;
        wand.abilities = {zap};
        Item("WAND", wand);
        // Copied from the wand so that the ability flag is the only difference; the price test
        // gets 200 for it against 100 for the half-used wand.
        datakit::ItemFileData staff = wand; // recharges on rest
        staff.abilities[0].flags = 0x800;
        Item("STAFF", staff);
        datakit::ItemFileData sword;
        sword.itemType = 20;
        sword.price = 100;
        sword.lore = 10;
        // When the sword expires in a store, RUSTY is handed out in its place.
        sword.replacement = "RUSTY";
        Item("SWORD", sword);
        datakit::ItemFileData rusty;
        rusty.itemType = 20;
        // The lowest price above 0, so a percentage of it rounds down to 0 and shows the minimum
        // price at work.
        rusty.price = 1;
        Item("RUSTY", rusty);
        datakit::ItemFileData bread; // expires without a replacement
        bread.itemType = 11;
        bread.price = 1;
        Item("BREAD", bread);
        datakit::ItemFileData sack;
        sack.itemType = 36;
        sack.price = 10;
        Item("SACK", sack);
        // Columns are charisma values and 100 is the default for a missing column: charisma 2
        // reads 90, charisma 9 reads 100.
        Table("CHRMODST", datakit::TwoDAWriter("100").Columns({"1", "2", "3"}).Row("0", {"120", "90", "80"}));
        // Columns are reputation values: 2 reads 20, 10 reads 7, and 20 has no column and reads
        // the default 50.
        Table("REPMODST", datakit::TwoDAWriter("50")
                              .Columns({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})
                              .Row("0", {"30", "20", "1", "1", "1", "1", "1", "1", "1", "7"}));
    }
    // The tests call this before Start(), so that the file is in the override folder when
    // resources are first looked up.
    void Store(const std::string& name, const datakit::StoreFileData& store)
    {
        Override(name + ".sto", datakit::StoreFile(store));
    }
    // Returns a copy of the resource's current bytes, so a later save cannot change a string
    // already taken. A missing or unloadable resource gives an empty string.
    static std::string Data(const char* name)
    {
        CRes* res = dimmGetResByName(name, CStore::kResType, 0);
        if (res == nullptr || CRes::Demand(res) == nullptr)
            return {};
        return std::string(static_cast<const char*>(res->m_pData), size_t(res->m_nSize));
    }
    // Copies the bytes because the offset need not be aligned for a uint32_t. The caller must make
    // sure that four bytes exist at that offset.
    static uint32_t U32(const std::string& bytes, size_t at)
    {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }
    static datakit::StoreEntry Entry(const std::string& item, uint32_t inStock, uint32_t entryFlags = 0)
    {
        datakit::StoreEntry entry;
        entry.item = item;
        entry.inStock = inStock;
        entry.entryFlags = entryFlags;
        return entry;
    }
};

// Most fields here get a value other than zero, so that a field lost between load and save shows
// up as a byte difference. There are two items, three bought types, one drink and no cures; the
// offsets in the save test depend on these counts.
datakit::StoreFileData Shop()
{
    datakit::StoreFileData shop;
    shop.flags = 0x3;
    shop.capacity = 7;
    shop.kept1 = "KEEP1234";
    shop.kept2 = std::string(36, 'k');
    datakit::StoreEntry arrows;
    arrows.item = "ARROW";
    arrows.expiry = 300;
    arrows.usage[0] = 20;
    arrows.itemFlags = 0x1;
    arrows.inStock = 3;
    datakit::StoreEntry wand;
    wand.item = "WAND";
    wand.usage[0] = 7;
    wand.inStock = 1;
    wand.entryFlags = 1;
    shop.items = {arrows, wand};
    shop.boughtTypes = {5, 20, 35};
    shop.drinks = {{0x1234, 5, 40}};
    return shop;
}

TEST_F(CStoreTest, SaveWritesTheListsAfterTheHeaderAndKeepsEveryHeaderByte)
{
    const std::string file = datakit::StoreFile(Shop());
    datakit::StoreFileData shuffled = Shop();
    // Moves the lists out of the usual order, so loading works only if each list is found through
    // its header offset.
    shuffled.order = "CDTI";
    Override("SHOP.sto", file);
    Override("SHUFFLE.sto", datakit::StoreFile(shuffled));
    Start();

    CStore store(CResRef("SHOP"));
    ASSERT_EQ(store.GetEntryCount(), 2);
    // Data that comes straight from a file has no tag; the reload after Save() below finds one.
    EXPECT_EQ(store.m_bDataTagged, 0);
    store.Save();
    const std::string saved = Data("SHOP");
    ASSERT_EQ(saved.size(), 244u);
    // The lists follow the 156-byte header in turn: two items of 28 bytes end at 212, three types
    // of 4 bytes at 224, and one drink of 20 bytes at 244. The empty cure list still gets that end
    // offset.
    EXPECT_EQ(U32(saved, 0x34), 156u);
    EXPECT_EQ(U32(saved, 0x2C), 212u);
    EXPECT_EQ(U32(saved, 0x4C), 224u);
    EXPECT_EQ(U32(saved, 0x70), 244u);
    // Unread fields included: the writer lays the lists out as Save does.
    EXPECT_EQ(saved, file);
    // The saved data carries the save generation's tag.
    CStore reloaded(CResRef("SHOP"));
    EXPECT_EQ(reloaded.m_bDataTagged, 1);
    EXPECT_EQ(reloaded.GetEntryCount(), 2);

    // Lists in another order load by their offsets.
    CStore other(CResRef("SHUFFLE"));
    ASSERT_EQ(other.GetEntryCount(), 2);
    EXPECT_EQ(other.GetItemResRef(1), CResRef("WAND"));
    EXPECT_EQ(other.GetItemStockCount(0), 3u);
    int32_t strref = 0, price = 0, chance = 0;
    ASSERT_TRUE(other.GetDrink(0, strref, price, chance));
    EXPECT_EQ(strref, 0x1234);
    EXPECT_EQ(chance, 40);
    EXPECT_FALSE(other.GetDrink(1, strref, price, chance));
    CResRef spell;
    // The store has no cures, so even index 0 is refused.
    EXPECT_FALSE(other.GetCure(0, spell, price));
    // Save() writes under m_resRef, so this sends the shuffled store's content to SHOP. The result
    // must match the ordered file byte for byte, because Save() lays the lists out in its own
    // order whatever the source had.
    other.m_resRef = "SHOP";
    other.Save();
    EXPECT_EQ(Data("SHOP"), file);
}

// A store whose header or lists do not fit its data loads empty, with its
// signature read kept and a line saying why; nothing is read outside it.
TEST_F(CStoreTest, DamagedFilesLoadAsEmptyStores)
{
    const std::string good = datakit::StoreFile(Shop());
    struct Case {
        const char* name;
        std::string bytes;
        const char* log;
    };
    // Starts from the good file on each call, so a case has only the one wrong field. The offset
    // plus 4 must stay inside the string.
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // Each case breaks one bound. Four items need 156 + 4 x 28 = 268 bytes of a 244-byte file.
    // With the count 0xFFFFFFFF a 32-bit product wraps to -28 and the end would seem to be 128,
    // inside the file, so the check must not wrap. The type list gets an offset far past the end,
    // and one cure would start exactly at the end, 244.
    const Case cases[] = {
        {"SHORT", good.substr(0, 100), "shorter than the 156-byte header"},
        {"ITEMSOUT", patched(0x38, 4), "outside the file"},
        {"HUGE", patched(0x38, 0xFFFFFFFF), "outside the file"},
        {"TYPESOUT", patched(0x2C, 0xFFFFFFF0), "outside the file"},
        {"CURESOUT", patched(0x74, 1), "outside the file"},
        {"NOTSTORE", "STOR V1.0" + good.substr(8), "NOTSTORE.sto refused: not a \"STOR V1.0 or STOO V1.0\" file"},
    };
    for (const Case& c : cases)
        Override(std::string(c.name) + ".sto", c.bytes);
    Start();
    for (const Case& c : cases) {
        // Has to exist before the store, since the refusal is logged while the store loads. A new
        // capture per case keeps the expected count at one line.
        LogCapture log;
        CStore store(CResRef(c.name));
        EXPECT_EQ(store.GetEntryCount(), 0) << c.name;
        EXPECT_EQ(store.m_nBuyTypes + store.m_nDrinks + store.m_nCures, 0u) << c.name;
        // The signature read is kept, except where it was the fault.
        EXPECT_EQ(store.HasValidSignature(), std::string(c.name) != "NOTSTORE") << c.name;
        EXPECT_TRUE(LoggedOneLine(log, {c.name, c.log})) << c.name;
    }
    // A name without a resource behaves like a damaged file, but no signature was read, so that
    // check fails too.
    CStore missing(CResRef("NOSUCH"));
    EXPECT_EQ(missing.GetEntryCount(), 0);
    EXPECT_FALSE(missing.HasValidSignature());
    EXPECT_EQ(missing.GetItemEntry(0), nullptr);
    EXPECT_FALSE(missing.GetItemResRef(0).IsValid());
    EXPECT_FALSE(missing.RemoveItem(0, true));
}

TEST_F(CStoreTest, InvalidatingSpoilsOnlyAnUntaggedCopy)
{
    Store("SHOP", Shop());
    Store("SAVED", Shop());
    Start();
    // Done before any CStore has loaded SHOP. The data is still untagged, so its signature is
    // overwritten and the next load is refused and comes up empty.
    CStore::InvalidateStoreResource(CResRef("SHOP"));
    CStore spoilt(CResRef("SHOP"));
    EXPECT_EQ(spoilt.GetEntryCount(), 0);
    // The length is passed because the signature is compared as exactly 8 characters, without
    // relying on a terminator.
    EXPECT_EQ(std::string(spoilt.m_signatureRead, 8), "STOOV1.0");

    CStore saved(CResRef("SAVED"));
    // Saving tags the data, and the tag makes the following invalidation leave it alone. Without
    // this line SAVED would end up like SHOP.
    saved.Save();
    CStore::InvalidateStoreResource(CResRef("SAVED"));
    // A name that has no resource must be accepted without effect.
    CStore::InvalidateStoreResource(CResRef("NOSUCH"));
    CStore kept(CResRef("SAVED"));
    EXPECT_TRUE(kept.HasValidSignature());
    EXPECT_EQ(kept.GetEntryCount(), 2);
}

TEST_F(CStoreTest, StockCountsRemovalsAndRenames)
{
    datakit::StoreFileData shop;
    datakit::StoreEntry arrows = Entry("ARROW", 3);
    arrows.expiry = 400;
    arrows.usage[0] = 20;
    arrows.usage[1] = 5;
    arrows.usage[2] = 6;
    arrows.itemFlags = 0x4;
    shop.items = {arrows, Entry("WAND", 2, 1), Entry("SWORD", 0), Entry("GEM", 4)};
    Store("SHOP", shop);
    datakit::StoreFileData bag = shop;
    bag.type = CStore::kTypeBag;
    Store("BAG", bag);
    Start();

    CStore store(CResRef("SHOP"));
    // Only a bag adds up its stock; another store reports the largest int32 value. In the bag the
    // infinite wand counts as 1, not as its stored 2, which gives 3 + 1 + 0 + 4 = 8.
    EXPECT_EQ(store.GetStockTotal(), 0x7FFFFFFFu);
    EXPECT_EQ(CStore(CResRef("BAG")).GetStockTotal(), 3u + 1 + 0 + 4);
    // The infinite flag hides the stored count of 2. An index past the end gives 0, the same as an
    // empty entry.
    EXPECT_EQ(store.GetItemStockCount(1), 0xFFFFu);
    EXPECT_EQ(store.GetItemStockCount(9), 0u);
    // 0x7FFFFFFF stands for not found, so the result must be compared with it before it is used as
    // an index.
    EXPECT_EQ(store.FindItem(CResRef("NOSUCH"), false, false), 0x7FFFFFFFu);
    // The arrows are at index 0, yet the lookup refuses them while the last argument is true.
    EXPECT_EQ(store.FindItem(CResRef("ARROW"), true, true), 0x7FFFFFFFu);
    EXPECT_EQ(store.FindItem(CResRef("ARROW"), true, false), 0u);

    // One at a time: an infinite entry stays, an empty one refuses.
    EXPECT_TRUE(store.RemoveItem(1, false));
    EXPECT_EQ(store.GetItemStockCount(1), 0xFFFFu);
    EXPECT_FALSE(store.RemoveItem(2, false));
    EXPECT_TRUE(store.RemoveItem(0, false));
    EXPECT_EQ(store.GetItemStockCount(0), 2u);
    // All: emptied and no longer infinite.
    EXPECT_TRUE(store.RemoveItem(1, true));
    EXPECT_EQ(store.GetItemStockCount(1), 0u);
    EXPECT_EQ(store.GetItemEntry(1)->m_nFlags & CStore::kInfinite, 0u);

    // Renaming keeps the entry's place, expiry, flags, stock and first usage count, but clears the
    // other two counts: 20, 5, 6 becomes 20, 0, 0.
    ASSERT_EQ(store.ReplaceItemResRef(0, CResRef("PEBBLE")), 0);
    const CStoreFileItem* renamed = store.GetItemEntry(0);
    EXPECT_EQ(store.GetItemResRef(0), CResRef("PEBBLE"));
    EXPECT_EQ(renamed->m_item.m_wear, 400);
    EXPECT_EQ(renamed->m_item.m_usageCount[0], 20);
    EXPECT_EQ(renamed->m_item.m_usageCount[1], 0);
    EXPECT_EQ(renamed->m_item.m_usageCount[2], 0);
    EXPECT_EQ(renamed->m_item.m_flags, 0x4u);
    EXPECT_EQ(renamed->m_nInStock, 2u);

    // Drops the emptied wand and sword and closes the gap, so GEM moves from index 3 to 1. An
    // index kept from before this call may point to another entry.
    store.RemoveEmptyItems();
    ASSERT_EQ(store.GetEntryCount(), 2);
    EXPECT_EQ(store.GetItemResRef(1), CResRef("GEM"));
}

TEST_F(CStoreTest, AddingItemsMakesOrGrowsEntries)
{
    datakit::StoreFileData shop;
    shop.items = {Entry("WAND", 1, CStore::kInfinite)};
    Store("SHOP", shop);
    datakit::StoreFileData bag;
    bag.type = CStore::kTypeBag;
    Store("BAG", bag);
    Start();

    CStore store(CResRef("SHOP"));
    // After the name come the three usage counts, the expiry time and the item flags.
    CItem twenty(CResRef("ARROW"), 20, 0, 0, 0, 0);
    const int32_t arrows = store.AddItem(twenty);
    ASSERT_EQ(arrows, 1);
    // The stack is split into single arrows: usage count 1 and stock 20. The next seven join the
    // same entry, 20 + 7 = 27.
    EXPECT_EQ(store.GetItemEntry(arrows)->m_item.m_usageCount[0], 1);
    EXPECT_EQ(store.GetItemStockCount(arrows), 20u);
    CItem seven(CResRef("ARROW"), 7, 0, 0, 0, 0);
    EXPECT_EQ(store.AddItem(seven), arrows);
    EXPECT_EQ(store.GetItemStockCount(arrows), 27u);

    CItem pebbles(CResRef("PEBBLE"), 25, 0, 0, 0, 0);
    // The unpriced pebbles are stocked in full stacks of 10, and a part stack counts as a whole
    // one: 25 pebbles become 3.
    const int32_t p = store.AddItem(pebbles);
    EXPECT_EQ(store.GetItemEntry(p)->m_item.m_usageCount[0], 10);
    EXPECT_EQ(store.GetItemStockCount(p), 3u);

    CItem wand(CResRef("WAND"), 3, 1, 1, 0, 0);
    // The infinite wand at index 0 takes the item, but its stored count stays at 1 because an
    // infinite entry does not grow.
    EXPECT_EQ(store.AddItem(wand), 0);
    EXPECT_EQ(store.GetItemEntry(0)->m_nInStock, 1u);

    // Type 9 stacks are kept as single items.
    CItem gems(CResRef("GEM"), 4, 0, 0, 0, 0);
    const int32_t g = store.AddItem(gems);
    EXPECT_EQ(store.GetItemEntry(g)->m_item.m_usageCount[0], 1);
    EXPECT_EQ(store.GetItemStockCount(g), 4u);
    CItem moreGems(CResRef("GEM"), 3, 0, 0, 0, 0);
    store.AddItem(moreGems);
    EXPECT_EQ(store.GetItemStockCount(g), 7u);

    // Expiry: the earlier wins, and 0 never expires.
    CItem swordLate(CResRef("SWORD"), 1, 1, 1, 900, 0);
    const int32_t s = store.AddItem(swordLate);
    CItem swordSoon(CResRef("SWORD"), 1, 1, 1, 600, 0);
    // Both swords share one entry, so one expiry must serve for both: 900 and 600 give 600. The
    // third sword has expiry 0, which wins over 600.
    store.AddItem(swordSoon);
    EXPECT_EQ(store.GetItemEntry(s)->m_item.m_wear, 600);
    CItem swordKept(CResRef("SWORD"), 1, 1, 1, 0, 0);
    store.AddItem(swordKept);
    EXPECT_EQ(store.GetItemEntry(s)->m_item.m_wear, 0);
    EXPECT_EQ(store.GetItemStockCount(s), 3u);
    CItem nameless;
    // The 0 returned for an item without a name is also the index of the wand entry, so the return
    // value alone does not tell the two apart.
    EXPECT_EQ(store.AddItem(nameless), 0);

    // A store keeps the full charges; a bag the charges left, and only an
    // entry with the same flags and charges takes more.
    CItem used(CResRef("WAND"), 4, 1, 1, 0, 0);
    CStore other(CResRef("BAG"));
    // The bag starts empty, so new entries get the indexes 0, 1 and 2 in order. Six charges or the
    // stolen flag each force a new entry, while the last wand matches the first in both and raises
    // its stock to 2.
    const int32_t first = other.AddItem(used);
    EXPECT_EQ(other.GetItemEntry(first)->m_item.m_usageCount[0], 4);
    CItem fuller(CResRef("WAND"), 6, 1, 1, 0, 0);
    EXPECT_EQ(other.AddItem(fuller), 1);
    CItem stolen(CResRef("WAND"), 4, 1, 1, 0, CItem::kStolen);
    EXPECT_EQ(other.AddItem(stolen), 2);
    CItem same(CResRef("WAND"), 4, 1, 1, 0, 0);
    EXPECT_EQ(other.AddItem(same), first);
    EXPECT_EQ(other.GetItemStockCount(first), 2u);
    CStore shopAgain(CResRef("BAG"));
    // Type 0 turns the loaded bag into an ordinary store. The same wand with 4 charges left is
    // then stocked with its full 10.
    shopAgain.SetField32(CStore::kFieldType, 0);
    const int32_t full = shopAgain.AddItem(used);
    EXPECT_EQ(shopAgain.GetItemEntry(full)->m_item.m_usageCount[0], 10);

    // With stock flags: 0x2 | 0x1 infinite, 0x2 alone usage count 1 over
    // the stack unit.
    CStore flagged(CResRef("BAG"));
    flagged.SetField32(CStore::kFieldType, 0);
    CItem infinite(CResRef("SWORD"), 0, 0, 0, 0, 0);
    const int32_t i = flagged.AddItemWithStock(infinite, 0x3);
    EXPECT_EQ(flagged.GetItemStockCount(i), 0xFFFFu);
    CItem counted(CResRef("PEBBLE"), 25, 25, 25, 0, 0);
    // The stack unit is 10 and the remainder is dropped, 25 / 10 = 2, whereas AddItem() made 3 of
    // the same pebbles.
    const int32_t c = flagged.AddItemWithStock(counted, 0x2);
    EXPECT_EQ(flagged.GetItemStockCount(c), 2u);
}

TEST_F(CStoreTest, TakingAnItemOutAppliesExpiryIdentificationAndCharges)
{
    datakit::StoreFileData shop;
    datakit::StoreEntry expired = Entry("SWORD", 2);
    // At the hour set below, 4, an expiry of 258 has passed, while the 265 of the fresh sword has
    // not.
    expired.expiry = 255 + 3;
    datakit::StoreEntry stale = Entry("BREAD", 2);
    stale.expiry = 255 + 3;
    datakit::StoreEntry fresh = Entry("SWORD", 1);
    fresh.expiry = 255 + 10;
    shop.items = {expired, stale, fresh, Entry("WAND", 1, CStore::kInfinite), Entry("ARROW", 5)};
    Store("SHOP", shop);
    datakit::StoreFileData bag = shop;
    bag.type = CStore::kTypeBag;
    Store("BAG", bag);
    CVasGame& game = Start();
    // Must follow Start(), which supplies the game. One hour is 15 x 60 x 5 = 4500 units of game
    // time, so this is 18000.
    game.m_worldTime.m_gameTime = 4 * 15 * 60 * 5; // hour 4

    CStore store(CResRef("SHOP"));
    CItem item;
    ASSERT_TRUE(store.GetItem(0, item));
    // The expired sword leaves as its replacement, and the expiry is reset to 0 so that the rusty
    // sword does not expire in turn.
    EXPECT_EQ(item.GetResRef(), CResRef("RUSTY"));
    EXPECT_EQ(item.GetExpiry(), 0);
    // No replacement: one leaves the stock and nothing is handed out.
    CItem bread;
    // False does not mean that the store is unchanged: the spoilt bread is used up and the stock
    // falls from 2 to 1.
    EXPECT_FALSE(store.GetItem(1, bread));
    EXPECT_EQ(store.GetItemStockCount(1), 1u);

    CItem sword;
    ASSERT_TRUE(store.GetItem(2, sword));
    EXPECT_EQ(sword.GetExpiry(), 255 + 10);
    EXPECT_EQ(sword.GetItemFlags() & CItem::kIdentified, 0u); // lore 10
    CItem wand;
    ASSERT_TRUE(store.GetItem(3, wand));
    // Lore 30 would leave the wand unidentified, as lore 10 does the sword; the infinite entry
    // overrides that.
    EXPECT_NE(wand.GetItemFlags() & CItem::kIdentified, 0u); // infinite
    EXPECT_EQ(wand.GetUsageCount(0), 1); // raised from 0
    CItem arrow;
    ASSERT_TRUE(store.GetItem(4, arrow));
    EXPECT_NE(arrow.GetItemFlags() & CItem::kIdentified, 0u); // lore 0
    EXPECT_FALSE(store.GetItem(9, arrow));

    CStore inBag(CResRef("BAG"));
    CItem kept;
    // The same entry taken from a bag keeps its 0 charges, since the rise to 1 applies to ordinary
    // stores only.
    ASSERT_TRUE(inBag.GetItem(3, kept));
    EXPECT_EQ(kept.GetUsageCount(0), 0);
}

TEST_F(CStoreTest, PricesFollowMarkupsStockChargesAndTables)
{
    datakit::StoreFileData shop;
    shop.buyMarkup = 50;
    shop.depreciation = 10;
    shop.sellMarkup = 200;
    shop.items = {Entry("SWORD", 2), Entry("RUSTY", 5), Entry("GEM", 1, CStore::kInfinite)};
    Store("SHOP", shop);
    datakit::StoreFileData bag;
    bag.type = CStore::kTypeBag;
    bag.buyMarkup = 0;
    Store("BAG", bag);
    datakit::StoreFileData ringShop;
    ringShop.buyMarkup = 50;
    ringShop.depreciation = 10;
    // Four of each are held, so with depreciation the markup would drop from 50 to the floor of
    // 20. A price of 50 shows that these types skip it.
    for (uint16_t type : {1, 10, 34}) {
        datakit::ItemFileData ring;
        ring.itemType = type;
        ring.price = 100;
        Item("RING" + std::to_string(type), ring);
        ringShop.items.push_back(Entry("RING" + std::to_string(type), 4));
    }
    Store("RINGS", ringShop);
    // A damaged file's depreciation: held stock times it leaves 32 bits.
    datakit::StoreFileData damaged = shop;
    // 60000 x 2029056000 is about 1.2 x 10^14. Cut to a signed 32-bit value it turns negative, and
    // subtracting it would raise the markup instead of lowering it to the floor.
    damaged.depreciation = 0x78F0F000;
    damaged.items = {Entry("SWORD", 60000)};
    Store("DAMAGED", damaged);
    Start();

    CStore store(CResRef("SHOP"));
    CItem sword(CResRef("SWORD"), 1, 1, 1, 0, CItem::kIdentified);
    // Two swords are in stock and each takes 10 points off the markup, leaving 30 percent of 100.
    EXPECT_EQ(store.GetBuyPrice(sword), 30u); // 50 - 2 x 10
    CItem rusty(CResRef("RUSTY"), 1, 1, 1, 0, CItem::kIdentified);
    // RUSTY costs 1: 20 percent of it rounds down to the floor of 1.
    EXPECT_EQ(store.GetBuyPrice(rusty), 1u);
    CItem gem(CResRef("GEM"), 1, 0, 0, 0, CItem::kIdentified);
    EXPECT_EQ(store.GetBuyPrice(gem), 10u); // infinite: 20 percent of 50
    EXPECT_EQ(CStore(CResRef("DAMAGED")).GetBuyPrice(sword), 20u); // down to the floor of 20 percent

    struct MarkupCase {
        uint32_t buyMarkup;
        const char* item;
        uint32_t flags;
        uint32_t expected;
    };
    const MarkupCase cases[] = {
        {40, "SWORD", 0, 1},                  // unidentified
        {0, "SWORD", 0, 0},                   //   with no markup
        {50, "ARROW", CItem::kIdentified, 1}, // a stack prices one item: 2 x 50 / 100
        {20, "WAND", CItem::kIdentified, 100}, // half the charges: 1000 x 5 / 10 x 20 / 100
        {20, "STAFF", CItem::kIdentified, 200}, // recharges on rest: full
    };
    for (const MarkupCase& c : cases) {
        store.SetField32(CStore::kFieldBuyMarkup, c.buyMarkup);
        // With depreciation at 0 the stock held has no influence, so each case tests the markup
        // and the item's own state alone.
        store.SetField32(CStore::kFieldDepreciation, 0);
        // Five is the first usage count: half of the wand's 10 charges, but a stack of five for
        // the arrows.
        CItem item(CResRef(c.item), 5, 1, 1, 0, c.flags);
        EXPECT_EQ(store.GetBuyPrice(item), c.expected) << c.item << " at " << c.buyMarkup;
    }
    // Holding 5 the markup would fall to 0: it stays at 20.
    store.SetField32(CStore::kFieldBuyMarkup, 50);
    store.SetField32(CStore::kFieldDepreciation, 10);
    // Clears the two swords from the file first, so that the loop below leaves exactly five: 50 -
    // 5 x 10 = 0.
    store.RemoveItem(0, true);
    for (int i = 0; i < 5; ++i)
        store.AddItem(sword);
    EXPECT_EQ(store.GetBuyPrice(sword), 20u);

    // Types 1, 10 and 34 always take the buy markup, whatever is held.
    CStore rings(CResRef("RINGS"));
    for (const char* name : {"RING1", "RING10", "RING34"}) {
        CItem ring(CResRef(name), 1, 1, 1, 0, CItem::kIdentified);
        EXPECT_EQ(rings.GetBuyPrice(ring), 50u) << name;
    }

    // Selling: charges scale both ways; the tables set the markup.
    CStore seller(CResRef("SHOP"));
    CItem wand(CResRef("WAND"), 5, 1, 1, 0, CItem::kIdentified);
    // (charisma 2: 90 + reputation 2: 20) x 200 / 100 = 220 percent of 500.
    EXPECT_EQ(seller.GetSellPrice(wand, 2, 2), 1100u);
    // A store that ignores reputation reads reputation 10 (7).
    seller.SetField32(CStore::kFieldFlags, CStore::kFlagIgnoresReputation);
    // The reputation argument of 2 is replaced: (90 + 7) x 200 / 100 = 194 percent of 500.
    EXPECT_EQ(seller.GetSellPrice(wand, 2, 2), 970u);
    CItem arrows(CResRef("ARROW"), 10, 1, 1, 0, CItem::kIdentified);
    seller.SetField32(CStore::kFieldFlags, 0);
    // Selling prices the whole stack of 10, unlike buying, which prices a single arrow.
    EXPECT_EQ(seller.GetSellPrice(arrows, 2, 2), 44u); // 2 x 10 x 220 / 100
    // Columns outside the tables read their defaults (100 + 50).
    EXPECT_EQ(seller.GetSellPrice(arrows, 9, 20), 60u);
    CItem free(CResRef("PEBBLE"), 1, 1, 1, 0, CItem::kIdentified);
    // The pebble has no price, so the markup gives 0 and the minimum of 1 applies.
    EXPECT_EQ(seller.GetSellPrice(free, 2, 2), 1u);

    // A bag may price at 0, a store never below 1.
    CStore sack(CResRef("BAG"));
    EXPECT_EQ(sack.GetBuyPrice(sword), 0u);
    EXPECT_EQ(sack.GetSellPrice(free, 2, 2), 0u);
}

TEST_F(CStoreTest, BoughtTypesDecideWhatIsBoughtAndIdentified)
{
    datakit::StoreFileData shop;
    shop.boughtTypes = {20, 36};
    shop.lore = 20;
    Store("SHOP", shop);
    datakit::StoreFileData bag = shop;
    bag.type = CStore::kTypeBag;
    Store("BAG", bag);
    Start();

    CStore store(CResRef("SHOP"));
    CStore sack(CResRef("BAG"));
    CItem sword(CResRef("SWORD")); // type 20, lore 10
    CItem bagItem(CResRef("SACK"));
    CItem wand(CResRef("WAND")); // type 35, lore 30
    CItem nameless;
    EXPECT_TRUE(store.WillBuyItemType(sword));
    EXPECT_TRUE(store.WillBuyItemType(bagItem));
    // Type 36 is on the bag's list as well, but a bag does not take another bag.
    EXPECT_FALSE(sack.WillBuyItemType(bagItem));
    EXPECT_FALSE(store.WillBuyItemType(wand));
    EXPECT_FALSE(store.WillBuyItemType(nameless));

    // Needs both a bought type and enough lore: type 20 is on the list and lore 10 is within the
    // store's 20.
    EXPECT_TRUE(store.CanIdentifyItem(sword));
    EXPECT_FALSE(store.CanIdentifyItem(wand)); // not bought
    // The flag lifts the bought-type condition only; the lore limit still applies, as the next
    // check shows.
    store.SetField32(CStore::kFieldFlags, CStore::kFlagIdentifiesAny);
    EXPECT_FALSE(store.CanIdentifyItem(wand)); // lore 30 above 20
    // Lore equal to the item's is enough, 30 against 30.
    store.SetField32(CStore::kFieldLore, 30);
    EXPECT_TRUE(store.CanIdentifyItem(wand));
    // An item that is already identified is refused, although the same sword passed above.
    sword.SetItemFlags(CItem::kIdentified);
    EXPECT_FALSE(store.CanIdentifyItem(sword));
    EXPECT_FALSE(store.CanIdentifyItem(nameless));
}

} // namespace
