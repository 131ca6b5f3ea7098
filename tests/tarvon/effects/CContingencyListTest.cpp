// Contingencies and sequencers firing on creatures of the real application:
// the records come from instance effects (offered, or read from the
// creature's own file) through the creature's statistics pass, the spells
// from the data kit's spell writer; the periodic check runs from the
// creature's own update step, triggers arrive through AddTrigger and the
// pending-trigger pass, and what was cast is read from the caster's record
// of released spells and the router's queue.

#include "tarvon/actions/CContingencyList.h"
#include "tarvon/effects/EffectsContingency.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/EffectFileWriter.h"
#include "tests/tarvon/effects/SpellEffectsFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives contingencies and sequencers from set-up to release on real creatures. SetUp writes three
// small spells; a test then gives a creature an instance effect, a statistics pass turns it into a
// record in the creature's lists, and a periodic check, a trigger or a fire effect sets it off.
// Results are read from the posted messages, which Releases turns into spells with targets and
// Cast shortens to pairs. The order is offer, pass, fire: a record exists for the check after the
// pass has run. The message queue keeps growing within a test, so DropPosted goes before a count
// that must start from zero.
class CContingencyListTest : public SpellEffectsTest {
protected:
    void SetUp() override
    {
        SpellEffectsTest::SetUp();
        // The three spells differ in nothing but their names, so the name in the cast trigger is
        // what tells one release from another.
        for (const char* name : {"HEALME", "SECOND", "THIRD"}) {
            datakit::SpellFileData spell;
            spell.level = 1;
            datakit::SpellAbilityRecord ability;
            ability.minLevel = 1;
            ability.range = 2; // cells: far targets are out of range
            ability.projectile = 1;
            datakit::EffectRecord effect;
            effect.opcode = 17;
            effect.targetType = 2;
            effect.param1 = 5;
            ability.effects.push_back(effect);
            spell.abilities.push_back(ability);
            Spell(name, spell);
        }
        SetTime(1000);
        // The countdown in ProcessContingencies moves while this flag is set; a later test clears
        // it to see the countdown stand still.
        Game().m_worldTime.m_active = true;
    }

    // An instance effect as the spell-book screen builds it, with the
    // spell that set it up as its source.
    static CGameEffect* Instance(int32_t opcode, int32_t target, int32_t condition, uint32_t flags, bool singleUse,
                                 const char* spell1 = "HEALME", const char* spell2 = "", const char* spell3 = "",
                                 const char* source = "CONTSPL")
    {
        // The target choice travels as param1 and the condition as param2, the same slots the
        // file-based record fills by name. With target 0 and condition 2 the record casts at the
        // creature itself once its hit points are below half.
        CGameEffect* effect = Effect(opcode, target, condition, 0, 100000);
        effect->m_res = CResRef(spell1);
        effect->m_res2 = CResRef(spell2);
        // Empty names are allowed: a sequencer with HEALME and two empty slots is expected to
        // release one spell, not three.
        effect->m_res3 = CResRef(spell3);
        effect->m_special = flags;
        // With 1 here the instance leaves the creature's timed effects once it has fired; with 0
        // it stays and can fire again at a later check.
        effect->m_param3 = singleUse ? 1 : 0;
        effect->m_sourceType = 1;
        // For a sequencer this name is the key: a fire effect releases the sequencer whose source
        // resource equals its own m_res.
        effect->m_sourceRes = CResRef(source);
        return effect;
    }
    // The spells a caster released, read from the router's queue as a cast
    // leaves them: the projectile it announces, then the cast trigger that
    // names the spell.
    struct Released {
        // Stays empty until a cast trigger of the same caster follows the projectile.
        std::string spell;
        int32_t target = -1;
        CPoint point;
    };
    // Walks the queue in posting order: a projectile of this caster opens an entry without a name,
    // and the next cast trigger of the same caster fills the name in. A projectile at creature 12
    // followed by a trigger naming HEALME gives one entry, HEALME at 12. Reading takes nothing out
    // of the queue, so a test can ask again and still see earlier casts.
    std::vector<Released> Releases(const CGameSprite& caster) const
    {
        std::vector<Released> out;
        // Starting as named makes a trigger that precedes the first projectile be skipped;
        // otherwise out.back() would be called on an empty vector.
        bool named = true;
        for (CMessage* message : Posted<CMessage>()) {
            if (auto* fired = dynamic_cast<CMessageFireProjectile*>(message); fired && fired->m_callerId == caster.m_id) {
                out.push_back({"", fired->m_projectileTargetId, fired->m_targetPoint});
                named = false;
            } else if (auto* trigger = dynamic_cast<CMessageSetTrigger*>(message);
                       trigger && !named && trigger->m_callerId == caster.m_id) {
                const int16_t id = trigger->m_trigger.m_triggerId;
                // A trigger with another id leaves the entry open, so an unrelated trigger between
                // the projectile and the cast trigger does not lend its name to the spell.
                if (id == 0x91 || id == 0xA6 || id == 0xA7 || id == 0xA1) {
                    out.back().spell = trigger->m_trigger.m_name1.GetString();
                    named = true;
                }
            }
        }
        return out;
    }
    // The same as (spell, target id) pairs.
    std::vector<std::pair<std::string, int32_t>> Cast(const CGameSprite& caster) const
    {
        // The point is left out so that a whole expected list can be compared in one step, order
        // included.
        std::vector<std::pair<std::string, int32_t>> out;
        for (const Released& released : Releases(caster))
            out.push_back({released.spell, released.target});
        return out;
    }
    // The creature's periodic check made due and run through its update.
    static void Check(CGameSprite& creature)
    {
        // A countdown of 0 makes the check due in this very update. Left at 1 or more, the update
        // would cast nothing, and the test would see an empty result for the wrong reason.
        creature.m_nContingencyDelay = 0;
        creature.ProcessContingencies();
    }
    static int UsedUpTexts(const std::vector<CMessageDisplayTextRef*>& texts)
    {
        // Counts the lines instead of looking for one, so a line shown twice fails a test that
        // expects exactly 1.
        return int(std::count_if(texts.begin(), texts.end(),
                                 [](const CMessageDisplayTextRef* m) { return m->m_textRef == 0xF000F6u; }));
    }
    static bool HasIcon(const CGameSprite& creature, int32_t icon)
    {
        // The callers run a pass before asking, so the icons they read belong to the creature's
        // current effects.
        for (const auto& entry : creature.m_portraitIcons)
            if (entry.m_id == icon)
                return true;
        return false;
    }
    void Wounded(CGameSprite& creature, int16_t hitPoints)
    {
        // The base value is changed and the pass then works out the statistics from it. That same
        // pass serves the tests that go from Offer straight to Wounded without a Pass of their
        // own.
        creature.m_baseStats.m_hitPoints = hitPoints;
        Pass(creature);
    }
};

// Follows one single-use contingency through its life: loaded with the creature, idle while
// unhurt, fired once, then gone from the effects, the records and the icons.
TEST_F(CContingencyListTest, ContingencyReadFromTheCreatureFileHealsOnceWhenHitPointsFallBelowHalf)
{
    datakit::EffectFileData record;
    record.opcode = CGameEffectContingencyInstance::kOpcode;
    record.targetType = 1;
    record.param1 = 0; // at the creature itself
    record.param2 = 2; // hit points below half
    // Marks the record as single use, the slot that Instance fills from its singleUse argument.
    record.param3 = 1;
    record.timing = 1;
    record.resource = "HEALME";
    record.sourceType = 1;
    record.sourceResource = "CONTSPL";
    datakit::CreatureFile file;
    file.ea = 2;
    file.klass = 2;
    file.levels = {6, 0, 0};
    file.hitPoints = 20;
    file.maxHitPoints = 20;
    file.effectVersion = 1;
    // One entry here goes with the one record in effectRecords; keep both at the same length when
    // adding effects.
    file.effects.resize(1);
    file.effectRecords = {record};
    CGameSprite* creature = Standing(file);
    ASSERT_NE(creature, nullptr);
    Game().m_characterPortraits[0] = creature->m_id;
    Game().m_characters[0] = creature->m_id;
    // The maximum leaves a larger party count as it was and raises an empty party to one.
    Game().m_nCharacters = std::max<int16_t>(Game().m_nCharacters, 1);
    Pass(*creature);
    // Stops the test here if the file's effect made no record, since the checks below would have
    // nothing to fire.
    ASSERT_EQ(creature->m_derivedStats.m_contingencies.GetCount(), 1);
    EXPECT_TRUE(HasIcon(*creature, 75));

    // Unhurt: the check finds nothing and waits its interval again.
    Check(*creature);
    EXPECT_TRUE(Cast(*creature).empty());
    EXPECT_EQ(creature->m_nContingencyDelay, CContingencyList::kCheckInterval);

    // With a maximum of 20, half is 10, so 9 is the highest value that counts as below half.
    Wounded(*creature, 9);
    // The used-up line is counted over the whole queue, so whatever was posted before the firing
    // has to go first.
    DropPosted();
    Check(*creature);
    const std::vector<std::pair<std::string, int32_t>> once = {{"HEALME", creature->m_id}};
    EXPECT_EQ(Cast(*creature), once);
    EXPECT_EQ(UsedUpTexts(Posted<CMessageDisplayTextRef>()), 1);
    // No pass has run since the check, so the firing itself must have taken out both the effect
    // and the record.
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectContingencyInstance::kOpcode), 0);
    EXPECT_EQ(creature->m_derivedStats.m_contingencies.GetCount(), 0);

    // The next pass does not bring it back, and the next check casts nothing.
    Pass(*creature);
    EXPECT_FALSE(HasIcon(*creature, 75));
    EXPECT_EQ(creature->m_derivedStats.m_contingencies.GetCount(), 0);
    Check(*creature);
    // The queue was not emptied after the first cast, so the list must still hold that single
    // pair; a second cast would add another.
    EXPECT_EQ(Cast(*creature), once);
}

// Calls the list's Process directly with a true condition and changes the input state and the
// countdown, so whatever differs between rows comes from those two.
TEST_F(CContingencyListTest, PeriodicCheckWaitsForItsCountdownAndForTheEndOfACutScene)
{
    struct Case {
        const char* label;
        int32_t inputState;
        int32_t countdown;
        bool fires;
        int32_t countdownAfter;
    };
    // A due check fires and sets the countdown to 100. Process does not count down by itself, so 1
    // stays 1, and a cut scene leaves 0 at 0, which keeps the check due for when normal input
    // returns.
    const Case cases[] = {
        {"due", CVasGame::kInputNormal, 0, true, 100},
        {"counting down", CVasGame::kInputNormal, 1, false, 1},
        {"cut-scene", CVasGame::kInputCutScene, 0, false, 0},
        {"cut-scene held", CVasGame::kInputCutSceneAll, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new creature for each row keeps the rows apart without emptying the queue, because
        // Cast looks at one caster's messages.
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        Offer(*creature, Instance(CGameEffectContingencyInstance::kOpcode, 0, 2, 0, false));
        Wounded(*creature, 1);
        Game().m_nGameInputState = c.inputState;
        creature->m_nContingencyDelay = c.countdown;
        // ProcessContingencies is left out on purpose here: its own counting would move the
        // countdown of 1 that the second row expects unchanged.
        creature->GetActiveStats().m_contingencies.Process(creature);
        // Put back before the expectations, so that the next row creates and wounds its creature
        // under normal input.
        Game().m_nGameInputState = CVasGame::kInputNormal;
        EXPECT_EQ(Cast(*creature).size(), c.fires ? 1u : 0u);
        EXPECT_EQ(creature->m_nContingencyDelay, c.countdownAfter);
    }
}

// Lets the update count on its own, without Check resetting the countdown, to pin down the
// distance between two checks.
TEST_F(CContingencyListTest, UpdateAloneChecksEvery101StepsWhileGameTimeRuns)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    // Reusable and true at every check.
    Offer(*creature, Instance(CGameEffectContingencyInstance::kOpcode, 0, 2, 0, false));
    Wounded(*creature, 1);
    creature->m_nContingencyDelay = 0;
    // The first step finds 0, fires and sets 100; the next 100 steps use that up, so step 102
    // fires again. Three firings fit in 303 steps.
    for (int step = 0; step < 303; ++step)
        creature->ProcessContingencies();
    EXPECT_EQ(Cast(*creature).size(), 3u); // steps 1, 102 and 203
    // This is step 304, or 203 + 101, where the fourth firing falls due.
    creature->ProcessContingencies();
    EXPECT_EQ(Cast(*creature).size(), 4u);

    // With game time stopped the countdown stands still.
    Game().m_worldTime.m_active = false;
    // The firing just before left a full interval here. The 200 steps that follow would be enough
    // for another cast if time were running.
    const int32_t countdown = creature->m_nContingencyDelay;
    for (int step = 0; step < 200; ++step)
        creature->ProcessContingencies();
    EXPECT_EQ(creature->m_nContingencyDelay, countdown);
    EXPECT_EQ(Cast(*creature).size(), 4u);
}

// The same trigger reaches the contingency twice at time 1000, once when added and once in the
// pending pass, and must cast once. One time unit later it may cast again.
TEST_F(CContingencyListTest, EventConditionFiresOncePerGameTimeWhicheverPathBringsTheTrigger)
{
    CGameSprite* creature = Fighter();
    CGameSprite* other = Fighter(2, CPoint(220, 200));
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(other, nullptr);
    Offer(*creature, Instance(CGameEffectContingencyInstance::kOpcode, 0, 0, 0, false)); // attacked
    Pass(*creature);
    // Keeps the periodic check from being due, so the casts counted here come from the triggers.
    creature->m_nContingencyDelay = 50;
    const CAITrigger attacked(0x20, other->GetAIType(), 0);
    creature->AddTrigger(attacked);
    creature->ProcessPendingTriggers();
    EXPECT_EQ(Cast(*creature).size(), 1u);
    // Without this the first trigger could still be around when the next game time is tested.
    creature->ClearTriggers();

    // A later game time fires again, through the pending pass alone.
    SetTime(1001);
    // Goes straight onto the pending list, so AddTrigger has no part in this firing. The time has
    // moved from 1000 to 1001, and the count goes from 1 to 2 because the earlier cast is still in
    // the queue.
    auto* pending = new CAITrigger(attacked);
    creature->m_pendingTriggers.AddTail(pending);
    creature->ProcessPendingTriggers();
    EXPECT_EQ(Cast(*creature).size(), 2u);
    creature->ClearTriggers();
}

// A reusable contingency that meets the creature's own blow not only holds back but also ends the
// search through the list, so the order of the two offers matters.
TEST_F(CContingencyListTest, AReusableContingencyIgnoresABlowTheCreatureStruckItselfAndStopsTheWalk)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    // First a reusable one, then a single-use one behind it: neither fires.
    Offer(*creature, Instance(CGameEffectContingencyInstance::kOpcode, 0, 0, 0, false));
    Offer(*creature, Instance(CGameEffectContingencyInstance::kOpcode, 0, 0, 0, true, "SECOND"));
    Pass(*creature);
    ASSERT_EQ(creature->m_derivedStats.m_contingencies.GetCount(), 2);
    // The creature's own type, with its own id as the instance, makes the creature the one who
    // struck the blow.
    CAIObjectType self = creature->GetAIType();
    self.m_instance = creature->m_id;
    creature->AddTrigger(CAITrigger(0x20, self, 0));
    // The second record has the same condition and would cast SECOND if it were reached, so an
    // empty list shows that the search ended at the first.
    EXPECT_TRUE(Cast(*creature).empty());
    EXPECT_EQ(creature->m_derivedStats.m_contingencies.GetCount(), 2);
    creature->ClearTriggers();
}

TEST_F(CContingencyListTest, TargetsCasterAndOptionsFollowTheRecord)
{
    struct Case {
        const char* label;
        int32_t target;     // param1 of the instance
        uint32_t flags;
        bool sourceExists;
        bool casterIsSource; // who released
        bool castAtTarget;   // false: nothing was cast
    };
    // Flag 0x2 hands the cast to the effect's source and 0x8 lifts the range check. In the third
    // row 0x2 is set but the id finds no source, and the creature casts for itself. In the last
    // row target 1 finds nobody, and nothing is cast.
    const Case cases[] = {
        {"at itself", 0, 0, true, false, true},
        // The source stands far off: the record lifts the range check.
        {"by the source", 0, 0x2 | 0x8, true, true, true},
        {"source gone: by the creature", 0, 0x2, false, false, true},
        {"no such target: nothing", 1, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CGameSprite* creature = Fighter();
        CGameSprite* source = Fighter(2, CPoint(600, 200));
        ASSERT_NE(creature, nullptr);
        ASSERT_NE(source, nullptr);
        CGameEffect* effect = Instance(CGameEffectContingencyInstance::kOpcode, c.target, 2, c.flags, true);
        // The other id stands for a source that no longer exists.
        effect->m_sourceId = c.sourceExists ? source->m_id : 0x7FFF0000;
        Offer(*creature, effect);
        Wounded(*creature, 1);
        // UsedUpTexts does not look at who posted a line, so lines from earlier rows must be gone
        // before this row is counted.
        DropPosted();
        Check(*creature);
        // The row names who must cast; the other creature must have cast nothing, which catches a
        // release by the wrong one.
        const CGameSprite& caster = c.casterIsSource ? *source : *creature;
        const CGameSprite& idle = c.casterIsSource ? *creature : *source;
        EXPECT_TRUE(Cast(idle).empty());
        if (c.castAtTarget) {
            // The size is asserted first because the next line reads element 0.
            ASSERT_EQ(Cast(caster).size(), 1u);
            EXPECT_EQ(Cast(caster)[0].second, creature->m_id);
        } else {
            EXPECT_TRUE(Cast(caster).empty());
        }
        // Single use either way.
        EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectContingencyInstance::kOpcode), 0);
        // This also holds for the row without a target: nothing is cast, yet the record is spent
        // and the line appears.
        EXPECT_EQ(UsedUpTexts(Posted<CMessageDisplayTextRef>()), 1);
    }
}

TEST_F(CContingencyListTest, RangeCheckAndFeedbackFollowTheFlags)
{
    // The source 25 cells away casts at the creature: out of range unless
    // the record lifts the check; quiet casts show no feedback.
    struct Case {
        uint32_t flags;
        bool released;
        bool outOfRangeText;
    };
    // With 0x2 alone the distant source is refused and the out-of-range line appears. Adding 0x8
    // releases the spell without that line, and adding 0x4 on top changes neither result.
    const Case cases[] = {{0x2, false, true}, {0x2 | 0x8, true, false}, {0x2 | 0x8 | 0x4, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CGameSprite* creature = Fighter();
        CGameSprite* source = Fighter(2, CPoint(600, 200));
        ASSERT_NE(creature, nullptr);
        ASSERT_NE(source, nullptr);
        CGameEffect* effect = Instance(CGameEffectContingencyInstance::kOpcode, 0, 2, c.flags, false);
        effect->m_sourceId = source->m_id;
        Offer(*creature, effect);
        Wounded(*creature, 1);
        // Projectiles and texts are counted below without regard to the caster, so the queue must
        // be empty when the check starts.
        DropPosted();
        Check(*creature);
        const auto texts = Posted<CMessageDisplayTextRef>();
        const bool outOfRange = std::any_of(texts.begin(), texts.end(), [](const CMessageDisplayTextRef* m) {
            return m->m_textRef == uint32_t(CContingencyList::kOutOfRangeText);
        });
        EXPECT_EQ(outOfRange, c.outOfRangeText);
        EXPECT_EQ(Posted<CMessageFireProjectile>().size(), c.released ? 1u : 0u);
    }
}

// Two sequencers sit on one creature, and each fire effect must pick its own by resource name:
// first at a creature, then at a point.
TEST_F(CContingencyListTest, SequencerReleasesOnlyItsOwnSpellsAtTheOriginatorOrThePoint)
{
    CGameSprite* creature = Fighter();
    CGameSprite* foe = Fighter(255, CPoint(220, 200));
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(foe, nullptr);
    Offer(*creature, Instance(CGameEffectSequencerInstance::kOpcode, 0, 0, 0, true, "HEALME", "", "", "SEQSPL"));
    Offer(*creature, Instance(CGameEffectSequencerInstance::kOpcode, 0, 0, 0, true, "SECOND", "THIRD", "", "OTHERSQ"));
    // The first pass builds the records in the derived statistics, and after the second they can
    // be found in the previous block, where the assertion looks.
    Pass(*creature);
    Pass(*creature); // the previous block holds both now
    ASSERT_EQ(creature->m_previousStats.m_sequencers.GetCount(), 2);

    // An originator that no longer exists casts nothing.
    CGameEffect* gone = Effect(CGameEffectSequencerFire::kOpcode, 0, 0);
    gone->m_res = CResRef("SEQSPL");
    gone->m_originatorId = 0x7FFF0000;
    Offer(*creature, gone);
    Pass(*creature);
    EXPECT_TRUE(Cast(*creature).empty());
    // The fire effect does its work during the pass and does not stay on the creature, even when
    // it cast nothing.
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectSequencerFire::kOpcode), 0);

    // SEQSPL still answers here, so the attempt with the missing originator did not use the
    // sequencer up.
    CGameEffect* fire = Effect(CGameEffectSequencerFire::kOpcode, 0, 0);
    fire->m_res = CResRef("SEQSPL");
    fire->m_originatorId = foe->m_id;
    Offer(*creature, fire);
    Pass(*creature);
    const std::vector<std::pair<std::string, int32_t>> first = {{"HEALME", foe->m_id}};
    EXPECT_EQ(Cast(*creature), first); // empty second and third: one spell
    // One of the two instances is left: the one from OTHERSQ, which this fire effect did not name.
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectSequencerInstance::kOpcode), 1);

    CGameEffect* atPoint = Effect(CGameEffectSequencerFirePoint::kOpcode, 0, 0);
    atPoint->m_res = CResRef("OTHERSQ");
    atPoint->m_target = CPoint(220, 200); // within the spells' reach
    Offer(*creature, atPoint);
    Pass(*creature);
    const std::vector<Released> released = Releases(*creature);
    // The earlier HEALME is still in the queue, so SECOND and THIRD bring the total to three and
    // sit at positions 1 and 2.
    ASSERT_EQ(released.size(), 3u);
    EXPECT_EQ(released[1].spell, "SECOND");
    EXPECT_EQ(released[2].spell, "THIRD");
    EXPECT_EQ(released[2].point, CPoint(220, 200));
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectSequencerInstance::kOpcode), 0);
    // The icons are looked at after a further pass, which finds no sequencer instance left to show
    // one for.
    Pass(*creature);
    EXPECT_FALSE(HasIcon(*creature, 92));
}

TEST_F(CContingencyListTest, CopyMakesIndependentRecords)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Instance(CGameEffectContingencyInstance::kOpcode, 0, 2, 0, false, "HEALME", "SECOND"));
    Pass(*creature);
    CContingencyList copy;
    // The copy must hold a record of its own; sharing the pointer would let the edits below reach
    // the creature.
    copy.Copy(creature->m_derivedStats.m_contingencies);
    ASSERT_EQ(copy.GetCount(), 1);
    copy.GetHead()->m_spell2 = CResRef("THIRD");
    copy.GetHead()->m_condition.m_int1 = 7;
    EXPECT_EQ(creature->m_derivedStats.m_contingencies.GetHead()->m_spell2, CResRef("SECOND"));
    // The 50 comes from condition 2, hit points below half; the 7 written into the copy must not
    // show here.
    EXPECT_EQ(creature->m_derivedStats.m_contingencies.GetHead()->m_condition.m_int1, 50);
    // The spell and the condition were edited in the copy, not the instance effect, so the two
    // instance effects must still compare equal.
    EXPECT_TRUE(copy.GetHead()->m_instanceEffect.Compare(
        creature->m_derivedStats.m_contingencies.GetHead()->m_instanceEffect, true));
}

} // namespace
