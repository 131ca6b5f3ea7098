// The action queue of a scripted object: taking the next action, handing
// actions on to the object their actor names, the step results and the
// per-tick step with the world clock running or stopped. Real scripted
// objects in a real area of a real application; the instant list is game
// data written by the data-kit writer.

#include "tarvon/area/CGameArea.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/script/ScriptObjects.h"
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
    CGameArea* m_area = nullptr;
};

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
