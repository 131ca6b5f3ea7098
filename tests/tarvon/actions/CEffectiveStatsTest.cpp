/*
 * Checks how CEffectiveStats stores, reads, merges, resets, copies and transmits a creature's
 * derived numbers. Two kinds of state matter: a block of 752 bytes whose field positions form a
 * wire format, and the effect and immunity lists, which hold heap objects and so need real
 * copying. The tests set fields directly, call an operation and compare, often from a table with
 * input and expected result in one row. Statistics objects are built fresh inside the tests; the
 * one piece of shared state is the global engine mode, which the caster test changes and then puts
 * back.
 */
#include "tarvon/actions/CEffectiveStats.h"

#include "pellix/app/EngineIdentity.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The block bytes at an offset, read little-endian.
int32_t ReadAt(const CEffectiveStats& stats, size_t offset, int width)
{
    // Reading bytes from the block's start ties the result to the field's position, so moving a
    // member breaks the check even if its name and type stay the same.
    const uint8_t* block = reinterpret_cast<const uint8_t*>(&stats.Block());
    // Assembled unsigned so that a top byte of 0x80 or more can be shifted into place without
    // touching a sign bit.
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= uint32_t(block[offset + size_t(i)]) << (8 * i);
    // Two-byte fields are sign-extended: the bytes F9 FF give 0xFFF9 and come back as -7. An
    // unsigned 16-bit field above 0x7FFF therefore reads as negative here too.
    return width == 2 ? int32_t(int16_t(value)) : int32_t(value);
}

} // namespace

// The same component can sit in different counters depending on the class: component 1 is the
// second counter for class 7 but the first for class 13.
TEST(CEffectiveStatsTest, ComponentClassesMapOntoTheirLevelCounters)
{
    // The field column runs from 1 to 3 and names the level counter that the pair of class and
    // component must select.
    struct Case {
        uint8_t classId, component;
        int field;
    } cases[] = {
        {7, 2, 1},  {7, 1, 2},  {14, 3, 1}, {14, 1, 2},  {9, 2, 1},   {9, 4, 2},   {13, 1, 1},
        {13, 4, 2}, {15, 3, 1}, {15, 4, 2}, {8, 2, 1},   {8, 3, 2},   {16, 2, 1},  {16, 11, 2},
        {16, 3, 2}, {18, 3, 1}, {18, 2, 2}, {18, 12, 2}, {10, 2, 1},  {10, 1, 2},  {10, 4, 3},
        {17, 2, 1}, {17, 1, 2}, {17, 3, 3}, {1, 1, 1},   {5, 2, 1},   {21, 21, 1}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        // The counters are loaded with their own numbers, so the one expected column serves both
        // the index and the level read through it. With class 10 and component 4, the index is 3
        // and the level found there is 3.
        CEffectiveStats stats;
        stats.m_level1 = 0x101;  // only the low byte is a level
        stats.m_level2 = 2;
        stats.m_level3 = 3;
        EXPECT_EQ(CEffectiveStats::LevelFieldIndex(c.classId, c.component), c.field)
            << int(c.classId) << "/" << int(c.component);
        EXPECT_EQ(stats.GetClassLevel(c.classId, c.component), c.field) << int(c.classId) << "/" << int(c.component);
        // Writing 40 and reading it back through the same pair shows that the setter and the
        // getter agree on the counter; 40 differs from all three starting levels.
        stats.SetClassLevel(c.classId, c.component, 40);
        EXPECT_EQ(stats.GetClassLevel(c.classId, c.component), 40);
    }
}

// The positions are a contract with whatever receives the block, so a field may not be moved,
// resized or reordered without breaking the exchange.
TEST(CEffectiveStatsTest, FieldsLieAtTheirWireOffsetsAndTheBlockTravelsWhole)
{
    CEffectiveStats stats;
    stats.m_stateFlags = 0x11223344;
    stats.m_maxHitPoints = 0x1234;
    stats.m_thac0 = -7;
    // This value is above 0x7FFF, so the two-byte read returns it as -16657, which is why the
    // table casts it to int16_t.
    stats.m_level1 = 0xBEEF;
    stats.m_gender = 2;
    stats.m_xpValue = 0x01020304;
    stats.m_translucency = 0x77;
    stats.m_proficiency[0] = 0x0A0B0C0D;
    stats.m_puppetMasterId = 0x5151;
    // Only the first four characters are compared: B, A, R, D are 42 41 52 44 in memory, which
    // read little-endian as 0x44524142.
    stats.m_bardSong = "BARDSNG";
    stats.m_visualRange = 0x1E1E;
    // From here several fields hold their own offset as their value, so a mismatch shows directly
    // which field was found there instead. The last one, at 0x2EC, takes the final four bytes: 748
    // + 4 = 752.
    stats.m_damagePercentBonus[0] = 0x1F6;
    stats.m_kit = 0x40000003;
    stats.m_scriptingState[0] = 0x234;
    stats.m_classStringSpecial = 0x27C;
    stats.m_ignoreDrainDeath = 0x2EC;
    const struct {
        size_t offset;
        int width;
        int32_t value;
    } cases[] = {
        {0x000, 4, 0x11223344}, {0x004, 2, 0x1234}, {0x010, 2, -7},     {0x046, 2, int16_t(0xBEEF)},
        {0x04C, 2, 2},          {0x05C, 4, 0x01020304}, {0x0B8, 2, 0x77}, {0x0F8, 4, 0x0A0B0C0D},
        {0x1B0, 4, 0x5151},     {0x1D0, 4, 0x44524142}, {0x1E0, 4, 0x1E1E}, {0x1F6, 2, 0x1F6},
        {0x224, 4, 0x40000003}, {0x234, 4, 0x234},  {0x27C, 4, 0x27C},  {0x2EC, 4, 0x2EC},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAt(stats, c.offset, c.width), c.value) << std::hex << c.offset;

    // MarshalBlock allocates the image and passes it to the caller, who must release it with
    // delete[]; the unique_ptr below takes that over.
    uint8_t* image = nullptr;
    ASSERT_EQ(stats.MarshalBlock(&image), 752u);
    std::unique_ptr<uint8_t[]> owned(image);
    EXPECT_EQ(std::memcmp(image, &stats.Block(), 752), 0);
    CEffectiveStats received;
    ASSERT_TRUE(received.UnmarshalBlock(image, 752));
    // Comparing whole blocks also covers the fields that were left at their starting values and
    // any bytes between fields.
    EXPECT_EQ(std::memcmp(&received.Block(), &stats.Block(), 752), 0);
}

// The length has to match exactly, and refusal must come before the first byte is stored.
TEST(CEffectiveStatsTest, ABlockOfAnyOtherLengthIsRefusedAndChangesNothing)
{
    CEffectiveStats stats;
    stats.m_thac0 = 12;
    uint8_t bytes[800];
    // The fill is neither zero nor 12, so a partial copy reaching m_thac0 would turn it into
    // 0x5A5A and be noticed below.
    std::memset(bytes, 0x5A, sizeof(bytes));
    // Covers nothing at all, one byte short, one byte over, and the whole buffer. No length
    // exceeds the 800 bytes that really exist.
    for (uint32_t length : {0u, 751u, 753u, 800u}) {
        // A new capture for each length, so a message logged for an earlier one cannot satisfy
        // this check.
        LogCapture log;
        EXPECT_FALSE(stats.UnmarshalBlock(bytes, length));
        EXPECT_TRUE(log.Contains(("Statistics block of " + std::to_string(length) + " bytes refused").c_str()))
            << length;
        EXPECT_EQ(stats.m_thac0, 12);
    }
}

TEST(CEffectiveStatsTest, StatIdsReadTheirFieldsSignedOrComputed)
{
    CEffectiveStats stats;
    // Too large for a signed 16-bit value: it must come back as 40000, not -25536, while m_thac0
    // next to it has to keep its sign.
    stats.m_level1 = 40000;
    stats.m_thac0 = -5;
    stats.m_ignoreDrainDeath = 1;
    stats.m_summonDisableAll = 188;
    stats.m_proficiency[45] = 134;
    // Each word holds a value that gives away its index, so a statistic reading the wrong word
    // shows which one it read.
    for (int n = 0; n < CEffectiveStatsBlock::kScriptingWords; ++n)
        *stats.ScriptingWord(n) = 1000 + n;
    // Ids outside the range, such as -1 and 203, read as 0, and so does 146 while there are no
    // critical entries. The ids of the scripting words have two breaks: 173 is word 17 but 174 is
    // word 19, and 188 belongs to m_summonDisableAll, so 187 is word 32 and 189 is word 33.
    const struct {
        int32_t id;
        int32_t value;
    } cases[] = {
        {0, 0}, {203, 0}, {-1, 0}, {146, 0}, {34, 40000}, {7, -5}, {202, 1}, {188, 188}, {134, 134},
        // Scripting-state words 0, 17, 19, 32, 33 and 44.
        {156, 1000}, {173, 1017}, {174, 1019}, {187, 1032}, {189, 1033}, {200, 1044},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stats.GetStat(c.id), c.value) << c.id;
    // Word 18 is no statistic: no id reads it.
    for (int32_t id = 0; id <= 210; ++id)
        EXPECT_NE(stats.GetStat(id), 1018) << id;
}

// An entry counts when its kind matches and its slot, ability type and item type either match or
// are left open, with -1 for the slot and 0 for the other two.
TEST(CEffectiveStatsTest, CriticalBonusSumsTheEntriesThatApply)
{
    CEffectiveStats stats;
    // The amounts added below are separate powers of two, so a total identifies exactly which
    // entries were counted: 13 can only be 1 + 4 + 8.
    auto add = [&](int32_t kind, int32_t slot, int32_t ability, int32_t itemType, int32_t amount) {
        stats.m_criticalEntries.AddTail(new CCriticalEntry{CResRef(), kind, slot, ability, itemType, amount});
    };
    add(0, -1, 0, 0, 1);   // any hand, anything
    add(0, 9, 0, 0, 2);    // off hand only
    add(0, 3, 0, 20, 4);   // main hand, item type 20
    add(0, -1, 2, 0, 8);   // ability type 2
    add(1, -1, 0, 0, 16);  // misses
    // The arguments are off hand, item type, ability type and kind. Item type comes before ability
    // type here, the reverse of the entry's own member order.
    EXPECT_EQ(stats.GetCriticalBonus(false, 0, 0, 0), 1);
    EXPECT_EQ(stats.GetCriticalBonus(true, 0, 0, 0), 1 + 2);
    EXPECT_EQ(stats.GetCriticalBonus(false, 20, 2, 0), 1 + 4 + 8);
    // The entry of 4 drops out although the item type matches, because it is bound to the main
    // hand.
    EXPECT_EQ(stats.GetCriticalBonus(true, 20, 2, 0), 1 + 2 + 8);
    EXPECT_EQ(stats.GetCriticalBonus(false, 0, 0, 1), 16);
    // The computed statistic gives the plain main-hand answer, with no item type and no ability
    // type: 1.
    EXPECT_EQ(stats.GetStat(146), 1);
}

// Merging is not plain addition. Depending on the field it adds, ORs bits, or keeps the current
// value, and then brings some results back into their limits.
TEST(CEffectiveStatsTest, MergingCombinesEachFieldAndAppliesTheLimits)
{
    // Worked sums for the limits: armour class 5 + 30 = 35 becomes 20, and THAC0 20 - 300 = -280
    // becomes -255. Reputation 5 - 10 and morale break 0 - 1 fall below zero and become 200 and
    // 20, not 0. Abilities may stay at 0 unless m_ignoreDrainDeath is set, which lifts them to 1.
    // For the 16-bit wrap, -1 + 1 must carry nothing into the neighbour, so 7 - 9 stays -2 rather
    // than -1.
    const struct {
        const char* what;
        void (*current)(CEffectiveStats&);
        void (*bonus)(CEffectiveStats&);
        bool (*holds)(const CEffectiveStats&);
    } cases[] = {
        {"armour class", [](CEffectiveStats& s) { s.m_armorClass = 5; }, [](CEffectiveStats& b) { b.m_armorClass = 30; },
         [](const CEffectiveStats& s) { return s.m_armorClass == 20; }},
        {"THAC0", [](CEffectiveStats& s) { s.m_thac0 = 20; }, [](CEffectiveStats& b) { b.m_thac0 = -300; },
         [](const CEffectiveStats& s) { return s.m_thac0 == -255; }},
        {"reputation", [](CEffectiveStats& s) { s.m_reputation = 5; }, [](CEffectiveStats& b) { b.m_reputation = -10; },
         [](const CEffectiveStats& s) { return s.m_reputation == 200; }},
        {"morale break", [](CEffectiveStats& s) { s.m_moraleBreak = 0; }, [](CEffectiveStats& b) { b.m_moraleBreak = -1; },
         [](const CEffectiveStats& s) { return s.m_moraleBreak == 20; }},
        {"visual range 0", [](CEffectiveStats& s) { s.m_visualRange = 0; }, [](CEffectiveStats&) {},
         [](const CEffectiveStats& s) { return s.m_visualRange == 1; }},
        {"visual range 30", [](CEffectiveStats& s) { s.m_visualRange = 14; }, [](CEffectiveStats& b) { b.m_visualRange = 16; },
         [](const CEffectiveStats& s) { return s.m_visualRange == 24; }},
        {"strength 0", [](CEffectiveStats& s) { s.m_strength = 0; }, [](CEffectiveStats&) {},
         [](const CEffectiveStats& s) { return s.m_strength == 0; }},
        {"strength under drain", [](CEffectiveStats& s) { s.m_strength = 0; s.m_intelligence = 0; },
         [](CEffectiveStats& b) { b.m_ignoreDrainDeath = 1; },
         [](const CEffectiveStats& s) { return s.m_strength == 1 && s.m_intelligence == 1; }},
        {"maximum hit points", [](CEffectiveStats& s) { s.m_maxHitPoints = 0; }, [](CEffectiveStats&) {},
         [](const CEffectiveStats& s) { return s.m_maxHitPoints == 1; }},
        {"dead state", [](CEffectiveStats& s) { s.m_stateFlags = 0x8840; }, [](CEffectiveStats&) {},
         [](const CEffectiveStats& s) { return s.m_stateFlags == 0x840; }},
        {"attacks 1 + 1/2", [](CEffectiveStats& s) { s.m_attacks = 1; }, [](CEffectiveStats& b) { b.m_attacks = 6; },
         [](const CEffectiveStats& s) { return s.m_attacks == 7; }},
        {"attacks 5 + 1", [](CEffectiveStats& s) { s.m_attacks = 5; }, [](CEffectiveStats& b) { b.m_attacks = 1; },
         [](const CEffectiveStats& s) { return s.m_attacks == 0; }},
        {"kept fields", [](CEffectiveStats& s) { s.m_gender = 2; s.m_kit = 7; s.m_puppetId = 9; s.m_doNotJump = 3; },
         [](CEffectiveStats& b) { b.m_gender = 1; b.m_kit = 0x4000; b.m_puppetId = 4; b.m_doNotJump = 5; },
         [](const CEffectiveStats& s) { return s.m_gender == 2 && s.m_kit == 7 && s.m_puppetId == 9 && s.m_doNotJump == 3; }},
        {"or fields", [](CEffectiveStats& s) { s.m_held = 1; s.m_doNotDraw = 4; s.m_mentalSpeedMode = 1; },
         [](CEffectiveStats& b) { b.m_held = 2; b.m_doNotDraw = 1; b.m_mentalSpeedMode = 2; },
         [](const CEffectiveStats& s) { return s.m_held == 3 && s.m_doNotDraw == 5 && s.m_mentalSpeedMode == 3; }},
        {"added fields", [](CEffectiveStats& s) { s.m_xp = 100; s.m_proficiency[45] = 1; s.m_reservedCounters[11] = 2; s.m_levelDrain = 1; },
         [](CEffectiveStats& b) { b.m_xp = 50; b.m_proficiency[45] = 2; b.m_reservedCounters[11] = 3; b.m_levelDrain = 2; },
         [](const CEffectiveStats& s) { return s.m_xp == 150 && s.m_proficiency[45] == 3 && s.m_reservedCounters[11] == 5 && s.m_levelDrain == 3; }},
        // Each field adds within its width: a 16-bit sum that wraps, or a
        // negative bonus, leaves the neighbouring field alone.
        {"16-bit fields wrap alone", [](CEffectiveStats& s) { s.m_reservedCounters[4] = -1; s.m_reservedCounters[5] = 7; s.m_reservedCounters[6] = 0x7FFF; },
         [](CEffectiveStats& b) { b.m_reservedCounters[4] = 1; b.m_reservedCounters[5] = -9; b.m_reservedCounters[6] = 1; },
         [](const CEffectiveStats& s) { return s.m_reservedCounters[4] == 0 && s.m_reservedCounters[5] == -2 && s.m_reservedCounters[6] == -0x8000 && s.m_reservedCounters[7] == 0; }},
        {"32-bit fields wrap alone", [](CEffectiveStats& s) { s.m_proficiency[3] = -1; s.m_proficiency[4] = 5; },
         [](CEffectiveStats& b) { b.m_proficiency[3] = 1; b.m_proficiency[4] = -6; },
         [](const CEffectiveStats& s) { return s.m_proficiency[3] == 0 && s.m_proficiency[4] == -1 && s.m_proficiency[5] == 0; }},
        {"spell states", [](CEffectiveStats& s) { s.SetSpellState(3); }, [](CEffectiveStats& b) { b.SetSpellState(200); },
         [](const CEffectiveStats& s) { return s.HasSpellState(3) && s.HasSpellState(200); }},
    };
    for (const auto& c : cases) {
        CEffectiveStats current;
        // Starts from values inside the limits, so that what a row observes comes from its own
        // settings. The row's function runs afterwards and can overwrite any of these.
        current.m_visualRange = 14;
        current.m_reputation = 100;
        current.m_strength = current.m_intelligence = current.m_wisdom = 10;
        current.m_dexterity = current.m_constitution = current.m_charisma = 10;
        current.m_maxHitPoints = 10;
        c.current(current);
        CEffectiveStats bonus;
        c.bonus(bonus);
        // The limits are applied as part of the merge itself, even when the bonus is untouched: a
        // current visual range of 0 comes out as 1 with nothing added.
        current += bonus;
        EXPECT_TRUE(c.holds(current)) << c.what;
    }
    // Two half attacks merged one after the other on two attacks give three.
    CEffectiveStats current;
    // Attacks are stored as codes, so the merge has to convert to counts, add and convert back.
    // Code 2 plus code 6 is 2.5, stored as code 8, and the next half brings it to 3. Adding the
    // codes directly would give 14.
    current.m_attacks = 2;
    CEffectiveStats half;
    half.m_attacks = 6;
    current += half;
    current += half;
    EXPECT_EQ(current.m_attacks, 3);
    // Statistics merged into themselves double each added field.
    CEffectiveStats self;
    self.m_xp = 21;
    self.m_held = 1;
    // Both operands are the same object, so the merge reads from what it is writing. Each added
    // field must still be read before it is replaced and be added once: 21 + 21 = 42, while OR
    // leaves 1 as it is.
    self += self;
    EXPECT_EQ(self.m_xp, 42);
    EXPECT_EQ(self.m_held, 1);
}

// Codes 0 to 5 are whole attacks and 6 to 10 are the halves 0.5 to 4.5, so a code above 5 stands
// for the code minus 5.5. Counts with no code become 0.
TEST(CEffectiveStatsTest, AttackCodesAndCountsConvertBothWays)
{
    // By the pattern 5.5 would be code 11, one past the last half, so it falls back to 0.
    EXPECT_EQ(CEffectiveStats::CountToAttacks(5.5f), 0);
    // Negative codes mirror the positive ones: 7 is 1.5, so -7 is -1.5.
    EXPECT_EQ(CEffectiveStats::AttacksToCount(-7), -1.5f);
    const struct {
        int16_t code;
        float count;
    } pairs[] = {{0, 0.0f}, {1, 1.0f}, {5, 5.0f}, {6, 0.5f}, {7, 1.5f}, {10, 4.5f}, {-3, -3.0f}};
    // Whole numbers and halves are exact in binary floating point, so comparing the floats for
    // equality is sound.
    for (const auto& p : pairs) {
        EXPECT_EQ(CEffectiveStats::AttacksToCount(p.code), p.count) << p.code;
        EXPECT_EQ(CEffectiveStats::CountToAttacks(p.count), p.code) << p.count;
    }
    EXPECT_EQ(CEffectiveStats::AttacksToCount(11), 0.0f);
    // Six whole attacks must not pass through as the number 6, which as a code would mean half an
    // attack.
    EXPECT_EQ(CEffectiveStats::CountToAttacks(6.0f), 0);
    EXPECT_EQ(CEffectiveStats::CountToAttacks(1.25f), 0);
}

// The class id decides how many of the three counters take part, which counter feeds which kind of
// casting, and by how much experience is divided.
TEST(CEffectiveStatsTest, LevelsCastersAndExperienceOfClassIds)
{
    auto levels = [](uint16_t a, uint16_t b, uint16_t c) {
        auto stats = std::make_unique<CEffectiveStats>();
        stats->m_level1 = a;
        stats->m_level2 = b;
        stats->m_level3 = c;
        return stats;
    };
    EXPECT_EQ(levels(3, 4, 0)->GetEffectiveLevel(7), 4);
    EXPECT_EQ(levels(2, 2, 3)->GetEffectiveLevel(10), 3);
    // Class 25 takes its level from the second counter when the first is 0, and gives 9 when the
    // first is the larger.
    EXPECT_EQ(levels(0, 6, 0)->GetEffectiveLevel(25), 6);
    EXPECT_EQ(levels(9, 6, 0)->GetEffectiveLevel(25), 9);
    EXPECT_EQ(levels(9, 6, 0)->GetEffectiveLevel(2), 9);
    EXPECT_EQ(levels(3, 4, 0)->GetHighestLevel(7), 4);
    // The same three levels answer differently by class: class 17 uses all three and finds 8,
    // while class 1 looks at the first alone and stays at 3.
    EXPECT_EQ(levels(3, 4, 8)->GetHighestLevel(17), 8);
    EXPECT_EQ(levels(3, 4, 8)->GetHighestLevel(1), 3);

    auto xp = levels(1, 1, 1);
    // An amount that neither 2 nor 3 divides evenly shows that the share is rounded down: 10001 /
    // 2 gives 5000 and 10001 / 3 gives 3333.
    xp->m_xp = 10001;
    EXPECT_EQ(xp->GetClassExperience(7, 2, 7, 7), 5000u);
    EXPECT_EQ(xp->GetClassExperience(10, 2, 10, 10), 3333u);
    EXPECT_EQ(xp->GetClassExperience(2, 2, 2, 2), 10001u);
    EXPECT_EQ(xp->GetClassExperience(0, 0, 0, 0), 10001u);
    EXPECT_EQ(xp->GetClassExperience(30, 0, 30, 30), 10001u);
    // Dual-classed fighter-mage now a mage: the current class has it all.
    EXPECT_EQ(xp->GetClassExperience(7, 1, 1, 2), 10001u);

    // Casters: a paladin and a ranger cast below their level but in the
    // sibling variants; bonuses add.
    const int32_t savedMode = g_engineIdentity.engineMode;
    auto paladin = levels(10, 0, 0);
    EXPECT_EQ(paladin->GetDivineCasterLevel(6), 2);
    g_engineIdentity.engineMode = 2;
    EXPECT_EQ(paladin->GetDivineCasterLevel(6), 10);
    g_engineIdentity.engineMode = savedMode;
    auto ranger = levels(5, 0, 0);
    EXPECT_EQ(ranger->GetDivineCasterLevel(12), 1);
    // Three different levels and two different bonuses let a result be traced to its parts. Class
    // 17 casts arcane from the second counter, 7 + 2, and divine from the third, 5 + 1. A class
    // without arcane casting, such as 2, gives 1, and the bonus of 2 is not added to it.
    auto casters = levels(3, 7, 5);
    casters->m_castingLevelBonusArcane = 2;
    casters->m_castingLevelBonusDivine = 1;
    const struct {
        uint8_t classId;
        int arcane, divine;
    } cases[] = {
        {1, 3 + 2, 1}, {7, 7 + 2, 1}, {17, 7 + 2, 5 + 1}, {14, 7 + 2, 3 + 1}, {16, 1, 7 + 1}, {5, 3 + 2, 1},
        {19, 3 + 2, 1}, {0, 3 + 2, 3 + 1}, {30, 3 + 2, 3 + 1}, {2, 1, 1}, {3, 1, 3 + 1}, {18, 1, 3 + 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(casters->GetArcaneCasterLevel(c.classId), c.arcane) << int(c.classId);
        EXPECT_EQ(casters->GetDivineCasterLevel(c.classId), c.divine) << int(c.classId);
    }
    // The type selects a counter as a class component does: 3 in class 17 and 4 in class 10 both
    // lead to the third counter, which holds 5. Type 9 is no component of class 10 and yields the
    // first counter, 3.
    EXPECT_EQ(casters->GetLevelByType(17, 1), casters->GetMageLevel(17));
    EXPECT_EQ(casters->GetLevelByType(17, 3), 5);
    EXPECT_EQ(casters->GetLevelByType(10, 4), 5);
    EXPECT_EQ(casters->GetLevelByType(10, 9), 3);
}

TEST(CEffectiveStatsTest, CastingSpeedColourOverrideAndSpellStates)
{
    CEffectiveStats stats;
    stats.m_mentalSpeed = 3;
    // With mode 0 the mental speed is subtracted and the result stops at zero: 5 - 3 = 2, but 2 -
    // 3 gives 0.
    EXPECT_EQ(stats.GetCastingSpeed(5), 2);
    EXPECT_EQ(stats.GetCastingSpeed(2), 0);
    stats.m_mentalSpeedMode = 1;
    // Mode 1 replaces the spell's own speed with the mental speed.
    EXPECT_EQ(stats.GetCastingSpeed(9), 3);
    stats.m_mentalSpeedMode = 2;
    // Mode 2 takes the smaller of the two, so 9 comes down to 3 while 1 is left alone.
    EXPECT_EQ(stats.GetCastingSpeed(9), 3);
    EXPECT_EQ(stats.GetCastingSpeed(1), 1);

    // 255 means that no override exists for the colour range asked about.
    EXPECT_EQ(stats.GetColorOverride(2), 255);
    stats.m_colorEffects.AddTail(new CColorEffect{1, 4, 0x40, 0});
    stats.m_colorEffects.AddTail(new CColorEffect{1, 2, 0x21, 0});
    stats.m_colorEffects.AddTail(new CColorEffect{1, 2, 0x22, 0});
    // Two entries name range 2, and the one added first wins.
    EXPECT_EQ(stats.GetColorOverride(2), 0x21);
    EXPECT_EQ(stats.GetColorOverride(3), 255);

    // States run from 0 to 255. The setter returns true only when it changes something, so both a
    // state out of range and one already set give false.
    EXPECT_FALSE(stats.SetSpellState(256));
    EXPECT_FALSE(stats.HasSpellState(256));
    EXPECT_TRUE(stats.SetSpellState(255));
    EXPECT_FALSE(stats.SetSpellState(255));
    EXPECT_TRUE(stats.SetSpellState(12));
    EXPECT_TRUE(stats.SetSpellState(36));
    // Entries 0 (state 12), 15 (255) and 27 (36); state 0 names entries 28
    // to 31 once set.
    EXPECT_EQ(stats.GetSpellStateMask(), (1u << 0) | (1u << 15) | (1u << 27));
    // The index is shifted by 18 into a table of 32 entries: 8 reaches entry 26, while 20 would be
    // entry 38 and -19 entry -1, both ignored. Index 10 sets state 0, which the last four entries
    // share, so four mask bits appear at once.
    stats.SetSpellStateByIndex(8);  // entry 26: state 116
    EXPECT_TRUE(stats.HasSpellState(116));
    stats.SetSpellStateByIndex(20); // past the table: nothing
    stats.SetSpellStateByIndex(-19);
    stats.SetSpellStateByIndex(10); // entry 28: state 0
    EXPECT_EQ(stats.GetSpellStateMask(), (1u << 0) | (1u << 15) | (1u << 26) | (1u << 27) | 0xF0000000u);
}

// Reset does not simply zero everything: the kit becomes 0x4000, the two class string overrides
// become -1, and m_classStringSpecial keeps its value.
TEST(CEffectiveStatsTest, ResetGivesTheBonusStartingState)
{
    CEffectiveStats stats;
    stats.m_classStringSpecial = 6;
    stats.m_kit = 7;
    stats.m_visualRange = 14;
    stats.m_thac0 = 9;
    stats.m_levelDrain = 2;
    stats.m_memorizedSpellsLevelArcane[3].m_nMemorizableSpells = 4;
    stats.SetSpellState(5);
    stats.m_spellLevelImmunities[9] = 1;
    stats.m_spellLevelTable3[2] = CSpellLevelDecrement{1, 4};
    stats.m_projectileImmunities.Add(3);
    stats.m_effectImmunities.AddTail(new CGameEffect(24, 0, 1));
    stats.m_creatureImmunities.Add(CAIObjectType::AnyObject);
    stats.m_colorRanges.Add(1, 2);
    stats.m_spellImmunities.AddTail(new CImmunitySpell{CResRef("SPWI101"), -1, 1});
    stats.m_contingencies.AddTail(new CContingency);
    stats.m_criticalEntries.AddTail(new CCriticalEntry);
    stats.Reset();
    EXPECT_EQ(stats.m_kit, 0x4000u);
    // Zero is right for something that will be added to other statistics; it is the merge that
    // enforces the minimum of 1.
    EXPECT_EQ(stats.m_visualRange, 0);
    EXPECT_EQ(stats.m_thac0, 0);
    EXPECT_EQ(stats.m_levelDrain, 0);
    EXPECT_EQ(stats.m_classStringOverride, -1);
    EXPECT_EQ(stats.m_classStringOverride2, -1);
    EXPECT_EQ(stats.m_classStringSpecial, 6);
    EXPECT_EQ(stats.m_puppetMasterId, 0);
    for (int i = 0; i < CEffectiveStats::kArcaneLevels; ++i) {
        // The level numbers have to be written again after clearing, counting from 1: index 0 is
        // level 1.
        EXPECT_EQ(stats.m_memorizedSpellsLevelArcane[i].m_spellLevel, i + 1);
        EXPECT_EQ(stats.m_memorizedSpellsLevelArcane[i].m_nMemorizableSpells, 0);
    }
    for (int i = 0; i < CEffectiveStats::kDivineLevels; ++i)
        EXPECT_EQ(stats.m_memorizedSpellsLevelDivine[i].m_spellLevel, i + 1);
    EXPECT_FALSE(stats.HasSpellState(5));
    EXPECT_EQ(stats.m_spellLevelImmunities[9], 0);
    EXPECT_EQ(stats.m_spellLevelTable3[2].m_active, 0);
    EXPECT_TRUE(stats.m_projectileImmunities.IsEmpty());
    EXPECT_TRUE(stats.m_effectImmunities.IsEmpty());
    EXPECT_TRUE(stats.m_creatureImmunities.IsEmpty());
    EXPECT_TRUE(stats.m_colorRanges.IsEmpty());
    EXPECT_TRUE(stats.m_spellImmunities.IsEmpty());
    EXPECT_TRUE(stats.m_contingencies.IsEmpty());
    EXPECT_TRUE(stats.m_criticalEntries.IsEmpty());
}

// Assignment must replace what the target held and duplicate what the lists point to. Sharing the
// pointers would leave the copy with dangling entries once the source is gone.
TEST(CEffectiveStatsTest, ACopyOwnsListsOfItsOwn)
{
    auto source = std::make_unique<CEffectiveStats>();
    source->m_thac0 = 11;
    source->m_bardSong = "SONG1";
    source->m_spellLevelImmunities[9] = 1;
    source->m_spellLevelTable2[9] = CSpellLevelDecrement{1, 3};
    source->m_disableButton[15] = 1;
    source->m_disableSpellType[3] = 1;
    source->m_memorizedSpellsLevelDivine[6].m_nMemorizableSpells = 2;
    source->SetSpellState(77);
    auto* hit = new CGameEffect(12, 5, 0);
    hit->m_duration = 30;
    source->m_meleeHitEffects.AddTail(hit);
    source->m_effectImmunities.AddTail(new CGameEffect(24, 0, 2));
    auto* equip = new CImmunitiesItemEquip;
    equip->m_resRef = "SWORD1";
    equip->m_strref = 44;
    // An effect held inside a list entry, so the copy has to go one level deeper than the list
    // itself.
    equip->m_effect = new CGameEffect(139, 1, 0);
    source->m_itemEquipRestrictions.AddTail(equip);
    source->m_spellImmunities.AddTail(new CImmunitySpell{CResRef("SPWI101"), 9, 1});
    source->m_creatureImmunities.Add(CAIObjectType(2, 0, 0, 0, 0, 0, 0, -1));
    source->m_schoolImmunities.Add(4);
    source->m_colorRanges.Add(3, 77);
    source->m_regeneratedEffects.AddTail(new CPersistantEffect);

    CEffectiveStats copy;
    copy.m_colorRanges.Add(0, 1);  // replaced, not added to
    // Lists the source leaves empty end empty.
    copy.m_schoolBounces.Add(2);
    copy.m_protections.AddTail(new CSelectiveBonus{CAIObjectType::AnyObject, 1});
    copy.m_rangedHitEffects.AddTail(new CGameEffect(12, 1, 0));
    copy = *source;
    EXPECT_TRUE(copy.m_schoolBounces.IsEmpty());
    EXPECT_TRUE(copy.m_protections.IsEmpty());
    EXPECT_TRUE(copy.m_rangedHitEffects.IsEmpty());
    // Destroying the source before the checks means that whatever the copy still shares with it
    // would be read after being freed.
    source.reset();  // the copy must not share anything with the source

    EXPECT_EQ(copy.m_thac0, 11);
    EXPECT_EQ(copy.m_bardSong, CResRef("SONG1"));
    EXPECT_EQ(copy.m_spellLevelImmunities[9], 1);
    EXPECT_EQ(copy.m_spellLevelTable2[9].m_levelsLeft, 3);
    EXPECT_EQ(copy.m_disableButton[15], 1);
    EXPECT_EQ(copy.m_disableSpellType[3], 1);
    EXPECT_EQ(copy.m_memorizedSpellsLevelDivine[6].m_nMemorizableSpells, 2);
    EXPECT_TRUE(copy.HasSpellState(77));
    ASSERT_EQ(copy.m_meleeHitEffects.GetCount(), 1);
    EXPECT_EQ(copy.m_meleeHitEffects.GetHead()->m_effectId, 12);
    EXPECT_EQ(copy.m_meleeHitEffects.GetHead()->m_duration, 30u);
    EXPECT_TRUE(EffectListCovers(copy.m_effectImmunities, CGameEffect(24, 0, 2)));
    int32_t strref = 0;
    CGameEffect* refusal = nullptr;
    ASSERT_TRUE(copy.m_itemEquipRestrictions.Find(CResRef("SWORD1"), strref, refusal));
    // Find hands out an effect that the caller must delete, so it is owned here before the checks
    // that could leave the test early.
    std::unique_ptr<CGameEffect> owned(refusal);
    EXPECT_EQ(strref, 44);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->m_effectId, 139);
    // The copied spell immunity keeps its flag.
    EXPECT_TRUE(copy.m_spellImmunities.Contains(CResRef("SPWI101"), true));
    EXPECT_EQ(copy.m_spellImmunities.Find(CResRef("SPWI101"), false)->m_strref, 9);
    // The copied pattern fixes only its first value; its zeros and the final -1 do not restrict
    // the match, so an object with other values in those places still fits.
    EXPECT_TRUE(copy.m_creatureImmunities.Matches(CAIObjectType(2, 1, 1, 1, 0, 0, 0, 5)));
    EXPECT_TRUE(copy.m_schoolImmunities.Contains(4));
    ASSERT_EQ(copy.m_colorRanges.GetCount(), 1);
    EXPECT_EQ(copy.m_colorRanges.GetHead()->m_color, 77);
    // The root persistent effect has no copy of its own.
    EXPECT_TRUE(copy.m_regeneratedEffects.IsEmpty());

    CEffectiveStats constructed(copy);
    EXPECT_EQ(constructed.m_meleeHitEffects.GetCount(), 1);
    // Comparing the pointers shows that the copy constructor made a new effect instead of sharing
    // the old one.
    EXPECT_NE(constructed.m_meleeHitEffects.GetHead(), copy.m_meleeHitEffects.GetHead());
}
