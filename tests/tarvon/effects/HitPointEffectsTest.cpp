// The hit-point effects on creatures of the real application, built by the
// effect factory: healing by mode, raising and curing, the expected healing
// the rest plans with, the maximum hit points by mode for good and for a
// while, the familiar's bond and the floor of hit points.

#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/EffectsDamage.h"
#include "tarvon/effects/EffectsHitPoints.h"
#include "tarvon/effects/CPersistantEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"

#include <cstring>
#include <memory>

namespace {

// A per-tick effect of a given kind, as poison (3) and disease (4) are.
class KindTick : public CPersistantEffect {
public:
    explicit KindTick(int32_t kind) : m_kind(kind) {}
    int32_t GetKind() const override { return m_kind; }
    int32_t m_kind;
};

// The tests reach an effect in two ways. Some own it through a unique_ptr and call ApplyEffect
// directly, with the creature's numbers set by hand, to check the arithmetic alone. Others put it
// on the creature's lists and run Pass, to check how long it stays and what a repeated pass does.
class HitPointEffectsTest : public EffectTargetTest {
protected:
    CGameSprite* Make(int16_t hitPoints, int16_t maximum, uint32_t state = 0)
    {
        datakit::CreatureFile file;
        file.klass = 2;
        file.levels = {6, 0, 0};
        file.hitPoints = hitPoints;
        file.maxHitPoints = maximum;
        file.state = state;
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        return creature;
    }
    // Goes through an item record and the factory, so an effect gets its class as it would from
    // game data. param1 becomes the amount and param2 the flags, which hold the mode in their low
    // bits. The caller receives a raw pointer and either wraps it or hands it to a list.
    static CGameEffect* Effect(int32_t opcode, int32_t param1, int32_t param2, int32_t timing, int32_t dice = 0,
                               int32_t size = 0)
    {
        CItemEffectRecord record;
        // The record is set up for its opcode first, and the values of the test are then written
        // over it.
        record.InitForOpcode(uint16_t(opcode));
        record.m_effectAmount = uint32_t(param1);
        record.m_dWFlags = uint32_t(param2);
        record.m_durationType = uint16_t(timing);
        record.m_duration = 10;
        record.m_numDice = uint32_t(dice);
        record.m_diceSize = uint32_t(size);
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
        EXPECT_NE(effect, nullptr) << opcode;
        return effect;
    }
    static void Pass(CGameSprite& creature)
    {
        // Raised before every refresh, so a pass that directly follows another still starts as if
        // the statistics had changed.
        creature.m_bStatsChanged = 1;
        creature.RefreshDerivedStats(1);
    }
};

TEST_F(HitPointEffectsTest, HealingByMode)
{
    struct Row {
        const char* what;
        int16_t hitPoints;
        int32_t param1, param2;
        int16_t after;
        int done;
    };
    // The maximum is 12. Adding 30 to 10 gives 40, cut to 12, while 50 percent of 12 is 6 and
    // takes 10 to 16, past the maximum. Setting to 40 is cut to 12 as well.
    const Row rows[] = {
        {"an add stops at the maximum", 10, 30, 0, 12, 1},
        {"a percentage of the maximum passes it", 10, 50, 2, 16, 1},
        {"a set", 10, 5, 1, 5, 1},
        {"a set stops at the maximum", 10, 40, 1, 12, 1},
        {"an unknown mode leaves them", 10, 5, 7, 10, 1},
        {"the dead are not healed", 0, 30, 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = Make(12, 12);
        Pass(*creature);
        // Set after the pass, so the effect meets exactly the row's number, including 0 for the
        // dead.
        creature->m_baseStats.m_hitPoints = row.hitPoints;
        std::unique_ptr<CGameEffect> heal(Effect(17, row.param1, row.param2, 1));
        EXPECT_EQ(heal->ApplyEffect(creature), 1);
        EXPECT_EQ(creature->m_baseStats.m_hitPoints, row.after);
        if (row.after != row.hitPoints) {
            EXPECT_EQ(creature->m_nHitPoints, row.after);
        }
        // The effect counts as done even when it changed nothing, as for an unknown mode or a dead
        // creature.
        EXPECT_EQ(heal->m_done, row.done);
    }
}

TEST_F(HitPointEffectsTest, TheDiceOfAHealLeanWithLuck)
{
    CGameSprite* creature = Make(1, 40);
    Pass(*creature);
    // The luck is taken from the previous statistics, so it has to be set there and after the
    // pass.
    creature->m_previousStats.m_luck = 3;
    // Rolls of 0 on each die, three more for luck: 4 each.
    Rand({0});
    // Param1 2 and two six-sided dice of 4 each add 10 to the 1 hit point, well below the maximum
    // of 40, so no cut hides the sum.
    std::unique_ptr<CGameEffect> heal(Effect(17, 2, 0, 1, 2, 6));
    heal->ApplyEffect(creature);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 1 + 2 + 4 + 4);
    // A count past 255 rolls 255 dice.
    CGameSprite* hardy = Make(1, 400);
    Pass(*hardy);
    std::unique_ptr<CGameEffect> many(Effect(17, 0, 0, 1, 2, 0));
    // Set on the finished effect, past the record. With size 0 and no luck each die gives 1, so
    // 255 dice take 1 to 256; an uncut count would run into the maximum of 400 instead.
    many->m_numDice = 100000;
    many->ApplyEffect(hardy);
    EXPECT_EQ(hardy->m_baseStats.m_hitPoints, 1 + 255);
}

TEST_F(HitPointEffectsTest, AHealReachesTheCreatureThroughItsLists)
{
    CGameSprite* creature = Make(12, 12);
    Pass(*creature);
    creature->m_baseStats.m_hitPoints = 3;
    // Offered as the regeneration and the rest offer theirs.
    creature->AddEffect(Effect(17, 4, 0, 1), 1, 1, 1);
    Pass(*creature);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 7);
    // The heal leaves the list after its one application, so a later pass cannot heal again.
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
}

TEST_F(HitPointEffectsTest, ACureLeavesOnlyWhatIsKeptForGood)
{
    CGameSprite* creature = Make(5, 12, 0x4000);
    // Two effects of one opcode that differ in timing: 0 lasts for a while, 9 is kept for good.
    // The cure must tell them apart by timing alone.
    creature->m_timedEffectList.AddEffect(Effect(30, 10, 0, 0));
    creature->m_timedEffectList.AddEffect(Effect(30, 20, 0, 9));
    Pass(*creature);
    // Both must have outlived an ordinary pass, so that the later count of 1 is the work of the
    // cure.
    ASSERT_EQ(creature->m_timedEffectList.GetCount(), 2);
    // A weapon magic made is in its slot.
    creature->m_items[CGameSprite::kSlotMagicWeapon] = new CItem(CResRef("MADEWEAP"), 0, 0, 0, 0, 0);
    // The ability is given back only to the leader in the expansion campaign, so the flag and the
    // party place must be set before the cure runs.
    Game().m_bExpansionCampaign = 1;
    ASSERT_EQ(Game().AddCharacterToParty(creature->m_id, 0), 1);
    ASSERT_EQ(Game().GetPartyLeaderId(), creature->m_id);
    // Bit 0x20000 asks for the cure on top of the heal. The low bits are 0, the adding mode, so 5
    // hit points become 7.
    creature->AddEffect(Effect(17, 2, 0x20000, 1), 1, 1, 1);
    Pass(*creature);
    ASSERT_EQ(creature->m_timedEffectList.GetCount(), 1);
    EXPECT_EQ(creature->m_timedEffectList.GetHead()->m_durationType, CGameEffect::kTimingExported);
    // The state was stored in the creature itself, so it must go from the base statistics as well
    // as from the derived ones; otherwise the next pass could bring it back.
    EXPECT_EQ(creature->m_baseStats.m_generalState & 0x4000, 0u);
    EXPECT_EQ(creature->m_derivedStats.m_stateFlags & 0x4000, 0u);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 7);
    EXPECT_EQ(creature->m_items[CGameSprite::kSlotMagicWeapon], nullptr);
    // The leader of the second campaign knows its ability again.
    bool known = false;
    // Only the first seven characters are compared, the full length of the name sought.
    for (POSITION at = creature->m_knownSpellsInnate.GetHeadPosition(); at;)
        known |= std::strncmp(creature->m_knownSpellsInnate.GetNext(at)->m_spellId, "SPIN822", 7) == 0;
    EXPECT_TRUE(known);
}

TEST_F(HitPointEffectsTest, ACureEndsPoisonAndDiseaseTicks)
{
    CGameSprite* creature = Make(5, 12);
    Pass(*creature);
    // Kind 5 stands between the others to show that the cure passes over ticks that are neither
    // poison nor disease and goes on to the end of the list.
    for (int32_t kind : {3, 5, 4, 3})
        creature->m_derivedStats.m_regeneratedEffects.AddTail(new KindTick(kind));
    std::unique_ptr<CGameEffect> cure(Effect(17, 1, 0x20000, 1));
    cure->ApplyEffect(creature);
    // Cancelled, to be removed before their next step.
    auto& ticks = creature->m_derivedStats.m_regeneratedEffects;
    for (POSITION at = ticks.GetHeadPosition(); at;) {
        CPersistantEffect* tick = ticks.GetNext(at);
        EXPECT_EQ(tick->m_bCancelled != 0, tick->GetKind() != 5) << tick->GetKind();
    }
    // Without the cure bit they stay.
    ticks.AddTail(new KindTick(3));
    std::unique_ptr<CGameEffect> heal(Effect(17, 1, 0, 1));
    heal->ApplyEffect(creature);
    EXPECT_EQ(ticks.GetTail()->m_bCancelled, 0u);
}

TEST_F(HitPointEffectsTest, ExpectedHealing)
{
    struct Row {
        int32_t param1, param2, dice, size, maximum, expected;
    };
    // Two eight-sided dice count as 10, five each, which with param1 5 makes 15. In mode 2 that is
    // a percentage: 15 percent of 40 is 6. The cure bit 0x20000 does not alter the estimate, while
    // 0x10000 and the unknown mode 3 give 0.
    const Row rows[] = {
        {5, 0, 2, 8, 40, 15}, {5, 1, 2, 8, 40, 15}, {5, 2, 2, 8, 40, 6}, {5, 0x10000, 2, 8, 40, 0},
        {5, 0x20002, 2, 8, 40, 6}, {5, 3, 2, 8, 40, 0},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CGameEffect> heal(Effect(17, row.param1, row.param2, 1, row.dice, row.size));
        EXPECT_EQ(CGameEffectHeal::GetExpectedHealing(*heal, row.maximum), row.expected) << std::hex << row.param2;
    }
}

TEST_F(HitPointEffectsTest, MaximumHitPointsByMode)
{
    // The three starting maxima are the stored one, the one of the running pass and the one of the
    // pass before. A change for good shows in the stored maximum, a change for a while only in the
    // current one.
    struct Row {
        const char* what;
        int32_t mode, timing, param1;
        int16_t hitPoints, baseMax, currentMax, previousMax;
        int16_t hitPointsAfter, baseMaxAfter, currentMaxAfter;
        int done;
    };
    // Mode 1 keeps the distance to the maximum: 10 of 20 becomes 20 of 30, and 2 of 20 with a new
    // maximum of 3 would be -15, so it stops at 1. Mode 2 makes 150 percent of 20, or 30, and
    // gives the gain of 10 as hit points. Modes 3, 4 and 5 leave the hit points alone; mode 4 uses
    // 300 & 255, which is 44. For good, modes 0, 3 and 6 raise the current maximum at once, while
    // 1, 2, 4 and 5 leave it at 20.
    const Row rows[] = {
        {"0 for good", 0, 1, 5, 10, 20, 20, 20, 15, 25, 25, 1},
        {"0 for a while, first", 0, 0, 5, 10, 20, 20, 20, 15, 20, 25, 0},
        {"6 for good", 6, 1, 5, 10, 20, 20, 20, 15, 25, 25, 1},
        {"1 for good keeps the gap", 1, 1, 30, 10, 20, 20, 20, 20, 30, 20, 1},
        {"1 for a while keeps the gap", 1, 0, 30, 15, 20, 20, 20, 25, 20, 30, 0},
        {"1 for a while never below 1", 1, 0, 3, 2, 20, 20, 20, 1, 20, 3, 0},
        {"2 for good, the gain given", 2, 1, 150, 10, 20, 20, 20, 20, 30, 20, 1},
        {"2 for a while, the gain given", 2, 0, 150, 10, 20, 20, 20, 20, 20, 30, 0},
        {"3 for good", 3, 1, 4, 10, 20, 20, 20, 10, 24, 24, 1},
        {"3 for a while", 3, 0, 4, 10, 20, 20, 20, 10, 20, 24, 0},
        {"4 keeps the low byte", 4, 0, 300, 10, 20, 20, 20, 10, 20, 44, 0},
        {"4 for good", 4, 9, 300, 10, 20, 20, 20, 10, 44, 20, 1},
        {"5 for good", 5, 1, 50, 10, 20, 20, 20, 10, 10, 20, 1},
        {"5 at least 1", 5, 0, 0, 10, 20, 20, 20, 10, 20, 1, 0},
        {"a mode above 6", 7, 0, 5, 10, 20, 20, 20, 10, 20, 20, 0},
        {"a dead creature", 0, 0, 5, 0, 20, 20, 20, 0, 20, 20, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = Make(20, 20);
        Pass(*creature);
        // All four numbers are overwritten after the pass, so the row alone decides the outcome.
        creature->m_baseStats.m_hitPoints = row.hitPoints;
        creature->m_baseStats.m_maxHitPoints = row.baseMax;
        creature->m_derivedStats.m_maxHitPoints = row.currentMax;
        creature->m_previousStats.m_maxHitPoints = row.previousMax;
        std::unique_ptr<CGameEffect> effect(Effect(18, row.param1, row.mode, row.timing));
        EXPECT_EQ(effect->ApplyEffect(creature), 1);
        EXPECT_EQ(creature->m_baseStats.m_hitPoints, row.hitPointsAfter);
        EXPECT_EQ(creature->m_baseStats.m_maxHitPoints, row.baseMaxAfter);
        EXPECT_EQ(creature->m_derivedStats.m_maxHitPoints, row.currentMaxAfter);
        EXPECT_EQ(effect->m_done, row.done);
        // Bit 0 of m_special ends up set on a living creature, even for the unknown mode 7, and
        // stays clear on a dead one, where the effect is done without having acted.
        EXPECT_EQ(effect->m_special & 1, row.hitPoints > 0 ? 1u : 0u);
    }
}

TEST_F(HitPointEffectsTest, ALastingMaximumRollsItsDiceOnce)
{
    CGameSprite* creature = Make(20, 20);
    Pass(*creature);
    // A roll of 3 counts as 4, because a die starts at 1.
    Rand({3});
    creature->m_timedEffectList.AddEffect(Effect(18, 2, 3, 0, 1, 6));
    // Adding the bonus to the last pass's result would give 32 on the second pass instead of 26.
    for (int pass = 0; pass < 3; ++pass) {
        Pass(*creature);
        // Two and the die's 4, on every pass.
        EXPECT_EQ(creature->m_derivedStats.m_maxHitPoints, 26) << pass;
    }
}

TEST_F(HitPointEffectsTest, ALastingMaximumGivesItsHitPointsOnceAndTakesThemBack)
{
    CGameSprite* creature = Make(20, 20);
    Pass(*creature);
    creature->m_timedEffectList.AddEffect(Effect(18, 5, 0, 0));
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_maxHitPoints, 25);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 25);
    // The maximum is raised again on each pass, but the 5 hit points are not: a second gift would
    // make 30.
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_maxHitPoints, 25);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 25);
    // Taken off: the hit points above the restored maximum go, by param1 at
    // most.
    creature->m_derivedStats.m_maxHitPoints = 20;
    creature->m_timedEffectList.RemoveAllOfType(creature, 18, nullptr);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 20);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_maxHitPoints, 20);

    // Never below the maximum.
    std::unique_ptr<CGameEffect> big(Effect(18, 50, 1, 0));
    creature->m_baseStats.m_hitPoints = 30;
    creature->m_derivedStats.m_maxHitPoints = 28;
    // Called directly on an effect that was never applied. Param1 would allow 50 to be taken, but
    // only the 2 above the maximum of 28 go.
    big->OnRemove(creature);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 28);
}

TEST_F(HitPointEffectsTest, AFamiliarsDeathHurtsItsMaster)
{
    CGameSprite* master = Make(40, 40);
    ASSERT_EQ(Game().AddCharacterToParty(master->m_id, 0), 1);
    CGameSprite* familiar = Make(10, 18);
    Pass(*master);
    Pass(*familiar);
    familiar->m_timedEffectList.AddEffect([&] {
        CGameEffect* bond = Effect(195, -5, 0, 9);
        bond->m_param3 = 0;
        return bond;
    }());
    Pass(*familiar);
    // While the familiar lives, the bond stays listed and waits.
    EXPECT_EQ(familiar->m_timedEffectList.GetCount(), 1);
    // Empties the queue, so the counts below cover only what the death posts.
    DropPosted();

    // Only the dead state is set; the hit points stay at 10, so the bond must go by the state.
    familiar->m_derivedState |= CGameSprite::kStateDead;
    Pass(*familiar);
    EXPECT_EQ(familiar->m_timedEffectList.GetCount(), 0);
    const auto texts = Posted<CMessageDisplayTextRef>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->m_textRef, CGameEffectHitPointsOnDeath::kTextBondBroken);
    EXPECT_EQ(texts[0]->m_targetId, master->m_id);
    const auto sent = Posted<CMessageAddEffect>();
    // One message lowers the constitution by 1 and the other the maximum hit points by the 5 of
    // the bond's own param1.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->m_pEffect->m_effectId, 10);
    EXPECT_EQ(sent[0]->m_pEffect->m_effectAmount, -1);
    EXPECT_EQ(sent[1]->m_pEffect->m_effectId, 18);
    EXPECT_EQ(sent[1]->m_pEffect->m_effectAmount, -5);
    EXPECT_EQ(sent[1]->m_targetId, master->m_id);
    // The damage waits a second on the master's list.
    CGameEffect* damage = master->m_timedEffectList.FindEffect(CGameEffectDamage::kOpcode, -1);
    ASSERT_NE(damage, nullptr);
    // The damage is the familiar's maximum of 18, not its current 10.
    EXPECT_EQ(damage->m_effectAmount, 18);
    EXPECT_EQ(uint32_t(damage->m_dWFlags), 0x400000u);
    EXPECT_EQ(damage->m_sourceId, familiar->m_id);
    EXPECT_EQ(damage->m_originatorId, master->m_id);

    // The messages, run, give the master its lower constitution and maximum.
    m_app->m_router.ProcessMessages();
    Pass(*master);
    EXPECT_EQ(master->m_derivedStats.m_constitution, 9);
    EXPECT_EQ(master->m_derivedStats.m_maxHitPoints, 35);
}

TEST_F(HitPointEffectsTest, TheFloorOfHitPointsLastsWithItsEffect)
{
    CGameSprite* creature = Make(20, 20);
    creature->m_timedEffectList.AddEffect(Effect(208, 1, 0, 0));
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.GetStat(83), 1);
    // A second pass keeps the floor at 1, and the pass after the removal brings it back to 0.
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.GetStat(83), 1);
    creature->m_timedEffectList.RemoveAllOfType(creature, 208, nullptr);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.GetStat(83), 0);
}

} // namespace
