// Statistics of creatures read from their files by the real application:
// the block built from the header, the memorisation records, the
// experience table and the stat weights of the rule tables.

#include "tarvon/actions/CEffectiveStats.h"

#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tarvon/rules/CSpell.h"
#include "tools/datakit/IdsWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CEffectiveStatsFileTest : public CreatureAppTest {
protected:
    // The creature file the tests below start from. Their expected numbers are worked out from
    // these values, so a change here must be carried into the block image, the experience test,
    // the stat weights and the caster levels.
    static datakit::CreatureFile Hero()
    {
        datakit::CreatureFile file;
        file.state = 0x1;
        file.xpValue = 650;
        file.xp = 123456;
        file.gold = 55;
        file.hitPoints = 20;
        file.maxHitPoints = 25;
        file.reputation = 120;
        file.hideInShadows = 45;
        file.naturalArmorClass = 9;
        file.armorClass = {4, 3, -1, 2, 5};
        file.thac0 = -5;
        file.attacks = 2;
        file.saves = {1, 2, 3, 4, 5};
        // -128 and 127 are the ends of a signed byte; the block holds them as 16-bit words, so the
        // sign has to be carried into the upper byte.
        file.resistances = {-128, 10, -3, 50, 127, 0, 1, 100, -1, 2, 3};
        file.detectAndTraps = {30, 40};
        // 200 fits a byte only when it is read unsigned; as a signed one it would arrive as -56.
        file.skills = {200, 11, 12, 13, 14, 15, 16};
        file.luck = -3;
        file.translucency = 60;
        file.tracking = 70;
        file.levels = {9, 7, 3};
        file.sex = 2;
        file.str = 18;
        file.strExtra = 76;
        file.intel = 17;
        file.wis = 16;
        file.dex = 15;
        file.con = 14;
        file.cha = 13;
        file.moraleBreak = 5;
        file.racialEnemy = 6;
        file.moraleRecovery = 300;
        file.kit = 0x40000003;
        file.klass = 7;
        // Each record starts with its level, counted from zero, and its number of memorisable
        // spells; the fourth value picks the arcane (1) or divine (0) list. The first record is
        // therefore read back as arcane[2] with 4 spells, the second as divine[1] with 2.
        file.memorizationLevels = {{2, 4, 3, 1, 0, 0}, {1, 2, 2, 0, 0, 0}};
        return file;
    }
};

// An image of the block written from the header values field by field, by
// offset and width, independent of the block's declaration.
class BlockImage {
public:
    // Cleared first, so an offset that is never Put states that the block must hold zero there.
    BlockImage() { std::memset(m_bytes, 0, sizeof(m_bytes)); }
    // Stores the low `width` bytes, lowest first: -5 in two bytes becomes FB FF. The value is made
    // unsigned before the shift, so negative numbers come out in two's complement.
    void Put(size_t offset, int width, int64_t value)
    {
        for (int i = 0; i < width; ++i)
            m_bytes[offset + size_t(i)] = uint8_t(uint64_t(value) >> (8 * i));
    }
    uint8_t m_bytes[752];
};

} // namespace

// Compares the whole block with the hand-written image, then reads a few members by name, which
// ties the declaration's members to their offsets.
TEST_F(CEffectiveStatsFileTest, AFileHeaderBuildsTheBlockOfItsInitialValues)
{
    CGameSprite* sprite = Build(Hero());
    ASSERT_NE(sprite, nullptr);
    CEffectiveStats stats;
    sprite->SetStatsFromBase(stats);

    BlockImage image;
    image.Put(0x000, 4, 0x1);
    image.Put(0x004, 2, 25);
    const int16_t armour[] = {4, 3, -1, 2, 5};
    for (int i = 0; i < 5; ++i)
        image.Put(0x006 + 2 * size_t(i), 2, armour[i]);
    image.Put(0x010, 2, -5);  // byte 0xFB
    image.Put(0x012, 2, 2);
    for (int i = 0; i < 5; ++i)
        image.Put(0x014 + 2 * size_t(i), 2, i + 1);
    const int resistances[] = {-128, 10, -3, 50, 127, 0, 1, 100, -1, 2, 3};
    for (int i = 0; i < 11; ++i)
        image.Put(0x01E + 2 * size_t(i), 2, resistances[i]);
    const int skills[] = {200, 11, 12, 13, 14, 15, 16};
    for (int i = 0; i < 7; ++i)
        image.Put(0x034 + 2 * size_t(i), 2, skills[i]);
    image.Put(0x042, 2, -3);
    image.Put(0x044, 2, 70);
    image.Put(0x046, 2, 9);
    image.Put(0x048, 2, 7);
    image.Put(0x04A, 2, 3);
    image.Put(0x04C, 2, 2);
    const int abilities[] = {18, 76, 17, 16, 15, 14, 13};
    for (int i = 0; i < 7; ++i)
        image.Put(0x04E + 2 * size_t(i), 2, abilities[i]);
    image.Put(0x05C, 4, 650);
    image.Put(0x060, 4, 123456);
    // Taken from the loaded creature and not from the file's 55, so this checks only the step from
    // base statistics to block.
    image.Put(0x064, 4, sprite->m_baseStats.m_gold);
    image.Put(0x068, 4, 5);
    image.Put(0x06C, 4, 300);
    image.Put(0x070, 2, 120);
    image.Put(0x072, 2, 6);
    image.Put(0x074, 4, 45);
    image.Put(0x078, 4, 30);
    image.Put(0x07C, 4, 40);
    image.Put(0x086, 2, 100);
    image.Put(0x088, 2, 100);
    image.Put(0x0B8, 2, 60);
    image.Put(0x0C2, 2, 100);
    // -1 in four bytes sets all of them to 0xFF.
    image.Put(0x1B0, 4, -1);
    image.Put(0x1BC, 4, -1);
    image.Put(0x1E0, 4, 14);
    image.Put(0x224, 4, 0x40000003);
    image.Put(0x274, 4, -1);
    image.Put(0x278, 4, -1);
    const uint8_t* block = reinterpret_cast<const uint8_t*>(&stats.Block());
    // EXPECT lets the loop go on, so one run lists every offset that differs.
    for (size_t offset = 0; offset < 752; ++offset)
        EXPECT_EQ(block[offset], image.m_bytes[offset]) << std::hex << "offset 0x" << offset;
    EXPECT_EQ(stats.m_thac0, -5);
    EXPECT_EQ(stats.m_resistFire, -128);
    EXPECT_EQ(stats.m_lore, 200);
    EXPECT_EQ(stats.m_kit, 0x40000003u);

    // The memorisation records come from the creature's.
    EXPECT_EQ(stats.m_memorizedSpellsLevelArcane[2].m_nMemorizableSpells, 4);
    EXPECT_EQ(stats.m_memorizedSpellsLevelDivine[1].m_nMemorizableSpells, 2);
    // The creature's own statistics were built the same way.
    EXPECT_EQ(std::memcmp(&sprite->m_derivedStats.Block().m_maxHitPoints, &stats.m_maxHitPoints, 0x1CC), 0);
}

// The codes form two runs, 1 to 5 and 6 to 10. Any non-zero marker moves a code one step up inside
// its run: 4 becomes 5 and 9 becomes 10, while 5 and 10 stay, as do 0 and 11 outside the runs.
TEST_F(CEffectiveStatsFileTest, TheHardestDifficultyMarkerRaisesAttacksBelowTheTopOfEachRun)
{
    CGameSprite* sprite = Build(Hero());
    ASSERT_NE(sprite, nullptr);
    // A copy, so the loop changes neither the creature nor its own statistics.
    CCreatureFileBaseStats base = sprite->m_baseStats;
    for (uint8_t marker : {uint8_t(0), uint8_t(1), uint8_t(7)})
        for (uint8_t code = 0; code <= 11; ++code) {
            base.m_nightmareMarker = marker;
            base.m_numberOfAttacks = code;
            CEffectiveStats stats;
            stats.SetFromBaseStats(base);
            const bool raised = marker != 0 && code != 0 && code != 5 && code < 10;
            EXPECT_EQ(stats.m_attacks, raised ? code + 1 : code) << int(marker) << "/" << int(code);
        }
}

// Builds over a block that already holds values: the backstab multiplier and the lay on hands
// amount must survive, while the disabled button, the weapon immunity and the spell state must be
// gone.
TEST_F(CEffectiveStatsFileTest, AbsentRecordsReadTheirLevelAndTheCallerKeepsItsTwoFields)
{
    CGameSprite* sprite = Build(Hero());
    ASSERT_NE(sprite, nullptr);
    // Its level is 2 at index 2, where an absent record would read 3, so the check can tell a
    // copied record from a filled-in one.
    CCreatureFileMemorizedSpellLevel third{2, 5, 5, 1, 0, 0};
    // The six pointers not named are null as well; the divine list below is null as a whole.
    const CCreatureFileMemorizedSpellLevel* arcane[9] = {nullptr, nullptr, &third};
    CEffectiveStats stats;
    stats.m_backstabMultiplier = 3;
    stats.m_layOnHandsAmount = 12;
    stats.m_disableButton[4] = 1;
    stats.m_weaponImmunities.AddTail(new CWeaponIdentification);
    stats.SetSpellState(9);
    stats.SetFromBaseStats(sprite->m_baseStats, arcane, nullptr);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(stats.m_memorizedSpellsLevelArcane[i].m_spellLevel, i == 2 ? 2 : i + 1) << i;
        EXPECT_EQ(stats.m_memorizedSpellsLevelArcane[i].m_nMemorizableSpells, i == 2 ? 5 : 0) << i;
    }
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(stats.m_memorizedSpellsLevelDivine[i].m_spellLevel, i + 1) << i;
    EXPECT_EQ(stats.m_backstabMultiplier, 3);
    EXPECT_EQ(stats.m_layOnHandsAmount, 12);
    EXPECT_EQ(stats.m_disableButton[4], 0);
    EXPECT_TRUE(stats.m_weaponImmunities.IsEmpty());
    EXPECT_FALSE(stats.HasSpellState(9));
}

// For a dual-classed creature the former class counts the table's experience for its level and the
// present class the creature's full total. For a multi-classed one the total is split: 123456 / 2
// = 61728.
TEST_F(CEffectiveStatsFileTest, ADualClassedFormerClassKeepsWhatItsLevelNeeded)
{
    datakit::TwoDAWriter xp("0");
    std::vector<std::string> columns;
    for (int level = 1; level <= 10; ++level)
        columns.push_back(std::to_string(level));
    xp.Columns(columns);
    xp.Row("FIGHTER", {"0", "2000", "4000", "8000", "16000", "32000", "64000", "125000", "250000", "500000"});
    // Level 7 needs 60000 here but 64000 in the fighter's row, so the result also shows which row
    // was read.
    xp.Row("MAGE", {"0", "2500", "5000", "10000", "20000", "40000", "60000", "90000", "135000", "250000"});
    Table("XPLevel", xp);
    CGameSprite* sprite = Build(Hero());
    ASSERT_NE(sprite, nullptr);
    const CEffectiveStats& stats = sprite->m_derivedStats;
    // A fighter-mage (7) that was a mage (level 7) and is now a fighter.
    EXPECT_EQ(stats.GetClassExperience(7, 1, 2, 1), 60000u);
    EXPECT_EQ(stats.GetClassExperience(7, 2, 2, 1), 123456u);
    // Multi-classed: half each.
    EXPECT_EQ(stats.GetClassExperience(7, 1, 7, 7), 61728u);
}

// The IDS file gives a statistic's number its name, and the table gives that name its weight. The
// sum is 50 + 5 + 4.5 = 59.5, the last part from Hero's first level, 9.
TEST_F(CEffectiveStatsFileTest, StatWeightsNameAndWeighEveryStatistic)
{
    Override("STATS.ids", datakit::IdsWriter().Entry(1, "MAXHITPOINTS").Entry(7, "THAC0").Entry(34, "LEVEL").Build());
    Table("STATVAL", datakit::TwoDAWriter()
                         .Columns({"VALUE"})
                         .Row("MAXHITPOINTS", {"2"})
                         .Row("THAC0", {"-1"})
                         .Row("LEVEL", {"0.5"}));
    CGameSprite* sprite = Build(Hero());
    ASSERT_NE(sprite, nullptr);
    CEffectiveStats stats;
    sprite->SetStatsFromBase(stats);
    CStatScoreList rating;
    EXPECT_FLOAT_EQ(stats.AddStatWeights(rating), 2.0f * 25 + -1.0f * -5 + 0.5f * 9);
    // The list has 255 entries however few are named; the assertion stops the test before the
    // indexing below if it is shorter.
    ASSERT_EQ(rating.size(), 255u);
    EXPECT_STREQ(rating[7].m_name, "THAC0");
    EXPECT_EQ(rating[7].m_value, -5.0f);
    EXPECT_EQ(rating[7].m_weighted, 5.0f);
    // A number without a name keeps its place in the list, with an empty name and nothing added to
    // the sum.
    EXPECT_STREQ(rating[2].m_name, "");
    EXPECT_EQ(rating[2].m_weighted, 0.0f);
}

// The spell's type decides which level counts, so one creature is asked about a priest, a wizard
// and an innate spell.
TEST_F(CEffectiveStatsFileTest, CasterLevelsOfSpellsFollowTheClassAndTheBonuses)
{
    for (const auto& [name, type] : {std::pair<const char*, uint16_t>{"SPPR101", 2}, {"SPWI101", 1}, {"SPIN101", 4}}) {
        datakit::SpellFileData spell;
        spell.spellType = type;
        Override(std::string(name) + ".spl", datakit::SpellFile(spell));
    }
    datakit::CreatureFile file = Hero();
    file.klass = 6;  // a paladin of level 9
    CGameSprite* paladin = Build(file);
    ASSERT_NE(paladin, nullptr);
    CSpell priest(CResRef("SPPR101"));
    CSpell wizard(CResRef("SPWI101"));
    CSpell innate(CResRef("SPIN101"));
    EXPECT_EQ(paladin->GetCasterLevel(&priest, 0), 1);  // 9 - 8
    EXPECT_EQ(paladin->GetCasterLevel(&wizard, 0), 1);  // no arcane casting
    EXPECT_EQ(paladin->GetCasterLevel(&innate, 0), 9);
    // Set directly on the derived statistics after the build; the divine bonus is added to the
    // level: 1 + 3 = 4.
    paladin->m_derivedStats.m_castingLevelBonusDivine = 3;
    EXPECT_EQ(paladin->GetCasterLevel(&priest, 0), 4);
    file.klass = 7;  // a fighter-mage of levels 9 and 7
    CGameSprite* fighterMage = Build(file);
    ASSERT_NE(fighterMage, nullptr);
    fighterMage->m_derivedStats.m_castingLevelBonusArcane = 2;
    // The mage's level 7 and the arcane bonus of 2.
    EXPECT_EQ(fighterMage->GetCasterLevel(&wizard, 0), 9);
    // The mean of both levels, (9 + 7) / 2; the arcane bonus leaves innate spells alone.
    EXPECT_EQ(fighterMage->GetCasterLevel(&innate, 0), 8);
}
