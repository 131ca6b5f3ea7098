/*
 * Builds creature files in memory, has a CGameSprite read them back and checks the result. Each
 * test fills a CreatureFile, the Read helper turns it into a byte image and calls Unmarshal, and
 * the Names helpers flatten the spell lists so that they compare as plain strings. Several tests
 * read into the same creature twice, since a successful read must replace the earlier lists while
 * a refused one must leave them alone. The colour test needs no creature: it calls the colour
 * function directly with scripted random rolls.
 */
#include "pellix/base/PellixRandom.h"
#include "pellix/res/C2DATable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CGameSpriteUnmarshal.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using datakit::CreatureFile;
using datakit::WriteCreatureFile;

namespace {

// The image lives only until this returns, so later checks on the sprite also depend on it holding
// its own copies. "ORC" is the name the tests look for in the log, and the last argument asks for
// the signature to be checked.
bool Read(CGameSprite& sprite, const CreatureFile& c)
{
    const std::string image = WriteCreatureFile(c);
    return sprite.Unmarshal(image.data(), uint32_t(image.size()), 0, "ORC", true);
}

std::vector<std::string> Names(const CTypedPtrList<CPtrList, CCreatureFileKnownSpell*>& list)
{
    // A spell id fills up to 8 bytes and may lack a terminator. The inner string takes exactly 8
    // bytes, and c_str() then cuts at the first zero, so "SPWI101" comes out with 7 characters and
    // an id of 8 stays whole.
    std::vector<std::string> names;
    for (POSITION p = list.GetHeadPosition(); p;)
        names.emplace_back(std::string(list.GetNext(p)->m_spellId, 8).c_str());
    return names;
}

std::vector<std::string> Names(const CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>& list)
{
    std::vector<std::string> names;
    // GetNext also moves p on, which is why the loop has no step of its own.
    for (POSITION p = list.GetHeadPosition(); p;)
        names.emplace_back(std::string(list.GetNext(p)->m_spellId, 8).c_str());
    return names;
}

} // namespace

TEST(CGameSpriteUnmarshalTest, ColorsFollowTheRandomColorTable)
{
    C2DATable table;
    // Row 0 holds the random colour numbers and the rows below hold their choices. The writer's
    // argument is the table's default, expected when no column matches (200 gives 77) or when a
    // matching column has no choices (201 in the second table gives 66).
    const std::string text = datakit::TwoDAWriter("77")
                                 .Columns({"A", "B", "C"})
                                 .Row("0", {"201", "202", "203"})
                                 .Row("1", {"11", "*", "*"})
                                 .Row("2", {"12", "*", "*"})
                                 .Row("3", {"13", "*", "*"})
                                 .Build();
    table.LoadText(text.data(), text.size());
    C2DATable headOnly;
    const std::string headText = datakit::TwoDAWriter("66").Columns({"A"}).Row("0", {"201"}).Build();
    headOnly.LoadText(headText.data(), headText.size());
    struct Case {
        const C2DATable* table;
        int color, roll, expected;
    };
    // Values below 200 pass through and 255 becomes 0. Column 201 has three choices, and the
    // expected picks fit roll * 3 / 32768: 10923 gives 1, the second choice 12, and 32767 gives 2,
    // the third choice 13. 10923 is the smallest roll that reaches the second.
    const Case cases[] = {
        {&table, 255, 0, 0},      {&table, 199, 0, 199},    {&table, 0, 0, 0},        {&table, 200, 0, 77},
        {&table, 201, 0, 11},     {&table, 201, 32767, 13}, {&table, 201, 10923, 12}, {&headOnly, 201, 0, 66},
        {&headOnly, 254, 0, 66},
    };
    for (const Case& k : cases) {
        PellixScriptRand(&k.roll, 1);
        EXPECT_EQ(CreatureFileColor(*k.table, uint8_t(k.color)), k.expected) << k.color << " r " << k.roll;
    }
    // Drops the scripted roll so that it cannot reach later tests.
    PellixScriptRand(nullptr, 0);
}

TEST(CGameSpriteUnmarshalTest, ReadsBaseStatisticsFlagsAndNames)
{
    CreatureFile c;
    c.flags = 0x30000 | 0x4;
    c.hitPoints = 17;
    c.kit = 0x40002;
    c.state = 0x800;
    c.colors = {255, 199, 1, 2, 3, 4, 5};
    c.ea = 255;
    c.general = 4;
    c.alignment = 0x33;
    c.scriptName = "orc_leader_with_a_long_name_0123456789";
    c.dialog = "orcdlg";
    c.kept0084[31] = 0x5A;
    c.xpValue = 650;
    CGameSprite sprite;
    // ASSERT rather than EXPECT, as the checks below mean nothing after a failed read. The unary
    // plus in them passes a promoted copy instead of a reference to the field, and makes bytes
    // print as numbers.
    ASSERT_TRUE(Read(sprite, c));
    // Bit 17 clears bit 16; the other bits stay.
    EXPECT_EQ(+sprite.m_baseStats.m_flags, 0x20004u);
    EXPECT_EQ(sprite.m_creatureFlags, 0x20004u);
    EXPECT_EQ(sprite.m_nHitPoints, 17);
    EXPECT_EQ(sprite.m_baseKit, 0x40002u);
    EXPECT_EQ(sprite.IsAlive(), 0);
    EXPECT_EQ(+sprite.m_baseStats.m_colors[0], 0);
    EXPECT_EQ(+sprite.m_baseStats.m_colors[1], 199);
    // Bytes without a meaning here are kept for the writer.
    EXPECT_EQ(+sprite.m_baseStats.m_kept0084[31], 0x5A);
    EXPECT_EQ(sprite.m_typeBytes[0], 255);
    EXPECT_EQ(sprite.m_typeBytes[1], 4);
    EXPECT_EQ(sprite.m_typeBytes[11], 0x33);
    // Only the first 32 characters survive, ending in "name_0123".
    EXPECT_EQ(std::string(sprite.m_scriptName), std::string("orc_leader_with_a_long_name_0123456789").substr(0, 32));
    EXPECT_TRUE(sprite.m_dialog == "ORCDLG");
    EXPECT_EQ(sprite.m_bLoading, 0);
    // A kill of the read creature counts its experience value and name.
    c.name = 4321;
    ASSERT_TRUE(Read(sprite, c));
    CCreatureStatistics killer;
    killer.CountKill(sprite);
    EXPECT_EQ(killer.GetMostPowerfulKill(), 4321u);
    EXPECT_EQ(killer.m_nGameKillsXPValue, 650u);
}

TEST(CGameSpriteUnmarshalTest, KnownSpellsAreSortedWithoutDuplicatesAndBadRecordsSkipped)
{
    CreatureFile c;
    // Each record is id, zero-based level and type: 0 priest, 1 wizard, 2 innate. Of the 11
    // records 6 are kept; the repeated SPWI105, the empty id, type 3, priest level 7 and innate
    // level 1 drop out.
    c.knownSpells = {{"SPWI105", 0, 1}, {"SPWI101", 0, 1}, {"SPWI105", 0, 1}, {"SPWI103", 0, 1},
                     {"SPPR101", 0, 3}, {"SPPR701", 7, 0}, {"SPPR601", 6, 0}, {"", 0, 1},
                     {"SPIN101", 0, 2}, {"SPIN102", 1, 2}, {"SPWI901", 8, 1}};
    CGameSprite sprite;
    LogCapture log;
    ASSERT_TRUE(Read(sprite, c));
    EXPECT_EQ(Names(sprite.m_knownSpellsMage[0]), (std::vector<std::string>{"SPWI101", "SPWI103", "SPWI105"}));
    EXPECT_EQ(Names(sprite.m_knownSpellsMage[8]), (std::vector<std::string>{"SPWI901"}));
    EXPECT_EQ(Names(sprite.m_knownSpellsPriest[6]), (std::vector<std::string>{"SPPR601"}));
    EXPECT_EQ(Names(sprite.m_knownSpellsPriest[0]).size(), 0u);
    EXPECT_EQ(Names(sprite.m_knownSpellsInnate), (std::vector<std::string>{"SPIN101"}));
    // Two levels out of range, each logged; the unknown type is silent.
    EXPECT_EQ(log.Count("ORC"), 2u);
    // A second read starts from nothing.
    ASSERT_TRUE(Read(sprite, CreatureFile()));
    EXPECT_TRUE(sprite.m_knownSpellsMage[0].IsEmpty());
}

TEST(CGameSpriteUnmarshalTest, MemorisationLevelsTakeTheirRangeOfMemorisedSpells)
{
    CreatureFile c;
    for (int i = 0; i < 9; ++i)
        c.memorizedSpells.push_back({"SPWI10" + std::to_string(i), uint32_t(i & 1)});
    // The fields are level, spells allowed, allowed after effects, type, first record and record
    // count. The third entry asks for records 7 to 9, but the table ends at 8, so it gets none
    // rather than the two that exist.
    c.memorizationLevels = {
        {2, 4, 3, 1, 5, 3},    // wizard level 2: records 5, 6, 7
        {0, 1, 1, 0, 0, 0},    // priest level 0: none
        {1, 2, 2, 1, 7, 3},    // leaves the table: the level counts, no spells
        {0, 5, 5, 4, 0, 2},    // unknown type
        {9, 1, 1, 1, 0, 1},    // wizard level 9 does not exist
    };
    CGameSprite sprite;
    ASSERT_TRUE(Read(sprite, c));
    EXPECT_EQ(Names(sprite.m_memorizedSpellsMage[2]), (std::vector<std::string>{"SPWI105", "SPWI106", "SPWI107"}));
    // Record 5 heads the list, and odd records were written with flag 1.
    EXPECT_EQ(sprite.m_memorizedSpellsMage[2].GetHead()->m_flags, 1u);
    EXPECT_EQ(+sprite.m_memorizedSpellsLevelMage[2].m_nMemorizableSpells, 4);
    EXPECT_EQ(+sprite.m_memorizedSpellsLevelMage[2].m_nMemorizableSpellsAfterEffects, 3);
    EXPECT_EQ(+sprite.m_memorizedSpellsLevelPriest[0].m_nMemorizableSpells, 1);
    EXPECT_TRUE(sprite.m_memorizedSpellsPriest[0].IsEmpty());
    EXPECT_EQ(+sprite.m_memorizedSpellsLevelMage[1].m_nMemorizableSpells, 2);
    EXPECT_TRUE(sprite.m_memorizedSpellsMage[1].IsEmpty());
    // Wizard level 0 must stay empty: neither the unknown type nor level 9 may spill into it.
    EXPECT_TRUE(sprite.m_memorizedSpellsMage[0].IsEmpty());
    EXPECT_EQ(+sprite.m_memorizedSpellsLevelMage[0].m_nMemorizableSpells, 0);
}

TEST(CGameSpriteUnmarshalTest, OverlappingMemorisedRangesCopyNoMoreThanTheTable)
{
    CreatureFile c;
    for (int i = 0; i < 3; ++i)
        c.memorizedSpells.push_back({"SPWI10" + std::to_string(i), 0});
    // Every wizard level claims the whole table: a damaged file could make
    // each of thousands of records copy the same range again.
    for (uint16_t level = 0; level < 9; ++level)
        c.memorizationLevels.push_back({level, 3, 3, 1, 0, 3});
    LogCapture log;
    CGameSprite sprite;
    ASSERT_TRUE(Read(sprite, c));
    // The first record in file order gets the spells. Nine claims of 3 ask for 27 copies, and the
    // table's 3 are used up by level 0.
    EXPECT_EQ(Names(sprite.m_memorizedSpellsMage[0]), (std::vector<std::string>{"SPWI100", "SPWI101", "SPWI102"}));
    for (int level = 1; level < 9; ++level)
        EXPECT_TRUE(sprite.m_memorizedSpellsMage[level].IsEmpty()) << level;
    // The level records themselves still count.
    EXPECT_EQ(+sprite.m_memorizedSpellsLevelMage[8].m_nMemorizableSpells, 3);
    EXPECT_TRUE(log.Contains("Creature ORC: memorised spell ranges overlap"));
}

TEST(CGameSpriteUnmarshalTest, EffectRecordsOfEitherSizeBecomeTimedEffects)
{
    for (const uint8_t version : {uint8_t(0), uint8_t(1)}) {
        CreatureFile c;
        c.effectVersion = version;
        // Timing 2 (while equipped): the statistics pass at the end of the
        // read keeps them.
        c.effects = {{12, 1, 0, 5, 6, 2, 0, ""}, {233, 1, 0, -7, 8, 2, 0, "RES"}};
        CGameSprite sprite;
        ASSERT_TRUE(Read(sprite, c));
        ASSERT_EQ(sprite.m_timedEffectList.GetCount(), 2) << int(version);
        const CGameEffect* second = sprite.m_timedEffectList.FindEffect(233, 8);
        // Stops here on a miss, because the next check dereferences the pointer.
        ASSERT_NE(second, nullptr) << int(version);
        EXPECT_EQ(second->m_effectAmount, -7);
        EXPECT_TRUE(sprite.m_timedEffectList.HasEffect(12, 6));
        EXPECT_TRUE(sprite.m_equipedEffectList.IsEmpty());
        // Reading again replaces the list.
        ASSERT_TRUE(Read(sprite, c));
        EXPECT_EQ(sprite.m_timedEffectList.GetCount(), 2);
    }
}

TEST(CGameSpriteUnmarshalTest, RefusedImagesLeaveTheCreatureUntouched)
{
    CreatureFile c;
    c.hitPoints = 33;
    c.knownSpells = {{"SPWI101", 0, 1}};
    CGameSprite sprite;
    ASSERT_TRUE(Read(sprite, c));
    const std::string image = WriteCreatureFile(c);
    LogCapture log;
    // The signature check is off, so the short size alone must cause the refusal. It has to come
    // before the old lists are cleared, or the hit points and the known spell checked next would
    // be gone.
    EXPECT_FALSE(sprite.Unmarshal(image.data(), 723, 0, "ORC", false));
    EXPECT_EQ(sprite.m_nHitPoints, 33);
    EXPECT_FALSE(sprite.m_knownSpellsMage[0].IsEmpty());
    EXPECT_EQ(log.Count("ORC"), 1u);
    // Embedded copies are read without the signature.
    CreatureFile unsigned_ = c;
    unsigned_.signature = "NOPE";
    unsigned_.hitPoints = 4;
    const std::string embedded = WriteCreatureFile(unsigned_);
    // The same bytes are refused with the signature check on and accepted with it off; the 4 hit
    // points prove that the second call really read them.
    EXPECT_FALSE(sprite.Unmarshal(embedded.data(), uint32_t(embedded.size()), 0, "ORC", true));
    EXPECT_TRUE(sprite.Unmarshal(embedded.data(), uint32_t(embedded.size()), 0, "ORC", false));
    EXPECT_EQ(sprite.m_nHitPoints, 4);
}
