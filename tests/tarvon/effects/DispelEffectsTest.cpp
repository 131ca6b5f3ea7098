// Dispels on creatures of the real application: the effects they take off
// by roll, school, secondary type and strongest spell, the item step, the
// messages, and the pass that steps the dispel going on over live entries.

#include "tarvon/effects/EffectsDispel.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/effects/SpellEffectsFixture.h"

namespace {

constexpr int32_t kVictim = 291;

class DispelEffectsTest : public SpellEffectsTest {
protected:
    // A flag effect standing for a spell's effect on the creature.
    static CGameEffect* Victim(uint32_t flags, int32_t casterLevel, int32_t school = 0, int32_t secondary = 0,
                               int32_t power = 0, const char* source = "", int32_t timing = 0)
    {
        CGameEffect* effect = Effect(kVictim, 0, 1, timing);
        effect->m_flags = flags;
        effect->m_casterLevel = casterLevel;
        effect->m_school = school;
        effect->m_secondaryType = secondary;
        effect->m_spellLevel = power;
        effect->m_sourceRes = source;
        effect->m_sourceType = 1;
        return effect;
    }
    // The dispel goes first in the timed list, so that its walk runs while
    // entries after it are still to be stepped.
    static void Dispel(CGameSprite& creature, CGameEffect* dispel)
    {
        creature.m_timedEffectList.AddHead(dispel);
        Pass(creature);
    }
    static bool HasSource(const CGameSprite& creature, const char* source)
    {
        for (POSITION at = creature.m_timedEffectList.GetHeadPosition(); at;)
            if (creature.m_timedEffectList.GetNext(at)->m_sourceRes == source)
                return true;
        return false;
    }
};

TEST_F(DispelEffectsTest, TheRollWeighsTheDispelLevelAgainstEachEffectsCasterLevel)
{
    struct Row {
        int32_t effectLevel, roll;
        bool removed;
    };
    const Row rows[] = {{10, 50, false}, {10, 51, true}, {10, 99, true}, {12, 70, false},
                        {12, 71, true},  {5, 25, false}, {5, 26, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "caster level " << row.effectLevel << " roll " << row.roll);
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        Offer(*creature, Victim(0x1, row.effectLevel));
        Offer(*creature, Victim(0x0, 1, 0, 0, 0, "KEPT"));
        Pass(*creature);
        CGameEffect* dispel = Effect(58, 0, 1);
        dispel->m_casterLevel = 10;
        dispel->m_flags = 0x1;
        Rand({RollOf(row.roll)});
        Dispel(*creature, dispel);
        EXPECT_EQ(Count(creature->m_timedEffectList, kVictim), row.removed ? 1 : 2);
        EXPECT_TRUE(HasSource(*creature, "KEPT")) << "an effect that may not be dispelled stays";
        EXPECT_EQ(Count(creature->m_timedEffectList, 58), 0);
    }
}

TEST_F(DispelEffectsTest, TheHighWordDecidesTheItemStep)
{
    Override("DWEAPON.itm", datakit::ItemFile({}));
    struct Row {
        int32_t param2, roll;
        bool itemGoes;
    };
    // Against a creature of caster level 1 a dispel of level 10 runs the
    // item step from a roll of 5 on.
    const Row rows[] = {{0x0, 0, true}, {0x10000, 0, false}, {0x20001, 4, false}, {0x20001, 5, true},
                        {0x20000, 0, true}, {0x30001, 99, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "param2 " << row.param2 << " roll " << row.roll);
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        creature->m_items[CGameSprite::kSlotMagicWeapon] = new CItem(CResRef("DWEAPON"));
        Offer(*creature, Victim(0x1, 30));
        Pass(*creature);
        CGameEffect* dispel = Effect(58, 10, row.param2);
        dispel->m_casterLevel = 10;
        Rand({RollOf(row.roll)});
        Dispel(*creature, dispel);
        EXPECT_EQ(creature->m_items[CGameSprite::kSlotMagicWeapon] == nullptr, row.itemGoes);
        // Mode 0 takes every dispellable effect whatever the roll.
        if ((row.param2 & 0xFFFF) == 0) {
            EXPECT_EQ(Count(creature->m_timedEffectList, kVictim), 0);
        }
    }
}

TEST_F(DispelEffectsTest, EachDispelTakesItsOwnKindOfEffect)
{
    // Rows by number: school 2's message, secondary type 3's none.
    datakit::TwoDAWriter school("-1");
    school.Columns({"STRREF"});
    for (const char* row : {"0", "1"})
        school.Row(row, {"5"});
    school.Row("2", {"777"});
    Table("MSCHOOL", school);
    datakit::TwoDAWriter secondary("5");
    secondary.Columns({"STRREF"});
    for (const char* row : {"0", "1", "2"})
        secondary.Row(row, {"5"});
    secondary.Row("3", {"-1"});
    Table("MSECTYPE", secondary);
    // A: not dispellable; B: two kept for good. All of one spell, school 2,
    // secondary type 3, power 3.
    struct Row {
        int32_t opcode, param2;
        bool aGoes, bGoes;
        int messages;
    };
    const Row rows[] = {{58, 0x10000, false, true, 0}, {220, 2, true, false, 1}, {221, 3, true, false, 0},
                        {229, 2, true, true, 1},       {230, 3, true, true, 1},   {220, 5, false, false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "opcode " << row.opcode << " param2 " << row.param2);
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        Offer(*creature, Victim(0x0, 1, 2, 3, 3, "SPA"));
        Offer(*creature, Victim(0x1, 1, 2, 3, 3, "SPA", CGameEffect::kTimingExported));
        Offer(*creature, Victim(0x1, 1, 2, 3, 3, "SPA", CGameEffect::kTimingExported));
        Pass(*creature);
        DropPosted();
        Dispel(*creature, Effect(row.opcode, 9, row.param2));
        int a = 0;
        int b = 0;
        for (POSITION at = creature->m_timedEffectList.GetHeadPosition(); at;) {
            const CGameEffect* effect = creature->m_timedEffectList.GetNext(at);
            a += effect->m_flags == 0 ? 1 : 0;
            b += effect->m_durationType == CGameEffect::kTimingExported ? 1 : 0;
        }
        EXPECT_EQ(a, row.aGoes ? 0 : 1);
        EXPECT_EQ(b, row.bGoes ? 0 : 2);
        const auto messages = Posted<CMessageDisplayTextRef>();
        ASSERT_EQ(int(messages.size()), row.messages);
        if (!messages.empty()) {
            EXPECT_EQ(int32_t(messages[0]->m_textRef), row.opcode == 230 ? -1 : 777);
        }
    }
}

TEST_F(DispelEffectsTest, OneSpellAtATimeGoesTheStrongestWithinTheLevel)
{
    struct Row {
        int32_t level;
        bool lowStays, highStays;
    };
    const Row rows[] = {{4, false, true}, {6, true, false}, {2, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "level " << row.level);
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        Offer(*creature, Victim(0x1, 1, 2, 0, 3, "SPLOW"));
        Offer(*creature, Victim(0x1, 1, 2, 0, 5, "SPHIGH"));
        Offer(*creature, Victim(0x1, 1, 2, 0, 3, "SPLOW"));
        Offer(*creature, Victim(0x1, 1, 3, 0, 3, "SPOTHER"));
        Pass(*creature);
        Dispel(*creature, Effect(229, row.level, 2));
        EXPECT_EQ(HasSource(*creature, "SPLOW"), row.lowStays);
        EXPECT_EQ(HasSource(*creature, "SPHIGH"), row.highStays);
        EXPECT_TRUE(HasSource(*creature, "SPOTHER"));
    }
}

// The walks skip the dispel being stepped and leave the pass on live
// entries: effects after it in the list are removed under the running pass.
TEST_F(DispelEffectsTest, ADispelInTheListItWalksNeverRemovesItself)
{
    for (int32_t opcode : {58, 220, 229}) {
        SCOPED_TRACE(::testing::Message() << "opcode " << opcode);
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        for (int i = 0; i < 3; ++i)
            Offer(*creature, Victim(0x1, 1, 2, 0, 1, "SPX"));
        Pass(*creature);
        CGameEffect* dispel = Effect(opcode, 9, opcode == 58 ? 0x10000 : 2);
        dispel->m_flags = 0x1;
        dispel->m_school = 2;
        dispel->m_spellLevel = 1;
        Dispel(*creature, dispel);
        EXPECT_EQ(Count(creature->m_timedEffectList, kVictim), 0);
        EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0) << "the dispel ended with its done flag";
        EXPECT_EQ(creature->m_derivedStats.GetStat(174), 0);
    }
}

} // namespace
