// Level, level drain, level restoration and proficiency effects on
// creatures read from their files, with the class tables written by the
// data kit: every table value a level gives is distinct, so a wrong level
// shows as a wrong number.

#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/effects/EffectsLevels.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tests/tarvon/effects/ItemEffectsFixture.h"

#include <array>
#include <string>
#include <vector>

namespace {

// Checks effects that drain, restore or set levels and proficiencies, on creatures built by
// Classed with tables written in SetUp. The tables are computed from the level by the same small
// functions the expectations use, so a checked number leads back to the level it was read for. A
// case usually runs one pass for its starting values, offers an effect, runs further passes and
// compares. Derived statistics are rebuilt by a pass, while hit points lost to a drain are taken
// from the base statistics, which is why the two are checked apart.
constexpr int32_t kDrain = 216;
constexpr int32_t kRestoration = 224;
constexpr int32_t kLevel = 96;
constexpr int32_t kProficiency = 233;
// SetUp writes this as five one-sided dice for every level, so the loss is exact: a drain of 3
// levels costs 15 hit points.
constexpr int16_t kHitPointsPerLevel = 5;

// Experience, THAC0 and saves by level: each level has its own value.
int32_t Experience(int level) { return level * 1000 + 7; }
// Level 10 gives 11 and level 7 gives 14, so a drain raises the number by one for each level lost.
int32_t Thac0(int level) { return 21 - level; }
// Columns run in the order death 0, wands 1, poly 2, breath 3, spell 4. At level 7 the death save
// is 12 and the spell save 16.
int32_t Save(int level, int column) { return 19 - level + column; }

std::vector<std::string> LevelColumns()
{
    std::vector<std::string> columns;
    // Columns stop at 12. A level outside 1 to 12 has no column, and a lookup falls back on the
    // default of its table.
    for (int level = 1; level <= 12; ++level)
        columns.push_back(std::to_string(level));
    return columns;
}

} // namespace

class LevelEffectsTest : public EffectPassTest {
protected:
    void SetUp() override
    {
        EffectPassTest::SetUp();
        const std::vector<std::string> levels = LevelColumns();
        // The default of 0 matters beyond missing classes: a component drained below level 1 reads
        // it as its experience.
        datakit::TwoDAWriter xp("0");
        datakit::TwoDAWriter thac0("20");
        xp.Columns(levels);
        thac0.Columns(levels);
        for (const char* cls : {"FIGHTER", "MAGE", "THIEF"}) {
            std::vector<std::string> xpRow;
            std::vector<std::string> thac0Row;
            // The shift marks the class within the number. Level 3 is 3007 for a fighter, 3107 for
            // a mage and 3207 for a thief, so a value read from the wrong row shows at once.
            const int shift = std::string(cls) == "MAGE" ? 100 : std::string(cls) == "THIEF" ? 200 : 0;
            for (int level = 1; level <= 12; ++level) {
                xpRow.push_back(std::to_string(Experience(level) + shift));
                thac0Row.push_back(std::to_string(Thac0(level)));
            }
            xp.Row(cls, xpRow);
            thac0.Row(cls, thac0Row);
        }
        Table("XPLevel", xp);
        Table("THAC0", thac0);
        // The three save tables have the same contents, so the expected save depends on the level
        // and not on which class table is used.
        for (const char* name : {"SaveWar", "SaveRog", "SaveWiz"}) {
            datakit::TwoDAWriter saves("20");
            saves.Columns(levels);
            int column = 0;
            for (const char* save : {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"}) {
                std::vector<std::string> row;
                for (int level = 1; level <= 12; ++level)
                    row.push_back(std::to_string(Save(level, column)));
                saves.Row(save, row);
                ++column;
            }
            Table(name, saves);
        }
        // A fixed number of hit points a level, thrown as one-sided dice so
        // that a roll still draws from the game's dice.
        datakit::TwoDAWriter hpClass("HPFLAT");
        // The table has a column and no rows, so a lookup for any class falls back on the default,
        // which is the name of the flat table below.
        hpClass.Columns({"TABLE"});
        Table("HPCLASS", hpClass);
        datakit::TwoDAWriter flat("0");
        flat.Columns({"SIDES", "ROLLS", "MODIFIER"});
        for (int level = 1; level <= 12; ++level)
            flat.Row(std::to_string(level), {"1", std::to_string(kHitPointsPerLevel), "0"});
        Table("HPFLAT", flat);
    }

    // A single class of a level with full hit points, read from its file.
    CGameSprite* Classed(uint8_t cls, uint8_t level, int16_t hitPoints = 60,
                         const std::function<void(datakit::CreatureFile&)>& change = {})
    {
        // The caller's change runs last and can overwrite anything set here, such as the state or
        // the skills. The maximum stays 60 when a case asks for fewer current hit points.
        CGameSprite* creature = Make([&](datakit::CreatureFile& file) {
            file.klass = cls;
            file.levels = {level, 0, 0};
            file.hitPoints = hitPoints;
            file.maxHitPoints = 60;
            file.xp = uint32_t(Experience(level));
            file.thac0 = int8_t(Thac0(level));
            for (int i = 0; i < 5; ++i)
                file.saves[size_t(i)] = uint8_t(Save(level, i));
            if (change)
                change(file);
        });
        // As an area names the creatures it reads from their files.
        if (creature != nullptr)
            creature->SetResRef(CResRef("TESTCRE"));
        return creature;
    }
    // Built with the fixture's default duration of 100 seconds, so it does not run out while a
    // case leaves the clock alone. Each call makes a new effect for one creature.
    static CGameEffect* Drain(int32_t levels) { return Effect(kDrain, levels, 0, CGameEffect::kTimingSeconds); }
    static const CGameEffect* Queued(const CGameSprite& creature, int32_t opcode)
    {
        // Gives null when no such effect is on the list. The pointer belongs to the list, so ask
        // again after a pass that may have ended the effect.
        return creature.m_timedEffectList.FindEffect(opcode, -1);
    }
};

TEST_F(LevelEffectsTest, ExperienceAddsTheComponentClassesOfAMultiClass)
{
    Game();
    const CRuleTables& rules = Game().m_ruleTables;
    CEffectiveStats stats;
    // Class 7 combines class 2 and class 1. With levels 4 and 3 the sum is 4007 + 3107 = 7114.
    stats.SetClassLevel(7, 2, 4); // fighter
    stats.SetClassLevel(7, 1, 3); // mage
    EXPECT_EQ(LevelLoss::Experience(rules, 7, stats, 0), Experience(4) + Experience(3) + 100);
    // Lowered levels read the lowered rows, not floored: a level below 1
    // has no row and reads the default 0.
    EXPECT_EQ(LevelLoss::Experience(rules, 7, stats, 1), Experience(3) + Experience(2) + 100);
    // The fighter drops to level 1, worth 1007, and the mage to 0, which has no column and adds
    // nothing.
    EXPECT_EQ(LevelLoss::Experience(rules, 7, stats, 3), Experience(1) + 0);
    // A level is set, so the zeros that follow come from the class number having no component rows
    // and not from an empty level.
    stats.m_level1 = 5;
    for (uint8_t cls : {uint8_t(0), uint8_t(22), uint8_t(200)})
        EXPECT_EQ(LevelLoss::Experience(rules, cls, stats, 0), 0) << int(cls);
}

TEST_F(LevelEffectsTest, DrainGivesTheStatisticsOfTheReducedLevelAndTakesHitPointsOnce)
{
    CGameSprite* fighter = Classed(2, 10);
    ASSERT_NE(fighter, nullptr);
    Pass(*fighter);
    // Read after a pass rather than taken as 60, since the pass may add to the file's maximum. The
    // drain is then checked as a difference.
    const int16_t maximum = fighter->m_derivedStats.m_maxHitPoints;
    Offer(*fighter, Drain(3));
    // Three passes show which values are worked out afresh and which change once. Level 10 - 3 = 7
    // must come out each time, not 7, 4 and 1, and the base hit points stay at 45.
    for (int pass = 0; pass < 3; ++pass) {
        Pass(*fighter);
        const CEffectiveStats& stats = fighter->m_derivedStats;
        EXPECT_EQ(stats.m_level1, 7);
        EXPECT_EQ(stats.m_xp, Experience(7));
        EXPECT_EQ(stats.m_thac0, Thac0(7));
        EXPECT_EQ(stats.m_saveDeath, Save(7, 0));
        EXPECT_EQ(stats.m_saveSpell, Save(7, 4));
        EXPECT_EQ(stats.m_maxHitPoints, maximum - 3 * kHitPointsPerLevel);
        EXPECT_EQ(stats.m_levelDrain, 3);
        // Lowered once, on the drain's first pass.
        EXPECT_EQ(fighter->m_baseStats.m_hitPoints, 60 - 3 * kHitPointsPerLevel);
        // The base level is untouched. The drain lowers the derived level only, and this is what
        // lets a restoration bring the rest back.
        EXPECT_EQ(fighter->m_baseStats.m_level[0], 10);
    }
    EXPECT_NE(Queued(*fighter, kDrain), nullptr);
}

// The drain's loss is rolled when it takes hold; its later passes must not
// draw from the game's dice, or every pass would change what the next roll
// of the game gives.
TEST_F(LevelEffectsTest, DrainPassesAfterTheFirstRollNothing)
{
    CGameSprite* fighter = Classed(2, 10);
    CGameSprite* undrained = Classed(2, 10);
    ASSERT_NE(fighter, nullptr);
    ASSERT_NE(undrained, nullptr);
    // Both creatures get their first pass here and the drain takes hold in the next one, before
    // any seed is set, so the dice it rolls for its loss are not part of the comparison.
    Pass(*fighter);
    Pass(*undrained);
    Offer(*fighter, Drain(3));
    Pass(*fighter);
    for (unsigned seed : {7u, 1234u}) {
        // The same seed is set before each creature's pass. If the drained one drew even one
        // number more than its twin, the next PellixRand would come from another place in the
        // sequence and differ.
        PellixSeedRand(seed);
        Pass(*undrained);
        const int expected = PellixRand();
        PellixSeedRand(seed);
        Pass(*fighter);
        EXPECT_EQ(PellixRand(), expected) << seed;
    }
    // Proves that the drain is still in force, since a drain that had ended would pass the
    // comparison as well.
    EXPECT_EQ(fighter->m_derivedStats.m_level1, 7);
}

TEST_F(LevelEffectsTest, DrainThatKillsAddsADeathOfItsKind)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    struct Case {
        int32_t levels;
        int16_t hitPoints;
        uint32_t state;
        int32_t death; // -1 none
    } cases[] = {
        {10, 60, 0, 64},   // every level gone
        {3, 3, 0, 64},     // 3 - 15 = -12
        {3, 10, 0, 4},     // 10 - 15 = -5
        {3, 10, 0x80, -1}, // spared by its state
    };
    for (const Case& c : cases) {
        CGameSprite* fighter = Classed(2, 10, c.hitPoints, [&](datakit::CreatureFile& f) { f.state = c.state; });
        ASSERT_NE(fighter, nullptr);
        CGameEffect* drain = Drain(c.levels);
        Offer(*fighter, drain);
        fighter->m_bStatsChanged = 1;
        // With the line before, these are the two steps of Pass. The death effect must already be
        // on the list when this one refresh is over.
        fighter->RefreshDerivedStats(1);
        const CGameEffect* death = Queued(*fighter, CGameEffectDeath::kOpcode);
        if (c.death == -1) {
            EXPECT_EQ(death, nullptr) << c.levels << " " << c.hitPoints;
            // The spared creature keeps its drain. The state holds off the death, not the loss of
            // levels.
            EXPECT_NE(Queued(*fighter, kDrain), nullptr);
        } else {
            ASSERT_NE(death, nullptr) << c.levels << " " << c.hitPoints;
            EXPECT_EQ(death->m_dWFlags, c.death) << c.levels << " " << c.hitPoints;
        }
    }
}

TEST_F(LevelEffectsTest, DrainWithoutItsSetUpTakesNoHitPoints)
{
    CGameSprite* fighter = Classed(2, 10);
    ASSERT_NE(fighter, nullptr);
    // Straight onto the list, as a saved drain comes back: no set-up ran.
    fighter->m_timedEffectList.AddEffect(Drain(3));
    Pass(*fighter);
    EXPECT_EQ(fighter->m_baseStats.m_hitPoints, 60);
    // The level is 7 but the experience reads 0, so a pass takes the level from the effect's
    // amount while the experience depends on what the set-up stored.
    EXPECT_EQ(fighter->m_derivedStats.m_xp, 0);
    EXPECT_EQ(fighter->m_derivedStats.m_level1, 7);
}

TEST_F(LevelEffectsTest, DrainsAddUpAndRestorationGivesEverythingBackButTheHitPoints)
{
    CGameSprite* fighter = Classed(2, 10);
    ASSERT_NE(fighter, nullptr);
    Pass(*fighter);
    const int16_t maximum = fighter->m_derivedStats.m_maxHitPoints;
    // The drains are offered apart, with passes between, so the second one meets a creature
    // already at level 8 and must count from there: 10 - 2 - 3 = 5.
    Offer(*fighter, Drain(2));
    Pass(*fighter);
    Pass(*fighter);
    Offer(*fighter, Drain(3));
    Pass(*fighter);
    EXPECT_EQ(fighter->m_derivedStats.m_level1, 5);
    EXPECT_EQ(fighter->m_derivedStats.m_thac0, Thac0(5));
    EXPECT_EQ(fighter->m_derivedStats.m_saveBreath, Save(5, 3));
    EXPECT_EQ(fighter->m_derivedStats.m_levelDrain, 5);
    EXPECT_EQ(fighter->m_derivedStats.m_maxHitPoints, maximum - 5 * kHitPointsPerLevel);
    // The second drain took what its levels were worth when it came: the
    // experience of level 5.
    EXPECT_EQ(fighter->m_derivedStats.m_xp, Experience(5));
    // Five levels at 5 points leave 35 of the 60. The value is kept to show below that a
    // restoration does not raise it.
    const int16_t hitPoints = fighter->m_baseStats.m_hitPoints;
    EXPECT_EQ(hitPoints, 60 - 5 * kHitPointsPerLevel);

    Offer(*fighter, Effect(kRestoration, 0, 0, CGameEffect::kTimingPermanent));
    // Two passes: the restoration clears the drains from the list, and the statistics are read
    // once they have been built without them.
    Pass(*fighter);
    Pass(*fighter);
    EXPECT_EQ(Queued(*fighter, kDrain), nullptr);
    EXPECT_EQ(fighter->m_derivedStats.m_level1, 10);
    EXPECT_EQ(fighter->m_derivedStats.m_thac0, Thac0(10));
    EXPECT_EQ(fighter->m_derivedStats.m_saveBreath, Save(10, 3));
    EXPECT_EQ(fighter->m_derivedStats.m_levelDrain, 0);
    EXPECT_EQ(fighter->m_derivedStats.m_maxHitPoints, maximum);
    EXPECT_EQ(fighter->m_baseStats.m_hitPoints, hitPoints);
}

TEST_F(LevelEffectsTest, DrainWaitsOnACreatureNotReady)
{
    for (int kind = 0; kind < 3; ++kind) {
        CGameSprite* fighter = Classed(2, 10);
        ASSERT_NE(fighter, nullptr);
        // Each kind sets one condition that holds the drain back: a creature still loading, one in
        // character creation, and one whose resource name is replaced.
        if (kind == 0)
            fighter->m_bLoading = 1;
        else if (kind == 1)
            fighter->m_bInCharacterCreation = 1;
        else
            fighter->m_resRef = CResRef("");
        Offer(*fighter, Drain(3));
        Pass(*fighter);
        EXPECT_EQ(fighter->m_derivedStats.m_level1, 10) << kind;
        EXPECT_EQ(fighter->m_baseStats.m_hitPoints, 60) << kind;
        EXPECT_EQ(fighter->m_derivedStats.m_levelDrain, 0) << kind;
        // The drain has to wait and not be dropped, so it is still on the list although level, hit
        // points and the drain count are unchanged.
        EXPECT_NE(Queued(*fighter, kDrain), nullptr) << kind;
        fighter->m_bLoading = 0;
    }
}

TEST_F(LevelEffectsTest, DrainTakesAThiefsPointsInTurn)
{
    // Points taken from open locks, stealth, find traps, pick pockets, hide
    // in shadows, detect illusion and set traps.
    struct Case {
        uint32_t kit;
        std::array<int32_t, 7> taken;
    } cases[] = {
        {0, {8, 7, 7, 7, 7, 7, 7}},       // 2 levels of 25
        {0x80000, {6, 6, 6, 6, 6, 5, 5}}, // of 20
        {0x40000, {5, 5, 4, 4, 4, 4, 4}}, // of 15
    };
    const auto skills = [](const CEffectiveStats& s) {
        // The order of this array is the order in which points are taken. It must match the
        // columns of the expected values, or the leftover points seem to fall on the wrong skills.
        return std::array<int32_t, 7>{s.m_openLocks,     s.m_moveSilently,   s.m_findTraps, s.m_pickPockets,
                                      s.m_hideInShadows, s.m_detectIllusion, s.m_setTraps};
    };
    for (const Case& c : cases) {
        CGameSprite* thief = Classed(4, 5, 60, [&](datakit::CreatureFile& f) {
            // The skills start far above the few points taken, so none can run out and pass its
            // share on to another.
            f.skills = {240, 240, 240, 240, 240, 240, 240};
            f.detectAndTraps = {240, 240};
            f.hideInShadows = 240;
            f.kit = c.kit;
        });
        ASSERT_NE(thief, nullptr);
        Pass(*thief);
        const std::array<int32_t, 7> before = skills(thief->m_derivedStats);
        Offer(*thief, Drain(2));
        Pass(*thief);
        const std::array<int32_t, 7> after = skills(thief->m_derivedStats);
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(before[i] - after[i], c.taken[i]) << std::hex << c.kit << " skill " << i;
    }
}

TEST_F(LevelEffectsTest, DrainGivesBardRangerAndShamanTheirSkillsOfTheReducedLevel)
{
    // Skill tables by level with distinct values, at full scale.
    datakit::TwoDAWriter bard("0");
    datakit::TwoDAWriter ranger("0");
    datakit::TwoDAWriter shaman("0");
    bard.Columns({"PICK_POCKETS"});
    ranger.Columns({"MOVE_SILENTLY"});
    shaman.Columns({"DETECT_ILLUSION"});
    for (int level = 1; level <= 12; ++level) {
        // The last digit names the table and the rest the level: 71 is the bard's value for level
        // 7, 72 the ranger's and 73 the shaman's.
        bard.Row(std::to_string(level), {std::to_string(level * 10 + 1)});
        ranger.Row(std::to_string(level), {std::to_string(level * 10 + 2)});
        shaman.Row(std::to_string(level), {std::to_string(level * 10 + 3)});
    }
    Table("SkillBrd", bard);
    Table("SkillRng", ranger);
    Table("SkillShm", shaman);
    Table("thiefscl", datakit::TwoDAWriter("100").Columns({"PICK_POCKETS"}));

    using Skills = std::array<int32_t, 4>; // pick pockets, stealth, hide, detect illusion
    const auto skills = [](const CEffectiveStats& s) {
        return Skills{s.m_pickPockets, s.m_moveSilently, s.m_hideInShadows, s.m_detectIllusion};
    };
    struct Case {
        uint8_t cls;
        std::array<int32_t, 4> table; // the value of level 7, -1 where the skill stays
    } cases[] = {
        {5, {71, -1, -1, -1}},
        {12, {-1, 72, 72, -1}},
        {21, {-1, -1, -1, 73}},
        {20, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Classed(c.cls, 10, 60, [](datakit::CreatureFile& f) {
            f.skills = {30, 30, 30, 30, 30, 30, 30};
            f.detectAndTraps = {30, 30};
            f.hideInShadows = 30;
        });
        ASSERT_NE(creature, nullptr);
        Pass(*creature);
        const Skills before = skills(creature->m_derivedStats);
        Offer(*creature, Drain(3));
        Pass(*creature);
        const Skills after = skills(creature->m_derivedStats);
        // What the pass adds besides the base (abilities, race) stays.
        for (size_t i = 0; i < 4; ++i) {
            // The file sets each skill to 30, so what lies above that comes from the pass itself.
            // If pick pockets read 35 before the drain, 5 is carried over and the bard should end
            // at 71 + 5 = 76.
            const int32_t others = before[i] - 30;
            EXPECT_EQ(after[i], c.table[i] == -1 ? before[i] : c.table[i] + others)
                << "class " << int(c.cls) << " skill " << i;
        }
    }
}

TEST_F(LevelEffectsTest, DrainMovesSpellSlotsToThoseOfTheReducedLevel)
{
    // Two wizard slots of the first level a caster level, up to 12.
    datakit::TwoDAWriter slots("0");
    slots.Columns({"1", "2"});
    for (int level = 1; level <= 12; ++level)
        slots.Row(std::to_string(level), {std::to_string(level * 2), "1"});
    Table("MxSplWiz", slots);
    CGameSprite* mage = Classed(1, 10, 60, [](datakit::CreatureFile& f) {
        datakit::CreatureMemorizationLevel first;
        first.level = 0;
        first.slots = 20;
        // One more than the slots before effects. The difference has to survive the drain, which
        // the check on the second count looks for.
        first.slotsAfterEffects = 21;
        first.type = 1;
        datakit::CreatureMemorizationLevel second = first;
        second.level = 1;
        second.slots = 0;
        second.slotsAfterEffects = 0;
        f.memorizationLevels = {first, second};
    });
    ASSERT_NE(mage, nullptr);
    Pass(*mage);
    // A copy, because the pass after the drain rebuilds the creature's own record and the old
    // numbers are needed for comparison.
    const CCreatureFileMemorizedSpellLevel before = mage->m_derivedStats.m_memorizedSpellsLevelArcane[0];
    // The table's slots of the level and one more: a mage whose kit value
    // is not the plain marker counts as a specialist.
    const auto slotsOf = [](int level) { return level * 2 + 1; };
    ASSERT_EQ(before.m_nMemorizableSpells, 20); // the file's
    Offer(*mage, Drain(4));
    Pass(*mage);
    const CCreatureFileMemorizedSpellLevel& first = mage->m_derivedStats.m_memorizedSpellsLevelArcane[0];
    // Level 10 - 4 = 6 gives 2 * 6 + 1 = 13 slots, down from the file's 20. The count after
    // effects moves by the same 7 and is not set to the table's value.
    EXPECT_EQ(first.m_nMemorizableSpells, slotsOf(6));
    EXPECT_EQ(first.m_nMemorizableSpellsAfterEffects,
              before.m_nMemorizableSpellsAfterEffects + slotsOf(6) - before.m_nMemorizableSpells);
    // A level without slots stays without.
    EXPECT_EQ(mage->m_derivedStats.m_memorizedSpellsLevelArcane[1].m_nMemorizableSpells, 0);
}

TEST_F(LevelEffectsTest, LevelEffectWritesTheFirstLevel)
{
    CGameSprite* fighter = Classed(2, 10);
    ASSERT_NE(fighter, nullptr);
    Pass(*fighter);
    // With param2 1 the amount is the new level itself. Being permanent it is written to the base
    // statistics, together with the matching experience of 7007 and a maximum of 45, and then
    // leaves the list.
    Offer(*fighter, Effect(kLevel, 7, 1, CGameEffect::kTimingPermanent));
    Pass(*fighter);
    EXPECT_EQ(fighter->m_baseStats.m_level[0], 7);
    EXPECT_EQ(fighter->m_baseStats.m_maxHitPoints, 60 - 3 * kHitPointsPerLevel);
    EXPECT_EQ(fighter->m_baseStats.m_xp, uint32_t(Experience(7)));
    EXPECT_EQ(Queued(*fighter, kLevel), nullptr);

    CGameSprite* other = Classed(2, 10);
    ASSERT_NE(other, nullptr);
    // With param2 2 the amount is a percentage: 50 percent of level 10 is 5. As this one is
    // limited, the base level stays 10.
    Offer(*other, Effect(kLevel, 50, 2, CGameEffect::kTimingSeconds));
    Pass(*other);
    EXPECT_EQ(other->m_derivedStats.m_level1, 5);
    EXPECT_EQ(other->m_baseStats.m_level[0], 10);
    Pass(*other);
    // Still 5 after a second pass. Had the percentage been applied to the previous result, the
    // level would have gone on falling.
    EXPECT_EQ(other->m_derivedStats.m_level1, 5);
}

TEST_F(LevelEffectsTest, ProficiencySetsOrAddsOnlyProficiencyStatistics)
{
    CGameSprite* fighter = Classed(2, 10);
    ASSERT_NE(fighter, nullptr);
    // The low half names the statistic and the 1 above it asks for an add: 0x10059 adds to
    // statistic 89. Without it, as with 95 and 96, the value is set.
    Offer(*fighter, Effect(kProficiency, 2, 0x10059, CGameEffect::kTimingSeconds));
    Offer(*fighter, Effect(kProficiency, 3, 95, CGameEffect::kTimingSeconds));
    // Outside the proficiencies an add does nothing, and the effects after
    // it in the list still run.
    Offer(*fighter, Effect(kProficiency, 9, 0x1002F, CGameEffect::kTimingSeconds));
    Offer(*fighter, Effect(kProficiency, 4, 96, CGameEffect::kTimingSeconds));
    Pass(*fighter);
    const int32_t strength = fighter->m_derivedStats.GetStat(47);
    // The values are read, another pass is run and they are read again. The add must still show 2
    // and not 4, and statistic 47 must not grow by 9.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(fighter->m_derivedStats.GetStat(89), 2);
        EXPECT_EQ(fighter->m_derivedStats.GetStat(95), 3);
        EXPECT_EQ(fighter->m_derivedStats.GetStat(96), 4);
        EXPECT_EQ(fighter->m_derivedStats.GetStat(47), strength);
        Pass(*fighter);
    }
}

TEST_F(LevelEffectsTest, ThiefDrainedByASpellAndRestoredByAScroll)
{
    datakit::EffectRecord drainFeature;
    drainFeature.opcode = kDrain;
    drainFeature.param1 = 2;
    drainFeature.timing = 0;
    // An hour of real seconds. The clock is not moved in this case, so the drain can end only
    // through the scroll.
    drainFeature.duration = 3600;
    datakit::SpellAbilityRecord ability;
    ability.effects = {drainFeature};
    datakit::SpellFileData spell;
    spell.abilities = {ability};
    Override("SPDRAIN.spl", datakit::SpellFile(spell));
    datakit::EffectRecord restoreFeature;
    restoreFeature.opcode = kRestoration;
    restoreFeature.timing = 1;
    datakit::ItemAbilityRecord use;
    use.type = 3;
    use.effects = {restoreFeature};
    datakit::ItemFileData scroll;
    scroll.abilities = {use};
    Item("SCRREST", scroll);

    CGameSprite* thief = Classed(4, 6, 60, [](datakit::CreatureFile& f) {
        f.skills = {100, 100, 100, 100, 100, 100, 100};
        f.detectAndTraps = {100, 100};
        f.hideInShadows = 100;
    });
    ASSERT_NE(thief, nullptr);
    // Both files are written by now, and these two calls come before CSpell and CItem ask for them
    // by name.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    Pass(*thief);
    // A copy of the state before the drain. The references taken further down follow the creature
    // and would change with each pass.
    const CEffectiveStats before = thief->m_derivedStats;

    CSpell drain(CResRef("SPDRAIN"));
    // The first effect of the first ability, built from the spell file. The drain thus comes from
    // data read back and not from the fixture's Effect.
    CGameEffect* struck = drain.GetAbilityEffect(0, 0, nullptr);
    ASSERT_NE(struck, nullptr);
    thief->AddEffect(struck, 1, 0, 1);
    Pass(*thief);
    Pass(*thief);
    // This refers to the same statistics as the later reference for the restored state, so the
    // drained values have to be checked before the scroll is read.
    const CEffectiveStats& drained = thief->m_derivedStats;
    EXPECT_EQ(drained.m_level1, 4);
    EXPECT_EQ(drained.m_thac0, Thac0(4));
    EXPECT_EQ(drained.m_saveDeath, Save(4, 0));
    EXPECT_EQ(drained.m_saveWands, Save(4, 1));
    EXPECT_EQ(drained.m_maxHitPoints, before.m_maxHitPoints - 2 * kHitPointsPerLevel);
    // Two thief levels: 50 points over seven skills.
    EXPECT_EQ(before.m_openLocks - drained.m_openLocks, 8);
    EXPECT_EQ(before.m_setTraps - drained.m_setTraps, 7);
    const int16_t hitPoints = thief->m_baseStats.m_hitPoints;
    EXPECT_EQ(hitPoints, 60 - 2 * kHitPointsPerLevel);

    CItem item(CResRef("SCRREST"), 0, 0, 0, 0, 0);
    CGameEffect* read = item.GetAbilityEffect(0, 0, thief);
    ASSERT_NE(read, nullptr);
    thief->AddEffect(read, 1, 0, 1);
    Pass(*thief);
    Pass(*thief);
    const CEffectiveStats& restored = thief->m_derivedStats;
    EXPECT_EQ(restored.m_level1, 6);
    EXPECT_EQ(restored.m_thac0, Thac0(6));
    EXPECT_EQ(restored.m_saveDeath, Save(6, 0));
    // The maximum returns in full, but the base hit points stay at the 50 the drain left.
    EXPECT_EQ(restored.m_maxHitPoints, before.m_maxHitPoints);
    EXPECT_EQ(restored.m_openLocks, before.m_openLocks);
    EXPECT_EQ(restored.m_setTraps, before.m_setTraps);
    EXPECT_EQ(thief->m_baseStats.m_hitPoints, hitPoints);
}

TEST_F(LevelEffectsTest, DualClassedCreatureLosesLevelsOfItsCurrentClassOnly)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    // Only the 8 thief levels count: 8 - 3 = 5 and 8 - 7 = 1. A drain of 8 kills, although 7
    // fighter levels would remain.
    struct Case {
        int32_t levels;
        int thiefLevel; // -1: killed
    } cases[] = {{3, 5}, {7, 1}, {8, -1}};
    for (const Case& c : cases) {
        // A fighter of level 7 who became a thief, now of level 8.
        CGameSprite* dual = Classed(9, 0, 60, [](datakit::CreatureFile& f) { f.flags = 0x8; });
        ASSERT_NE(dual, nullptr);
        // LevelFieldIndex counts the level fields from 1 and the array from 0, hence the
        // subtraction. The levels are set here by class, and the file itself gives 0.
        dual->m_baseStats.m_level[CEffectiveStats::LevelFieldIndex(9, 4) - 1] = 8;
        dual->m_baseStats.m_level[CEffectiveStats::LevelFieldIndex(9, 2) - 1] = 7;
        Pass(*dual);
        Offer(*dual, Drain(c.levels));
        Pass(*dual);
        const CGameEffect* death = Queued(*dual, CGameEffectDeath::kOpcode);
        if (c.thiefLevel == -1) {
            ASSERT_NE(death, nullptr) << c.levels;
            EXPECT_EQ(death->m_dWFlags, 64);
            continue;
        }
        EXPECT_EQ(death, nullptr) << c.levels;
        EXPECT_EQ(dual->m_derivedStats.GetClassLevel(9, 4), c.thiefLevel) << c.levels;
        // The former class keeps its 7 levels whatever the size of the drain.
        EXPECT_EQ(dual->m_derivedStats.GetClassLevel(9, 2), 7) << c.levels;
    }
}
