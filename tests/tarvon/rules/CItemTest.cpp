// The item instance: stored records, expiry, the item file's fields and
// their neutral values, charges and stacks, random names and the effects an
// item builds.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/rules/ItemFixture.h"

#include <cstring>
#include <memory>

namespace {

// Builds small item files and 2DA tables, makes CItem objects over them and checks what their
// accessors, counters and effect builders give back. The order matters: a test first writes the
// files it needs, then calls Start(), and makes its items last, because an item resolves its name
// and reads its file's fields while it is being built. The helpers below fill the raw records and
// leave every other field at its default. The random-name tests use their own tables and a fixed
// list of draws, so that each name leads to one known item. The last test damages a file's header
// by hand to reach the bounds checks.
CItemFileRecord Record(const char* name, uint16_t wear, uint16_t u1, uint16_t u2, uint16_t u3, uint32_t flags)
{
    CItemFileRecord record{};
    std::strncpy(record.m_itemId, name, 8);
    record.m_wear = wear;
    record.m_usageCount[0] = u1;
    record.m_usageCount[1] = u2;
    record.m_usageCount[2] = u3;
    record.m_flags = flags;
    return record;
}

// The default lore of 10 matters: an item with lore 0 is identified as soon as it is built, which
// would change its flags, name and description in tests that want it unidentified.
datakit::ItemFileData Plain(uint16_t lore = 10)
{
    datakit::ItemFileData item;
    item.lore = lore;
    return item;
}

// With the default weight of 2 a stack's total weight differs from its count, so a test can tell
// the two apart: 12 pieces weigh 24.
datakit::ItemFileData Stack(uint16_t maxStack, uint32_t weight = 2)
{
    datakit::ItemFileData item = Plain();
    item.maxStack = maxStack;
    item.weight = weight;
    return item;
}

// Type 0 is a special case: the record still takes up an index in the file, but GetAbility answers
// null for it. Pass a nonzero type for an ability that is to be found.
datakit::ItemAbilityRecord Ability(uint8_t type, uint16_t charges = 0)
{
    datakit::ItemAbilityRecord ability;
    ability.type = type;
    ability.charges = charges;
    return ability;
}

class CItemTest : public ItemAppTest {};

// A wear value from 1 to 255 is a number of days and becomes an absolute hour when the item is
// built. Larger values are already hours, and 0 stays 0.
TEST_F(CItemTest, StoredRecordKeepsItsExpiryAndCounts)
{
    Item("SWORD1", Plain());
    CVasGame& game = Start();
    // An hour is 4500 ticks, so this is the last tick of hour 1000. Had the conversion rounded up,
    // it would count from 1001 and every converted value below would be one too high.
    game.m_worldTime.m_gameTime = 1000 * 4500 + 4499;
    // Days from now become an hour; 0 and stored hours stay as they are.
    const struct {
        // The stored hour is the current hour + 24 x days + 255. For 3 days that is 1000 + 72 +
        // 255 = 1327, and for 255 days 1000 + 6120 + 255 = 7375. The added 255 keeps the result
        // out of the range that means days, even at hour 0. 256 is the first value taken as an
        // hour.
        uint16_t given;
        uint16_t stored;
    } cases[] = {{3, 1327}, {0, 0}, {256, 256}, {40000, 40000}, {1, 1000 + 24 + 255}, {255, uint16_t(7375)}};
    for (const auto& c : cases) {
        CItem item(Record("SWORD1", c.given, 4, 5, 6, 0x10));
        EXPECT_EQ(item.GetExpiry(), c.stored) << c.given;
        const CItemFileRecord back = item.GetFileRecord();
        EXPECT_EQ(back.m_wear, c.stored);
        // The whole eight-byte field is compared, so the padding after the name must be zero too,
        // not just the letters.
        EXPECT_EQ(std::memcmp(back.m_itemId, "SWORD1\0\0", 8), 0);
        EXPECT_EQ(back.m_usageCount[0], 4);
        EXPECT_EQ(back.m_usageCount[1], 5);
        EXPECT_EQ(back.m_usageCount[2], 6);
        EXPECT_EQ(back.m_flags, 0x10u);
    }
    // A stored record written back keeps its hour, not a new count of days.
    CItem again(Record("SWORD1", 1327, 1, 1, 1, 0));
    EXPECT_EQ(again.GetFileRecord().m_wear, 1327);
}

// Construction corrects what a record holds: a stackable item gets at least 1 in each of its three
// counters, and an item with lore 0 gets the identified bit. An item that is not a stack keeps
// counters of 0.
TEST_F(CItemTest, ConstructionRaisesStacksAndIdentifiesLoreFreeItems)
{
    Item("ARROW1", Stack(40));
    Item("SWORD1", Plain());
    Item("RING1", Plain(0));
    Start();
    CItem arrows(Record("ARROW1", 0, 0, 0, 0, 0));
    EXPECT_EQ(arrows.m_useCount1, 1);
    EXPECT_EQ(arrows.m_useCount2, 1);
    EXPECT_EQ(arrows.m_useCount3, 1);
    CItem sword(Record("SWORD1", 0, 0, 0, 0, 0x4));
    EXPECT_EQ(sword.m_useCount1, 0);
    EXPECT_EQ(sword.m_useCount2, 0);
    EXPECT_EQ(sword.m_useCount3, 0);
    EXPECT_EQ(sword.GetItemFlags(), 0x4u);
    CItem ring(Record("RING1", 0, 0, 0, 0, 0x4));
    // The identified bit is added to the flags already there: 0x4 | 0x1 = 0x5.
    EXPECT_EQ(ring.GetItemFlags(), 0x5u);

    // The other constructors follow the same steps.
    CItem made(CResRef("ARROW1"), 0, 7, 0, 0, 0);
    EXPECT_EQ(made.m_useCount1, 1);
    EXPECT_EQ(made.m_useCount2, 7);
    CItem copy(ring);
    EXPECT_EQ(copy.GetResRef(), "RING1");
    EXPECT_EQ(copy.GetItemFlags(), 0x5u);
    EXPECT_TRUE(copy.IsValid());
}

// Nearly all fields get a value of their own, so an accessor that reads its neighbour's field
// fails here. Lore 25 together with flags 0 makes the item start out unidentified, which the name
// checks further down depend on.
TEST_F(CItemTest, AccessorsReadTheirFields)
{
    datakit::ItemFileData data;
    data.unidentifiedName = 100;
    data.identifiedName = 101;
    data.replacement = "DUST";
    data.flags = 0x41;
    data.itemType = 20;
    data.usability = 0x00400014;
    data.animation[0] = 'S';
    data.animation[1] = 'L';
    data.minLevel = 3;
    data.minSTR = 12;
    data.minSTRExtra = 50;
    data.minINT = 9;
    data.minDEX = 14;
    data.minWIS = 8;
    data.minCON = 7;
    // 200 does not fit in a signed byte, so it shows that the minimums are read as unsigned.
    data.minCHR = 200;
    // The four kit bytes are joined with the first one highest: 0x12, 0x34, 0x56, 0x78 read back
    // as 0x12345678.
    data.kitUsability[0] = 0x12;
    data.kitUsability[1] = 0x34;
    data.kitUsability[2] = 0x56;
    data.kitUsability[3] = 0x78;
    data.proficiency = 89;
    data.price = 1500;
    data.maxStack = 1;
    data.icon = "ISW1";
    data.lore = 25;
    data.groundIcon = "GSW1";
    data.weight = 4;
    data.description = 200;
    data.identifiedDescription = 201;
    data.descriptionPicture = "DSW1";
    data.protectionKey = 0xCAFE;
    data.abilities = {Ability(1), Ability(2)};
    Item("SWORD1", data);
    datakit::ItemFileData plain = Plain();
    // All bits set means that there is no identified description. GetDescriptionStrref then falls
    // back to the plain one, 300, even though the item is identified.
    plain.identifiedDescription = 0xFFFFFFFF;
    plain.description = 300;
    Item("ROBE1", plain);
    Start();

    CItem item(CResRef("SWORD1"), 1, 1, 1, 0, 0);
    EXPECT_EQ(item.GetAbilityCount(), 2);
    EXPECT_EQ(item.GetLoreToIdentify(), 25);
    EXPECT_EQ(item.GetMaxStackAmount(), 1);
    EXPECT_EQ(item.GetItemType(), 20);
    // The first letter is the high byte: 83 x 256 + 76 = 21324.
    EXPECT_EQ(item.GetAnimationCode(), 'S' * 256 + 'L');
    EXPECT_EQ(item.GetWeight(), 4u);
    EXPECT_EQ(item.GetReplacementItem(), "DUST");
    EXPECT_EQ(item.GetFlags(), 0x41u);
    EXPECT_EQ(item.GetUsabilityFlags(), 0x00400014u);
    EXPECT_EQ(item.GetKitUsabilityFlags(), 0x12345678u);
    EXPECT_EQ(item.GetIconResRef(), "ISW1");
    EXPECT_EQ(item.GetGroundIconResRef(), "GSW1");
    EXPECT_EQ(item.GetDescriptionPicture(), "DSW1");
    EXPECT_EQ(item.GetPrice(), 1500u);
    const uint8_t minimums[] = {item.GetMinLevel(), item.GetMinSTR(), item.GetMinSTRExtra(), item.GetMinINT(),
                                item.GetMinDEX(),   item.GetMinWIS(), item.GetMinCON(),      item.GetMinCHR()};
    const uint8_t expected[] = {3, 12, 50, 9, 14, 8, 7, 200};
    EXPECT_EQ(std::memcmp(minimums, expected, 8), 0);
    EXPECT_EQ(item.GetProficiencyType(), 89);
    CWeaponProtectionKey key;
    item.GetWeaponProtectionKey(key);
    EXPECT_EQ(key.m_itemType, 20);
    EXPECT_EQ(key.m_flags, 0x41u);
    EXPECT_EQ(key.m_value, 0xCAFEu);

    // Names and descriptions follow the identified bit.
    EXPECT_EQ(item.GetNameStrref(), 100);
    EXPECT_EQ(item.GetDescriptionStrref(), 200);
    // Changing the flags is enough: the name and description are chosen on each call from the
    // current bit, not fixed when the item is built.
    item.SetItemFlags(CItem::kIdentified);
    EXPECT_EQ(item.GetNameStrref(), 101);
    EXPECT_EQ(item.GetDescriptionStrref(), 201);
    CItem robe(CResRef("ROBE1"), 1, 1, 1, 0, CItem::kIdentified);
    EXPECT_EQ(robe.GetDescriptionStrref(), 300);
    // An empty ground icon field shows the sack.
    EXPECT_EQ(robe.GetGroundIconResRef(), "GSACK01");
}

// An item built without a name and one whose name has no file must behave alike. The unknown name
// is not kept either, so GetResRef is invalid for both.
TEST_F(CItemTest, WithoutNameOrResourceEveryAccessorIsNeutral)
{
    Start();
    CItem empty;
    CItem unknown(CResRef("NOSUCH"), 1, 1, 1, 0, 0);
    // Most answers are 0, null or an invalid name, but two differ: the ground icon is the sack and
    // the description is -1, while the name is 0.
    for (CItem* item : {&empty, &unknown}) {
        EXPECT_FALSE(item->IsValid());
        EXPECT_FALSE(item->GetResRef().IsValid());
        EXPECT_EQ(item->GetAbilityCount(), 0);
        EXPECT_EQ(item->GetLoreToIdentify(), 0);
        EXPECT_EQ(item->GetMaxStackAmount(), 0);
        EXPECT_EQ(item->GetItemType(), 0);
        EXPECT_EQ(item->GetAnimationCode(), 0);
        EXPECT_EQ(item->GetWeight(), 0u);
        EXPECT_FALSE(item->GetReplacementItem().IsValid());
        EXPECT_EQ(item->GetNameStrref(), 0);
        EXPECT_EQ(item->GetFlags(), 0u);
        EXPECT_EQ(item->GetUsabilityFlags(), 0u);
        EXPECT_EQ(item->GetKitUsabilityFlags(), 0u);
        EXPECT_FALSE(item->GetIconResRef().IsValid());
        EXPECT_EQ(item->GetGroundIconResRef(), "GSACK01");
        EXPECT_FALSE(item->GetDescriptionPicture().IsValid());
        EXPECT_EQ(item->GetPrice(), 0u);
        EXPECT_EQ(item->GetDescriptionStrref(), -1);
        EXPECT_EQ(item->GetMinSTR() + item->GetMinLevel() + item->GetMinCHR() + item->GetProficiencyType(), 0);
        EXPECT_EQ(item->GetAbility(0), nullptr);
        EXPECT_EQ(item->GetUsageCount(0), 0);
        EXPECT_EQ(item->GetMaxUsageCount(0), 0);
        EXPECT_EQ(item->GetAbilityEffect(0, 0, nullptr), nullptr);
        CWeaponProtectionKey key;
        // The key is filled beforehand to show that an item without data leaves the caller's key
        // untouched instead of clearing it. A caller that reuses a key would therefore still see
        // the old values.
        key.m_itemType = 7;
        key.m_value = 9;
        item->GetWeaponProtectionKey(key);
        EXPECT_EQ(key.m_itemType, 7);
        EXPECT_EQ(key.m_value, 9u);
    }
    // The plain empty item has flags 0; one made from a name has nothing
    // to learn (lore 0) and is identified.
    EXPECT_EQ(empty.GetItemFlags(), 0u);
    EXPECT_EQ(unknown.GetItemFlags(), CItem::kIdentified);
}

TEST_F(CItemTest, AbilityCountStaysCachedWhenTheDataGoes)
{
    datakit::ItemFileData data = Plain();
    data.abilities = {Ability(1), Ability(1)};
    Item("WAND1", data);
    Start();
    CItem wand(CResRef("WAND1"), 1, 1, 1, 0, 0);
    // The count is read while the file is still good, so that there is a right value to compare
    // with after the data is gone.
    ASSERT_EQ(wand.GetAbilityCount(), 2);
    m_install.WriteFile("override/WAND1.itm", "damaged");
    // Dropping the data makes the next accessor load the file again, and it now finds the seven
    // bytes written above, too few for an item. The item itself is not rebuilt.
    wand.GetRes()->DropData();
    EXPECT_EQ(wand.GetAbilityCount(), 2);
    EXPECT_EQ(wand.GetItemType(), 0);
    // The resource is still there, whatever its data.
    EXPECT_TRUE(wand.IsValid());
}

// An item has three counters but may have more abilities. Indices 0, 1 and 2 have a counter each,
// and the later ones share the first.
TEST_F(CItemTest, UsageCountsServeAbilitiesAndStacks)
{
    datakit::ItemFileData wand = Plain();
    wand.abilities = {Ability(3, 10), Ability(3, 20), Ability(3, 30), Ability(3, 40), Ability(0, 50)};
    Item("WAND1", wand);
    Item("ARROW1", Stack(40));
    datakit::ItemFileData stackWithAbility = Stack(20);
    stackWithAbility.abilities = {Ability(2, 9)};
    Item("DART1", stackWithAbility);
    Start();

    CItem item(CResRef("WAND1"), 11, 22, 33, 0, 0);
    const struct {
        int32_t ability;
        uint16_t count;
        uint16_t max;
    } cases[] = {{-1, 0, 0}, {0, 11, 10}, {1, 22, 20}, {2, 33, 30}, {3, 11, 40}, {4, 11, 0}, {5, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(item.GetUsageCount(c.ability), c.count) << c.ability;
        EXPECT_EQ(item.GetMaxUsageCount(c.ability), c.max) << c.ability;
    }
    // An ability whose type byte is 0 counts as absent.
    EXPECT_EQ(item.GetAbility(4), nullptr);
    EXPECT_NE(item.GetAbility(3), nullptr);
    // Writing follows the same mapping as reading, so setting ability 3 also changes the count
    // that ability 0 shows.
    item.SetUsageCount(3, 5);
    EXPECT_EQ(item.m_useCount1, 5);
    item.SetUsageCount(2, 6);
    EXPECT_EQ(item.m_useCount3, 6);
    // 0x9000 is negative as a signed 16-bit number, and such a count is stored as 0.
    item.SetUsageCount(0, 0x9000);
    EXPECT_EQ(item.m_useCount1, 0);
    // Index 7 is past the last ability, so nothing is written; the first counter keeps its 0 and
    // does not take the 3.
    item.SetUsageCount(7, 3);
    EXPECT_EQ(item.m_useCount1, 0);

    // These arrows have no abilities at all, yet index 0 reads and writes the size of the stack.
    // Index 1 has nothing behind it and gives 0.
    CItem arrows(CResRef("ARROW1"), 12, 1, 1, 0, 0);
    EXPECT_EQ(arrows.GetUsageCount(0), 12);
    EXPECT_EQ(arrows.GetUsageCount(1), 0);
    EXPECT_EQ(arrows.GetWeight(), 24u);
    arrows.SetUsageCount(0, 30);
    EXPECT_EQ(arrows.GetUsageCount(0), 30);
    // An emptied stack still weighs as much as one piece, 2 and not 0.
    arrows.SetUsageCount(0, 0);
    EXPECT_EQ(arrows.GetWeight(), 2u);
    // Stacks have no charges.
    CItem darts(CResRef("DART1"), 5, 1, 1, 0, 0);
    EXPECT_EQ(darts.GetMaxUsageCount(0), 0);
}

// Tables for random names, with cells placed so that the item found tells which column was drawn.
// RNDWEP has 20 columns for a single draw, RNDEQUIP and RNDTREAS have 19 for the sums 0 to 18 of
// two draws.
class CItemRandomTest : public ItemAppTest {
protected:
    void SetUp() override
    {
        ItemAppTest::SetUp();
        std::vector<std::string> columns, weapons;
        for (int c = 0; c < 20; ++c) {
            columns.push_back("C" + std::to_string(c));
            weapons.push_back("WEP" + std::to_string(c));
            Item("WEP" + std::to_string(c), Plain());
        }
        // The name given to the writer is the table's default value, returned when no cell
        // matches. It needs an item file as well, or the resolved item would lose its name.
        Table("RNDWEP", datakit::TwoDAWriter("WEPDEF").Columns(columns).Row("1", weapons));
        Item("WEPDEF", Plain());
        std::vector<std::string> equipment(19, "EQU");
        // Column 0 leads on to RNDTREAS. Columns 9 and 10 are plain numbers, which mean gold, 11
        // carries a count after the star, and 12 is a star alone, which means no item.
        equipment[0] = "RNDTRE01";
        equipment[7] = "EQU7";
        equipment[9] = "50";
        equipment[10] = "300";
        equipment[11] = "POTN08*5";
        equipment[12] = "*";
        equipment[18] = "EQU18";
        std::vector<std::string> columns19(columns.begin(), columns.begin() + 19);
        Table("RNDEQUIP", datakit::TwoDAWriter("EQUDEF").Columns(columns19).Row("1", equipment));
        // RNDTREAS points back to RNDEQU01 in every column but 3, so a draw of any other column
        // closes a loop and tests that resolving ends.
        std::vector<std::string> treasure(19, "RNDEQU01");
        treasure[3] = "RNDWEP01";
        Table("RNDTREAS", datakit::TwoDAWriter("TREDEF").Columns(columns19).Row("1", treasure));
        Table("RNDTRES", datakit::TwoDAWriter("*").Columns({"A", "B", "C"}).Row("TREAS1", {"EQU7", "EQU18", "*"}));
        // RNDEQU01 gets a file of its own because the loop case ends on that name, and a name
        // without a file would be cleared.
        for (const char* name : {"EQU7", "EQU18", "MISC07", "POTN08", "RNDEQU01", "EQUDEF"})
            Item(name, Plain());
        Start();
    }
};

// Traced for {0x4000, 0x3400}: 16384 x 10 >> 15 = 5 and 13312 x 5 >> 14 = 4, so column 9 holds
// "50" and gives 50 pieces of MISC07. With {0x4000, 0x4000} the sum is 10 and the cell "300", of
// which only the low byte is kept: 300 - 256 = 44. The long chain uses two draws for column 0, two
// for 0 + 3 = 3 and one for 19, five in all. In the TREAS1 row the star is not among the choices,
// so the highest draw picks EQU18.
TEST_F(CItemRandomTest, RandomNamesBecomeRealItems)
{
    const struct {
        const char* name;
        std::vector<int> draws;
        const char* item;
        uint16_t count1;
    } cases[] = {
        // One draw: (r x 5) >> 13 picks a column of row 0 (name ends in '1').
        {"RNDWEP01", {0x7FFF}, "WEP19", 1},
        {"RNDWEP01", {0}, "WEP0", 1},
        {"RNDWEP01", {2000}, "WEP1", 1},
        // A name too short for a row reads the default value.
        {"RNDWEP", {0}, "WEPDEF", 1},
        // Two draws add up: (r1 x 10 >> 15) + (r2 x 5 >> 14).
        {"RNDEQU01", {0x7FFF, 0x7FFF}, "EQU18", 1},
        {"RNDEQU01", {0x4000, 0x2000}, "EQU7", 1},
        // Gold, a name with a count, and no item.
        {"RNDEQU01", {0x4000, 0x3400}, "MISC07", 50},
        {"RNDEQU01", {0x4000, 0x4000}, "MISC07", 44},
        {"RNDEQU01", {0x4000, 0x4E00}, "POTN08", 5},
        {"RNDEQU01", {0x4000, 0x5C00}, "", 1},
        // RNDEQUIP names RNDTREAS, whose cell names RNDWEP: resolved on.
        {"RNDEQU01", {0, 0, 0, 0x2800, 0x7FFF}, "WEP19", 1},
        // A cell naming a table already tried stays as it is.
        {"RNDEQU01", {0, 0, 0, 0}, "RNDEQU01", 1},
        // A random-treasure row label goes through its row first.
        {"TREAS1", {0x7FFF}, "EQU18", 9},
        {"TREAS1", {0}, "EQU7", 9},
    };
    for (const auto& c : cases) {
        // The draws must be set before the item is made, because its constructor is what uses them
        // up.
        Rand(c.draws);
        CItem item(CResRef(c.name), 9, 9, 9, 0, 0);
        EXPECT_EQ(item.GetResRef().GetResRefStr(), CString(c.item)) << c.name << " " << c.draws[0];
        // All items start with a count of 9. A name resolved through a random table replaces it
        // with 1 or with the cell's own count, while a treasure row label leaves the 9 alone.
        EXPECT_EQ(item.m_useCount1, c.count1) << c.name;
    }
    // A literal name with a count needs no table.
    CItem potions(CResRef("POTN08*5"), 1, 1, 1, 0, 0);
    EXPECT_EQ(potions.GetResRef(), "POTN08");
    EXPECT_EQ(potions.m_useCount1, 5);
    CItem nothing(CResRef("*"), 1, 1, 1, 0, 0);
    EXPECT_FALSE(nothing.GetResRef().IsValid());
}

// The three abilities share one damage effect and differ in the rest: the first has a school, the
// second has none, and the third has type 0 and so counts as absent. Differences in the results
// thus come from the ability, not from the effect.
TEST_F(CItemTest, AbilityEffectsCarryTheItemAndTheSpecialistPenalty)
{
    datakit::ItemFileData data = Plain();
    datakit::ItemAbilityRecord ability = Ability(1);
    ability.school = 3;
    ability.secondaryType = 5;
    ability.flags = 0x800;
    datakit::EffectRecord damage = Effect(12, 1, 4);
    damage.saveBonus = 1;
    damage.diceCount = 2;
    damage.diceSize = 6;
    // The second argument is the timing word. 0x301 splits into duration type 1 in the low byte
    // and 0x3 from the two bits above it.
    ability.effects = {damage, Effect(350), Effect(0, 0x301)};
    datakit::ItemAbilityRecord plainAbility = Ability(1);
    plainAbility.effects = {damage};
    datakit::ItemAbilityRecord absent = Ability(0);
    absent.effects = {damage};
    data.abilities = {ability, plainAbility, absent};
    Item("WAND1", data);
    Start();
    CItem wand(CResRef("WAND1"), 1, 1, 1, 0, 0);

    // The caller owns the effect that GetAbilityEffect returns, hence the unique_ptr around each
    // one that is not null.
    std::unique_ptr<CGameEffect> effect(wand.GetAbilityEffect(0, 0, nullptr));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_effectId, 12);
    EXPECT_EQ(effect->m_effectAmount, 4);
    EXPECT_EQ(effect->m_school, 3);
    EXPECT_EQ(effect->m_secondaryType, 5);
    EXPECT_EQ(effect->m_sourceType, 2);
    EXPECT_EQ(effect->m_sourceRes, "WAND1");
    EXPECT_EQ(effect->m_sourceFlags, 0x800u);
    // Without a caster the level is 10, not 0.
    EXPECT_EQ(effect->m_casterLevel, 10);
    EXPECT_EQ(effect->m_saveMod, 1);
    EXPECT_EQ(effect->m_numDice, 2);
    EXPECT_EQ(effect->m_diceSize, 6);
    // An opcode without an effect, an entry past the count.
    EXPECT_EQ(wand.GetAbilityEffect(0, 1, nullptr), nullptr);
    EXPECT_EQ(wand.GetAbilityEffect(0, 3, nullptr), nullptr);
    // Timing bits 8 and 9 become flag bits; levels take the dice pair.
    std::unique_ptr<CGameEffect> timed(wand.GetAbilityEffect(0, 2, nullptr));
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->m_durationType, 1);
    EXPECT_EQ(timed->m_flags, 0x3u);

    const struct {
        uint32_t kit;
        int ability;
        int32_t saveMod;
    } specialists[] = {{0x100, 0, -1}, {0x80, 0, 1}, {0x4100, 0, 1}, {0x100, 1, 1}};
    for (const auto& s : specialists) {
        CGameSprite creature;
        creature.m_baseKit = s.kit;
        std::unique_ptr<CGameEffect> made(wand.GetAbilityEffect(s.ability, 0, &creature));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->m_saveMod, s.saveMod) << std::hex << s.kit;
    }
    // An absent ability hands out the effect as the factory made it.
    std::unique_ptr<CGameEffect> bare(wand.GetAbilityEffect(2, 0, nullptr));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->m_sourceType, 0);
    EXPECT_EQ(bare->m_casterLevel, 0);
}

// Of the equipping effects only those with opcode 319 go into this list, in file order; the one
// with opcode 12 between them is left out.
TEST_F(CItemTest, UsabilityEffectsFollowTheEquippingEffects)
{
    datakit::ItemFileData data = Plain();
    data.equipEffects = {Effect(319, 2, 1), Effect(12), Effect(319, 2, 2)};
    Item("RING1", data);
    Item("RING2", Plain());
    Start();
    CItem ring(CResRef("RING1"), 1, 1, 1, 0, 0);
    ASSERT_EQ(ring.GetUsabilityEffects().GetCount(), 2);
    EXPECT_EQ(ring.GetUsabilityEffects().GetHead()->m_effectAmount, 1);
    EXPECT_EQ(ring.GetUsabilityEffects().GetTail()->m_effectAmount, 2);
    // A rebuild replaces the list. If it added to the old one, the count would be 4 here, and the
    // entries of RING1 would remain after the change to RING2.
    ring.RebuildUsabilityEffects();
    EXPECT_EQ(ring.GetUsabilityEffects().GetCount(), 2);
    ring.SetResRef(CResRef("RING2"));
    ring.RebuildUsabilityEffects();
    EXPECT_EQ(ring.GetUsabilityEffects().GetCount(), 0);
}

// The table has a row for type 40 only. The lower types therefore get their slots without it, type
// 40 takes the 6 from its row, and type 41 has no row and gets the default 0.
TEST_F(CItemTest, InventorySlotByItemType)
{
    Table("ITEMTYPE", datakit::TwoDAWriter("0").Columns({"SLOT"}).Row("40", {"6"}));
    const uint16_t types[] = {0, 1, 2, 7, 12, 20, 31, 32, 38, 40, 41};
    for (uint16_t type : types) {
        datakit::ItemFileData data = Plain();
        data.itemType = type;
        Item("T" + std::to_string(type), data);
    }
    Start();
    const int32_t slots[] = {15, 0, 1, 6, 9, 35, 11, 4, 15, 6, 0};
    for (size_t i = 0; i < std::size(types); ++i) {
        CItem item(CResRef(("T" + std::to_string(types[i])).c_str()), 1, 1, 1, 0, 0);
        EXPECT_EQ(item.GetInventorySlot(), slots[i]) << types[i];
    }
}

// Counts and indices in an item file are not taken on trust: each record is checked against the
// size of the data before it is read, and one that does not fit is refused and logged.
TEST_F(CItemTest, RecordsOutsideTheDataAreRefusedWithALogLine)
{
    datakit::ItemFileData data = Plain();
    datakit::ItemAbilityRecord ability = Ability(1);
    ability.effects = {Effect(12)};
    data.abilities = {ability};
    data.equipEffects = {Effect(12)};
    std::string bytes = datakit::ItemFile(data);
    // The header claims three abilities and four equipping effects; the
    // ability's effect index points past the table.
    bytes[0x68] = 3;
    bytes[0x70] = 4;
    const size_t abilityAt = 114;
    // The index becomes 64, while the file holds just two effects: the ability's and the equipping
    // one.
    bytes[abilityAt + 0x20] = char(0x40);
    Override("BROKEN1.itm", bytes);
    Start();
    // The capture has to exist before the item is made and read, or the lines logged on the way
    // would be missed.
    LogCapture log;
    CItem item(CResRef("BROKEN1"), 1, 1, 1, 0, 0);
    // The count is passed on as the header states it. Code that loops up to it must therefore
    // expect null from GetAbility, as the next line shows.
    EXPECT_EQ(item.GetAbilityCount(), 3);
    EXPECT_EQ(item.GetAbility(2), nullptr);
    EXPECT_TRUE(log.Contains("BROKEN1: ability 2 lies outside"));
    EXPECT_EQ(item.GetAbilityEffect(0, 0, nullptr), nullptr);
    EXPECT_TRUE(log.Contains("effect 0 of ability 0 lies outside"));
    CGameSprite creature;
    item.Equip(&creature, 1, 0);
    // Entries 0 and 1 lie in the data; 2 and 3 do not.
    EXPECT_EQ(creature.m_equipedEffectList.GetCount(), 2);
    // The first entry outside is reported; the rest of the table is not
    // reported again, so a header claiming thousands cannot flood the log.
    EXPECT_TRUE(log.Contains("equipping effect 2 lies outside"));
    EXPECT_FALSE(log.Contains("equipping effect 3 lies outside"));
}

} // namespace
