// Waits, timers, signals, shouts, stopping the other objects and
// cut-scenes: the step counts of the waits by object kind, creature state
// and frame rate; the triggers and actions other objects receive as
// messages; cut-scene scripts from the data-kit compiled-script writer read
// through the real resource manager; and a door of a data-kit area whose
// script sets variables and starts a timer that later fires its second
// block through the real AI step.

#include "pellix/app/FrameRate.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/objects/CGameAIArea.h"
#include "tarvon/objects/CGameAIGame.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"
#include "tools/datakit/CompiledScriptWriter.h"

#include <string>

namespace {

// In the names used here the variable follows its scope directly: GLOBALSEEN is the variable SEEN
// in the scope GLOBAL, and the tests read such a variable back through Global with the short name.
datakit::CompiledAction ScriptAction(int id, int int1 = 0, const std::string& name1 = "", int int2 = 0)
{
    datakit::CompiledAction action;
    action.id = id;
    action.int1 = int1;
    action.int2 = int2;
    action.name1 = name1;
    return action;
}

// The first action of a cut-scene block only names its performer.
datakit::CompiledAction Performer(const std::string& name)
{
    datakit::CompiledAction action = ScriptAction(1);
    action.target.name = name;
    return action;
}

// Builds a block with exactly one response, so there is never a choice between responses and the
// outcome of a script stays predictable. An empty trigger list makes a block without conditions.
datakit::CompiledBlock Block(std::vector<datakit::CompiledTrigger> triggers, std::vector<datakit::CompiledAction> actions)
{
    datakit::CompiledBlock block;
    block.triggers = std::move(triggers);
    datakit::CompiledResponse response;
    response.actions = std::move(actions);
    block.responses.push_back(response);
    return block;
}

datakit::CompiledTrigger On(int id, int int1 = 0)
{
    datakit::CompiledTrigger trigger;
    trigger.id = id;
    trigger.int1 = int1;
    return trigger;
}

// SetUp writes two compiled scripts, one for the cut-scene tests and one for the door's timer,
// before the objects are started. The tests then step single actions on a door, a creature or a
// plain object and look either at the result and the object's own state or at the messages queued
// for others. Messages take effect only when a test processes the queue itself, which is why most
// tests read the queue and then discard it.
class CGameAIBaseFlowActionsTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        datakit::CompiledScriptWriter cut;
        cut.Block(Block({}, {Performer("FIRST"), ScriptAction(30, 1, "GLOBALSEEN"), ScriptAction(63, 2)}));
        // A status id without a row, false for every object: the block
        // holds only when conditions are not asked.
        cut.Block(Block({On(0x4020)}, {Performer("SECOND"), ScriptAction(61, 4, "", 9)}));
        // No test registers this name, so the block has nobody to perform it and must drop out
        // without failing the whole cut-scene.
        cut.Block(Block({}, {Performer("NOBODY"), ScriptAction(83, 5)}));
        m_files.push_back({"CUTSC.qsc", cut.Build()});
        datakit::CompiledScriptWriter timed;
        // The first block sets STARTED, starts timer 5 with two seconds and adds 3 to COUNT. The
        // second waits for timer 5 and adds 10, so COUNT tells which blocks ran and how often.
        timed.Block(Block({On(0x36)}, {ScriptAction(30, 1, "GLOBALSTARTED"), ScriptAction(61, 5, "", 2),
                                       ScriptAction(109, 3, "GLOBALCOUNT")}));
        timed.Block(Block({On(0x22, 5)}, {ScriptAction(109, 10, "GLOBALCOUNT")}));
        m_files.push_back({"TIMED.qsc", timed.Build()});
        StartObjects();
        // The frame rate is global and the wait test changes it. It is remembered here and put
        // back in TearDown, so that later tests do not inherit it.
        m_savedRate = PellixGetFrameRate();
    }
    void TearDown() override
    {
        PellixSetFrameRate(m_savedRate);
        ObjectActionTest::TearDown();
    }
    // Steps until the action ends; each step is a frame of its own.
    int StepsToEnd(CGameAIBase& actor, const CAIAction& action)
    {
        int steps = 1;
        int16_t result = Step(actor, action);
        // The limit keeps a wait that never ends from hanging the run. The result is then still
        // interruptible and the expectation below the loop fails.
        while (result == CGameAIBase::STEP_INTERRUPTIBLE && steps < 10000) {
            // A slowed creature counts only every second frame, so the frame number has to move on
            // with each step. Its wait of 30 counts starts on a frame that is skipped, counts on
            // steps 2, 4 and so on, and ends on step 60.
            ++g_pTarvonPellix->m_nUpdateCount;
            result = Again(actor);
            ++steps;
        }
        EXPECT_EQ(result, CGameAIBase::STEP_FINISHED);
        return steps;
    }
    // Returns the receivers of one trigger in queue order, with a receiver repeated if it was told
    // twice.
    std::vector<int32_t> TriggeredIds(int16_t trigger)
    {
        std::vector<int32_t> ids;
        for (CMessageSetTrigger* m : Queued<CMessageSetTrigger>())
            if (m->m_trigger.m_triggerId == trigger)
                ids.push_back(m->m_targetId);
        return ids;
    }
    static int32_t Seconds(const CGameAIBase& object, uint8_t id)
    {
        int32_t seconds = -1;
        int count = 0;
        for (POSITION pos = object.m_timers.GetHeadPosition(); pos != nullptr;) {
            const CGameAIBase::CTimer* timer = object.m_timers.GetNext(pos);
            if (timer->m_nId == id) {
                seconds = timer->m_nSeconds;
                ++count;
            }
        }
        // Gives the seconds left, -1 if there is no such timer, and the negated number of entries
        // if the id occurs more than once. Two entries give -2, so a duplicate cannot pass for a
        // valid time.
        return count > 1 ? -count : seconds;
    }
    unsigned m_savedRate = 30;
};

TEST_F(CGameAIBaseFlowActionsTest, WaitsCountStepsByKindStateAndFrameRate)
{
    CGameSprite* creature = Standing(CPoint(60, 60));
    struct Case {
        const char* what;
        CGameAIBase* actor;
        uint32_t state;
        unsigned rate;
        CAIAction action;
        std::vector<int> rolls;
        int steps;
    };
    // Waits in seconds take 15 steps per second at rate 30, so 2 seconds are 30 steps. Haste
    // halves that, slowness doubles it, and slowness wins when both are set. Action 469 follows
    // the frame rate and needs 60 steps at rate 60. Action 83 takes its number as steps, and even
    // 0 uses up one. Action 368 picks between its two numbers in either order: the lowest roll
    // gives 2 seconds, the highest 10. For the wrapping case, 0x10000000 times 15 is 0xF0000000,
    // negative in 32 bits, so the wait ends at once.
    const Case cases[] = {
        {"63 door", m_door, 0, 30, Act(63, 2), {}, 30},
        {"205 door", m_door, 0, 30, Act(205, 2), {}, 30},
        {"63 creature", creature, 0, 30, Act(63, 2), {}, 30},
        {"63 hasted", creature, 0x10000, 30, Act(63, 2), {}, 15},
        {"63 slowed", creature, 0x8000, 30, Act(63, 2), {}, 60},
        {"63 slowed and hasted", creature, 0x18000, 30, Act(63, 2), {}, 60},
        {"469 at 60", m_plain, 0, 60, Act(469, 2), {}, 60},
        {"469 at 30", m_plain, 0, 30, Act(469, 2), {}, 30},
        {"83 ticks", m_plain, 0, 30, Act(83, 7), {}, 7},
        {"83 none", m_plain, 0, 30, Act(83, 0), {}, 1},
        {"368 low", m_plain, 0, 30, Act(368, 10, 2), {0}, 30},
        {"368 high", m_plain, 0, 30, Act(368, 10, 2), {32767}, 150},
        {"368 equal", m_plain, 0, 30, Act(368, 5, 5), {20000}, 75},
        // Counts from scripts wrap instead of overflowing.
        {"63 negative", m_door, 0, 30, Act(63, -4), {}, 1},
        {"63 wrapping to negative", m_door, 0, 30, Act(63, 0x10000000), {}, 1},
        {"83 lowest", m_door, 0, 30, Act(83, int32_t(0x80000000)), {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first step falls on a frame a slowed creature does not count.
        g_pTarvonPellix->m_nUpdateCount = (c.actor->m_id & 1) ^ 1;
        // Set for each row, also those that step another object, so no state is carried over from
        // the row before.
        creature->GetActiveStats().m_stateFlags = c.state;
        PellixSetFrameRate(c.rate);
        Rolls(c.rolls);
        EXPECT_EQ(StepsToEnd(*c.actor, c.action), c.steps);
    }
    // Later steps of 368 run as the plain wait.
    Rolls({0});
    Step(*m_plain, Act(368, 10, 2));
    EXPECT_EQ(m_plain->m_curAction.m_actionId, 63);
    // The lowest roll picks 2 seconds, which is 30 steps, and the first step has already used one
    // of them.
    EXPECT_EQ(m_plain->m_curAction.m_int1, 29);
}

TEST_F(CGameAIBaseFlowActionsTest, TimersAreKeptByTheLowByteOfTheirNumber)
{
    EXPECT_EQ(Step(*m_door, Act(61, 1, 9)), CGameAIBase::STEP_FINISHED);
    // The low byte of 257 is 1, so this replaces the timer started just above instead of adding a
    // second one.
    EXPECT_EQ(Step(*m_door, Act(61, 257, 4)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Seconds(*m_door, 1), 4);
    EXPECT_EQ(m_door->m_timers.GetCount(), 1);

    Rolls({0});
    EXPECT_EQ(Step(*m_door, Act(369, 3, 4, 8)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Seconds(*m_door, 3), 4);
    Rolls({32767});
    // The bounds are given in reverse here. The highest roll still yields the larger one, 8, and
    // the existing timer 3 is overwritten, which leaves two timers in all.
    Step(*m_door, Act(369, 3, 8, 4));
    EXPECT_EQ(Seconds(*m_door, 3), 8);
    EXPECT_EQ(m_door->m_timers.GetCount(), 2);
}

TEST_F(CGameAIBaseFlowActionsTest, ASignalReachesTheCurrentTargetOnly)
{
    // A recognisable value on the sender, so that the cause carried by the trigger can be traced
    // back to the door.
    m_door->m_aiObjectType.m_general = 7;
    EXPECT_EQ(Step(*m_door, Aimed(62, m_chest, 33)), CGameAIBase::STEP_FINISHED);
    const auto sent = Queued<CMessageSetTrigger>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_targetId, m_chest->m_id);
    EXPECT_EQ(sent[0]->m_callerId, m_door->m_id);
    EXPECT_EQ(sent[0]->m_trigger.m_triggerId, 0x24);
    EXPECT_EQ(sent[0]->m_trigger.m_int1, 33);
    EXPECT_EQ(sent[0]->m_trigger.m_cause.m_general, 7);
    m_app->m_router.DiscardMessages();

    CAIAction nobody = Act(62, 33);
    nobody.m_target = CAIObjectType::NoObject;
    EXPECT_EQ(Step(*m_door, nobody), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
}

TEST_F(CGameAIBaseFlowActionsTest, ShoutsReachTheHearingRangeOrTheWholeArea)
{
    CGameSprite* caller = Standing(CPoint(100, 100));
    // With a hearing range of 672, a distance of 600 is inside and 700 outside. The two listeners
    // stand on either side of the limit.
    CGameSprite* near = Standing(CPoint(100 + 600, 100));
    CGameSprite* far = Standing(CPoint(100 + 700, 100));
    EXPECT_EQ(caller->GetAudibleRange(), 672);

    EXPECT_EQ(Step(*caller, Act(106, 4)), CGameAIBase::STEP_FINISHED);
    std::vector<int32_t> heard = TriggeredIds(0x2F);
    // The caller hears its own shout, in the limited form as well as in the one for the whole
    // area.
    EXPECT_NE(std::find(heard.begin(), heard.end(), caller->m_id), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), near->m_id), heard.end());
    EXPECT_EQ(std::find(heard.begin(), heard.end(), far->m_id), heard.end());
    m_app->m_router.DiscardMessages();

    Step(*caller, Act(212, 4));
    heard = TriggeredIds(0x2F);
    EXPECT_NE(std::find(heard.begin(), heard.end(), far->m_id), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), caller->m_id), heard.end());
    m_app->m_router.DiscardMessages();

    // This object was never added to an area, so there is nobody to shout to and the action fails
    // without queueing anything.
    CGameAIBase* nowhere = Register(new CGameAIBase);
    EXPECT_EQ(Step(*nowhere, Act(212, 4)), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
}

TEST_F(CGameAIBaseFlowActionsTest, ACutSceneHandsEachBlocksResponseToItsPerformer)
{
    CGameSprite* first = Standing(CPoint(60, 60));
    CGameAIBase* second = m_plain;
    m_area->AddScriptingName("FIRST", first->m_id);
    m_area->AddScriptingName("SECOND", second->m_id);
    struct Given {
        int32_t target;
        std::vector<int16_t> actions;
        bool operator==(const Given&) const = default;
    };
    // Turns each queued response into its receiver and action ids. The leading action that names
    // the performer must not show up, so the first block is expected as 30 and 63 only.
    auto given = [this] {
        std::vector<Given> out;
        for (CMessageInsertResponse* m : Queued<CMessageInsertResponse>()) {
            Given g{m->m_targetId, {}};
            for (POSITION pos = m->m_response.m_actions.GetHeadPosition(); pos != nullptr;)
                g.actions.push_back(m->m_response.m_actions.GetNext(pos)->m_actionId);
            EXPECT_EQ(m->m_callerId, m_door->m_id);
            out.push_back(g);
        }
        return out;
    };
    auto inCutScene = [this] {
        std::vector<int32_t> out;
        for (CMessageSetInCutScene* m : Queued<CMessageSetInCutScene>())
            if (m->m_value == 1)
                out.push_back(m->m_targetId);
        return out;
    };

    // Twice: the script read from the cache is not spoilt by the first run.
    for (int run = 0; run < 2; ++run) {
        // The low byte of 0x100 is 0, and the result is the same as for 0: the conditions are not
        // asked and the second block runs despite its false trigger. With 1, further down, they
        // are asked and only the first block is left.
        EXPECT_EQ(Step(*m_door, Act(120, 0x100, 0, 0, "CUTSC")), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(given(), (std::vector<Given>{{first->m_id, {30, 63}}, {second->m_id, {61}}}));
        EXPECT_EQ(inCutScene(), (std::vector<int32_t>{first->m_id, second->m_id}));
        m_app->m_router.DiscardMessages();
    }

    EXPECT_EQ(Step(*m_door, Act(120, 1, 0, 0, "CUTSC")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(given(), (std::vector<Given>{{first->m_id, {30, 63}}}));
    m_app->m_router.DiscardMessages();

    EXPECT_EQ(Step(*m_door, Act(120, 0, 0, 0, "")), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(given().empty());

    // The performers carry the responses out where they are controlled.
    Step(*m_door, Act(120, 0, 0, 0, "CUTSC"));
    // Up to here the responses exist only as messages. Delivering them puts both performers into
    // the cut-scene and fills the action queue of the second.
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(first->m_bInCutScene, 1);
    EXPECT_EQ(second->m_bInCutScene, 1);
    EXPECT_FALSE(second->m_actionQueue.IsEmpty());
}

TEST_F(CGameAIBaseFlowActionsTest, StoppingOthersClearsScriptedObjectsAndLivingCreaturesOnly)
{
    CGameSprite* caller = Standing(CPoint(100, 100));
    CGameSprite* alive = Standing(CPoint(140, 100));
    CGameSprite* dead = Standing(CPoint(160, 100));
    // Both register themselves.
    auto* areaScript = new CGameAIArea;
    auto* gameScript = new CGameAIGame;
    areaScript->AddToArea(m_area, CPoint(10, 10), 0, DRAW_LIST_FRONT);
    gameScript->AddToArea(m_area, CPoint(12, 10), 0, DRAW_LIST_FRONT);
    m_area->SortDrawLists();
    // The creature is flagged dead and also taken off its area, while it stays registered as an
    // object. The area pointer is restored at the end, before the fixture is torn down.
    dead->GetActiveStats().m_stateFlags |= CGameSprite::kStateDead;
    dead->m_area = nullptr;
    m_app->m_router.DiscardMessages();

    EXPECT_EQ(Step(*caller, Act(123)), CGameAIBase::STEP_FINISHED);
    std::vector<int32_t> cleared;
    for (CMessageClearActions* m : Queued<CMessageClearActions>())
        cleared.push_back(m->m_targetId);
    // Both lists are sorted because the order of the messages is not part of the rule. Comparing
    // whole lists also catches an object that was cleared twice.
    std::sort(cleared.begin(), cleared.end());
    // Never the caller, the dead creature out of its area, the door, the
    // container, the region or the other kinds.
    std::vector<int32_t> expected = {alive->m_id, m_plain->m_id, areaScript->m_id, gameScript->m_id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(cleared, expected);
    std::vector<int32_t> idled;
    // Each cleared object also receives an action with id 0, the point (-1, -1) and -1 as its
    // second number, and the receivers have to be the same four objects.
    for (const GivenAction& a : GivenActions()) {
        EXPECT_EQ(a.id, 0);
        EXPECT_EQ(a.point, CPoint(-1, -1));
        idled.push_back(a.target);
    }
    std::sort(idled.begin(), idled.end());
    EXPECT_EQ(idled, expected);
    for (CMessageAddAction* m : Queued<CMessageAddAction>())
        EXPECT_EQ(m->m_action.m_int2, -1);
    dead->m_area = m_area;
}

TEST_F(CGameAIBaseFlowActionsTest, ChangingAScriptInstallsItAtItsLevel)
{
    EXPECT_EQ(Step(*m_door, Act(60, 2, 0, 0, "CUTSC")), CGameAIBase::STEP_FINISHED);
    // The first number of the action selects the script slot. All three blocks are loaded,
    // including the one whose performer does not exist.
    ASSERT_NE(m_door->m_scripts[2], nullptr);
    EXPECT_EQ(m_door->m_scripts[2]->m_resRef, CResRef("CUTSC"));
    EXPECT_EQ(m_door->m_scripts[2]->m_blocks.GetCount(), 3);
}

TEST_F(CGameAIBaseFlowActionsTest, AScriptedDoorSetsVariablesAndItsTimerFiresTheSecondBlock)
{
    m_door->SetScript(0, new CAIScript(CResRef("TIMED"), false));
    // The timer counts down only while the world clock is running.
    m_game->m_worldTime.m_active = 1;
    // Created trigger: the first block runs its three actions.
    for (int tick = 0; tick < 20; ++tick) {
        m_door->ProcessAI();
        m_app->m_router.ProcessMessages();
    }
    EXPECT_EQ(Global("STARTED"), 1);
    // After 20 ticks COUNT is still 3, so the first block ran once and not on every tick. At 15
    // ticks a second, one of the timer's two seconds has passed.
    EXPECT_EQ(Global("COUNT"), 3);
    EXPECT_EQ(Seconds(*m_door, 5), 1);
    // Two seconds of running ticks later the timer has fired block two.
    for (int tick = 0; tick < 60; ++tick) {
        m_door->ProcessAI();
        m_app->m_router.ProcessMessages();
    }
    // 3 from the first block and 10 from the second. A timer that fired again would have added
    // another 10, and its entry is gone from the list as well.
    EXPECT_EQ(Global("COUNT"), 13);
    EXPECT_EQ(Seconds(*m_door, 5), -1);
}

} // namespace
