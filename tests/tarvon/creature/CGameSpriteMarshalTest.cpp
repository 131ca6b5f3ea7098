// A creature written as a creature image: the layout of its tables, where
// its items go, which effects travel, the values taken from the live
// creature and the held item, each image read back by the real reader.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Builds creatures through the fixture, has Marshal turn them into images, and checks the bytes at
// fixed offsets or hands them back to CGameSprite::Create. The header gives table positions from
// the start of the image, so the helpers read an offset there first and then index the table.
// Marshal also changes the live creature, spending opcode 186 effects and taking the held item, so
// the number and order of writes matter within a test. Party, options and session state are shared
// through Game() and m_app and must be set before the step that depends on them.
uint32_t ImageU32(const std::string& image, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, image.data() + at, 4);
    return value;
}

// Copies the bytes instead of casting the pointer, so an offset needs no alignment. Nothing checks
// the range: at + 2 must lie within the image. The value is taken in the host's byte order.
uint16_t ImageU16(const std::string& image, size_t at)
{
    uint16_t value = 0;
    std::memcpy(&value, image.data() + at, 2);
    return value;
}

constexpr size_t kFlagsAt = 0x10;
constexpr size_t kStateAt = 0x20;
constexpr size_t kHitPointsAt = 0x24;
// General, race and gender are single bytes, read straight from the string. The cast to uint8_t at
// each use keeps values above 127 from turning negative where char is signed.
constexpr size_t kGeneralAt = 0x271;
constexpr size_t kRaceAt = 0x272;
constexpr size_t kGenderAt = 0x275;
constexpr size_t kInstanceAt = 0x27C;
// The slot table has an offset but no count, since its size is fixed at 40 entries; items and
// effects each have an offset followed by a count.
constexpr size_t kSlotsOffsetAt = 0x2B8;
constexpr size_t kItemsOffsetAt = 0x2BC;
constexpr size_t kItemsCountAt = 0x2C0;
constexpr size_t kEffectsOffsetAt = 0x2C4;
constexpr size_t kEffectsCountAt = 0x2C8;

class CreatureImageTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so the base version has to be called by hand,
        // before the fixture's helpers are used.
        CreatureAppTest::SetUp();
        // Items are read only when their files exist.
        for (const char* name : {"HELM01", "AMUL01", "SWORD01", "MAGICSW", "POTION", "GEM", "SCROLL", "FIREELEM",
                                 "BELT05"})
            Item(name, datakit::ItemFileData());
        // One item file for each creature slot, each with its own name, so a round trip can tell
        // which slot an item came from.
        for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot)
            Item("ITEM" + std::to_string(slot), datakit::ItemFileData());
    }
    // The image Marshal writes, as bytes.
    static std::string Write(CGameSprite& creature, int32_t bSavedGame = 1)
    {
        uint8_t* image = nullptr;
        uint32_t size = 0;
        // Calling this is not free of effects on the creature: a second call may give another
        // image, as the held item is gone by then. EXPECT is used because ASSERT macros need a
        // function that returns void.
        EXPECT_TRUE(creature.Marshal(&image, &size, nullptr, bSavedGame));
        // The length is passed because the image holds zero bytes, which would end a C string
        // early.
        std::string bytes(reinterpret_cast<const char*>(image), size);
        // The buffer comes from the C heap and belongs to the caller, so it is released with free,
        // once the bytes are copied.
        std::free(image);
        return bytes;
    }
    // Entries 0 to 37 give an item's record number, or 0xFFFF for an empty slot. Entry 38 is the
    // selected weapon and entry 39 its ability.
    static uint16_t SlotEntry(const std::string& image, int entry)
    {
        return ImageU16(image, ImageU32(image, kSlotsOffsetAt) + 2 * entry);
    }
    // The item name of record n.
    static std::string ItemName(const std::string& image, uint16_t record)
    {
        const char* at = image.data() + ImageU32(image, kItemsOffsetAt) + 20 * record;
        // An eight-letter name such as FIREELEM fills the field and leaves no terminator, so the
        // length is capped at 8.
        return std::string(at, strnlen(at, 8));
    }
    // The opcodes of the image's 264-byte effect records.
    static std::vector<uint32_t> EffectOpcodes(const std::string& image)
    {
        std::vector<uint32_t> opcodes;
        // The opcode lies 8 bytes into a record, so record 1 is read at the table's offset + 264 +
        // 8.
        for (uint32_t i = 0; i < ImageU32(image, kEffectsCountAt); ++i)
            opcodes.push_back(ImageU32(image, ImageU32(image, kEffectsOffsetAt) + 264 * i + 8));
        return opcodes;
    }
    // The slot owns its item, so the old one is deleted before the pointer is replaced; deleting
    // null is harmless for an empty slot.
    void Put(CGameSprite& creature, int slot, const char* name)
    {
        delete creature.m_items[slot];
        creature.m_items[slot] = new CItem(CResRef(name));
    }
    // Builds the creature and makes it the whole party, with its id in portrait 0 and a character
    // count of 1. Tests use this instead of Build where Marshal treats party members differently.
    CGameSprite* Member(const datakit::CreatureFile& file)
    {
        CGameSprite* member = Build(file);
        Game().m_characterPortraits[0] = member->m_id;
        Game().m_nCharacters = 1;
        return member;
    }
    // The effect is allocated here and handed over with AddTail to one of the creature's lists;
    // the test does not delete it.
    static CGameEffect* Timed(int32_t opcode, int32_t timing)
    {
        auto* effect = new CGameEffect(opcode, 0, 0);
        effect->m_durationType = timing;
        return effect;
    }
};

// The empty creature pins down the fixed parts of the layout, the filled one the order and content
// of the tables. The data kit's writer serves as an independent source for the expected bytes.
TEST_F(CreatureImageTest, TablesFollowTheHeaderAndMatchTheFileWriterByteForByte)
{
    datakit::CreatureFile empty;
    empty.effectVersion = 1;
    const std::string bare = Write(*Build(empty));
    // The slot table starts at 724 and takes 40 entries of 2 bytes: 724 + 80 = 804, with no other
    // table behind it.
    EXPECT_EQ(bare.size(), 804u);
    EXPECT_EQ(ImageU32(bare, kSlotsOffsetAt), 724u);
    // Walks the table offsets and counts in the header. With nothing to store, even the offsets
    // are 0 and do not point at the end of the image; only the slot table has a position.
    for (size_t at = 0x2A0; at < 0x2CC; at += 4) {
        if (at != kSlotsOffsetAt) {
            EXPECT_EQ(ImageU32(bare, at), 0u) << "offset or count at " << at;
        }
    }
    for (int entry = 0; entry < 38; ++entry)
        EXPECT_EQ(SlotEntry(bare, entry), 0xFFFF) << entry;
    // 1000 stands for the fist, which is what a creature without weapons has selected.
    EXPECT_EQ(SlotEntry(bare, 38), 1000);
    EXPECT_EQ(SlotEntry(bare, 39), 0);

    datakit::CreatureFile file;
    file.effectVersion = 1;
    file.knownSpells = {{"SPPR101", 0, 0}, {"SPWI101", 0, 1}};
    file.memorizationLevels = {{0, 2, 2, 1, 0, 2}};
    file.memorizedSpells = {{"SPWI101", 1}, {"SPWI101", 0}};
    // Items that need no lore are identified when read.
    file.items = {{"HELM01", 0, {0, 0, 0}, 1}, {"AMUL01", 0, {0, 0, 0}, 1}, {"SWORD01", 0, {0, 0, 0}, 1}};
    // A file slot holds an index into file.items: slot 0 has HELM01, slot 6 AMUL01 and slot 9
    // SWORD01.
    file.slots[0] = 0;
    file.slots[6] = 1;
    file.slots[9] = 2;
    datakit::CreatureEffect lasting;
    lasting.opcode = 142;
    // Timing 9 lets the effect travel; without the effect the sizes below would come out 264 bytes
    // short.
    lasting.timing = 9;
    lasting.param1 = 5;
    file.effects = {lasting};
    const std::string expected = datakit::WriteCreatureFile(file);
    std::string written = Write(*Build(file));
    // Known spells take 2 * 12 bytes, the level 16, memorized spells 2 * 12, slots 80, items 3 *
    // 20 and the effect 264. From 724 that gives 748, 764, 788, 868, 928 and 1192 as the end.
    ASSERT_EQ(written.size(), 1192u);
    const uint32_t offsets[] = {ImageU32(written, 0x2A0), ImageU32(written, 0x2A8), ImageU32(written, 0x2B0),
                                ImageU32(written, kSlotsOffsetAt), ImageU32(written, kItemsOffsetAt),
                                ImageU32(written, kEffectsOffsetAt)};
    EXPECT_EQ(std::vector<uint32_t>(std::begin(offsets), std::end(offsets)),
              (std::vector<uint32_t>{724, 748, 764, 788, 868, 928}));
    EXPECT_EQ(ImageU32(written, 0x2B4), 2u);
    // The instance is the creature's own, not the file's.
    std::memset(written.data() + kInstanceAt, 0, 4);
    // Must stop the test on a mismatch, since the loop indexes both strings by the length of one.
    ASSERT_EQ(written.size(), expected.size());
    for (size_t at = 0; at < expected.size(); ++at)
        if (written[at] != expected[at]) {
            ADD_FAILURE() << "first difference at byte " << at << ": " << int(uint8_t(written[at])) << " for "
                          << int(uint8_t(expected[at]));
            // One shifted byte would make nearly every later one differ, so only the first is
            // reported.
            break;
        }
}

// Creature slots and file slots are numbered differently: creature slot 6 is file slot 0, 0 is 6
// and 35 is 9. The items are put in as 35, 0, 6 to show that records follow the file's order, not
// the order of insertion or of creature slots.
TEST_F(CreatureImageTest, ItemsGoToTheirFileSlotsInTheFileOrder)
{
    CGameSprite& creature = *Build(datakit::CreatureFile());
    Put(creature, 35, "SWORD01");
    Put(creature, 0, "AMUL01");
    Put(creature, 6, "HELM01");
    const std::string three = Write(creature);
    ASSERT_EQ(ImageU32(three, kItemsCountAt), 3u) << "the fist is never written";
    const std::pair<int, const char*> placed[] = {{0, "HELM01"}, {6, "AMUL01"}, {9, "SWORD01"}};
    for (uint16_t record = 0; record < 3; ++record) {
        EXPECT_EQ(SlotEntry(three, placed[record].first), record);
        EXPECT_EQ(ItemName(three, record), placed[record].second);
    }

    // Every slot but the fist, read back, holds what it held.
    for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot)
        if (slot != CGameSprite::kSlotFist)
            Put(creature, slot, ("ITEM" + std::to_string(slot)).c_str());
    const std::string full = Write(creature);
    EXPECT_EQ(ImageU32(full, kItemsCountAt), uint32_t(CGameSprite::kSlotCount - 1));
    CGameSprite* back = CGameSprite::Create(full.data(), uint32_t(full.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(0, 0),
                                            0, "BACK");
    ASSERT_NE(back, nullptr);
    for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
        if (slot != CGameSprite::kSlotFist) {
            // Stops before the next line would follow a null pointer.
            ASSERT_NE(back->m_items[slot], nullptr) << slot;
            EXPECT_EQ(back->m_items[slot]->GetResRef(), CResRef(("ITEM" + std::to_string(slot)).c_str())) << slot;
        }
    }

    // The selected weapon is counted from the first weapon slot.
    const struct {
        int slot;
        int ability;
        // Entry 38 is the slot minus 35: 36 gives 1, and 34 gives -1, stored as 0xFFFF. The fist
        // does not follow this rule and is written as 1000.
        uint16_t entry;
        uint16_t entryAbility;
    } selections[] = {{36, 1, 1, 1}, {34, 0, 0xFFFF, 0}, {CGameSprite::kSlotFist, 0, 1000, 0}};
    for (const auto& selection : selections) {
        creature.m_nSelectedWeaponSlot = selection.slot;
        creature.m_nSelectedWeaponAbility = selection.ability;
        const std::string image = Write(creature);
        EXPECT_EQ(SlotEntry(image, 38), selection.entry) << selection.slot;
        EXPECT_EQ(SlotEntry(image, 39), selection.entryAbility) << selection.slot;
    }
}

// The same creature is written with the saved-game flag on and then off. Creature slot 20 is file
// slot 23, and the magic weapon slot is file slot 37.
TEST_F(CreatureImageTest, AnExportLeavesBagsAndTheCreatedWeaponsSlotOut)
{
    datakit::ItemFileData bag;
    // The type is all that sets this file apart from the default item files, so it is what keeps
    // the bag out of an export.
    bag.itemType = 36;
    Item("BAG01", bag);
    CGameSprite& creature = *Build(datakit::CreatureFile());
    Put(creature, 20, "BAG01");
    Put(creature, CGameSprite::kSlotMagicWeapon, "MAGICSW");
    const std::string saved = Write(creature, 1);
    EXPECT_EQ(ImageU32(saved, kItemsCountAt), 2u);
    EXPECT_NE(SlotEntry(saved, 23), 0xFFFF) << "a saved game keeps the bag";
    EXPECT_NE(SlotEntry(saved, 37), 0xFFFF);

    const std::string exported = Write(creature, 0);
    // Only the bag loses its record. The created weapon keeps its record but no slot entry points
    // to it, so the count is 1 while entry 37 is empty.
    ASSERT_EQ(ImageU32(exported, kItemsCountAt), 1u);
    EXPECT_EQ(SlotEntry(exported, 23), 0xFFFF);
    EXPECT_EQ(SlotEntry(exported, 37), 0xFFFF);
    EXPECT_EQ(ItemName(exported, 0), "MAGICSW") << "the created weapon's record stays without a slot";
}

// Which effects are written depends on timing and on the kind of image: opcode 18 with timing 9 is
// in both, opcode 186 with timing 1 only in the saved game. Opcode 186 is removed from the live
// creature after either write, whether or not it was written.
TEST_F(CreatureImageTest, OnlyTheEffectsThatTravelAreWrittenAndTravelEffectsAreSpent)
{
    CGameSprite& creature = *Build(datakit::CreatureFile());
    creature.m_timedEffectList.AddTail(Timed(0, 2));
    creature.m_timedEffectList.AddTail(Timed(0, 1));
    creature.m_timedEffectList.AddTail(Timed(18, 9));
    creature.m_timedEffectList.AddTail(Timed(186, 1));
    // Sits in the other list to show that spending covers worn effects as well, though they are
    // not written.
    creature.m_equipedEffectList.AddTail(Timed(186, 2));

    const std::string exported = Write(creature, 0);
    EXPECT_EQ(EffectOpcodes(exported), (std::vector<uint32_t>{18}));
    EXPECT_EQ(creature.m_timedEffectList.FindEffect(186, 0), nullptr) << "spent after writing";
    EXPECT_EQ(creature.m_equipedEffectList.FindEffect(186, 0), nullptr);

    // The export has already spent the first one, so the saved game needs a fresh effect to write
    // and spend.
    creature.m_timedEffectList.AddTail(Timed(186, 1));
    const std::string saved = Write(creature, 1);
    EXPECT_EQ(EffectOpcodes(saved), (std::vector<uint32_t>{0, 18, 186})) << "never the equipped items' own";
    EXPECT_EQ(creature.m_timedEffectList.FindEffect(186, 0), nullptr);
}

TEST_F(CreatureImageTest, ValuesComeFromTheLiveCreatureAsTheFileKeepsThem)
{
    // The bonus is worked out from this table when the creature is read, so the table has to exist
    // before Member builds it.
    Table("HPCONBON", datakit::TwoDAWriter("0").Columns({"WARRIOR", "OTHER", "MIN_ROLL"}).Row("16", {"2", "1", "0"}));
    datakit::CreatureFile file;
    file.hitPoints = 30;
    file.maxHitPoints = 30;
    file.con = 16;
    file.klass = 2;
    file.general = 1;
    file.race = 2;
    file.gender = 1;
    CGameSprite& member = *Member(file);
    const int16_t hitPoints = member.m_nHitPoints;
    // With a bonus of 0 the subtraction below would hold even if Marshal wrote the live hit points
    // unchanged.
    ASSERT_NE(member.m_nConstitutionBonus, 0) << "the case needs a constitution bonus";
    const std::string image = Write(member);
    EXPECT_EQ(int16_t(ImageU16(image, kHitPointsAt)), hitPoints - member.m_nConstitutionBonus);
    EXPECT_EQ(member.m_nHitPoints, hitPoints) << "the live creature keeps its hit points";

    // GENERAL as the creature is now; the rest as it started.
    member.m_liveType.m_general = 3;
    // The race written stays 2, the one the creature started with, although the live type now says
    // 9.
    member.m_liveType.m_race = 9;
    // An inactive creature is written with bit 0x80000 of the state set; the bit is clear again
    // once it is active.
    member.m_bActive = 0;
    const std::string changed = Write(member);
    EXPECT_EQ(uint8_t(changed[kGeneralAt]), 3);
    EXPECT_EQ(uint8_t(changed[kRaceAt]), 2);
    EXPECT_NE(ImageU32(changed, kStateAt) & 0x80000u, 0u);
    member.m_bActive = 1;
    EXPECT_EQ(ImageU32(Write(member), kStateAt) & 0x80000u, 0u);

    // Summoned fire-elemental items leave party members only.
    CGameSprite& other = *Build(datakit::CreatureFile());
    for (CGameSprite* creature : {&member, &other})
        Put(*creature, 20, "FIREELEM");
    // Called for what it does to the live creatures; the images are not needed. The party member's
    // slot is emptied, the other creature's is not.
    Write(member);
    Write(other);
    EXPECT_EQ(member.m_items[20], nullptr);
    ASSERT_NE(other.m_items[20], nullptr);

    // Another player's character with the girdle of gender change.
    Put(member, 2, "BELT05");
    // Gender 1 is written as 2 only while a session runs and another player controls the
    // character. The two checks after it each take away one of these conditions and get 1 again.
    m_app->m_network.m_nSessionState = 1;
    member.m_controllerPlayer = int32_t(GameLocalPlayerId() + 1);
    EXPECT_EQ(uint8_t(Write(member)[kGenderAt]), 2);
    member.m_controllerPlayer = int32_t(GameLocalPlayerId());
    EXPECT_EQ(uint8_t(Write(member)[kGenderAt]), 1) << "one's own character is written as it is";
    m_app->m_network.m_nSessionState = 0;
    member.m_controllerPlayer = int32_t(GameLocalPlayerId() + 1);
    EXPECT_EQ(uint8_t(Write(member)[kGenderAt]), 1) << "outside a session";
}

// Marshal takes the held item away from where it was, sets the header flag and writes the item as
// the first record. Each pointer must be null afterwards, or the item would exist both in the
// image and in the game.
TEST_F(CreatureImageTest, TheHeldItemBecomesRecordZero)
{
    CGameSprite& member = *Member(datakit::CreatureFile());
    CScreenInventory& inventory = *m_app->m_pScreenInventory;
    // The pointer's item counts as this member's only while the inventory shows the member, here
    // portrait 0.
    inventory.SetSelectedCharacterIndex(0);

    // No held item: the flag is clear.
    EXPECT_EQ(ImageU32(Write(member), kFlagsAt) & CGameSprite::kFlagHeldItem, 0u);

    // The pointer's item while the inventory shows this member.
    inventory.m_pTempItem = new CItem(CResRef("POTION"));
    const std::string pointer = Write(member);
    EXPECT_NE(ImageU32(pointer, kFlagsAt) & CGameSprite::kFlagHeldItem, 0u);
    ASSERT_EQ(ImageU32(pointer, kItemsCountAt), 1u);
    EXPECT_EQ(ItemName(pointer, 0), "POTION");
    EXPECT_EQ(inventory.m_pTempItem, nullptr);

    // The creature's own held item goes the same way; a pointer item held
    // for another character is neither written nor touched.
    Game().m_characterPortraits[1] = Build(datakit::CreatureFile())->m_id;
    Game().m_nCharacters = 2;
    // The inventory now shows the second character, so the item on the pointer is no longer the
    // first member's.
    inventory.SetSelectedCharacterIndex(1);
    CItem* others = new CItem(CResRef("GEM"));
    inventory.m_pTempItem = others;
    member.m_pHeldItem = new CItem(CResRef("SCROLL"));
    const std::string own = Write(member);
    EXPECT_NE(ImageU32(own, kFlagsAt) & CGameSprite::kFlagHeldItem, 0u);
    EXPECT_EQ(ItemName(own, 0), "SCROLL");
    EXPECT_EQ(member.m_pHeldItem, nullptr);
    EXPECT_EQ(inventory.m_pTempItem, others);
    // The write before took the item, so another write finds none and leaves the flag clear.
    EXPECT_EQ(ImageU32(Write(member), kFlagsAt) & CGameSprite::kFlagHeldItem, 0u);
}

// The boost is applied when a creature is read in nightmare mode and recorded in a marker that
// travels in the image. A read with the mode off finds the marker and undoes the boost.
TEST_F(CreatureImageTest, NightmareBoostIsMadeOnReadingAndTakenBackExactly)
{
    CGameOptions& options = *Game().GetOptions();
    auto hostile = [](uint8_t ea, int16_t hitPoints, uint32_t xpValue, uint32_t gold) {
        datakit::CreatureFile file;
        file.ea = ea;
        file.hitPoints = hitPoints;
        file.maxHitPoints = hitPoints;
        file.thac0 = 20;
        file.naturalArmorClass = 5;
        file.armorClass[0] = 5;
        file.saves = {10, 10, 10, 10, 10};
        file.xpValue = xpValue;
        file.gold = gold;
        file.levels = {3, 0, 0};
        return file;
    };
    // Hit points, maximum, THAC0, both armour classes, a save, XP value,
    // gold and the first level.
    using Values = std::vector<int>;
    // The order must match the literals in the table below. The casts are there because a braced
    // list refuses narrowing conversions.
    auto values = [](const CGameSprite& creature) {
        const CCreatureFileBaseStats& base = creature.m_baseStats;
        return Values{base.m_hitPoints,  base.m_maxHitPoints,      base.m_thac0,
                      base.m_armorClass, base.m_armorClassEffective, base.m_saveSpell,
                      int(base.m_xpValue), int(base.m_gold),        base.m_level[0]};
    };
    const struct {
        bool bonuses;
        uint32_t xpValue, gold;
        // From 10 hit points, THAC0 20, armour class 5, saves of 10 and level 3. An XP value of 0
        // or gold of 0 stays 0 even with the bonuses on, so nothing flat is added to it.
        Values boosted;
    } cases[] = {
        {true, 100, 50, {110, 110, 15, -6, -6, 15, 1200, 125, 15}},
        {true, 0, 0, {110, 110, 15, -6, -6, 15, 0, 0, 15}},
        {false, 100, 50, {110, 110, 15, -6, -6, 15, 100, 50, 15}},
    };
    for (const auto& k : cases) {
        options.m_bNightmareMode = 1;
        options.m_bNightmareBonusXP = options.m_bNightmareBonusGold = k.bonuses ? 1 : 0;
        CGameSprite& creature = *Build(hostile(255, 10, k.xpValue, k.gold));
        EXPECT_EQ(values(creature), k.boosted) << k.xpValue << " " << k.bonuses;
        EXPECT_EQ(creature.m_baseStats.m_nightmareMarker, 1);

        // Written and read again with the mode off: every value as it was.
        const std::string image = Write(creature);
        // Turned off before reading, so that the boost is taken back. The two bonus options keep
        // the case's setting, so XP and gold are undone under the same options they were raised
        // with.
        options.m_bNightmareMode = 0;
        CGameSprite* back = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                CPoint(0, 0), 0, "BACK");
        ASSERT_NE(back, nullptr);
        // Built with the mode off, this is the unboosted creature after the same reading steps, a
        // fairer measure than the raw file values.
        const CGameSprite& plain = *Build(hostile(255, 10, k.xpValue, k.gold));
        EXPECT_EQ(values(*back), values(plain)) << k.xpValue << " " << k.bonuses;
        EXPECT_EQ(back->m_baseStats.m_nightmareMarker, 0);
    }

    // The party's side of the EAs gains less.
    options.m_bNightmareMode = 0;
    CGameSprite& ally = *Build(hostile(2, 10, 100, 50));
    // Called directly, since reading with the mode off applies no boost. The ally ends with 40 hit
    // points where a hostile creature gets 110.
    ally.ApplyNightmareBoost();
    EXPECT_EQ(ally.m_baseStats.m_hitPoints, 2 * 10 + 20);

    // A creature without hit points is neither boosted nor unboosted.
    options.m_bNightmareMode = 1;
    EXPECT_EQ(Build(hostile(255, 0, 100, 50))->m_baseStats.m_nightmareMarker, 0);
    datakit::CreatureFile marked = hostile(255, 0, 100, 50);
    // With hit points this marker would be cleared on reading, as in the loop above; at 0 hit
    // points it stays 1.
    marked.nightmareMarker = 1;
    options.m_bNightmareMode = 0;
    EXPECT_EQ(Build(marked)->m_baseStats.m_nightmareMarker, 1);
}

// Reading state 0x800 turns the general into 3 for the start type and the AI type, while the live
// type keeps the stored 1. The image takes general from the live type, so repeated saves do not
// turn the stored value into 3.
TEST_F(CreatureImageTest, ADeadCreatureKeepsItsStoredGeneralAndEachReadIsANewObject)
{
    datakit::CreatureFile file;
    file.state = 0x800;
    file.general = 1;
    CGameSprite& dead = *Build(file);
    EXPECT_EQ(dead.GetAIType().m_general, 3);
    EXPECT_EQ(dead.m_startType.m_general, 3);
    EXPECT_EQ(dead.m_liveType.m_general, 1);
    const std::string image = Write(dead);
    EXPECT_EQ(uint8_t(image[kGeneralAt]), 1) << "written back with the stored value";

    CGameSprite* first = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                             CPoint(0, 0), 0, "FIRST");
    CGameSprite* second = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                              CPoint(0, 0), 0, "SECOND");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Ids belong to the object and not to the image, so two reads of the same bytes must not share
    // one.
    EXPECT_NE(first->m_id, second->m_id);
    EXPECT_NE(first->m_id, dead.m_id);
}

// The effects are dropped only when class 7, flag 0x8 and the kit's lowest bit come together. Each
// later case changes one of the three and keeps them.
TEST_F(CreatureImageTest, ReadingAPartyEntryDropsTheFightersLapsedAbility)
{
    // A fighter who became a mage (class 7, the first dual flag) keeps the
    // effects only without the kit's first bit or as another pair.
    const struct {
        uint8_t klass;
        uint32_t flags;
        uint32_t kit;
        bool dropped;
    } cases[] = {
        {7, 0x8, 1, true}, {7, 0x8, 0, false}, {7, 0x10, 1, false}, {7, 0, 1, false}, {2, 0x8, 1, false},
    };
    for (const auto& k : cases) {
        datakit::CreatureFile file;
        file.klass = k.klass;
        file.flags = k.flags;
        file.kit = k.kit;
        CGameSprite& member = *Member(file);
        auto* ability = new CGameEffect(0, 1, 0);
        ability->m_durationType = 9;
        ability->m_sourceRes = CResRef("SPCL322");
        member.m_timedEffectList.AddTail(ability);
        // The same source in the worn list shows that reading clears both lists by the same rule.
        auto* worn = new CGameEffect(0, 1, 0);
        worn->m_durationType = 2;
        worn->m_sourceRes = CResRef("SPCL322");
        member.m_equipedEffectList.AddTail(worn);

        uint8_t entry[CGameSprite::kPartyEntrySize] = {};
        uint8_t* image = nullptr;
        uint32_t size = 0;
        member.WritePartyEntry(entry, 0, &image, &size);
        // Only the entry is read back here, into the same creature, so the image can be released
        // at once.
        std::free(image);
        member.ReadPartyEntry(entry, 0, 0);
        const bool kept = member.m_timedEffectList.FindEffect(0, 0) != nullptr;
        EXPECT_EQ(kept, !k.dropped) << int(k.klass) << " " << k.flags << " " << k.kit;
        EXPECT_EQ(member.m_equipedEffectList.FindEffect(0, 0) != nullptr, !k.dropped);
    }
}

} // namespace
