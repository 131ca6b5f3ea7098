// The spell actions of scripted objects: turning, the casting time against
// the cast frame, the surge test with the chaos shield, delivery and the
// announced projectile; 160 applies a spell at once.

#include "pellix/base/PellixLog.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/actions/CastingFixture.h"
#include "tarvon/script/CAIScript.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <algorithm>
#include <cstring>

namespace {

// Registers the test spells and the sound file before StartObjects runs. The helpers below build
// actions and read the message queue, since a step's outcome is seen mainly in the messages it
// posts.
class CGameAIBaseCastSpellTest : public CastingTest {
protected:
    void SetUp() override
    {
        CastingTest::SetUp();
        Spell("QUICK", 1, 1, {Ability(1, 2, 0xFFFF, 0, 9)});
        // The fourth ability value is the casting time, here 3 where QUICK has 0, and the last is
        // the projectile announced on delivery.
        Spell("TIMED", 1, 1, {Ability(1, 1, 0xFFFF, 3, 9)}, 0, "TIMEDSND");
        Spell("SPWI110", 1, 1, {Ability(1, 1)});
        datakit::SpellAbilityRecord living = Ability(1, 1);
        // This target type makes the spell require a living target, which separates 113 from 181
        // and 240 below.
        living.targetType = 1;
        Spell("LIVING", 1, 1, {living});
        const std::string pcm = datakit::PcmBytes(std::vector<int16_t>(64, 100));
        m_files.push_back({"TIMEDSND.wav",
                           datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}})});
        Spell("AREA", 2, 1, {Ability(1, 4)});
        StartObjects();
    }
    // A creature facing its target (east) and one facing away.
    CGameSprite* Facing(CGameSprite* creature, const CPoint& toward)
    {
        creature->m_nDirection = creature->GetDirectionTo(toward);
        return creature;
    }
    CAIAction Named(int16_t id, const CGameObject* target, const char* spell, int32_t level = 0, int32_t noSurge = 0)
    {
        CAIAction action = Act(id, level, noSurge, 0, spell);
        // The target may be null; the resulting action then names nobody, which 113 has to answer
        // with failure.
        action.m_target = Specifier(target);
        return action;
    }
    std::vector<uint8_t> Sequences()
    {
        std::vector<uint8_t> out;
        // Collects the sequences in the order in which they were posted, leaving the messages
        // queued.
        for (CMessageSetSequence* m : Posted<CMessageSetSequence>())
            out.push_back(m->m_sequence);
        return out;
    }
};

// Step results used throughout: 0 means the action is still running, -1 that it is done and -2
// that it failed.
TEST_F(CGameAIBaseCastSpellTest, TurningFirstForTheFullCastAtOnceForTheOthers)
{
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    CGameSprite* caster = Caster(CPoint(100, 60), 1);
    // There are sixteen directions, so adding 8 and wrapping at 16 turns the caster exactly away
    // from the target.
    caster->m_nDirection = int16_t((caster->GetDirectionTo(target->m_position) + 8) % 16);
    EXPECT_EQ(Step(*caster, Named(113, target, "QUICK")), 0);
    EXPECT_EQ(Posted<CMessageSetDirection>().size(), 1u);
    EXPECT_TRUE(Posted<CMessageFireProjectile>().empty());
    // The turn message is discarded without being delivered, so the caster still faces away and
    // 181 has to turn as well.
    Drop();
    EXPECT_EQ(Step(*caster, Named(181, target, "QUICK")), -1);
    EXPECT_EQ(Posted<CMessageSetDirection>().size(), 1u) << "turns on the way";
    ASSERT_EQ(Posted<CMessageFireProjectile>().size(), 1u);
    EXPECT_EQ(Posted<CMessageFireProjectile>()[0]->m_projectileId, 9);
    EXPECT_EQ(caster->m_nLastFeedback, 5);

    // A dead caster fails 181 only.
    Drop();
    caster->m_derivedStats.m_stateFlags = 0x800;
    EXPECT_EQ(Step(*caster, Named(181, target, "QUICK")), -2);
    // The failure must come before anything is posted: no turn, no sound, no projectile.
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
    EXPECT_EQ(Step(*caster, Named(240, target, "QUICK")), -1);
    // A dead living target fails 113, not 181 or 240.
    caster->m_derivedStats.m_stateFlags = 0;
    target->m_derivedStats.m_stateFlags = 0x800;
    // Facing the target first removes the turning step, so 113 cannot return 0 here and its
    // failure comes from the target.
    Facing(caster, target->m_position);
    EXPECT_EQ(Step(*caster, Named(113, target, "LIVING")), -2);
    EXPECT_EQ(Step(*caster, Named(181, target, "LIVING")), -1);
    EXPECT_EQ(Step(*caster, Named(113, nullptr, "LIVING")), -2) << "no target";
}

TEST_F(CGameAIBaseCastSpellTest, TheCastingTimeRunsAgainstTheCastFrame)
{
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    CGameSprite* caster = Facing(Caster(CPoint(100, 60), 1), target->m_position);
    caster->m_pAnimation = CGameAnimationType::CreateAnimationType(0x6000, nullptr, 0);
    ASSERT_NE(caster->m_pAnimation, nullptr);
    // With a casting time of 3 the cast waits 30 steps, and a cast frame of 10 places the change
    // of sequence that far before the end: 30 - 10 = 20.
    caster->m_pAnimation->m_castFrame = 10;
    // Neither of the two casting sequences, so the action has to ask for the one it needs.
    caster->m_nSequence = 7;
    // Steps 0 to 19 show sequence 3, 20 to 29 sequence 2 with the spell
    // sound once, and step 30 fires.
    int16_t result = Step(*caster, Named(113, target, "TIMED"));
    std::vector<int16_t> results = {result};
    int spellSounds = 0;
    for (int step = 1; step <= 30; ++step) {
        // Messages are dropped rather than delivered here, so the test sets the sequence by hand,
        // as delivery would have done. Once it matches, the action must stop asking, which steps
        // 10 and 25 check.
        if (step == 3)
            caster->m_nSequence = 3;
        if (step == 21)
            caster->m_nSequence = 2;
        // Emptying the queue before each step makes the posted messages those of that step alone.
        Drop();
        results.push_back(Again(*caster));
        if (step == 20) {
            EXPECT_EQ(Sequences(), std::vector<uint8_t>{2});
            EXPECT_EQ(caster->m_spellSound.GetResRef(), CResRef("TIMEDSND"));
            spellSounds += 1;
        }
        // The spell sound is set at step 20 and stays set, so its reference must be invalid before
        // and valid after.
        if (step != 20) {
            EXPECT_EQ(caster->m_spellSound.GetResRef().IsValid(), step > 20) << step;
        }
        if (step == 10 || step == 25) {
            EXPECT_TRUE(Sequences().empty()) << "already showing the sequence";
        }
    }
    EXPECT_EQ(spellSounds, 1) << "the spell sound starts with sequence 2";
    // There are 31 results in all: thirty steps that go on waiting and a final one that completes.
    EXPECT_EQ(std::count(results.begin(), results.end(), int16_t(0)), 30);
    EXPECT_EQ(results.back(), -1);
    EXPECT_EQ(Posted<CMessageFireProjectile>().size(), 1u);
    delete caster->m_pAnimation;
    // The test frees the animation it created, and clearing the pointer keeps the creature from
    // using or freeing it again.
    caster->m_pAnimation = nullptr;
}

// A door has no facing to correct and no casting sequence to show, so even the full cast 113
// finishes in one step. The target still receives its trigger.
TEST_F(CGameAIBaseCastSpellTest, ADoorCastsInItsFirstStepWithoutFeedbackOrSurge)
{
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    LogCapture log;
    EXPECT_EQ(Step(*m_door, Named(113, target, "QUICK")), -1);
    EXPECT_EQ(Posted<CMessageFireProjectile>().size(), 1u);
    EXPECT_TRUE(Posted<CMessagePlaySoundRef>().empty());
    EXPECT_TRUE(Posted<CMessageSetSequence>().empty());
    const auto triggers = Triggers();
    EXPECT_NE(std::find(triggers.begin(), triggers.end(), std::make_pair(target->m_id, int16_t(0x00A1))),
              triggers.end());
}

TEST_F(CGameAIBaseCastSpellTest, TheSurgeTestAndTheChaosShield)
{
    m_game->m_worldTime.StartTime(); // the clock runs, as in play
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    // A forced surge shows in the effect with id 280, which is used up when the surge happens.
    // With the chaos shield the cast goes on as asked, and the shield pays with one of its
    // charges.
    const struct {
        int16_t action;
        int32_t noSurge;
        int32_t force;
        int32_t shield;
        bool surges;
        bool shielded;
    } cases[] = {
        {240, 0, 1, 0, true, false},
        {240, 1, 1, 0, false, false},   // param2 set: never
        {181, 0, 1, 0, false, false},   // no surge test
        {337, 0, 1, 0, false, false},
        {240, 0, 0, 0, false, false},   // nothing calls for one
        {240, 0, 1, 1, false, true},    // the shield takes it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " " << c.noSurge << " " << c.force << " " << c.shield);
        // Each row gets a new caster, so effects and statistics from the previous row cannot
        // influence it.
        CGameSprite* caster = Facing(Caster(CPoint(100, 60), 1), target->m_position);
        caster->m_derivedStats.m_forceSurge = c.force;
        caster->m_derivedStats.m_chaosShield = c.shield;
        // Three charges, so that losing one leaves 2: the effect stays in the list and its amount
        // can still be read through this pointer.
        CGameEffect* shield = new CGameEffect(299, 3, 0);
        caster->m_timedEffectList.AddTail(shield);
        // A surge takes the cast over and first spends one forced surge.
        caster->m_timedEffectList.AddTail(new CGameEffect(280, 0, 0));
        Drop();
        CAIAction action = Named(c.action, target, "QUICK", 0, c.noSurge);
        action.m_point = target->m_position;
        EXPECT_EQ(Step(*caster, action), -1);
        EXPECT_EQ(caster->m_timedEffectList.HasEffect(280, -1), !c.surges);
        EXPECT_EQ(shield->m_effectAmount, c.shielded ? 2 : 3);
        // A surge puts something else in place of the spell, so the projectile count is checked
        // only where the cast was left alone.
        if (!c.surges) {
            EXPECT_EQ(Posted<CMessageFireProjectile>().size(), 1u) << "cast as asked";
        }
    }
}

TEST_F(CGameAIBaseCastSpellTest, ByNumberAtAPointAndAppliedAtOnce)
{
    CGameSprite* caster = Facing(Caster(CPoint(100, 60), 1), CPoint(300, 60));
    // Number 2110: "SPWI110" at the caster's own level.
    EXPECT_EQ(Step(*caster, Act(337, 2110)), -1);
    // Neither a target nor a point was given, and the effect arrives at the caster itself.
    EXPECT_EQ(EffectsTo(caster->m_id), std::vector<int32_t>{1});
    Drop();
    CAIAction atPoint = Act(337, 0, 0, 0, "AREA");
    atPoint.m_point = CPoint(300, 60);
    EXPECT_EQ(Step(*caster, atPoint), -1);
    const auto fired = Posted<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u);
    // A cast at a point has no target object, so the projectile carries -1 and the point alone
    // tells where it goes.
    EXPECT_EQ(fired[0]->m_projectileTargetId, -1);
    EXPECT_EQ(fired[0]->m_targetPoint, CPoint(300, 60));
    for (CMessageAddEffect* m : Posted<CMessageAddEffect>())
        EXPECT_EQ(m->m_pEffect->m_flags & 0x4, 0x4u) << "every object of the area, past protections";
    // The loop above would pass with no messages at all, so this makes sure that there was
    // something to check.
    EXPECT_FALSE(Posted<CMessageAddEffect>().empty());

    // 160 delivers the first ability without a projectile.
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    Drop();
    // QUICK does have a projectile, number 9, so its absence below comes from action 160 and not
    // from the spell.
    EXPECT_EQ(Step(*m_door, Named(160, target, "QUICK")), -1);
    EXPECT_EQ(EffectsTo(target->m_id), std::vector<int32_t>{1});
    EXPECT_TRUE(Posted<CMessageFireProjectile>().empty());
    EXPECT_EQ(Step(*m_door, Named(160, target, "NOSUCH")), -2);
}

} // namespace

namespace {

// A door whose script casts, through the real script, dispatcher and
// router: the bolt's copies reach the creature, the objects within hearing
// learn of the cast and the projectile is announced.
class CGameAIBaseCastSpellScriptTest : public CastingTest {
protected:
    void SetUp() override
    {
        CastingTest::SetUp();
        // Projectile 33, effect 0 and amount 2 are the marks by which the test recognises this
        // spell at the far end of the chain.
        datakit::SpellAbilityRecord bolt = Ability(1, 4, 0xFFFF, 0, 33);
        bolt.effects[0].opcode = 0;
        bolt.effects[0].param1 = 2;
        Spell("DOORBOLT", 1, 1, {bolt});
        datakit::CompiledAction cast;
        cast.id = 113;
        cast.name1 = "DOORBOLT";
        cast.target.name = "Victim";
        // The compiled script is the smallest that can act: one block with one trigger, whose
        // single response holds the cast.
        datakit::CompiledTrigger created;
        created.id = 0x36;
        datakit::CompiledBlock block;
        block.triggers = {created};
        datakit::CompiledResponse response;
        response.actions = {cast};
        block.responses = {response};
        datakit::CompiledScriptWriter script;
        script.Block(block);
        // The file name has to match the resource that the test gives to the door's script, or no
        // script would be found.
        m_files.push_back({"DOORTRAP.qsc", script.Build()});
        StartObjects();
    }
};

TEST_F(CGameAIBaseCastSpellScriptTest, ADoorsTrapScriptCastsAtTheCreature)
{
    CGameSprite* victim = Caster(CPoint(120, 60), 1);
    std::strncpy(victim->m_scriptName, "Victim", sizeof victim->m_scriptName);
    CVariable name{};
    // The script refers to its target by name, so the name is set on the creature and also entered
    // in the area's table with the creature's id as value.
    name.SetName("VICTIM");
    name.m_intValue = victim->m_id;
    m_area->m_scriptingNames.Add(name);
    CGameSprite* bystander = Caster(CPoint(60, 50), 1);
    m_door->SetScript(0, new CAIScript(CResRef("DOORTRAP"), false));
    m_game->m_worldTime.m_active = 1;
    Drop();
    std::vector<CMessageFireProjectile*> fired;
    // The script needs an unstated number of passes, so the loop allows 40 and stops at the first
    // projectile.
    for (int tick = 0; tick < 40; ++tick) {
        m_door->ProcessAI();
        fired = Posted<CMessageFireProjectile>();
        // Leaving before ProcessMessages keeps the announcement and the triggers in the queue,
        // where the checks below read them.
        if (!fired.empty())
            break;
        m_app->m_router.ProcessMessages();
    }
    ASSERT_EQ(fired.size(), 1u) << "the door cast within its first passes";
    EXPECT_EQ(fired[0]->m_projectileId, 33);
    EXPECT_EQ(fired[0]->m_callerId, m_door->m_id);
    EXPECT_EQ(fired[0]->m_projectileTargetId, victim->m_id);
    const auto triggers = Triggers();
    for (CGameSprite* hearer : {victim, bystander})
        EXPECT_NE(std::find(triggers.begin(), triggers.end(), std::make_pair(hearer->m_id, int16_t(0x0091))),
                  triggers.end());
    // Delivering the queue now hands the bolt's effects to the victim, whose list is searched
    // next.
    m_app->m_router.ProcessMessages();
    bool taken = false;
    for (POSITION at = victim->m_timedEffectList.GetHeadPosition(); at;) {
        const auto* e = static_cast<const CGameEffect*>(victim->m_timedEffectList.GetNext(at));
        // Flag 0x4 is the same mark that the area spell's effects carry, and all three conditions
        // must hold for one and the same effect.
        taken |= e->m_effectId == 0 && e->m_effectAmount == 2 && (e->m_flags & 0x4) != 0;
    }
    EXPECT_TRUE(taken);
}

} // namespace
