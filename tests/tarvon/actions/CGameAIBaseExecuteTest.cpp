// The object action dispatcher: every id of its table resolves the target
// kind it names (seen as a creature actor's current target), ids without an
// entry fail with a diagnostic line, action 178 runs the next action in the
// same step, 120 turns zoom off, 160 looks a creature up again by instance
// id. Real doors, containers, regions, tiled objects, statics, sounds and
// spawn points of a data-kit area file.

#include "tarvon/actions/ObjectActionTable.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"

#include <string>

namespace {

class CGameAIBaseExecuteTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        StartObjects();
    }
};

TEST_F(CGameAIBaseExecuteTest, EveryIdResolvesOnlyTheKindOfTargetItsEntryNames)
{
    CGameSprite* actor = Standing(CPoint(100, 100));
    CGameSprite* other = Standing(CPoint(110, 100));
    const std::vector<CGameObject*> targets = {other,  m_door,  m_chest, m_region, m_tiled,
                                               m_static, m_spawn, m_sound, m_plain};
    size_t count = 0;
    const ObjectActionTable::Entry* entries = ObjectActionTable::Entries(count);
    ASSERT_EQ(count, 236u);
    size_t inlineCount = 0;
    for (size_t i = 0; i < count; ++i) {
        const ObjectActionTable::Entry& entry = entries[i];
        inlineCount += entry.m_bInline ? 1 : 0;
        if (entry.m_target == ObjectActionTable::kNone)
            continue;
        for (CGameObject* target : targets) {
            SCOPED_TRACE("action " + std::to_string(entry.m_id) + " at type " +
                         std::to_string(target->GetObjectType()));
            const uint8_t type = target->GetObjectType();
            const bool accepted = entry.m_target == ObjectActionTable::kCurrent
                                  || (entry.m_target == ObjectActionTable::kAnyScripted && (type & 1))
                                  || entry.m_target == type;
            actor->m_currentTargetId = -12345;
            m_app->m_router.DiscardMessages();
            const int16_t result = Step(*actor, Aimed(entry.m_id, target));
            EXPECT_EQ(actor->m_currentTargetId, accepted ? target->m_id : -1);
            EXPECT_EQ(actor->m_nLastActionResult, result);
            EXPECT_EQ(actor->m_bExecutingAction, 0);
        }
    }
    EXPECT_EQ(inlineCount, 110u);
    // An action with nothing to resolve leaves the last report alone.
    actor->m_currentTargetId = 777;
    Step(*actor, Aimed(30, m_door));
    EXPECT_EQ(actor->m_currentTargetId, 777);
    m_app->m_router.DiscardMessages();
}

TEST_F(CGameAIBaseExecuteTest, IdsWithoutAnEntryFailWithOneDiagnosticLine)
{
    // 470 and 471 are ids only creatures know.
    for (const int16_t id : {int16_t(2), int16_t(1000), int16_t(-4), int16_t(470), int16_t(471)}) {
        LogCapture log;
        m_door->m_bExecutingAction = 1;
        EXPECT_EQ(Step(*m_door, Act(id)), CGameAIBase::STEP_FAILED) << id;
        EXPECT_EQ(m_door->m_nLastActionResult, CGameAIBase::STEP_FAILED);
        EXPECT_EQ(m_door->m_bExecutingAction, 0);
        EXPECT_EQ(log.Count("Error: Action number: " + std::to_string(id) + " not implemented"), 1u) << id;
        EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
    }
}

TEST_F(CGameAIBaseExecuteTest, TakeNextRunsTheQueuedActionInTheSameStep)
{
    m_plain->m_actionQueue.AddTail(new CAIAction(Act(CAIAction::kContinue)));
    EXPECT_EQ(Step(*m_plain, Act(178)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_plain->m_curAction.m_actionId, CAIAction::kContinue);
    EXPECT_TRUE(m_plain->m_actionQueue.IsEmpty());

    EXPECT_EQ(Step(*m_plain, Act(178)), CGameAIBase::STEP_IDLE);
    EXPECT_EQ(m_plain->m_curAction.m_actionId, 0);
    EXPECT_EQ(m_plain->m_nLastActionResult, CGameAIBase::STEP_IDLE);
}

TEST_F(CGameAIBaseExecuteTest, CutSceneStartTurnsTheAreaZoomOffFirst)
{
    m_area->m_view.m_bZoomEnabled = 1;
    // No script named: the handler fails, but the zoom is off already.
    EXPECT_EQ(Step(*m_plain, Act(120)), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(m_area->m_view.m_bZoomEnabled, 0);
}

TEST_F(CGameAIBaseExecuteTest, ApplyingASpellFindsACreatureByItsInstanceIdAlone)
{
    CGameSprite* actor = Standing(CPoint(100, 100));
    CGameSprite* victim = Standing(CPoint(120, 100));
    victim->m_aiObjectType.m_general = 1;
    CAIAction action = Aimed(160, victim);
    // The identifiers no longer match what the creature is now.
    action.m_target.m_general = 4;
    Step(*actor, action);
    EXPECT_EQ(actor->m_currentTargetId, victim->m_id);

    // Other ids do not look twice.
    action.m_actionId = 68;
    Step(*actor, action);
    EXPECT_EQ(actor->m_currentTargetId, -1);
}

} // namespace
