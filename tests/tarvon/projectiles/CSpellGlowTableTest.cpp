// The game's spell-glow table: the fixed list, the slots names hash to,
// replacing entries and growing when full.

#include "tarvon/projectiles/CSpellGlowTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// strncpy is bounded by the field itself: it fills the rest of a short name with zeros, and writes
// no terminator when the name takes up the whole field.
CSpellGlowEntry Entry(const char* name, uint16_t level, uint32_t suppressors, uint32_t group)
{
    CSpellGlowEntry entry;
    std::strncpy(entry.m_name, name, sizeof(entry.m_name));
    entry.m_level = level;
    entry.m_suppressors = suppressors;
    entry.m_group = group;
    return entry;
}

TEST(CSpellGlowTableTest, TheGameListIsFoundWithItsLevelsAndMasksAndNothingElse)
{
    CSpellGlowTable table;
    // The 19 rows are expected in a table that has just been constructed. In each row either the
    // suppressors or the group is zero, and a non-zero suppressors value equals the group of some
    // other row: SPFIRESB has suppressors 1 and SPFIRESR has group 1.
    const struct {
        const char* name;
        uint16_t level;
        uint32_t suppressors, group;
    } list[] = {
        {"SPFIRESR", 15, 0, 1},  {"SPFIRESB", 14, 1, 0},  {"SPFIREST", 15, 0, 2},  {"SPFIRESA", 14, 2, 0},
        {"SPPOWATK", 10, 1, 0},  {"SPAURAFT", 10, 1, 0},  {"SPTURNI2", 15, 1, 0},  {"SPMAGGLO", 15, 0, 8},
        {"DEATHWRD", 15, 0, 8},  {"MINORGLB", 15, 8, 0},  {"SPARM2", 5, 8, 0},     {"SPARMOUR", 5, 8, 0},
        {"SPBLDBTM", 15, 16, 0}, {"SPBLDTOP", 15, 16, 0}, {"SPGLBBLD", 15, 0, 16}, {"SPMINDAT", 10, 0, 4},
        {"SPGNAWER", 10, 0, 4},  {"SPELEMND", 10, 0, 4},  {"SPCONFUS", 5, 4, 0},
    };
    for (const auto& glow : list) {
        const CSpellGlowEntry* entry = table.Find(CResRef(glow.name));
        ASSERT_NE(entry, nullptr) << glow.name;
        EXPECT_EQ(entry->m_level, glow.level) << glow.name;
        EXPECT_EQ(entry->m_suppressors, glow.suppressors) << glow.name;
        EXPECT_EQ(entry->m_group, glow.group) << glow.name;
    }
    // Found by any case of the name; a sword trail is not a glow.
    EXPECT_NE(table.Find(CResRef("spconfus")), nullptr);
    EXPECT_EQ(table.Find(CResRef("SPSWORD")), nullptr);
    // The empty name does hash to a slot, 1, yet the lookup must still give null.
    EXPECT_EQ(table.Find(CResRef("")), nullptr);
}

TEST(CSpellGlowTableTest, NamesHashToTheirSlots)
{
    CSpellGlowTable table;
    EXPECT_EQ(table.Hash("SPFIRESR"), 72u);
    EXPECT_EQ(table.Hash("SPCONFUS"), 65u);
    EXPECT_EQ(table.Hash(""), 1u);
}

TEST(CSpellGlowTableTest, InsertingANameAgainKeepsOneEntryWithTheLaterValues)
{
    CSpellGlowTable table;
    // The two spellings differ only in case and must share one entry. Both calls return true, so
    // replacing reports the same as adding, and all three values differ so that a partly replaced
    // entry is noticed.
    EXPECT_TRUE(table.Insert(Entry("sptrail", 3, 1, 2)));
    EXPECT_TRUE(table.Insert(Entry("SPTRAIL", 7, 4, 8)));
    const CSpellGlowEntry* entry = table.Find(CResRef("SPTRAIL"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_level, 7);
    EXPECT_EQ(entry->m_suppressors, 4u);
    EXPECT_EQ(entry->m_group, 8u);
    // One slot holds it: filling the rest of the 100 fits exactly.
    for (int i = 0; i < 100 - 19 - 1; ++i) {
        // The 19 listed names, SPTRAIL and these 80 make exactly 100. Had SPTRAIL taken two slots,
        // the last insertion would have found the table full, returned false and changed the
        // capacity.
        char name[9];
        std::snprintf(name, sizeof(name), "GLOW%03d", i);
        EXPECT_TRUE(table.Insert(Entry(name, 1, 0, 0))) << name;
    }
    EXPECT_EQ(table.GetCapacity(), 100);
    EXPECT_FALSE(table.Insert(Entry("", 1, 0, 0))) << "an empty name is not stored";
}

TEST(CSpellGlowTableTest, AFullTableGrowsToTwiceItsSizeAndKeepsEveryEntry)
{
    CSpellGlowTable table;
    for (int i = 0; i < 100 - 19; ++i) {
        char name[9];
        std::snprintf(name, sizeof(name), "GLOW%03d", i);
        ASSERT_TRUE(table.Insert(Entry(name, uint16_t(i), 0, uint32_t(i))));
    }
    EXPECT_EQ(table.GetCapacity(), 100);
    // False does not mean the entry was refused: this insertion makes the table grow, and the
    // entry is found afterwards with its level 9. GLOW000 to GLOW080 had filled the 81 places left
    // by the fixed list.
    EXPECT_FALSE(table.Insert(Entry("OVERFLOW", 9, 9, 9)));
    EXPECT_EQ(table.GetCapacity(), 200);
    ASSERT_NE(table.Find(CResRef("OVERFLOW")), nullptr);
    EXPECT_EQ(table.Find(CResRef("OVERFLOW"))->m_level, 9);
    EXPECT_NE(table.Find(CResRef("SPFIRESR")), nullptr);
    EXPECT_NE(table.Find(CResRef("SPCONFUS")), nullptr);
    for (int i = 0; i < 100 - 19; ++i) {
        char name[9];
        std::snprintf(name, sizeof(name), "GLOW%03d", i);
        const CSpellGlowEntry* entry = table.Find(CResRef(name));
        ASSERT_NE(entry, nullptr) << name;
        // The group repeats the number in the name, so an entry that came through the growth with
        // another entry's values is caught.
        EXPECT_EQ(entry->m_group, uint32_t(i));
    }
}

} // namespace
