// The timing driver on a creature of the real application: conversions of
// relative durations, delays, the end of a timed phase, the hit triggers
// of a delayed hostile effect when its delay ends; and a spell from its
// file offered to a creature from its file.

#include "tarvon/area/CGameArea.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/script/CAIObjectType.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"
#include "tools/datakit/ItemFileWriter.h"

#include <memory>
#include <string>

namespace {

class CGameEffectProcessTimingTest : public EffectTargetTest {
protected:
    void SetUp() override
    {
        EffectTargetTest::SetUp();
        m_target = Creature(255);
        ASSERT_NE(m_target, nullptr);
    }
    CGameSprite* m_target = nullptr;
};

TEST_F(CGameEffectProcessTimingTest, RelativeDurationsBecomeEndTicks)
{
    struct Row {
        int32_t mode;
        uint32_t duration;
        int32_t modeAfter;
        uint32_t endAfter; // added to now
        int applied;
    };
    const Row rows[] = {
        {0, 6, 4096, 90, 1},
        {0, 200000000, 4096, 2147483640u, 1},
        // A duration with its top bit set is not clamped; the end wraps.
        {0, 0x80000010, 4096, 15u * 0x80000010u, 1},
        {10, 0x90000000, 4096, 0x90000000, 1},
        {3, 5, 6, 75, 0},
        {4, 5, 7, 75, 0},
        {5, 5, 8, 75, 0},
        {1, 5, 1, uint32_t(5 - 1000), 1},
        {9, 5, 9, uint32_t(5 - 1000), 1},
    };
    for (const Row& row : rows) {
        SetTime(1000);
        CountingEffect effect(0, 0, 0);
        effect.m_durationType = row.mode;
        effect.m_duration = row.duration;
        EXPECT_EQ(effect.ProcessTiming(m_target), 1) << row.mode;
        EXPECT_EQ(effect.m_durationType, row.modeAfter) << row.mode;
        EXPECT_EQ(effect.m_duration, 1000u + row.endAfter) << row.mode << " " << row.duration;
        EXPECT_EQ(effect.m_applied, row.applied) << row.mode;
        EXPECT_EQ(effect.m_done, 0) << row.mode;
    }
}

TEST_F(CGameEffectProcessTimingTest, ATimedEffectEndsUnappliedAtItsEndTick)
{
    SetTime(1000);
    CountingEffect effect(0, 0, 0);
    effect.m_duration = 6;
    effect.ProcessTiming(m_target);
    SetTime(1089);
    effect.ProcessTiming(m_target);
    EXPECT_EQ(effect.m_applied, 2);
    EXPECT_EQ(effect.m_done, 0);
    SetTime(1090);
    EXPECT_EQ(effect.ProcessTiming(m_target), 1);
    EXPECT_EQ(effect.m_applied, 2);
    EXPECT_EQ(effect.m_done, 1);
}

TEST_F(CGameEffectProcessTimingTest, ADelayedTimedEffectWaitsThenRunsItsDurationAgain)
{
    SetTime(1000);
    CountingEffect effect(0, 0, 0);
    effect.m_durationType = 3;
    effect.m_duration = 5;
    effect.m_durationInitial = 5;
    effect.ProcessTiming(m_target);
    SetTime(1074);
    effect.ProcessTiming(m_target);
    EXPECT_EQ(effect.m_applied, 0);
    SetTime(1075);
    effect.ProcessTiming(m_target);
    EXPECT_EQ(effect.m_durationType, 4096);
    EXPECT_EQ(effect.m_duration, 1150u);
    EXPECT_EQ(effect.m_applied, 1);
    SetTime(1150);
    effect.ProcessTiming(m_target);
    EXPECT_EQ(effect.m_done, 1);

    // Read back from a saved record, it has no initial duration: a timed
    // phase of length 0 after the delay.
    CGameEffectBase record = effect;
    record.m_durationType = 6;
    record.m_duration = 1200;
    std::unique_ptr<CGameEffect> saved(CGameEffect::CreateFromEffectRecord(record));
    ASSERT_NE(saved, nullptr);
    SetTime(1200);
    saved->ProcessTiming(m_target);
    EXPECT_EQ(saved->m_durationType, 4096);
    EXPECT_EQ(saved->m_duration, 1200u);
    saved->ProcessTiming(m_target);
    EXPECT_EQ(saved->m_done, 1);
}

TEST_F(CGameEffectProcessTimingTest, AHostileDelayedEffectTakesHoldWhenItsDelayEnds)
{
    CGameSprite* caster = Creature(2, 4);
    ASSERT_NE(caster, nullptr);
    CGameArea& area = Area({"........", "........"});
    Place(*m_target, area, CPoint(20, 20));
    Game().GetOptions()->m_nEffectTextLevel = 0x8;
    SetTime(1000);
    DropPosted();

    auto* effect = new CountingEffect(20, 0, 0);
    effect->m_durationType = 4;
    effect->m_duration = 2;
    effect->m_sourceId = caster->m_id;
    effect->m_sourceFlags = 0x400;
    m_target->m_randomRolls100[1] = 0;
    m_target->AddEffect(effect, 1, 0, 0);
    ASSERT_EQ(m_target->m_timedEffectList.GetCount(), 1);
    // Offered: nothing yet.
    effect->ProcessTiming(m_target);
    EXPECT_TRUE(Posted<CMessageSetTrigger>().empty());
    EXPECT_TRUE(Posted<CMessageDisplayTextRef>().empty());
    EXPECT_EQ(effect->m_setUp, 0);

    SetTime(1029);
    effect->ProcessTiming(m_target);
    EXPECT_TRUE(Posted<CMessageSetTrigger>().empty());
    SetTime(1030);
    effect->ProcessTiming(m_target);
    const auto triggers = Posted<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 32);
    EXPECT_EQ(triggers[1]->m_trigger.m_triggerId, 2);
    EXPECT_EQ(triggers[0]->m_callerId, caster->m_id);
    const auto lines = Posted<CMessageDisplayTextRef>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->m_textRef, 555u);
    EXPECT_EQ(effect->m_durationType, 1);
    EXPECT_EQ(effect->m_setUp, 1);
    EXPECT_EQ(effect->m_applied, 1);
    // Permanent from now on; no second set of triggers.
    effect->ProcessTiming(m_target);
    EXPECT_EQ(Posted<CMessageSetTrigger>().size(), 2u);
    EXPECT_EQ(effect->m_applied, 2);
}

TEST_F(CGameEffectProcessTimingTest, ACreatureStillOfThePlainObjectTypeStepsNothing)
{
    m_target->m_aiObjectType = CAIObjectType::PlainObject;
    SetTime(1000);
    CountingEffect effect(0, 0, 0);
    effect.m_duration = 6;
    EXPECT_EQ(effect.ProcessTiming(m_target), 0);
    EXPECT_EQ(effect.m_durationType, 0);
    EXPECT_EQ(effect.m_duration, 6u);
    EXPECT_EQ(effect.m_applied, 0);
}

// The light test of whether a phase has ended, which the creature asks
// before it decides on a pass: it ends phases but starts none. A fresh
// timed effect is left to its first step, which starts and applies it; had
// the test started it, one of no length would reach that step already over.
TEST_F(CGameEffectProcessTimingTest, TheElapsedTestLeavesAFreshTimedEffectToItsFirstStep)
{
    struct Row {
        int32_t mode;
        uint32_t duration;
        bool elapsed;
    };
    const Row rows[] = {
        {0, 6, false},      {0, 0, false},      {10, 6, false},     {10, 0, false},    {3, 0, false},
        {4, 0, false},      {5, 0, false},      {6, 1000, true},    {6, 1001, false},  {7, 999, true},
        {8, 1001, false},   {4096, 1000, true}, {4096, 1001, false}, {1, 0, false},     {2, 0, false},
        {9, 0, false},
    };
    SetTime(1000);
    for (const Row& row : rows) {
        CountingEffect effect(0, 0, 0);
        effect.m_durationType = row.mode;
        effect.m_duration = row.duration;
        EXPECT_EQ(effect.HasTimingElapsed(), row.elapsed) << row.mode << " " << row.duration;
        EXPECT_EQ(effect.m_durationType, row.mode) << row.mode;
        EXPECT_EQ(effect.m_duration, row.duration) << row.mode;
        EXPECT_EQ(effect.m_applied, 0) << row.mode;
    }

    // Over the creature's pass, which asks the test first: an effect of no
    // length acts in its first pass and is gone after the next.
    class Counted : public CountingEffect {
    public:
        Counted(int* applied, int* deleted) : CountingEffect(0, 0, 0), m_pApplied(applied), m_pDeleted(deleted) {}
        ~Counted() override { ++*m_pDeleted; }
        int32_t ApplyEffect(CGameSprite*) override
        {
            ++*m_pApplied;
            return 1;
        }
        int* m_pApplied;
        int* m_pDeleted;
    };
    for (int mode : {0, 10}) {
        SCOPED_TRACE(mode);
        Game().m_worldTime.m_active = 1;
        m_target->m_randomRolls100[1] = 50;
        int applied = 0;
        int deleted = 0;
        auto* effect = new Counted(&applied, &deleted);
        effect->m_durationType = mode;
        effect->m_duration = 0;
        m_target->AddEffect(effect, 1, 0, 0);
        ASSERT_EQ(deleted, 0);
        EXPECT_FALSE(m_target->m_timedEffectList.HasElapsedEffect());
        EXPECT_EQ(effect->m_durationType, mode);
        m_target->RefreshDerivedStats(0);
        EXPECT_EQ(applied, 1);
        ASSERT_EQ(deleted, 0) << "ended in its first pass";
        EXPECT_EQ(effect->m_durationType, 4096);
        EXPECT_TRUE(m_target->m_timedEffectList.HasElapsedEffect());
        m_target->RefreshDerivedStats(0);
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(deleted, 1);
    }
}

class CGameEffectOfferedSpellTest : public EffectTargetTest {};

TEST_F(CGameEffectOfferedSpellTest, AHostileSpellAgainstDeathFromItsFileOnACreatureFromItsFile)
{
    // A monster's spell whose one feature saves against death.
    datakit::EffectRecord feature;
    feature.opcode = 20;
    feature.timing = 0;
    feature.duration = 30;
    feature.saveType = 0x4;
    datakit::SpellAbilityRecord ability;
    ability.effects = {feature};
    datakit::SpellFileData spell;
    spell.flags = 0x400;
    spell.school = 0;
    spell.abilities = {ability};
    Override("SPMONST.spl", datakit::SpellFile(spell));
    CGameSprite* target = Creature(2);
    CGameSprite* monster = Creature(255, 4);
    ASSERT_TRUE(target && monster);
    // The target's file gives it death save 14, read into its statistics.
    ASSERT_EQ(target->GetActiveStats().m_saveDeath, 14);
    CGameArea& area = Area({"........", "........"});
    Place(*target, area, CPoint(20, 20));
    Game().GetOptions()->m_nEffectTextLevel = 0x1;

    auto cast = [&]() {
        CSpell source(CResRef("SPMONST"));
        CGameEffect* effect = source.GetAbilityEffect(0, 0, monster);
        EXPECT_NE(effect, nullptr);
        if (effect != nullptr)
            effect->m_sourceId = monster->m_id;
        return effect;
    };

    // Death roll 14: saved, and the line names the death category.
    DropPosted();
    target->m_randomRolls20[0] = 14;
    target->m_randomRolls100[1] = 0;
    target->AddEffect(cast(), 1, 0, 0);
    EXPECT_EQ(target->m_timedEffectList.GetCount(), 0);
    auto lines = Posted<CMessageDisplayText>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::string(lines[0]->m_text.GetString()), SelfName(0xF00517) + " : 14");
    EXPECT_TRUE(Posted<CMessageSetTrigger>().empty());

    // Death roll 13: it takes hold, and the monster's triggers are posted.
    DropPosted();
    target->m_randomRolls20[0] = 13;
    target->AddEffect(cast(), 1, 0, 0);
    ASSERT_EQ(target->m_timedEffectList.GetCount(), 1);
    EXPECT_EQ(static_cast<CGameEffect*>(target->m_timedEffectList.GetHead())->m_effectId, 20);
    EXPECT_TRUE(Posted<CMessageDisplayText>().empty());
    const auto triggers = Posted<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 32);
    EXPECT_EQ(triggers[1]->m_trigger.m_triggerId, 2);
    for (const CMessageSetTrigger* trigger : triggers) {
        EXPECT_EQ(trigger->m_callerId, monster->m_id);
        EXPECT_EQ(trigger->m_targetId, target->m_id);
        EXPECT_EQ(trigger->m_trigger.m_cause.m_ea, 255);
    }
}

} // namespace
