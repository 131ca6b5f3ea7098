// Poison, disease, regeneration and the repeating effect file on creatures
// of the real application: effects added to the creature's lists, the world
// clock advanced one tick per update, and what the persistent effects do
// seen in the hit points, the state and the effects they leave.

#include "tools/datakit/ItemFileWriter.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/CPersistantEffectDamage.h"
#include "tarvon/effects/EffectsPersistent.h"
#include "tests/tarvon/effects/DamageFixture.h"
#include "tools/datakit/EffectFileWriter.h"

#include <cstring>
#include <memory>

namespace {

// Poison shows this bit in the derived m_stateFlags; the tests also look at the base
// m_generalState, which must be free of it after a cure or a death.
constexpr uint32_t kPoisonedStateBit = 0x4000;

// Tests put effects on a creature with Add, let Tick run the passes that turn them into persistent
// objects, then read the outcome from the hit points or from the object First finds. Fifteen ticks
// make one second: 600 ticks of a permanent 2 a second cost 80 points, which is 40 hits.
class PersistentEffectsTest : public DamageTest {
protected:
    void SetUp() override
    {
        DamageTest::SetUp();
        Game().GetWorldTimer()->m_active = 1;
        SetTime(1000);
    }
    CGameSprite* Make(int16_t hitPoints, int16_t maximum)
    {
        // The counter moves each new creature 10 units to the right (100, 110, 120), so that
        // several made in one test do not stand on the same spot.
        CGameSprite* creature = Standing(hitPoints, maximum, 255, 3, CPoint(100 + 10 * m_placed++, 200));
        // One pass runs before the test adds anything, so the derived statistics are worked out by
        // then. A null creature is handed on for the caller to check.
        if (creature != nullptr)
            Tick(*creature, 1);
        return creature;
    }
    // Braced lists fill the fields in order: {25, 4, 4, 0, 8, 3} is opcode 25, param1 4, param2 4,
    // timing 0, 8 seconds and param3 3. What is left out keeps its default. The tests use timing 0
    // for effects that run out and timing 1, with 0 seconds, for permanent ones.
    struct Spec {
        int32_t opcode, param1, param2, timing, seconds, param3 = 0, param4 = 0;
        const char* resource = "";
    };
    static CGameEffect* Effect(const Spec& spec)
    {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(spec.opcode));
        record.m_effectAmount = uint32_t(spec.param1);
        record.m_dWFlags = uint32_t(spec.param2);
        record.m_durationType = uint16_t(spec.timing);
        record.m_duration = uint32_t(spec.seconds);
        // Copies at most 8 characters and pads a shorter name with zeros. A name of exactly 8 gets
        // no terminator.
        std::strncpy(reinterpret_cast<char*>(record.m_res), spec.resource, 8);
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so compiles
        // only in void functions.
        EXPECT_NE(effect, nullptr) << spec.opcode;
        if (effect != nullptr) {
            effect->m_param3 = spec.param3;
            effect->m_param4 = spec.param4;
        }
        return effect;
    }
    // The creature's list takes the effect over. Tests that call ApplyEffect directly keep
    // ownership and hold the effect in a unique_ptr instead.
    void Add(CGameSprite& creature, const Spec& spec) { creature.AddEffect(Effect(spec), 1, 1, 1); }
    // One update per tick, the clock moving on before each.
    void Tick(CGameSprite& creature, int ticks)
    {
        for (int tick = 0; tick < ticks; ++tick) {
            SetTime(Game().GetWorldTimer()->GetCurrentTime() + 1);
            ++creature.m_nUpdateCount;
            creature.RefreshDerivedStats(1);
        }
    }
    int m_placed = 0;
    // Returns the first element of that kind, or null. The cast is unchecked, so T must fit the
    // kind asked for. The pointer still belongs to the list, which a later pass may fill with new
    // objects, so fetch it again after a rebuild.
    template <class T>
    static T* First(CGameSprite& creature, int32_t kind)
    {
        auto& list = creature.m_derivedStats.m_regeneratedEffects;
        for (POSITION at = list.GetHeadPosition(); at;) {
            CPersistantEffect* effect = list.GetNext(at);
            if (effect->GetKind() == kind)
                return static_cast<T*>(effect);
        }
        return nullptr;
    }
};

TEST_F(PersistentEffectsTest, PoisonSchedules)
{
    struct Row {
        const char* what;
        Spec poison;
        int ticks;
        int lost;
    };
    // param2 picks the schedule: with 2, param1 is the points per second; with 3, the seconds
    // between hits of one point; with 4, the same with param3 points per hit. The third row
    // therefore hits twice in 8 seconds, and 2 * 3 gives 6.
    const Row rows[] = {
        {"a count of 10 cuts 30 seconds to 10 and deals 1 a second", {25, 10, 0, 0, 30}, 300, 10},
        {"1 every 4 seconds for 20 seconds", {25, 4, 3, 0, 20}, 400, 5},
        {"3 every 4 seconds for 8 seconds", {25, 4, 4, 0, 8, 3}, 400, 6},
        {"a permanent 2 a second never ends", {25, 2, 2, 1, 0}, 600, 80},
        {"a row outside the table does nothing", {25, 2, 7, 0, 20}, 400, 0},
    };
    // The rows with a time limit run past their end, so the loss also shows that the poison
    // stopped: 400 ticks are over 26 seconds for a poison of 20.
    for (const Row& row : rows) {
        CGameSprite* creature = Make(200, 200);
        ASSERT_NE(creature, nullptr);
        Add(*creature, row.poison);
        Tick(*creature, row.ticks);
        EXPECT_EQ(200 - HitPoints(*creature), row.lost) << row.what;
    }
}

TEST_F(PersistentEffectsTest, PoisonMarksTheStateUntilCured)
{
    CGameSprite* creature = Make(100, 100);
    Add(*creature, {25, 1, 2, 1, 0});
    // Two full seconds and one tick, enough for at least one hit at 1 point a second.
    Tick(*creature, 31);
    EXPECT_TRUE(creature->m_derivedStats.m_stateFlags & kPoisonedStateBit);
    const int before = HitPoints(*creature);
    EXPECT_LT(before, 100);
    Add(*creature, {11, 0, 0, 1, 0});
    // Four seconds, in which an uncured poison would take about 4 points; the last check allows 1.
    Tick(*creature, 60);
    EXPECT_FALSE(creature->m_derivedStats.m_stateFlags & kPoisonedStateBit);
    EXPECT_FALSE(creature->m_baseStats.m_generalState & kPoisonedStateBit);
    EXPECT_FALSE(creature->m_timedEffectList.HasEffect(25, -1));
    EXPECT_EQ(First<CPersistantEffect>(*creature, CPersistantEffect::kKindPoison), nullptr);
    EXPECT_LE(before - HitPoints(*creature), 1) << "at most the hit already queued";
}

TEST_F(PersistentEffectsTest, DeathEndsPoisonAndDiseaseAtOnce)
{
    CGameSprite* creature = Make(100, 100);
    Add(*creature, {25, 1, 2, 1, 0});
    Add(*creature, {78, 2, 12, 0, 100});
    Tick(*creature, 2);
    auto* poison = First<CPersistantEffect>(*creature, CPersistantEffect::kKindPoison);
    auto* disease = First<CPersistantEffect>(*creature, CPersistantEffect::kKindDisease);
    ASSERT_NE(poison, nullptr);
    ASSERT_NE(disease, nullptr);
    ASSERT_FALSE(poison->m_bCancelled);
    // Applied directly, with no pass before the checks, so the two pointers fetched above still
    // refer to the objects in the list and show the cancel mark itself.
    std::unique_ptr<CGameEffect> death(Effect({13, 0, 4, 1, 0}));
    death->ApplyEffect(creature);
    EXPECT_TRUE(creature->m_baseStats.m_generalState & 0x800) << "dead";
    // Cancelled in the list the pass made them in: neither ticks again.
    EXPECT_TRUE(poison->m_bCancelled);
    EXPECT_TRUE(disease->m_bCancelled);
    EXPECT_FALSE(creature->m_baseStats.m_generalState & kPoisonedStateBit);
}

TEST_F(PersistentEffectsTest, SlowPoison)
{
    struct Row {
        const char* what;
        int32_t param1, param2, factor;
        int16_t mode, amount, hitAmount, period;
    };
    // With a factor of 2, 6 points every second become 3 points every 2 seconds, and a count of 6
    // becomes 3. With a factor of 3, a period of 4 seconds becomes 4 * 3 = 12.
    const Row rows[] = {
        {"every second becomes a period", 6, 2, 2, 3, 1, 3, 2},
        {"a count shrinks its amount", 6, 0, 2, 0, 3, 1, 2},
        {"a period grows", 4, 3, 3, 3, 1, 1, 12},
    };
    for (const Row& row : rows) {
        CGameSprite* creature = Make(100, 100);
        Add(*creature, {25, row.param1, row.param2, 0, 100});
        // The poison gets a pass of its own first, so the slowing effect meets one that is already
        // running.
        Tick(*creature, 1);
        Add(*creature, {329, row.factor, 0, 1, 0});
        Tick(*creature, 2);
        auto* poison = First<CPersistantEffectDamage>(*creature, CPersistantEffect::kKindPoison);
        ASSERT_NE(poison, nullptr) << row.what;
        EXPECT_EQ(poison->m_mode, row.mode) << row.what;
        EXPECT_EQ(poison->m_amount, row.amount) << row.what;
        EXPECT_EQ(poison->m_hitAmount, row.hitAmount) << row.what;
        EXPECT_EQ(poison->m_period, row.period) << row.what;
    }
}

TEST_F(PersistentEffectsTest, SlowingByNothingHitsEverySecondUntilTheNextPass)
{
    CGameSprite* creature = Make(100, 100);
    Add(*creature, {25, 4, 3, 1, 0});
    Tick(*creature, 1);
    // A factor of 0 turns the period of 4 into 4 * 0 = 0. Applying it without a pass lets the test
    // see that value before the object is made again.
    std::unique_ptr<CGameEffect> slow(Effect({329, 0, 0, 1, 0}));
    slow->ApplyEffect(creature);
    auto* poison = First<CPersistantEffectDamage>(*creature, CPersistantEffect::kKindPoison);
    ASSERT_NE(poison, nullptr);
    EXPECT_EQ(poison->m_period, 0);
    // The next pass makes it again from the poison, whose param4 is now 0.
    creature->m_bStatsChanged = 1;
    Tick(*creature, 1);
    // Fetched anew, because the forced pass has replaced the object the old pointer referred to.
    poison = First<CPersistantEffectDamage>(*creature, CPersistantEffect::kKindPoison);
    ASSERT_NE(poison, nullptr);
    EXPECT_EQ(poison->m_period, 4);
}

TEST_F(PersistentEffectsTest, WastingDisease)
{
    // Nothing at all for a strength of 0.
    CGameSprite* idle = Make(100, 100);
    // Given 10 seconds, which are 150 ticks, yet it must be gone after 20: it ends itself and does
    // not run out.
    Add(*idle, {78, 0, 11, 0, 10});
    Tick(*idle, 20);
    EXPECT_FALSE(idle->m_derivedStats.HasSpellState(250));
    EXPECT_FALSE(idle->m_timedEffectList.HasEffect(78, -1));

    CGameSprite* creature = Make(200, 200);
    creature->m_id = creature->m_id; // cast by the creature itself: the source is none
    // Although 100 seconds are given, this disease lasts 12, which are the 180 ticks the count
    // below starts from.
    Add(*creature, {78, 2, 12, 0, 100});
    Tick(*creature, 2);
    EXPECT_TRUE(creature->m_derivedStats.HasSpellState(250));
    auto* disease = First<CPersistantEffectDisease>(*creature, CPersistantEffect::kKindDisease);
    ASSERT_NE(disease, nullptr);
    // Made by the pass two ticks on, then stepped once.
    EXPECT_EQ(disease->m_remaining, 180 - 2 - 1);
    EXPECT_EQ(disease->m_spell, CResRef("B")) << "an empty resource and source name";
    datakit::SpellFileData spell;
    spell.abilities.push_back({});
    spell.abilities[0].projectile = 1;
    Override("B.spl", datakit::SpellFile(spell));
    // The list is built and scanned after the file is written, so that the spell can be found
    // under the name the disease already holds.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    // Empties the queue, so the projectiles counted below come from the following ticks.
    m_app->m_router.DiscardMessages();
    // More than the 177 ticks the disease has left, so its end falls inside this run.
    Tick(*creature, 200);
    EXPECT_LT(HitPoints(*creature), 200);
    // The spell went off at the creature itself.
    int fired = 0;
    const CPtrList& queue = m_app->m_router.GetQueue();
    for (POSITION at = queue.GetHeadPosition(); at;)
        if (auto* m = dynamic_cast<CMessageFireProjectile*>(static_cast<CMessage*>(queue.GetNext(at))))
            fired += m->m_callerId == creature->m_id && m->m_projectileTargetId == creature->m_id;
    EXPECT_GE(fired, 1);
    EXPECT_FALSE(creature->m_timedEffectList.HasEffect(78, -1)) << "ended after 12 seconds";
}

TEST_F(PersistentEffectsTest, DiseaseLowersAbilitiesAndSlows)
{
    CGameSprite* creature = Make(100, 100);
    const int32_t strength = creature->m_derivedStats.GetStat(36);
    const int32_t charisma = creature->m_derivedStats.GetStat(42);
    Add(*creature, {78, 2, 13, 0, 10});
    Add(*creature, {78, 1, 4, 0, 10});
    Tick(*creature, 2);
    // The strengths add up where both diseases touch a statistic: 2 + 1 = 3 here, while statistic
    // 42 loses just the 2 of the first.
    EXPECT_EQ(creature->m_derivedStats.GetStat(36), strength - 3);
    EXPECT_EQ(creature->m_derivedStats.GetStat(42), charisma - 2);
    EXPECT_TRUE(creature->m_derivedStats.m_stateFlags & 0x10000);
    Add(*creature, {79, 0, 0, 1, 0});
    // Only 18 ticks have passed by then, far short of the 150 the diseases were given, so it is
    // the cure that removes them. The cure leaves the list as well.
    Tick(*creature, 16);
    EXPECT_FALSE(creature->m_timedEffectList.HasEffect(78, -1));
    EXPECT_FALSE(creature->m_timedEffectList.HasEffect(79, -1));
    // Forces the derived statistics to be built again, now without the penalties.
    creature->m_bStatsChanged = 1;
    Tick(*creature, 1);
    EXPECT_EQ(creature->m_derivedStats.GetStat(36), strength);
    EXPECT_FALSE(creature->m_derivedStats.m_stateFlags & 0x10000);
}

TEST_F(PersistentEffectsTest, RegenerationCatchesUpToTheMaximum)
{
    CGameSprite* creature = Make(55, 60);
    Add(*creature, {98, 3, 2, 1, 0});
    Tick(*creature, 1);
    creature->CatchUpEffects(150);
    Tick(*creature, 1);
    // At 3 points a second the second heal would reach 61; it stops at the maximum of 60.
    EXPECT_EQ(HitPoints(*creature), 60);
}

TEST_F(PersistentEffectsTest, CutScenesStopPoisonNotRegenerationAndTimeStopStopsBoth)
{
    CGameSprite* creature = Make(100, 120);
    Add(*creature, {25, 1, 2, 1, 0});
    Add(*creature, {98, 1, 2, 1, 0});
    Tick(*creature, 1);
    Game().m_nGameInputState = 0x3016E;
    Tick(*creature, 150);
    // Both run at 1 point a second and would cancel out to 100 if the poison were still working.
    EXPECT_EQ(HitPoints(*creature), 110) << "ten heals, no poison";
    Game().m_nGameInputState = CVasGame::kInputNormal;
    Game().m_bTimeStop = 1;
    // An id other than the creature's own, so the creature counts as one of those held by the time
    // stop.
    Game().m_nTimeStopCaster = creature->m_id + 1;
    Tick(*creature, 150);
    EXPECT_EQ(HitPoints(*creature), 110);
    Game().m_bTimeStop = 0;
}

TEST_F(PersistentEffectsTest, CatchUpCapsTheSeconds)
{
    CGameSprite* creature = Make(30000, 30000);
    Add(*creature, {25, 1, 2, 1, 0});
    Tick(*creature, 1);
    const int before = HitPoints(*creature);
    creature->CatchUpEffects(30000);
    Tick(*creature, 1);
    // At 1 point a second the loss equals the seconds carried out: 1000, though the creature had
    // hit points for far more.
    EXPECT_EQ(before - HitPoints(*creature), 1000);
}

TEST_F(PersistentEffectsTest, RepeatingEffectAppliesItsFileEachDueSecond)
{
    datakit::EffectFileData damage;
    damage.opcode = 12;
    damage.param1 = 2;
    damage.timing = 1;
    Override("DRIP.eff", datakit::EffectFile(damage));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    CGameSprite* creature = Make(100, 100);
    Add(*creature, {272, 2, 3, 0, 10, 0, 0, "DRIP"});
    // Just over ten seconds, so the hit due at the tenth second is included: five hits of 2.
    Tick(*creature, 160);
    EXPECT_EQ(HitPoints(*creature), 100 - 2 * 5) << "once every second second for 10 seconds";

    // Its effect removed in mid-pass: the object keeps what it needs.
    CGameSprite* other = Make(100, 100);
    Add(*other, {272, 1, 2, 1, 0, 0, 0, "DRIP"});
    Tick(*other, 1);
    other->m_timedEffectList.RemoveAllOfType(other, 272, nullptr);
    // Steps the list directly by 15 ticks, one due second, before another pass runs. The object
    // made from the removed effect still applies its file once, for 2 points.
    other->ProcessPersistentEffects(15);
    Tick(*other, 1);
    EXPECT_EQ(HitPoints(*other), 98);
}

TEST_F(PersistentEffectsTest, CopiesKeepEveryField)
{
    CPersistantEffectDisease disease;
    disease.m_mode = 12;
    disease.m_remaining = 77;
    disease.m_phase = 3;
    disease.m_id = 9;
    disease.m_spell = "SPELLB";
    // Copy returns a base pointer to a new object that the caller owns. The cast below shows that
    // it kept its full type, and the distinct values would reveal a field left out or mixed up.
    std::unique_ptr<CPersistantEffect> copy(disease.Copy());
    auto* same = dynamic_cast<CPersistantEffectDisease*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->m_mode, 12);
    EXPECT_EQ(same->m_remaining, 77);
    EXPECT_EQ(same->m_phase, 3);
    EXPECT_EQ(same->m_id, 9);
    EXPECT_EQ(same->m_spell, CResRef("SPELLB"));
    EXPECT_EQ(same->GetKind(), CPersistantEffect::kKindDisease);
}

} // namespace
