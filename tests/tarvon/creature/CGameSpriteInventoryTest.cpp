// A creature's items through the real application: items read from its
// file (the default weapon, the class fist, tables of items, the selected
// weapon and its launcher), the equipping order, launchers, removal, the
// slot queries and the bags whose contents are the game's stores.

#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CCreatureFileReader.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/StoreFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

constexpr uint16_t kNone = 0xFFFF;

class CGameSpriteInventoryTest : public CreatureAppTest {
protected:
    // An item of a type whose one ability has a type and launcher kind;
    // with bWorn it carries one effect while equipped.
    void Thing(const std::string& name, uint16_t itemType, uint8_t abilityType = 1, uint8_t launcherKind = 0,
               uint32_t flags = 0, bool bWorn = false, uint16_t maxStack = 1, int abilities = 1)
    {
        datakit::ItemFileData item;
        item.itemType = itemType;
        item.flags = flags;
        item.maxStack = maxStack;
        datakit::ItemAbilityRecord ability;
        ability.type = abilityType;
        ability.launcherKind = launcherKind;
        ability.location = 1;
        item.abilities.assign(size_t(abilities), ability);
        if (bWorn) {
            datakit::EffectRecord effect;
            effect.opcode = 0;
            effect.timing = 2;
            effect.param1 = 1;
            item.equipEffects = {effect};
        }
        Item(name, item);
    }
    CGameSprite& Creature(const CreatureFile& file)
    {
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    // A creature carrying the named items in equipment slots.
    CGameSprite& Carrying(const std::vector<std::pair<int, std::string>>& items, uint16_t selected = 1000,
                          uint16_t ability = 0)
    {
        static const int kFileSlotOf[39] = {6,  1,  7,  8,  17, 3,  0,  4,  5,  2,  -1, 13, 14, 15, 16, 18, 19, 20, 21, 22,
                                            23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 9,  10, 11, 12};
        CreatureFile file;
        for (const auto& [slot, name] : items) {
            file.slots[size_t(kFileSlotOf[slot])] = uint16_t(file.items.size());
            file.items.push_back({name, 0, {1, 1, 1}, 0});
        }
        file.slots[38] = selected;
        file.slots[39] = ability;
        return Creature(file);
    }
    static std::string Name(const CItem* item)
    {
        return item != nullptr ? item->GetResRef().GetResRefStr().GetString() : "";
    }
    static std::vector<std::string> Sources(const CGameEffectList& list)
    {
        std::vector<std::string> names;
        for (POSITION at = list.GetHeadPosition(); at;)
            names.push_back(list.GetNext(at)->m_sourceRes.GetResRefStr().GetString());
        return names;
    }
};

} // namespace

TEST_F(CGameSpriteInventoryTest, ReadingTheDefaultWeaponTheClassFistAndTheSelection)
{
    datakit::TwoDAWriter fist("MFDEF");
    fist.Columns({"ITEM"});
    for (int row = 1; row <= 8; ++row)
        fist.Row(std::to_string(row), {"MF" + std::to_string(row)});
    Table("MONKFIST", fist);
    for (const char* name : {"FIST", "MFDEF", "MF1", "MF7", "MAGIC", "SWORD"})
        Thing(name, 20);
    Thing("DAGGER2", 16, 1, 0, 0, false, 1, 2);
    Game();

    // No items: the fist alone, selected; a class fist by the level.
    const struct {
        uint8_t klass;
        uint8_t level;
        const char* fist;
        int16_t missile;
    } fists[] = {{1, 7, "FIST", 0}, {20, 7, "MF7", -2}, {20, 1, "MF1", 0}, {20, 0, "MFDEF", 0}};
    for (const auto& k : fists) {
        CreatureFile file;
        file.klass = k.klass;
        file.levels = {k.level, 0, 0};
        file.attacks = 3;
        CGameSprite& sprite = Creature(file);
        for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot)
            EXPECT_EQ(sprite.m_items[slot] != nullptr, slot == 10) << slot;
        EXPECT_EQ(Name(sprite.m_items[10]), k.fist) << int(k.level);
        EXPECT_EQ(sprite.m_nSelectedWeaponSlot, 10);
        if (k.klass == 20) {
            EXPECT_EQ(sprite.m_baseStats.m_armorClassModifiers[1], k.missile) << int(k.level);
            EXPECT_EQ(sprite.m_baseStats.m_numberOfAttacks, 1);
        }
    }

    // The selection: entry 38 from the first weapon slot, -1 the created
    // weapon, 1000 the fist; an empty slot or an ability out of range
    // selects the fist.
    const struct {
        uint16_t selected, ability;
        int32_t slot;
    } selections[] = {{kNone, 0, 34}, {2, 0, 10}, {0, 1, 10}, {1, 1, 36}, {1000, 0, 10}, {0, 0, 35}};
    for (const auto& k : selections) {
        CGameSprite& sprite = Carrying({{34, "MAGIC"}, {35, "SWORD"}, {36, "DAGGER2"}}, k.selected, k.ability);
        EXPECT_EQ(sprite.m_nSelectedWeaponSlot, k.slot) << k.selected << "/" << k.ability;
    }
}

TEST_F(CGameSpriteInventoryTest, TablesOfItemsFillTheFreeSlotsAndBadEntriesLeaveTheSlotTable)
{
    datakit::TwoDAWriter loot("*");
    loot.Columns({"ITEM", "U1", "U2", "U3", "EXPIRY", "FLAGS"});
    loot.Row("0", {"GEMA", "4", "0", "0", "0", "1"});
    loot.Row("1", {"GEMB", "0", "0", "0", "0", "0"});
    loot.Row("2", {"GEMC", "0", "0", "0", "0", "0"});
    Table("T2LOOT", loot);
    for (const char* name : {"GEMA", "GEMB", "GEMC", "ROCK"})
        Thing(name, 34);
    Game();
    // The table stands in slot 15; 16 to 33 are full: 15 and 34 are free.
    CreatureFile file;
    file.items.push_back({"t2loot"});
    file.slots[18] = 0;
    for (int fileSlot = 19; fileSlot <= 36; ++fileSlot) {
        file.slots[size_t(fileSlot)] = uint16_t(file.items.size());
        file.items.push_back({"ROCK"});
    }
    CGameSprite& sprite = Creature(file);
    EXPECT_EQ(Name(sprite.m_items[15]), "GEMA");
    EXPECT_EQ(sprite.m_items[15]->m_useCount1, 4);
    EXPECT_EQ(sprite.m_items[15]->GetItemFlags(), 1u);
    EXPECT_EQ(Name(sprite.m_items[34]), "GEMB");
    for (int slot = 16; slot <= 33; ++slot)
        EXPECT_EQ(Name(sprite.m_items[slot]), "ROCK") << slot;
    // The third row found no place: deleted (the leak check would see it).

    // An entry not below the record count leaves the table as "none".
    CGameSprite empty;
    uint16_t slots[40];
    std::fill(std::begin(slots), std::end(slots), kNone);
    slots[0] = 0;
    slots[1] = 1;
    slots[18] = 7;
    slots[38] = 1000;
    slots[39] = 0;
    CItemFileRecord records[2] = {};
    std::memcpy(records[0].m_itemId, "ROCK", 4);
    std::memcpy(records[1].m_itemId, "ROCK", 4);
    empty.ReadItems(empty.m_equipment, slots, records, 2, 0);
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[1], 1);
    EXPECT_EQ(slots[18], kNone);
    EXPECT_EQ(Name(empty.m_items[6]), "ROCK");
    EXPECT_EQ(empty.m_items[15], nullptr);
    EXPECT_EQ(empty.m_equipment.m_pOwner, &empty);
}

TEST_F(CGameSpriteInventoryTest, WornItemsGoOnInFileOrderAndTheLauncherBeforeItsAmmunition)
{
    for (const char* name : {"HELM", "ARMOR", "AMULET", "CLOAK", "QUIVER1", "SPARE"})
        Thing(name, 2, 1, 0, 0, true);
    Thing("BOW", 15, 4, 0, 0, true);
    Thing("ARROWS", 5, 2, 1, 0, true);
    Game();
    CGameSprite& sprite = Carrying({{0, "AMULET"}, {4, "CLOAK"}, {1, "ARMOR"}, {6, "HELM"}, {11, "QUIVER1"},
                                    {35, "BOW"}, {36, "ARROWS"}, {37, "SPARE"}},
                                   1, 0);
    ASSERT_EQ(sprite.m_nSelectedWeaponSlot, 36);
    // File slots 0 (helmet), 1 (armour), 6 (amulet), 17 (cloak); the
    // weapon slots and quivers wear nothing but the ammunition in hand,
    // whose launcher comes first.
    EXPECT_EQ(Sources(sprite.m_equipedEffectList),
              (std::vector<std::string>{"HELM", "ARMOR", "AMULET", "CLOAK", "BOW", "ARROWS"}));

    // Taking everything off and putting it on again: the worn order, then
    // the weapon in hand, then its launcher.
    sprite.UnequipAll(0);
    EXPECT_TRUE(sprite.m_equipedEffectList.IsEmpty());
    sprite.EquipAll(0);
    EXPECT_EQ(Sources(sprite.m_equipedEffectList),
              (std::vector<std::string>{"HELM", "ARMOR", "AMULET", "CLOAK", "ARROWS", "BOW"}));

    // One refresh after unequipping, only when the statistics are dirty
    // and the clock does not hold refreshes back.
    const struct {
        uint8_t dirty;
        uint8_t clock;
        int32_t refreshes;
    } refreshes[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}};
    for (const auto& k : refreshes) {
        sprite.m_bStatsChanged = k.dirty;
        Game().m_worldTime.m_active = k.clock;
        const int32_t before = sprite.m_nStatsRefreshes;
        sprite.UnequipAll(1);
        EXPECT_EQ(sprite.m_nStatsRefreshes - before, k.refreshes) << int(k.dirty) << int(k.clock);
        sprite.EquipAll(1);
    }
    Game().m_worldTime.m_active = 0;

    // A single worn slot: only 0 to 9, and dirty only when an effect came.
    sprite.UnequipAll(0);
    sprite.m_bStatsChanged = 0;
    sprite.EquipSlot(36, 0);
    sprite.EquipSlot(6, 1);
    EXPECT_EQ(sprite.m_bStatsChanged, 0);
    EXPECT_TRUE(sprite.m_equipedEffectList.IsEmpty());
    sprite.EquipSlot(6, 0);
    EXPECT_EQ(sprite.m_bStatsChanged, 1);
    EXPECT_EQ(Sources(sprite.m_equipedEffectList), (std::vector<std::string>{"HELM"}));
}

TEST_F(CGameSpriteInventoryTest, LaunchersAmmunitionAndTwoHandedWeapons)
{
    Thing("SLING", 18, 4);
    Thing("BOW", 15, 4);
    Thing("XBOW", 27, 4, 0, 0x2);
    Thing("STONES", 5, 2, 3);
    Thing("ARROWS", 5, 2, 1);
    Thing("BOLTS", 5, 2, 2);
    Thing("DARTS", 24, 2, 0);
    Thing("AXE", 25, 1, 0, 0x80);
    Thing("MACE", 17, 1);
    Game();
    CGameSprite& sprite = Carrying({{35, "SLING"}, {36, "BOW"}, {37, "XBOW"}, {38, "AXE"}, {11, "STONES"},
                                    {12, "ARROWS"}, {13, "BOLTS"}, {14, "DARTS"}, {15, "MACE"}});
    const struct {
        int slot;
        int16_t launcher;
    } kinds[] = {{11, 35}, {12, 36}, {13, 37}, {14, -1}, {15, -1}};
    for (const auto& k : kinds) {
        int16_t found = 99;
        CItem* launcher = sprite.GetLauncher(sprite.m_items[k.slot]->GetAbility(0), found);
        EXPECT_EQ(found, k.launcher) << k.slot;
        EXPECT_EQ(launcher != nullptr, k.launcher != -1) << k.slot;
        EXPECT_EQ(sprite.GetAmmoSlot(k.slot, 0), k.launcher) << k.slot;
    }
    EXPECT_EQ(sprite.GetAmmoSlot(20, 0), -1);
    EXPECT_TRUE(sprite.CanUseAmmoAbility(sprite.m_items[14]->GetAbility(0), nullptr));
    EXPECT_TRUE(sprite.CanUseAmmoAbility(sprite.m_items[12]->GetAbility(0), nullptr));
    EXPECT_FALSE(sprite.CanUseAmmoAbility(sprite.m_items[12]->GetAbility(0), sprite.m_items[35]));

    // Both hands: header bits 0x82 of the weapon or its launcher, or a
    // ranged or launcher ability unless a shield is asked about.
    const struct {
        int32_t slot;
        uint16_t asked;
        int twoHanded;
    } hands[] = {{38, 12, 1}, {13, 12, 1}, {12, 12, 0}, {12, 0, 1}, {35, 0, 1}, {35, 12, 0}, {15, 0, 0}, {20, 0, 0}};
    for (const auto& k : hands) {
        sprite.SetSelectedWeapon(k.slot, 0);
        EXPECT_EQ(sprite.IsTwoHandedWeaponSelected(k.asked), k.twoHanded) << k.slot << "/" << k.asked;
    }
}

TEST_F(CGameSpriteInventoryTest, RemovingAnItemAndTheSlotQueries)
{
    Thing("CURSED", 2, 1, 0, CGameSprite::kItemFlagUndroppable);
    Thing("SWORD", 20);
    Thing("MACE", 17);
    // Gems have no melee ability: the mace is the best weapon left.
    Thing("GEM", 34, 3);
    Thing("ARROWS", 5, 2, 1, 0, false, 40);
    Thing("PLAIN", 34, 1, 0, 0x1);
    Game();
    CGameSprite& sprite = Carrying({{1, "CURSED"}, {35, "SWORD"}, {36, "MACE"}, {16, "GEM"}, {20, "GEM"},
                                    {37, "GEM"}, {11, "ARROWS"}, {12, "ARROWS"}, {21, "PLAIN"}},
                                   0, 0);
    sprite.m_items[12]->SetUsageCount(0, 25);
    sprite.m_bGlobal = 1;
    auto button = [](int16_t slot) {
        CButtonData data;
        data.m_nKind = CButtonData::kKindItemAbility;
        data.m_nSlot = slot;
        data.m_nAbility = 0;
        data.m_nCount = 1;
        data.m_resRef = "ANY";
        return data;
    };
    sprite.m_quickItems[0] = button(1);
    sprite.m_quickWeapons[0] = button(35);

    // Refused: an undroppable item and its button stay.
    sprite.RemoveItemFromSlot(1, 1);
    EXPECT_EQ(Name(sprite.m_items[1]), "CURSED");
    EXPECT_EQ(sprite.m_quickItems[0].m_nSlot, 1);
    // The weapon in hand goes to the deletion list; the next melee weapon
    // is taken up and the slot's button goes.
    CItem* sword = sprite.m_items[35];
    sprite.RemoveItemFromSlot(35, 1);
    EXPECT_EQ(sprite.m_items[35], nullptr);
    EXPECT_NE(Game().m_lstItemsToDelete.Find(sword), nullptr);
    EXPECT_EQ(sprite.m_nSelectedWeaponSlot, 36);
    EXPECT_EQ(sprite.m_quickWeapons[0].m_nKind, CButtonData().m_nKind);
    EXPECT_EQ(sprite.m_quickWeapons[0].m_nSlot, CButtonData().m_nSlot);
    // Slots outside the equipment are ignored.
    sprite.RemoveItemFromSlot(39, 0);
    sprite.RemoveItemFromSlot(-1, 0);

    // Finding by name: the backpack (18-34) and the weapons not in hand
    // can be passed over.
    const struct {
        int32_t n, skipPack, selectedOnly, slot;
    } finds[] = {{0, 0, 0, 16}, {1, 0, 0, 20}, {2, 0, 0, 37}, {1, 1, 0, 37}, {1, 1, 1, -1}, {3, 0, 0, -1}};
    for (const auto& k : finds)
        EXPECT_EQ(sprite.FindItemSlot(CResRef("gem"), k.n, k.skipPack, k.selectedOnly), k.slot) << k.n;

    // Types worn: quick items and quivers count, the pack does not, of the
    // weapons only the one in hand.
    const struct {
        uint16_t type;
        int32_t wornOnly, has;
    } types[] = {{34, 1, 1}, {5, 1, 1}, {17, 1, 1}, {20, 1, 0}, {2, 1, 1}, {20, 0, 0}, {99, 0, 0}};
    for (const auto& k : types)
        EXPECT_EQ(sprite.HasItemTypeEquipped(k.type, k.wornOnly), k.has) << k.type << "/" << k.wornOnly;
    delete sprite.m_items[16];
    sprite.m_items[16] = nullptr;
    EXPECT_EQ(sprite.HasItemTypeEquipped(34, 1), 0);
    EXPECT_EQ(sprite.HasItemTypeEquipped(34, 0), 1);

    // A stack counts by its size.
    EXPECT_EQ(sprite.CountItemsCarried(CResRef("ARROWS")), 26);
    EXPECT_EQ(sprite.CountItemsCarried(CResRef("GEM")), 2);

    // Header flags: every bit of the mask; with the exclusion, not items
    // with bit 0x1.
    EXPECT_EQ(sprite.HasItemWithFlags(CGameSprite::kItemFlagUndroppable, 0), 1);
    EXPECT_EQ(sprite.HasItemWithFlags(0x1, 0), 1);
    EXPECT_EQ(sprite.HasItemWithFlags(0x1, 1), 0);
    EXPECT_EQ(sprite.HasItemWithFlags(0x3, 0), 0);

    // The action that changes an item's own flags.
    sprite.m_curAction.m_name1 = "GEM";
    sprite.m_curAction.m_int1 = 0x8;
    sprite.m_curAction.m_int2 = 1;
    const uint32_t flags = sprite.m_items[20]->GetItemFlags() & ~0x8u;
    EXPECT_EQ(sprite.ChangeItemFlags(), -1);
    EXPECT_EQ(sprite.m_items[20]->GetItemFlags(), flags | 0x8u);
    sprite.m_curAction.m_int2 = 0;
    EXPECT_EQ(sprite.ChangeItemFlags(), -1);
    EXPECT_EQ(sprite.m_items[20]->GetItemFlags(), flags);
    sprite.m_curAction.m_name1 = "NOSUCH";
    EXPECT_EQ(sprite.ChangeItemFlags(), -2);
}

TEST_F(CGameSpriteInventoryTest, PreferredItemsByTheSpecialItemsTable)
{
    datakit::TwoDAWriter special("0");
    special.Columns({"VALUE"});
    special.Row("FIRST", {"1"});
    special.Row("POTA", {"1"});
    special.Row("POTB", {"1"});
    special.Row("POTC", {"0"});
    Table("ITEMSPEC", special);
    for (const char* name : {"POTA", "POTB", "POTC", "POTD"})
        Thing(name, 9);
    Game();
    CGameSprite& sprite = Carrying({{15, "POTB"}, {16, "POTA"}, {17, "POTD"}});
    // Rows 1 and 2: the lower wins; an item not listed does not count.
    EXPECT_EQ(sprite.FindPreferredItemSlot(), 16);
    // An item used up does not count.
    sprite.m_items[16]->SetUsageCount(0, 0);
    EXPECT_EQ(sprite.FindPreferredItemSlot(), 15);
    // An answer of 0 (listed without the flag) ends the search.
    sprite.m_items[16]->SetUsageCount(0, 1);
    CItem* potion = new CItem(CResRef("POTC"));
    sprite.m_items[18] = potion;
    delete sprite.m_items[17];
    sprite.m_items[17] = nullptr;
    EXPECT_EQ(sprite.FindPreferredItemSlot(), 18);
    std::swap(sprite.m_items[18], sprite.m_items[15]);
    EXPECT_EQ(sprite.FindPreferredItemSlot(), 15);
}

TEST_F(CGameSpriteInventoryTest, BagsReachTheirStores)
{
    Thing("BAGA", 36);
    Thing("BAGB", 36);
    Thing("GEM", 34);
    datakit::ItemFileData wand;
    wand.itemType = 35;
    datakit::ItemAbilityRecord zap;
    zap.charges = 10;
    wand.abilities = {zap};
    Item("WAND", wand);
    auto bag = [&](const std::string& name, uint16_t capacity, std::vector<datakit::StoreEntry> items) {
        datakit::StoreFileData store;
        store.type = CStore::kTypeBag;
        store.capacity = capacity;
        store.boughtTypes = {34, 35};
        store.items = std::move(items);
        Override(name + ".sto", datakit::StoreFile(store));
    };
    bag("BAGA", 2, {{"GEM", 0, {1, 0, 0}, 0, 2}});
    bag("BAGB", 0, {{"GEM", 0, {1, 0, 0}, 1, 3}, {"WAND", 0, {3, 0, 0}, 0, 1}});
    Game();
    CGameSprite& sprite = Carrying({{15, "BAGA"}, {16, "BAGB"}, {17, "GEM"}});
    const CResRef gem("GEM");
    CVasGame& game = Game();
    auto inBag = [&](const char* bag, const CResRef& name, int32_t identifiedOnly) {
        return game.CountItemsInStore(CResRef(bag), name.GetResRefStr(), identifiedOnly);
    };
    const int32_t a = inBag("BAGA", gem, 0), b = inBag("BAGB", gem, 0);
    const int32_t aIdentified = inBag("BAGA", gem, 1), bIdentified = inBag("BAGB", gem, 1);
    ASSERT_GE(a, 1);
    ASSERT_GE(b, 1);
    ASSERT_GE(bIdentified, 1);

    // The bag at which the count is reached; 0 counts as 1.
    const struct {
        int32_t count, identifiedOnly, slot;
    } finds[] = {{0, 0, 15},     {a, 0, 15},     {a + 1, 0, 16},          {a + b, 0, 16},
                 {a + b + 1, 0, -1}, {aIdentified + 1, 1, 16}, {aIdentified + bIdentified + 1, 1, -1}};
    for (const auto& k : finds)
        EXPECT_EQ(sprite.FindItemInBags(gem, k.count, k.identifiedOnly), k.slot) << k.count << "/" << k.identifiedOnly;
    EXPECT_EQ(sprite.CountItemsInBags(gem), a + b);

    // The full first bag refuses; the second takes it.
    CItem offered(gem);
    EXPECT_EQ(sprite.AddItemToBags(offered, -1), 1);
    EXPECT_EQ(inBag("BAGA", gem, 0), a);
    EXPECT_EQ(inBag("BAGB", gem, 0), b + 1);
    EXPECT_EQ(sprite.AddItemToBags(offered, 15), 0);
    EXPECT_EQ(sprite.AddItemToBags(offered, 17), 0);

    // Bag after bag until the count is removed.
    EXPECT_EQ(sprite.RemoveItemsFromBags(gem, a + 1, -1), a + 1);
    EXPECT_EQ(inBag("BAGA", gem, 0), 0);
    EXPECT_EQ(inBag("BAGB", gem, 0), b);
    EXPECT_EQ(sprite.FindItemInBags(gem, 1, 0), 16);
    EXPECT_EQ(sprite.RemoveItemsFromBags(gem, 1, 15), 0);

    // Charges stop at 1.
    EXPECT_EQ(sprite.SpendItemChargesInBags(CResRef("WAND"), 5, 0), 1);
    CItem* taken = sprite.TakeItemFromBags(CResRef("WAND"));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetUsageCount(0), 1);
    delete taken;
    EXPECT_EQ(sprite.TakeItemFromBags(CResRef("WAND")), nullptr);
    EXPECT_EQ(sprite.SpendItemChargesInBags(CResRef("WAND"), 1, 0), 0);

    // Replacing needs a bag in the slot.
    EXPECT_EQ(sprite.ReplaceItemInBag(gem, CResRef("WAND"), 17), 0);
    EXPECT_EQ(sprite.ReplaceItemInBag(gem, CResRef("WAND"), 16), 1);
    EXPECT_GE(sprite.CountItemsInBags(CResRef("WAND")), 1);
    EXPECT_LT(sprite.CountItemsInBags(gem), b);
}

TEST_F(CGameSpriteInventoryTest, ACreatureFileWithATableAndASwordInHandReadsAndWritesBack)
{
    datakit::TwoDAWriter loot("*");
    loot.Columns({"ITEM", "U1", "U2", "U3", "EXPIRY", "FLAGS"});
    loot.Row("0", {"GEMA", "1", "0", "0", "0", "0"});
    loot.Row("1", {"GEMB", "1", "0", "0", "0", "0"});
    Table("T2PACK", loot);
    Thing("GEMA", 34);
    Thing("GEMB", 34);
    Thing("SWORD", 20, 1, 0, 0, true);
    Thing("POTION", 9);
    Game();
    CreatureFile file;
    file.items = {{"SWORD", 0, {1, 0, 0}, 0}, {"POTION", 0, {1, 0, 0}, 0}, {"T2PACK"}};
    file.slots[9] = 0;   // weapon slot 35
    file.slots[18] = 1;  // quick item slot 15
    file.slots[21] = 2;  // backpack slot 18: the table
    file.slots[38] = 0;
    CGameSprite& sprite = Creature(file);
    EXPECT_EQ(Name(sprite.m_items[16]), "GEMA");
    EXPECT_EQ(Name(sprite.m_items[17]), "GEMB");
    EXPECT_EQ(sprite.m_items[18], nullptr);
    EXPECT_EQ(sprite.m_nSelectedWeaponSlot, 35);
    EXPECT_EQ(Sources(sprite.m_equipedEffectList), (std::vector<std::string>{"SWORD"}));

    uint8_t* image = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(sprite.Marshal(&image, &size));
    const CCreatureFileReader written(image, size, "WRITTEN", true);
    ASSERT_TRUE(written.IsValid());
    auto nameAt = [&](int fileSlot) -> std::string {
        const uint16_t index = written.GetSlotEntry(fileSlot);
        if (index >= written.m_items.GetCount())
            return "";
        const CItemFileRecord record = written.m_items[index];
        return std::string(record.m_itemId, strnlen(record.m_itemId, 8));
    };
    EXPECT_EQ(nameAt(9), "SWORD");
    EXPECT_EQ(nameAt(18), "POTION");
    EXPECT_EQ(nameAt(19), "GEMA");
    EXPECT_EQ(nameAt(20), "GEMB");
    EXPECT_EQ(nameAt(21), "");
    EXPECT_EQ(written.GetSlotEntry(38), 0);
    std::free(image);
}

TEST_F(CGameSpriteInventoryTest, TheHeldItemStaysWithTheCreatureInASessionAndTheFlagActionRuns)
{
    Thing("GEM1", 34);
    Thing("GEM2", 34);
    Game();
    ASSERT_NE(m_app->m_pScreenInventory, nullptr);
    CItem* pointer = new CItem(CResRef("GEM2"));
    m_app->m_pScreenInventory->m_pTempItem = pointer;
    m_app->m_network.m_nSessionState = 1;
    CreatureFile file;
    file.flags = 0x10000;
    file.items = {{"GEM1", 0, {1, 0, 0}, 0}};
    CGameSprite& sprite = Creature(file);
    m_app->m_network.m_nSessionState = 0;
    EXPECT_EQ(Name(sprite.m_pHeldItem), "GEM1");
    EXPECT_EQ(m_app->m_pScreenInventory->m_pTempItem, pointer);

    // The script action that changes an item's flags runs through the
    // creature's dispatcher.
    sprite.m_items[15] = new CItem(CResRef("GEM1"));
    CAIAction action;
    action.m_actionId = 389;
    action.m_name1 = "GEM1";
    action.m_int1 = 0x20;
    action.m_int2 = 1;
    sprite.SetCurrentAction(action);
    EXPECT_EQ(sprite.ExecuteAction(), -1);
    EXPECT_EQ(sprite.m_items[15]->GetItemFlags() & 0x20u, 0x20u);
    action.m_name1 = "NONE";
    sprite.SetCurrentAction(action);
    EXPECT_EQ(sprite.ExecuteAction(), -2);
}

TEST_F(CGameSpriteInventoryTest, ARemovalInASessionTellsTheOtherMachinesOnlyFromTheController)
{
    Thing("SWORD", 20);
    Game();
    CNetwork peer;
    CSessionHarness harness({&m_app->m_network, &peer});
    const int32_t local = int32_t(m_app->m_network.GetLocalPlayerID());
    const CMessageSpriteEquipment kind;
    auto sent = [&] {
        int messages = 0;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        for (POSITION at = packets.GetHeadPosition(); at != nullptr;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(at));
            messages += packet->m_major == kind.GetMajorType() && packet->m_minor == kind.GetSubtype();
        }
        return messages;
    };
    for (const auto& [controller, expected] : {std::pair{local, 1}, {local + 1, 0}}) {
        CGameSprite& sprite = Carrying({{35, "SWORD"}});
        sprite.m_controllerPlayer = controller;
        m_app->m_network.ClearSentPackets();
        sprite.RemoveItemFromSlot(35, 0);
        EXPECT_EQ(sprite.m_items[35], nullptr);
        EXPECT_EQ(sent(), expected) << controller;
        sprite.m_controllerPlayer = local;
    }
    m_app->m_network.m_nSessionState = 0;
}
