// The action queue of a scripted object: taking the next action, handing
// actions on to the object their actor names, the step results and the
// per-tick step with the world clock running or stopped. Real scripted
// objects in a real area of a real application; the instant list is game
// data written by the data-kit writer.

#include "tarvon/area/CGameArea.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/script/ScriptObjects.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/IdsWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const CPoint kNone(-1, -1);

// Notes the actions replaced before they finished.
class NotingObject : public CGameAIBase {
public:
    void OnActionInterrupted(const CAIAction& action) override { m_interrupted.push_back(action.m_actionId); }
    std::vector<int16_t> m_interrupted;
};

class CGameAIBaseTest : public ScriptGameTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // 36 and 86 may run back to back within one tick.
        Override("INSTANT.IDS", datakit::IdsWriter().Entry(36, "Continue").Entry(86, "SetInterrupt").Build());
        MakeWithEngines();
        m_area = new CGameArea(0);
        m_app->m_pGame->m_gameAreas[0] = m_area;
    }
    NotingObject* Object(const char* scriptName = nullptr)
    {
        NotingObject* object = Register(new NotingObject);
        object->m_aiObjectType.m_instance = object->m_id;
        object->AddToArea(m_area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        if (scriptName != nullptr)
            m_area->AddScriptingName(scriptName, object->m_id);
        return object;
    }
    static std::vector<int16_t> Queue(const CGameAIBase& object)
    {
        std::vector<int16_t> ids;
        for (POSITION pos = object.m_queuedActions.GetHeadPosition(); pos != nullptr;)
            ids.push_back(object.m_queuedActions.GetNext(pos)->m_actionId);
        return ids;
    }
    // A script of one block per entry: on trigger 0x22 with the number (a
    // negative number: always), the actions (id, first integer).
    static CAIScript* OnTimer(const std::vector<std::pair<int, std::vector<std::pair<int, int>>>>& blocks)
    {
        datakit::CompiledScriptWriter writer;
        for (const auto& [timer, actions] : blocks) {
            datakit::CompiledBlock block;
            if (timer >= 0) {
                datakit::CompiledTrigger trigger;
                trigger.id = 0x22;
                trigger.int1 = timer;
                block.triggers.push_back(trigger);
            }
            datakit::CompiledResponse response;
            for (const auto& [id, int1] : actions) {
                datakit::CompiledAction action;
                action.id = id;
                action.int1 = int1;
                action.int2 = -1;
                response.actions.push_back(action);
            }
            block.responses.push_back(response);
            writer.Block(block);
        }
        auto* script = new CAIScript;
        script->ReadText(CString(writer.Build().c_str()));
        return script;
    }
    static std::vector<std::pair<int16_t, int32_t>> Queued(const CGameAIBase& object)
    {
        std::vector<std::pair<int16_t, int32_t>> out;
        for (POSITION pos = object.m_queuedActions.GetHeadPosition(); pos != nullptr;) {
            const CAIAction* a = object.m_queuedActions.GetNext(pos);
            out.emplace_back(a->m_actionId, a->m_int1);
        }
        return out;
    }
    CGameArea* m_area = nullptr;
};

using Actions = std::vector<std::pair<int16_t, int32_t>>;

} // namespace

TEST_F(CGameAIBaseTest, NextActionSkipsNoActionsAndHandsOthersTheirs)
{
    NotingObject* self = Object();
    NotingObject* other = Object("GUARD");
    CAIAction scratch;

    self->AddAction(CAIAction(0, kNone, 0, -1));
    self->AddAction(CAIAction(5, kNone, 0, -1));
    EXPECT_EQ(self->GetNextAction(scratch).m_actionId, 5);
    EXPECT_EQ(self->GetNextAction(scratch).m_actionId, 0);

    // An action for the guard goes to the end of its queue in place of
    // what it had queued for itself (earlier handed-over ones stay), and
    // asks it to switch; one naming nobody disappears.
    CAIAction earlier(63, kNone, 1, -1);
    earlier.m_flags = CAIAction::kFlagHandedOver;
    other->AddAction(CAIAction(83, kNone, 5, -1));
    other->AddAction(earlier);
    CAIAction forGuard(84, kNone, 4, -1);
    forGuard.m_actor.m_name = "guard";
    CAIAction forNobody(84, kNone, 8, -1);
    forNobody.m_actor.m_name = "NOBODY";
    self->AddAction(forGuard);
    self->AddAction(forNobody);
    self->AddAction(CAIAction(83, kNone, 2, -1));
    EXPECT_EQ(self->GetNextAction(scratch).m_actionId, 83);
    EXPECT_TRUE(self->m_queuedActions.IsEmpty());
    EXPECT_EQ(Queue(*other), (std::vector<int16_t>{63, 84}));
    const CAIAction* handed = other->m_queuedActions.GetTail();
    EXPECT_EQ(handed->m_int1, 4);
    EXPECT_EQ(handed->m_flags & CAIAction::kFlagHandedOver, CAIAction::kFlagHandedOver);
    EXPECT_TRUE(handed->m_actor.m_name.IsEmpty());
    EXPECT_EQ(other->m_bInterruptRequested, 1);
    EXPECT_EQ(other->m_bInCutScene, 0);
}

TEST_F(CGameAIBaseTest, StepResultsEndKeepOrYieldTheAction)
{
    NotingObject* object = Object();
    const struct {
        const char* name;
        CAIAction action;
        uint8_t interrupt, noInterrupt;
        int16_t nowCurrent;
        std::vector<int16_t> interrupted;
    } cases[] = {
        {"finished", CAIAction(36, kNone, 0, -1), 0, 0, 84, {}},
        {"failed", CAIAction(1, kNone, 0, -1), 0, 0, 84, {1}},
        {"interruptible without a request", CAIAction(83, kNone, 5, -1), 0, 0, 83, {}},
        {"interruptible with a request", CAIAction(83, kNone, 5, -1), 1, 0, 84, {83}},
        {"kept by the no-interrupt flag", CAIAction(83, kNone, 5, -1), 1, 1, 83, {}},
        {"idle", CAIAction(0, kNone, 0, -1), 1, 0, 0, {}},
    };
    for (const auto& k : cases) {
        object->ClearAllActions();
        object->SetCurrentAction(k.action);
        object->AddAction(CAIAction(84, kNone, 0, -1));
        object->m_bInterruptRequested = k.interrupt;
        object->m_bNoInterrupt = k.noInterrupt;
        object->m_interrupted.clear();
        object->ProcessAction();
        EXPECT_EQ(object->m_curAction.m_actionId, k.nowCurrent) << k.name;
        // A failed action was still under way when the next replaced it.
        EXPECT_EQ(object->m_interrupted, k.interrupted) << k.name;
        if (k.nowCurrent == k.action.m_actionId) {
            EXPECT_EQ(object->m_nActionStepCount, 1) << k.name;
        }
    }
}

TEST_F(CGameAIBaseTest, ClockStoppedRunsOnlyInstantChains)
{
    NotingObject* object = Object();
    CVasGame& game = *m_app->m_pGame;
    game.m_worldTime.m_active = 0;
    object->AddAction(CAIAction(36, kNone, 0, -1));
    object->AddAction(CAIAction(86, kNone, 0, -1));
    object->AddAction(CAIAction(83, kNone, 2, -1));
    object->AddAction(CAIAction(36, kNone, 0, -1));
    // The two instant actions run in one tick; the wait does not advance.
    object->ProcessAI();
    EXPECT_EQ(object->m_curAction.m_actionId, 83);
    EXPECT_EQ(object->m_bNoInterrupt, 1);
    object->ProcessAI();
    EXPECT_EQ(object->m_curAction.m_int1, 2);
    EXPECT_EQ(object->m_nTickCounter, 0u);

    // Running, one step a tick: the wait ends on its second, and the
    // instant action behind it runs at once.
    game.m_worldTime.m_active = 1;
    object->ProcessAI();
    EXPECT_EQ(object->m_curAction.m_actionId, 83);
    object->ProcessAI();
    EXPECT_EQ(object->m_curAction.m_actionId, 0);
    EXPECT_TRUE(object->m_queuedActions.IsEmpty());
    EXPECT_EQ(object->m_nTickCounter, 2u);

    // Not yet listed in its area: no steps while the clock runs.
    NotingObject* pending = Register(new NotingObject);
    pending->AddToArea(m_area, CPoint(50, 50), 0, DRAW_LIST_FRONT);
    pending->AddAction(CAIAction(83, kNone, 2, -1));
    pending->ProcessAI();
    EXPECT_EQ(pending->m_curAction.m_actionId, 83);
    EXPECT_EQ(pending->m_curAction.m_int1, 2);
}

TEST_F(CGameAIBaseTest, AnIdleObjectTicksWithoutGrowingItsStepState)
{
    NotingObject* object = Object();
    object->m_curResponseNo = object->m_curBlockNo = object->m_curScriptNo = 2;
    CVasGame& game = *m_app->m_pGame;
    // Running: each tick starts the empty action afresh, so an idle step
    // never accumulates and the idle step before counts as replaced.
    game.m_worldTime.m_active = 1;
    for (int tick = 0; tick < 3; ++tick) {
        object->ProcessAI();
        EXPECT_EQ(object->m_curAction.m_actionId, 0);
        EXPECT_EQ(object->m_nActionStepCount, 1);
        EXPECT_EQ(object->m_nLastActionResult, CGameAIBase::STEP_IDLE);
        EXPECT_EQ(object->m_curResponseNo, -1);
        EXPECT_EQ(object->m_curBlockNo, -1);
        EXPECT_EQ(object->m_curScriptNo, -1);
    }
    EXPECT_EQ(object->m_interrupted, std::vector<int16_t>({0, 0}));

    // Stopped: the last idle step is closed once, then nothing changes.
    game.m_worldTime.m_active = 0;
    object->m_bInterruptRequested = 1;
    object->ProcessAI();
    object->ProcessAI();
    EXPECT_EQ(object->m_interrupted, std::vector<int16_t>({0, 0, 0}));
    EXPECT_EQ(object->m_nActionStepCount, 0);
    EXPECT_EQ(object->m_nLastActionResult, CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(object->m_bInterruptRequested, 0);

    // Something queued while idle is taken at the next tick.
    object->AddAction(CAIAction(83, kNone, 2, -1));
    object->ProcessAI();
    EXPECT_EQ(object->m_curAction.m_actionId, 83);
    EXPECT_EQ(object->m_curAction.m_int1, 2);
}

TEST_F(CGameAIBaseTest, UnknownActionFailsWithOneLogLine)
{
    NotingObject* object = Object();
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        object->SetCurrentAction(CAIAction(470, kNone, 0, -1));
        object->ProcessAction();
        EXPECT_EQ(object->m_curAction.m_actionId, 0);
    }
    EXPECT_EQ(log.Count("Error: Action number: 470 not implemented"), 1u);
}

TEST_F(CGameAIBaseTest, ExpiredTimerFiresItsScriptBlockOnceWhileItsResponseRuns)
{
    NotingObject* object = Object();
    object->SetScript(0, OnTimer({{3, {{83, 40}}}}));
    m_app->m_pGame->m_worldTime.m_active = 1;
    // Timer 3 runs for two seconds: two timer updates (one per 15 ticks),
    // then the next script checkpoint (one per 16) queues the response.
    object->AddAction(CAIAction(61, CPoint(-1, -1), 3, 2));
    int ticks = 0;
    while (object->m_curAction.m_actionId != 83 && ticks < 80) {
        object->ProcessAI();
        ++ticks;
    }
    ASSERT_EQ(object->m_curAction.m_actionId, 83);
    EXPECT_GE(ticks, 16);
    EXPECT_LE(ticks, 50);
    EXPECT_TRUE(object->m_timers.empty());
    EXPECT_TRUE(object->m_pendingTriggers.IsEmpty());
    EXPECT_EQ(object->m_curBlockNo, 1);
    EXPECT_EQ(object->m_curScriptNo, 0);
    // Objects other than creatures carry a response out uninterrupted.
    EXPECT_EQ(object->m_bNoInterrupt, 1);
    EXPECT_EQ(Queued(*object), (Actions{{86, 1}}));

    // While the response runs uninterrupted the scripts wait: a new expiry
    // stays pending...
    object->AddTrigger(CAITrigger(0x22, 3));
    for (int i = 0; i < 17; ++i)
        object->ProcessAI();
    EXPECT_EQ(object->m_curAction.m_actionId, 83);
    EXPECT_EQ(Queued(*object), (Actions{{86, 1}}));
    EXPECT_EQ(object->m_pendingTriggers.GetCount(), 1);
    // ... and fires the block again once the queue has run dry.
    bool wentIdle = false;
    for (int i = 0; i < 80 && !(wentIdle && object->m_curAction.m_actionId == 83); ++i) {
        object->ProcessAI();
        wentIdle = wentIdle || object->m_curAction.m_actionId == 0;
    }
    EXPECT_TRUE(wentIdle);
    EXPECT_EQ(object->m_curAction.m_actionId, 83);
    EXPECT_TRUE(object->m_pendingTriggers.IsEmpty());
}

TEST_F(CGameAIBaseTest, SlotsMergeUntilAResponseThatDoesNotContinue)
{
    NotingObject* object = Object();
    object->SetScript(0, OnTimer({{1, {{63, 5}, {36, 0}}}}));
    object->SetScript(2, OnTimer({{1, {{83, 7}}}}));
    object->SetScript(3, OnTimer({{1, {{61, 9}}}}));
    object->SetScript(7, OnTimer({{-1, {{1, 0}}}}));
    const struct {
        const char* name;
        bool restricted;
        Actions queued;
        int16_t slot;
    } cases[] = {
        {"merged", false, {{86, 0}, {63, 5}, {36, 0}, {83, 7}, {86, 1}}, 2},
        {"restricted to slot 0", true, {{86, 0}, {63, 5}, {36, 0}, {86, 1}}, 0},
    };
    for (const auto& k : cases) {
        object->ClearAllActions();
        object->m_curBlockNo = object->m_curScriptNo = -1;
        object->AddTrigger(CAITrigger(0x22, 1));
        object->ProcessScripts(k.restricted);
        // The chosen response replaces the queue, slot 7's response too.
        EXPECT_EQ(Queued(*object), k.queued) << k.name;
        EXPECT_EQ(object->m_curScriptNo, k.slot) << k.name;
        EXPECT_TRUE(object->m_pendingTriggers.IsEmpty()) << k.name;
        EXPECT_EQ(object->m_bInterruptRequested, 1) << k.name;
    }

    // The same block of the same slot is not queued again while its
    // response is the object's.
    object->AddTrigger(CAITrigger(0x22, 1));
    object->ProcessScripts(false);
    delete object->m_queuedActions.RemoveHead();
    object->AddTrigger(CAITrigger(0x22, 1));
    object->SetScript(7, nullptr);
    object->ProcessScripts(false);
    EXPECT_EQ(Queued(*object), (Actions{{63, 5}, {36, 0}, {83, 7}, {86, 1}}));
    EXPECT_TRUE(object->m_pendingTriggers.IsEmpty());

    // A busy step keeps the scripts out, all but slot 7, which adds its
    // response without clearing.
    object->SetScript(7, OnTimer({{-1, {{1, 0}}}}));
    object->ClearAllActions();
    object->AddAction(CAIAction(83, CPoint(-1, -1), 4, -1));
    object->m_nLastActionResult = CGameAIBase::STEP_BUSY;
    object->AddTrigger(CAITrigger(0x22, 1));
    object->ProcessScripts(false);
    EXPECT_EQ(Queued(*object), (Actions{{83, 4}, {86, 0}, {1, 0}, {86, 1}}));
    EXPECT_EQ(object->m_pendingTriggers.GetCount(), 1);
}
