// The statistic modifier effects on creatures of the real application, built
// by the effect factory from their 48-byte records and stepped by the
// creature's own statistics pass: the scheme over its members, the random
// gains, the saving-throw and resistance rules, luck, morale, the party's
// reputation and gold, the saves by school, turn undead and the skills kept
// for good.

#include "pellix/base/PellixRandom.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/EffectsStatistics.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/rules/CSpell.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

class StatisticEffectsTest : public EffectTargetTest {
protected:
    void SetUp() override
    {
        EffectTargetTest::SetUp();
        // The random gains by class row: dexterity, strength.
        datakit::TwoDAWriter gains("0");
        gains.Columns({"DEX", "STR"});
        gains.Row("0", {"0", "0"});
        gains.Row("1", {"3", "3"});
        gains.Row("2", {"6", "8"});
        Table("CLSSPLAB", gains);
    }

    // A fighter (class 2) of level 6 from its creature file, after the file
    // is changed by the test.
    CGameSprite* Make(const std::function<void(datakit::CreatureFile&)>& change = {})
    {
        datakit::CreatureFile file;
        file.klass = 2;
        file.levels = {6, 0, 0};
        file.hitPoints = 10;
        file.maxHitPoints = 12;
        if (change)
            change(file);
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        return creature;
    }
    // An effect as the factory makes it from an item's effect block.
    static CGameEffect* Effect(int32_t opcode, int32_t param1, int32_t param2, int32_t timing, uint32_t special = 0)
    {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(opcode));
        record.m_effectAmount = uint32_t(param1);
        record.m_dWFlags = uint32_t(param2);
        record.m_durationType = uint16_t(timing);
        record.m_duration = 100;
        record.m_special = special;
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
        EXPECT_NE(effect, nullptr) << opcode;
        return effect;
    }
    // Offered as a spell offers it: the timed list, checks passed.
    static void Offer(CGameSprite& creature, CGameEffect* effect) { creature.AddEffect(effect, 1, 0, 0); }
    // The creature's own statistics pass, as its update runs it.
    static void Pass(CGameSprite& creature)
    {
        creature.m_bStatsChanged = 1;
        creature.RefreshDerivedStats(1);
    }
    static uint8_t BaseByte(const CGameSprite& creature, int32_t offset)
    {
        return reinterpret_cast<const uint8_t*>(&creature.m_baseStats)[offset - 8];
    }
    static uint32_t BaseWord(const CGameSprite& creature, int32_t offset)
    {
        uint32_t value = 0;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(&creature.m_baseStats) + offset - 8, 4);
        return value;
    }
};

// One table over the members of the scheme: each row is one effect offered
// to a fresh creature; after the pass the base field and the statistic are
// checked, a permanent one must have left its list and a non-permanent one
// must stay, and after it is taken off its change must be gone.
TEST_F(StatisticEffectsTest, TheSchemeOverItsMembers)
{
    struct Row {
        const char* what;
        int32_t opcode, param2, timing, param1;
        std::function<void(datakit::CreatureFile&)> file;
        int32_t offset;   // base field
        uint32_t base;    // expected base field after the pass
        int32_t stat;
        int32_t value;    // expected statistic after the pass
        int32_t without;  // the statistic once a non-permanent effect has left
    };
    const Row rows[] = {
        {"permanent DEX +2 on 24", 15, 0, 1, 2, [](auto& f) { f.dex = 24; }, 0x23C, 25, 40, 25, 25},
        {"DEX +2 on 10", 15, 0, 0, 2, [](auto& f) { f.dex = 10; }, 0x23C, 10, 40, 12, 10},
        {"CHR 50% for good of 16", 6, 2, 1, 50, [](auto& f) { f.cha = 16; }, 0x23E, 8, 42, 8, 8},
        {"CON set 5", 10, 1, 0, 5, [](auto& f) { f.con = 12; }, 0x23D, 12, 41, 5, 12},
        {"INT set 30 for good", 19, 1, 1, 30, nullptr, 0x23A, 25, 38, 25, 25},
        {"WIS 150% of 10", 49, 2, 0, 150, nullptr, 0x23B, 10, 39, 15, 10},
        {"STR -3 on 12", 44, 0, 0, -3, [](auto& f) { f.str = 12; }, 0x238, 12, 36, 9, 12},
        {"exceptional strength set 120 for good", 97, 1, 1, 120, [](auto& f) { f.str = 18; }, 0x239, 100, 37, 100,
         100},
        {"lore set 120", 21, 1, 0, 120, nullptr, 0x66, 0, 25, 100, 0},
        {"fatigue +30 for good", 93, 0, 1, 30, nullptr, 0x6B, 30, 30, 30, 30},
        {"intoxication set 50", 94, 1, 0, 50, nullptr, 0x6C, 0, 31, 50, 0},
        {"morale break set 25 for good", 106, 1, 1, 25, nullptr, 0x240, 20, 46, 20, 20},
        {"reputation +5 for good on 100", 108, 0, 1, 5, [](auto& f) { f.reputation = 100; }, 0x44, 105, 48, 105, 105},
        {"open locks +20 on 30", 90, 0, 0, 20, [](auto& f) { f.skills[1] = 30; }, 0x67, 30, 26, 50, 30},
        {"find traps 200% of the current 40", 91, 2, 0, 200, [](auto& f) { f.skills[3] = 40; }, 0x69, 40, 28, 80,
         40},
        {"pick pockets set 300 for good", 92, 1, 1, 300, nullptr, 0x6A, 255, 29, 255, 255},
        {"stealth set 70 for good", 59, 1, 1, 70, nullptr, 0x68, 70, 27, 70, 70},
        {"tracking +250 for good on 10 wraps", 95, 0, 1, 250, [](auto& f) { f.tracking = 10; }, 0x83, 4, 33, 4, 4},
        {"experience 150% for good of 1000", 104, 2, 1, 150, [](auto& f) { f.xp = 1000; }, 0x18, 1500, 44, 1500,
         1500},
        {"a monster's gold +500 on 100", 105, 0, 0, 500, [](auto& f) { f.gold = 100; }, 0x1C, 100, 45, 600, 100},
        {"luck set -3 reads 20", 22, 1, 0, -3, nullptr, 0x6D, 0, 32, 20, 0},
        {"luck -3 for good", 22, 0, 1, -3, nullptr, 0x6D, 253, 32, -3, -3},
        {"fire resistance set 50 for good", 30, 1, 1, 50, nullptr, 0x59, 50, 14, 50, 50},
        {"cold resistance +30", 28, 0, 0, 30, [](auto& f) { f.resistances[1] = 10; }, 0x5A, 10, 15, 40, 10},
        {"slashing resistance set 120 for good", 86, 1, 1, 120, nullptr, 0x60, 100, 21, 100, 100},
        {"missile resistance set 150", 89, 1, 0, 150, nullptr, 0x63, 0, 24, 100, 0},
        {"death save 50% for good of 14", 33, 2, 1, 50, nullptr, 0x54, 7, 9, 7, 7},
        {"poison resistance to magic +20", 166, 0, 0, 20, nullptr, 0x5D, 0, 18, 20, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = Make(row.file);
        ASSERT_NE(creature, nullptr);
        Offer(*creature, Effect(row.opcode, row.param1, row.param2, row.timing));
        Pass(*creature);
        if (row.offset == 0x18 || row.offset == 0x1C)
            EXPECT_EQ(BaseWord(*creature, row.offset), row.base);
        else
            EXPECT_EQ(BaseByte(*creature, row.offset), row.base);
        EXPECT_EQ(creature->m_derivedStats.GetStat(row.stat), row.value);
        const bool permanent = row.timing == 1;
        EXPECT_EQ(creature->m_timedEffectList.GetCount(), permanent ? 0 : 1);
        creature->m_timedEffectList.RemoveAllOfType(creature, row.opcode, nullptr);
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(row.stat), row.without);
    }
}

TEST_F(StatisticEffectsTest, AbilitiesStayAtOneWhileDrainsCannotKill)
{
    CGameSprite* creature = Make([](auto& f) { f.con = 12; });
    Offer(*creature, Effect(10, 0, 1, 0));
    // The pass reads statistic 202 of the statistics in force, the last
    // complete pass while the pass runs.
    creature->m_derivedStats.m_ignoreDrainDeath = 1;
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_constitution, 1);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_constitution, 0);
}

TEST_F(StatisticEffectsTest, MoraleBreakWaitsOnABerserkCreature)
{
    CGameSprite* creature = Make([](auto& f) {
        f.state = 0x2;
        f.moraleBreak = 5;
    });
    Pass(*creature);
    Offer(*creature, Effect(106, 15, 1, 1));
    Pass(*creature);
    EXPECT_EQ(BaseByte(*creature, 0x240), 5);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 1);
}

TEST_F(StatisticEffectsTest, RandomGainsAreRolledOnceAndKeptInTheRecord)
{
    // Dexterity 19 with a gain of up to 6: every roll ends at 20.
    for (int roll : {0, 32767}) {
        Rand({roll});
        CGameSprite* creature = Make([](auto& f) { f.dex = 19; });
        CGameEffect* gain = Effect(15, 0, 3, 1);
        Offer(*creature, gain);
        Pass(*creature);
        EXPECT_EQ(BaseByte(*creature, 0x23C), 20) << roll;
        EXPECT_EQ(creature->m_derivedStats.m_dexterity, 20) << roll;
    }
    // At 21 the gain is only done.
    CGameSprite* high = Make([](auto& f) { f.dex = 21; });
    CGameEffect* none = Effect(15, 0, 3, 0);
    EXPECT_EQ(none->ApplyEffect(high), 1);
    EXPECT_EQ(none->m_done, 1);
    EXPECT_EQ(none->m_bRecompute, 0);
    EXPECT_EQ(high->m_bonusStats.m_dexterity, 0);
    delete none;

    // Strength 17 with a gain of up to 8 and a roll of 4: 18 and 30 more.
    Rand({3 * 4096 + 100});
    CGameSprite* strong = Make([](auto& f) { f.str = 17; });
    CGameEffect* strength = Effect(44, 0, 3, 0);
    Offer(*strong, strength);
    Pass(*strong);
    EXPECT_EQ(strength->m_effectAmount, 1);
    EXPECT_EQ(strength->m_special, 30u);
    EXPECT_EQ(strong->m_derivedStats.m_strength, 18);
    EXPECT_EQ(strong->m_derivedStats.m_strengthExtra, 30);

    // Stored and read back, the effect keeps its roll whatever comes next.
    CGameEffect* reloaded = CGameEffect::CreateFromEffectRecord(*strength);
    ASSERT_NE(reloaded, nullptr);
    Rand({32767});
    strong->m_timedEffectList.RemoveAllOfType(strong, 44, nullptr);
    Offer(*strong, reloaded);
    Pass(*strong);
    EXPECT_EQ(reloaded->m_effectAmount, 1);
    EXPECT_EQ(strong->m_derivedStats.m_strength, 18);
    EXPECT_EQ(strong->m_derivedStats.m_strengthExtra, 30);
}

TEST_F(StatisticEffectsTest, SavingThrowRules)
{
    CGameSprite* creature = Make();
    Pass(*creature);
    auto step = [&](int32_t opcode, int32_t param1, int32_t param2, int32_t timing) {
        std::unique_ptr<CGameEffect> effect(Effect(opcode, param1, param2, timing));
        EXPECT_EQ(effect->ApplyEffect(creature), 1);
        return effect;
    };
    step(34, -5, 1, 0);
    EXPECT_EQ(creature->m_derivedStats.GetStat(10), 251);
    creature->m_baseStats.m_saveWand = 10;
    step(34, -50, 2, 0);
    EXPECT_EQ(creature->m_derivedStats.GetStat(10), -5);
    step(36, 30, 0, 1);
    EXPECT_EQ(creature->m_baseStats.m_saveBreath, 0);
    step(37, 30, 0, 1);
    EXPECT_EQ(creature->m_baseStats.m_saveSpell, 240);
    // Polymorph's set for good asks for no further pass.
    auto poly = step(35, 3, 1, 1);
    EXPECT_EQ(creature->m_baseStats.m_savePoly, 3);
    EXPECT_EQ(poly->m_done, 1);
    EXPECT_EQ(poly->m_bRecompute, 0);

    // Lowered at once on the first step, then through the bonus statistics.
    const int16_t before = creature->m_derivedStats.m_saveDeath;
    auto lower = std::unique_ptr<CGameEffect>(Effect(33, 2, 3, 0));
    lower->ApplyEffect(creature);
    EXPECT_EQ(creature->m_derivedStats.m_saveDeath, before - 2);
    EXPECT_EQ(creature->m_bonusStats.m_saveDeath, -2);
    lower->ApplyEffect(creature);
    EXPECT_EQ(creature->m_derivedStats.m_saveDeath, before - 2);
    EXPECT_EQ(creature->m_bonusStats.m_saveDeath, -4);

    // All five in order, each lowered at once.
    CGameSprite* other = Make();
    Pass(*other);
    std::unique_ptr<CGameEffect> all(Effect(325, 1, 3, 0));
    all->ApplyEffect(other);
    for (int32_t stat = 9; stat <= 13; ++stat) {
        EXPECT_EQ(other->m_derivedStats.GetStat(stat), 13) << stat;
        EXPECT_EQ(other->m_bonusStats.GetStat(stat), -1) << stat;
    }
}

TEST_F(StatisticEffectsTest, ResistanceRules)
{
    CGameSprite* creature = Make([](auto& f) { f.resistances[0] = 100; });
    Pass(*creature);
    auto step = [&](int32_t opcode, int32_t param1, int32_t param2, int32_t timing) {
        std::unique_ptr<CGameEffect> effect(Effect(opcode, param1, param2, timing));
        effect->m_done = 1;
        EXPECT_EQ(effect->ApplyEffect(creature), 1);
        return effect;
    };
    creature->m_bonusStats.m_resistSlashing = 80;
    step(86, 30, 0, 0);
    EXPECT_EQ(creature->m_bonusStats.m_resistSlashing, 100);
    // Elemental bases keep 8 bits.
    step(30, 100, 0, 1);
    EXPECT_EQ(int8_t(creature->m_baseStats.m_resistances[0]), -56);
    // Full magic resistance is not lowered, and the effect is left as it was.
    creature->m_previousStats.m_resistMagicDamage = 100;
    auto lowered = step(31, -10, 0, 0);
    EXPECT_EQ(creature->m_bonusStats.GetStat(73), 0);
    EXPECT_EQ(lowered->m_done, 1);
    creature->m_previousStats.m_resistMagicDamage = 50;
    auto raised = step(31, -10, 0, 0);
    EXPECT_EQ(creature->m_bonusStats.GetStat(73), -10);
    EXPECT_EQ(raised->m_done, 0);
    // Poison resistance caps at 100.
    creature->m_derivedStats.m_resistPoison = 90;
    step(173, 30, 7, 1);
    EXPECT_EQ(creature->m_derivedStats.m_resistPoison, 100);

    // Two resistances to magic add up within one pass.
    CGameSprite* twice = Make();
    Offer(*twice, Effect(166, 10, 0, 0));
    Offer(*twice, Effect(166, 15, 0, 0));
    Pass(*twice);
    EXPECT_EQ(twice->m_derivedStats.GetStat(18), 25);
}

TEST_F(StatisticEffectsTest, LuckAndMorale)
{
    CGameSprite* creature = Make([](auto& f) { f.morale = 5; });
    Pass(*creature);
    std::unique_ptr<CGameEffect> fall(Effect(23, -10, 0, 0, 1));
    fall->ApplyEffect(creature);
    EXPECT_EQ(creature->m_baseStats.m_morale, 20);
    creature->m_baseStats.m_morale = 4;
    std::unique_ptr<CGameEffect> reset(Effect(23, 3, 0, 0, 0));
    reset->ApplyEffect(creature);
    EXPECT_EQ(creature->m_baseStats.m_morale, 10);
    EXPECT_EQ(reset->m_done, 1);
    EXPECT_EQ(reset->m_effectAmount, 10);
    EXPECT_EQ(reset->m_dWFlags, 1);

    CGameSprite* berserk = Make([](auto& f) {
        f.state = 0x2;
        f.morale = 4;
    });
    Pass(*berserk);
    std::unique_ptr<CGameEffect> calm(Effect(23, 3, 0, 0, 0));
    calm->ApplyEffect(berserk);
    EXPECT_EQ(berserk->m_baseStats.m_morale, 4);
    EXPECT_EQ(calm->m_done, 1);
}

TEST_F(StatisticEffectsTest, PartyReputation)
{
    CGameSprite* creature = Make();
    struct Row {
        int32_t param2, param1, before, after;
    };
    const Row rows[] = {{4, 5, 120, 100}, {4, 15, 120, 150}, {3, 2, 125, 140}, {5, 200, 60, 120}, {3, 500, 100, 200}};
    for (const Row& row : rows) {
        Game().m_nReputation = int16_t(row.before);
        std::unique_ptr<CGameEffect> effect(Effect(108, row.param1, row.param2, 0));
        effect->ApplyEffect(creature);
        EXPECT_EQ(Game().m_nReputation, row.after) << row.param2 << " " << row.param1;
        EXPECT_EQ(effect->m_done, 1);
        EXPECT_EQ(effect->m_bRecompute, 1);
    }
}

TEST_F(StatisticEffectsTest, PartyGold)
{
    CGameSprite* member = Make();
    ASSERT_EQ(Game().AddCharacterToParty(member->m_id, 0), 1);
    Game().m_nPartyGold = 300;
    DropPosted();
    Offer(*member, Effect(105, 500, 0, 0));
    Pass(*member);
    const auto posted = Posted<CMessagePartyGold>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->m_amount, -300);
    EXPECT_EQ(posted[0]->m_relative, 1);
    EXPECT_EQ(posted[0]->m_feedback, 1);
    EXPECT_EQ(posted[0]->m_targetId, member->m_id);
    // The effect is done at once; the member's own gold is untouched.
    EXPECT_EQ(member->m_timedEffectList.GetCount(), 0);
    EXPECT_EQ(member->m_derivedStats.m_gold, 0);
    DropPosted();

    std::unique_ptr<CGameEffect> set(Effect(105, 1234, 1, 0));
    set->ApplyEffect(member);
    EXPECT_EQ(Game().GetPartyGold(), 1234u);
    std::unique_ptr<CGameEffect> half(Effect(105, 50, 2, 0));
    half->ApplyEffect(member);
    EXPECT_EQ(Game().GetPartyGold(), 617u);
}

TEST_F(StatisticEffectsTest, SavesBySchoolAndTurnUndead)
{
    CGameSprite* creature = Make();
    Offer(*creature, Effect(346, 2, 0, 0, 3));
    // A school beyond the table neither changes anything nor stops the
    // effects after it.
    Offer(*creature, Effect(346, 5, 0, 0, 12));
    Offer(*creature, Effect(346, 4, 1, 0, 5));
    Offer(*creature, Effect(323, 2, 0, 0, 1));
    Pass(*creature);
    EXPECT_EQ(creature->m_bonusStats.m_saveBonusSchool[3], 2);
    EXPECT_EQ(creature->m_derivedStats.m_saveBonusSchool[3], 2);
    EXPECT_EQ(creature->m_derivedStats.m_saveBonusSchool[5], 4);
    for (int school : {0, 1, 2, 4, 6, 7, 8, 9, 10, 11})
        EXPECT_EQ(creature->m_derivedStats.m_saveBonusSchool[school], 0) << school;
    // Two and the fighter's level of 6.
    EXPECT_EQ(creature->m_bonusStats.GetStat(55), 8);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 4);
}

TEST_F(StatisticEffectsTest, SkillsKeptForGoodGoToTheirOwnStatistics)
{
    struct Row {
        int32_t opcode, kept, own;
    };
    const Row rows[] = {{90, 176, 26}, {91, 178, 28}, {92, 179, 29}, {59, 177, 27},
                        {275, 180, 135}, {276, 181, 136}, {277, 182, 137}};
    for (const Row& row : rows) {
        CGameSprite* creature = Make();
        Offer(*creature, Effect(row.opcode, 70000, 0, 9));
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(row.kept), 70000) << row.opcode;
        EXPECT_EQ(creature->m_derivedStats.GetStat(row.own), 0) << row.opcode;
        EXPECT_EQ(creature->m_timedEffectList.GetCount(), 1) << row.opcode;
    }
}

TEST_F(StatisticEffectsTest, ARingAndASpellFromTheirFilesOnAPartyMemberFromItsFile)
{
    auto effect = [](uint16_t opcode, int32_t param1, int32_t param2, uint16_t timing, uint32_t duration) {
        datakit::EffectRecord record;
        record.opcode = opcode;
        record.param1 = uint32_t(param1);
        record.param2 = uint32_t(param2);
        record.timing = timing;
        record.duration = duration;
        return record;
    };
    datakit::ItemFileData ring;
    ring.equipEffects = {effect(15, 2, 0, 2, 0), effect(30, 50, 1, 2, 0), effect(18, 10, 3, 2, 0)};
    Item("RINGSTAT", ring);
    datakit::SpellAbilityRecord ability;
    ability.effects = {effect(49, -3, 0, 0, 20), effect(22, 1, 0, 0, 20)};
    datakit::SpellFileData spell;
    spell.abilities = {ability};
    Override("SPDULL.spl", datakit::SpellFile(spell));

    SetTime(1000);
    CGameSprite* member = Make([](datakit::CreatureFile& f) {
        f.dex = 12;
        f.wis = 14;
        f.resistances[0] = 10;
        f.hitPoints = 20;
        f.maxHitPoints = 20;
        f.items = {datakit::CreatureItem{"RINGSTAT", 0, {1, 0, 0}, 0}};
        f.slots[0] = 0;
    });
    ASSERT_NE(member, nullptr);
    ASSERT_EQ(Game().AddCharacterToParty(member->m_id, 0), 1);
    ASSERT_EQ(member->m_equipedEffectList.GetCount(), 3);
    CSpell source(CResRef("SPDULL"));
    for (int32_t n = 0; n < 2; ++n)
        member->AddEffect(source.GetAbilityEffect(0, n, member), 1, 0, 0);
    Pass(*member);
    const CEffectiveStats& stats = member->m_derivedStats;
    EXPECT_EQ(stats.m_dexterity, 14);
    EXPECT_EQ(stats.m_resistFire, 50);
    EXPECT_EQ(stats.m_maxHitPoints, 30);
    EXPECT_EQ(stats.m_wisdom, 11);
    EXPECT_EQ(stats.m_luck, 1);

    SetTime(1000 + 20 * 15);
    Pass(*member);
    EXPECT_EQ(stats.m_wisdom, 14);
    EXPECT_EQ(stats.m_luck, 0);
    EXPECT_EQ(stats.m_dexterity, 14);
    EXPECT_EQ(member->m_timedEffectList.GetCount(), 0);

    // The ring's effects leave the list as its removal takes them (the
    // item's own unequipping of a creature read from its file is the
    // inventory's).
    member->m_equipedEffectList.RemoveBySourceRes(member, nullptr, CResRef("RINGSTAT"));
    EXPECT_EQ(member->m_equipedEffectList.GetCount(), 0);
    Pass(*member);
    EXPECT_EQ(stats.m_dexterity, 12);
    EXPECT_EQ(stats.m_resistFire, 10);
    EXPECT_EQ(stats.m_maxHitPoints, 20);
    EXPECT_EQ(member->m_baseStats.m_dex, 12);
}

} // namespace
