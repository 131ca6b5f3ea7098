// The action queue of a scripted object: taking the next action, handing
// actions on to the object their actor names, the step results and the
// per-tick step with the world clock running or stopped. Real scripted
// objects in a real area of a real application; the instant list is game
// data written by the data-kit writer.

#include "tarvon/area/CGameArea.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/settings/PellixSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/script/ScriptObjects.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/IdsWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

const CPoint kNone(-1, -1);

// Notes the actions replaced before they finished.
// Notes the actions replaced before they finished, and counts the status
// questions its scripts ask (one per script pass over a status block).
class NotingObject : public CGameAIBase {
public:
    void OnActionInterrupted(const CAIAction& action) override { m_interrupted.push_back(action.m_actionId); }
    int32_t EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending) override
    {
        ++m_nAsked;
        return CGameAIBase::EvaluateStatusTrigger(trigger, pending);
    }
    std::vector<int16_t> m_interrupted;
    int m_nAsked = 0;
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
        // Quiet: without its created trigger and the pass a new object asks
        // for at its first running tick.
        object->ClearTriggers();
        object->m_bScriptPassRequested = 0;
        m_app->m_router.DiscardMessages();
        object->AddToArea(m_area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        if (scriptName != nullptr)
            m_area->AddScriptingName(scriptName, object->m_id);
        return object;
    }
    static void SetLoneScript(CGameAIBase& object, CAIScript* script)
    {
        delete object.m_scripts[7];
        object.m_scripts[7] = script;
    }
    static std::vector<int16_t> Queue(const CGameAIBase& object)
    {
        std::vector<int16_t> ids;
        for (POSITION pos = object.m_actionQueue.GetHeadPosition(); pos != nullptr;)
            ids.push_back(object.m_actionQueue.GetNext(pos)->m_actionId);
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
        for (POSITION pos = object.m_actionQueue.GetHeadPosition(); pos != nullptr;) {
            const CAIAction* a = object.m_actionQueue.GetNext(pos);
            out.emplace_back(a->m_actionId, a->m_int1);
        }
        return out;
    }
    CGameArea* m_area = nullptr;
};

using Actions = std::vector<std::pair<int16_t, int32_t>>;

} // namespace

TEST_F(CGameAIBaseTest, NextActionSkipsNoActionsAndForwardsOthersTheirs)
{
    NotingObject* self = Object();
    NotingObject* other = Object("GUARD");
    CAIAction scratch;

    self->AddAction(CAIAction(0, kNone, 0, -1));
    self->AddAction(CAIAction(5, kNone, 0, -1));
    EXPECT_EQ(self->GetNextAction(scratch).m_actionId, 5);
    EXPECT_EQ(self->GetNextAction(scratch).m_actionId, 0);

    // The guard waits (83) with an action forwarded to it earlier behind.
    CAIAction earlier(63, kNone, 1, -1);
    earlier.m_flags = CAIAction::kFlagHandedOver;
    other->SetCurrentAction(CAIAction(83, kNone, 50, -1));
    other->AddAction(CAIAction(84, kNone, 5, -1));
    other->AddAction(earlier);
    CAIAction forGuard(84, kNone, 4, -1);
    forGuard.m_actor.m_name = "guard";
    CAIAction forNobody(84, kNone, 8, -1);
    forNobody.m_actor.m_name = "NOBODY";
    const CMessageRouter& router = m_app->m_router;
    for (const int32_t input : {CVasGame::kInputNormal, CVasGame::kInputCutScene}) {
        m_app->m_pGame->m_nGameInputState = input;
        self->AddAction(forGuard);
        self->AddAction(forNobody);
        self->AddAction(CAIAction(83, kNone, 2, -1));
        // Nothing is handed over directly: one message for the guard (and,
        // in a cut-scene, its cut-scene control), none for nobody.
        EXPECT_EQ(self->GetNextAction(scratch).m_actionId, 83);
        EXPECT_TRUE(self->m_actionQueue.IsEmpty());
        if (input == CVasGame::kInputNormal) {
            EXPECT_EQ(Queue(*other), (std::vector<int16_t>{84, 63}));
        }
        ASSERT_EQ(router.GetQueuedCount(), input == CVasGame::kInputCutScene ? 2 : 1) << input;
        auto* insert = static_cast<CMessage*>(router.GetQueue().GetHead());
        ASSERT_EQ(insert->GetSubtype(), CMessageInsertAction::kSubtype);
        const CAIAction& carried = static_cast<CMessageInsertAction*>(insert)->m_action;
        EXPECT_EQ(insert->m_callerId, self->m_id);
        EXPECT_EQ(insert->m_targetId, other->m_id);
        EXPECT_EQ(carried.m_flags & CAIAction::kFlagHandedOver, CAIAction::kFlagHandedOver);
        EXPECT_TRUE(carried.m_actor.SameIdentity(CAIObjectType::AnyObject));
        EXPECT_TRUE(carried.m_actor.m_name.IsEmpty());
        if (input == CVasGame::kInputCutScene) {
            auto* cut = static_cast<CMessage*>(router.GetQueue().GetTail());
            ASSERT_EQ(cut->GetSubtype(), CMessageSetInCutScene::kSubtype);
            EXPECT_EQ(static_cast<CMessageSetInCutScene*>(cut)->m_value, 1);
            EXPECT_EQ(cut->m_targetId, other->m_id);
        }
        m_app->m_router.ProcessMessages();
        if (input == CVasGame::kInputNormal) {
            // The guard keeps what others forwarded, drops its own, appends.
            EXPECT_EQ(Queue(*other), (std::vector<int16_t>{63, 84}));
            EXPECT_EQ(other->m_bInCutScene, 0);
            other->ClearActions(0);
        }
        EXPECT_EQ(other->m_bInterruptRequested, 1);
    }
    // It switches at its next interruptible step, carries the action out
    // and leaves cut-scene control once its queue has run dry.
    EXPECT_EQ(other->m_bInCutScene, 1);
    m_app->m_pGame->m_worldTime.m_active = 1;
    other->ProcessAI();
    EXPECT_EQ(other->m_curAction.m_actionId, 84);
    EXPECT_EQ(other->m_interrupted, std::vector<int16_t>{83});
    other->ProcessAI();
    EXPECT_EQ(other->m_curAction.m_actionId, 0);
    EXPECT_EQ(other->m_bInCutScene, 1);
    other->ProcessAI();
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
    EXPECT_TRUE(object->m_actionQueue.IsEmpty());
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
    object->m_nResponseNumber = object->m_nResponseBlock = object->m_nResponseScriptSlot = 2;
    CVasGame& game = *m_app->m_pGame;
    // Running: each tick starts the empty action afresh, so an idle step
    // never accumulates and the idle step before counts as replaced.
    game.m_worldTime.m_active = 1;
    for (int tick = 0; tick < 3; ++tick) {
        object->ProcessAI();
        EXPECT_EQ(object->m_curAction.m_actionId, 0);
        EXPECT_EQ(object->m_nActionStepCount, 1);
        EXPECT_EQ(object->m_nLastActionResult, CGameAIBase::STEP_IDLE);
        EXPECT_EQ(object->m_nResponseNumber, -1);
        EXPECT_EQ(object->m_nResponseBlock, -1);
        EXPECT_EQ(object->m_nResponseScriptSlot, -1);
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
    EXPECT_TRUE(object->m_timers.IsEmpty());
    EXPECT_TRUE(object->m_pendingTriggers.IsEmpty());
    EXPECT_EQ(object->m_nResponseBlock, 1);
    EXPECT_EQ(object->m_nResponseScriptSlot, 0);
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
    object->SetScript(4, OnTimer({{1, {{61, 9}}}}));
    SetLoneScript(*object, OnTimer({{-1, {{1, 0}}}}));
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
        object->m_nResponseBlock = object->m_nResponseScriptSlot = -1;
        object->AddTrigger(CAITrigger(0x22, 1));
        object->ProcessScripts(k.restricted);
        // The chosen response replaces the queue, slot 7's response too.
        EXPECT_EQ(Queued(*object), k.queued) << k.name;
        EXPECT_EQ(object->m_nResponseScriptSlot, k.slot) << k.name;
        EXPECT_TRUE(object->m_pendingTriggers.IsEmpty()) << k.name;
        EXPECT_EQ(object->m_bInterruptRequested, 1) << k.name;
    }

    // The same block of the same slot is not queued again while its
    // response is the object's.
    object->AddTrigger(CAITrigger(0x22, 1));
    object->ProcessScripts(false);
    delete object->m_actionQueue.RemoveHead();
    object->AddTrigger(CAITrigger(0x22, 1));
    SetLoneScript(*object, nullptr);
    object->ProcessScripts(false);
    EXPECT_EQ(Queued(*object), (Actions{{63, 5}, {36, 0}, {83, 7}, {86, 1}}));
    EXPECT_TRUE(object->m_pendingTriggers.IsEmpty());

    // A busy step keeps the scripts out, all but slot 7, which adds its
    // response without clearing.
    SetLoneScript(*object, OnTimer({{-1, {{1, 0}}}}));
    object->ClearAllActions();
    object->AddAction(CAIAction(83, CPoint(-1, -1), 4, -1));
    object->m_nLastActionResult = CGameAIBase::STEP_BUSY;
    object->AddTrigger(CAITrigger(0x22, 1));
    object->ProcessScripts(false);
    EXPECT_EQ(Queued(*object), (Actions{{83, 4}, {86, 0}, {1, 0}, {86, 1}}));
    EXPECT_EQ(object->m_pendingTriggers.GetCount(), 1);
}

TEST_F(CGameAIBaseTest, ANewObjectDrawsItsPhasesAndRaisesItsCreation)
{
    const struct {
        int roll;
        int16_t ticksSinceScripts;
        int32_t randomValue;
    } cases[] = {{0, 0, 0}, {32767, 14, 32766}};
    for (const auto& k : cases) {
        PellixScriptRand(&k.roll, 1);
        CGameAIBase object;
        PellixScriptRand(nullptr, 0);
        EXPECT_EQ(object.GetObjectType(), 0x01);
        EXPECT_EQ(object.m_nTicksSinceScripts, k.ticksSinceScripts) << k.roll;
        EXPECT_EQ(object.m_nRandomValue, k.randomValue) << k.roll;
        ASSERT_EQ(object.m_pendingTriggers.GetCount(), 1);
        EXPECT_EQ(object.m_pendingTriggers.GetHead()->m_triggerId, 0x36);
        EXPECT_EQ(object.m_pendingTriggers.GetHead()->m_int1, 0);
        EXPECT_EQ(object.m_bTriggersArrived, 1);
        EXPECT_EQ(object.m_bScriptPassRequested, 1);
        EXPECT_EQ(object.m_curAction.m_actionId, 0);
        for (int i = 0; i < CGameAIBase::kLastObjectRecords; ++i) {
            EXPECT_TRUE(object.LastObject(i).SameIdentity(CAIObjectType::NoObject)) << i;
            EXPECT_TRUE(object.m_lastObjectsSent[i].SameIdentity(CAIObjectType::NoObject)) << i;
        }
    }
}

TEST_F(CGameAIBaseTest, RangesFollowTheSettingsCutTo16BitsAndTheTerrainTablesAreFixed)
{
    NotingObject* object = Object();
    const struct {
        const char* visual;
        const char* audible;
        int16_t visualRange, audibleRange;
    } cases[] = {
        {nullptr, nullptr, 448, 672},
        {"32", "48", 448, 672},
        {"3000", "3000", -23536, -23536},
    };
    for (const auto& k : cases) {
        if (k.visual != nullptr) {
            WritePrivateProfileString("Game Options", "Visual Range", k.visual);
            WritePrivateProfileString("Game Options", "Audible Range", k.audible);
        }
        EXPECT_EQ(object->GetVisualRange(), k.visualRange) << k.visual;
        EXPECT_EQ(object->GetAudibleRange(), k.audibleRange) << k.audible;
        EXPECT_EQ(object->GetVisibleDistance(), 448) << k.visual;
    }
    DeletePrivateProfileKey("Game Options", "Visual Range");
    DeletePrivateProfileKey("Game Options", "Audible Range");

    // Code 8 blocks walking but not sight; 0, 10 and 13 block both; 12
    // and 14 walking only.
    const std::vector<uint8_t> sight = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
    const std::vector<uint8_t> walking = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
    const uint8_t* visible = object->GetVisibleTerrainTable();
    const uint8_t* terrain = object->GetTerrainTable();
    EXPECT_EQ(std::vector<uint8_t>(visible, visible + 16), sight);
    EXPECT_EQ(std::vector<uint8_t>(terrain, terrain + 16), walking);
}

TEST_F(CGameAIBaseTest, CheckpointsAndTimersArePhasedByTheObjectId)
{
    // Not placed in an area: it keeps its timers and scripts, steps nothing.
    NotingObject object;
    object.m_id = 35;
    object.ClearTriggers();
    object.m_bScriptPassRequested = 0;
    object.m_timers.AddTail(new CGameAIBase::CTimer{100, 1});
    object.AddAction(CAIAction(83, kNone, 9, -1));
    m_app->m_pGame->m_worldTime.m_active = 1;
    std::vector<uint32_t> checkpoints, timerCounts;
    for (int tick = 0; tick < 51; ++tick) {
        const uint32_t passes = object.m_nScriptPasses;
        const int32_t seconds = object.m_timers.GetHead()->m_nSeconds;
        object.ProcessAI();
        if (object.m_nScriptPasses != passes)
            checkpoints.push_back(object.m_nTickCounter);
        if (object.m_timers.GetHead()->m_nSeconds != seconds)
            timerCounts.push_back(object.m_nTickCounter);
    }
    EXPECT_EQ(checkpoints, (std::vector<uint32_t>{3, 19, 35, 51}));
    EXPECT_EQ(timerCounts, (std::vector<uint32_t>{5, 20, 35, 50}));
    EXPECT_EQ(object.m_nCreatureTickCounter, 51u);
    EXPECT_EQ(object.m_curAction.m_actionId, 83);
    EXPECT_EQ(object.m_curAction.m_int1, 9);

    // Another machine's object does nothing here.
    m_app->m_network.m_nSessionState = 1;
    object.m_controllerPlayer = 77;
    object.ProcessAI();
    m_app->m_network.m_nSessionState = 0;
    EXPECT_EQ(object.m_nTickCounter, 51u);
}

TEST_F(CGameAIBaseTest, IdleObjectsPassEvery16TicksBusyOnesEvery256AndTriggersAddFourMore)
{
    // Slot 0 asks a status question at every pass, and answers trigger 0x22
    // with a long wait.
    datakit::CompiledScriptWriter writer;
    datakit::CompiledBlock asking;
    datakit::CompiledTrigger question;
    question.id = 0x400A;
    asking.triggers.push_back(question);
    asking.responses.push_back(datakit::CompiledResponse{});
    writer.Block(asking);
    auto* script = OnTimer({{2, {{83, 1000}}}});
    auto* first = new CAIScript;
    first->ReadText(CString(writer.Build().c_str()));
    NotingObject object;
    object.m_id = 16;
    object.ClearTriggers();
    object.m_bScriptPassRequested = 0;
    object.SetScript(0, first);
    object.SetScript(1, script);
    m_app->m_pGame->m_worldTime.m_active = 1;
    auto passesOver = [&](int ticks) {
        const int before = object.m_nAsked;
        for (int i = 0; i < ticks; ++i)
            object.ProcessAI();
        return object.m_nAsked - before;
    };
    EXPECT_EQ(passesOver(64), 4);
    object.AddAction(CAIAction(83, kNone, 1000, -1));
    object.m_nTicksSinceScripts = 0;
    EXPECT_EQ(passesOver(512), 2);
    // The trigger's pass queues the wait; four more passes follow.
    object.AddTrigger(CAITrigger(0x22, 2));
    EXPECT_EQ(passesOver(16), 1);
    EXPECT_EQ(object.m_nResponseScriptSlot, 1);
    EXPECT_EQ(passesOver(64), 4);
    EXPECT_EQ(passesOver(64), 0);
}

TEST_F(CGameAIBaseTest, ScriptPassesStopRestrictAndMergeAsTheObjectStands)
{
    CVasGame& game = *m_app->m_pGame;
    const uint8_t partyAI = game.m_bPartyAI;
    using Setup = std::function<void(NotingObject&)>;
    const Actions lone = {{86, 0}, {63, 2}, {86, 1}};
    const Actions firstOnly = {{86, 0}, {83, 5}, {36, 0}, {86, 1}};
    const Actions merged = {{86, 0}, {83, 5}, {36, 0}, {84, 7}, {86, 1}};
    auto doing = [](int16_t id, int32_t third) {
        return [id, third](NotingObject& o) {
            CAIAction action(id, kNone, 0, -1);
            action.m_int3 = third;
            o.SetCurrentAction(action);
        };
    };
    const struct {
        const char* name;
        Setup setup;
        bool restricted;
        Actions queued;
        int16_t slot;
        bool pendingKept;
    } cases[] = {
        // Slot 7 runs first and adds its response without clearing; then
        // each of these stops the pass.
        {"in a cut-scene", [](NotingObject& o) { o.m_bInCutScene = 1; }, false, lone, -1, true},
        {"sequence flag", [&](NotingObject&) { game.m_bCutSceneMode = 1; }, false, lone, -1, true},
        {"AI disabled", [](NotingObject& o) { o.m_bAIDisabled = 1; }, false, lone, -1, true},
        {"no interrupt", [](NotingObject& o) { o.m_bNoInterrupt = 1; }, false, lone, -1, true},
        {"busy step", [](NotingObject& o) { o.m_nLastActionResult = 0; }, false, lone, -1, true},
        // Slot 0 alone: its response replaces the queue, slot 7's too.
        {"restricted", [](NotingObject&) {}, true, firstOnly, 0, false},
        {"party AI off for a member",
         [&](NotingObject& o) {
             game.m_bPartyAI = 0;
             game.m_characterPortraits[0] = o.m_id;
         },
         false, firstOnly, 0, false},
        {"guarding (27)", doing(27, 0), false, firstOnly, 0, false},
        {"protecting (87)", doing(87, 0), false, firstOnly, 0, false},
        {"moving (23) with third integer 1", doing(23, 1), false, firstOnly, 0, false},
        // The merge walks past the continue of slot 0 to slot 1.
        {"moving (23)", doing(23, 0), false, merged, 1, false},
        {"party AI off for others", [&](NotingObject&) { game.m_bPartyAI = 0; }, false, merged, 1, false},
        {"party AI on for a member",
         [&](NotingObject& o) {
             game.m_bPartyAI = 1;
             game.m_characterPortraits[0] = o.m_id;
         },
         false, merged, 1, false},
        {"every response continues",
         [](NotingObject& o) { o.SetScript(1, OnTimer({{1, {{84, 7}, {36, 0}}}})); }, false,
         {{86, 0}, {83, 5}, {36, 0}, {84, 7}, {36, 0}, {86, 1}}, 6, false},
    };
    for (const auto& k : cases) {
        NotingObject* object = Object();
        object->SetScript(0, OnTimer({{1, {{83, 5}, {36, 0}}}}));
        object->SetScript(1, OnTimer({{1, {{84, 7}}}}));
        SetLoneScript(*object, OnTimer({{-1, {{63, 2}}}}));
        object->AddTrigger(CAITrigger(0x22, 1));
        k.setup(*object);
        object->ProcessScripts(k.restricted);
        EXPECT_EQ(Queued(*object), k.queued) << k.name;
        EXPECT_EQ(object->m_nResponseScriptSlot, k.slot) << k.name;
        EXPECT_EQ(object->m_pendingTriggers.GetCount(), k.pendingKept ? 1 : 0) << k.name;
        game.m_bCutSceneMode = 0;
        game.m_bPartyAI = partyAI;
        game.m_characterPortraits[0] = -1;
    }
}

TEST_F(CGameAIBaseTest, InstantChainsEndAfter64StepsATickWithOneLine)
{
    // Data that lists the no-action as instant would hold the tick forever.
    const std::string ids = datakit::IdsWriter().Entry(0, "NoAction").Entry(36, "Continue").Build();
    m_app->m_pGame->m_ruleTables.m_idsInstant.LoadText(ids.data(), ids.size(), 0);
    NotingObject* object = Object();
    LogCapture log;
    EXPECT_EQ(object->RunInstantActions(), 64);
    EXPECT_EQ(log.Count("Instant actions stopped after 64 steps in one tick at action 0"), 1u);
    for (const uint8_t clock : {uint8_t(0), uint8_t(1)}) {
        m_app->m_pGame->m_worldTime.m_active = clock;
        object->ProcessAI();
    }
    EXPECT_EQ(log.Count("Instant actions stopped after 64 steps in one tick at action 0"), 3u);
    EXPECT_EQ(object->m_curAction.m_actionId, 0);
}
