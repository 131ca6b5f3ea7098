// Inline actions on one other object or on the caller, through the real
// dispatcher: the effects and messages they send, the identity bytes they
// change, and what they do without a target.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"

#include <string>

namespace {

// Runs single-step actions, mostly from a door's script, and checks the messages they leave in the
// router's queue or the fields they change at once. Queued and EffectsTo read that queue without
// delivering it, so the tests call DiscardMessages between steps to keep one action's messages out
// of the next count. SetUp queues three item files with different flags before StartObjects, then
// stands one creature in the area as the usual target. Gone builds the same kind of action aimed
// at an object that does not exist.
class ObjectStateInlineActionsTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        datakit::ItemFileData taken;
        // The three flag sets cover the cases of action 280: TAKEN has 0x4 without 0x1, KEPT has
        // both, and PLAIN has neither.
        taken.flags = 0x4 | 0x8;
        datakit::ItemFileData kept;
        kept.flags = 0x4 | 0x1;
        datakit::ItemFileData plain;
        m_itemFiles.push_back({"TAKEN", taken});
        m_itemFiles.push_back({"KEPT", kept});
        m_itemFiles.push_back({"PLAIN", plain});
        StartObjects();
        m_creature = Standing(CPoint(60, 60));
    }
    static CAIAction Gone(int16_t id)
    {
        CAIAction action = Act(id);
        action.m_target.m_instance = 0x7FFFFF00;
        return action;
    }
    // Collects effects in queue order. The pointers come from messages still queued, so the tests
    // read them before discarding the messages.
    std::vector<CGameEffect*> EffectsTo(int32_t target)
    {
        std::vector<CGameEffect*> out;
        for (CMessageAddEffect* m : Queued<CMessageAddEffect>())
            if (m->m_targetId == target)
                out.push_back(m->m_pEffect);
        return out;
    }
    CGameSprite* m_creature = nullptr;
};

TEST_F(ObjectStateInlineActionsTest, EffectsOnACreature)
{
    m_creature->m_baseStats.m_maxHitPoints = 15;
    CAIAction hurt = Aimed(306, m_creature, 50);
    // The second integer reaches the effect's flags unchanged, while the first is a percentage of
    // maximum hit points.
    hurt.m_int2 = 3;
    EXPECT_EQ(Step(*m_door, hurt), CGameAIBase::STEP_FINISHED);
    auto effects = EffectsTo(m_creature->m_id);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->m_effectId, 12);
    EXPECT_EQ(effects[0]->m_effectAmount, 7) << "50% of 15, truncated";
    EXPECT_EQ(effects[0]->m_dWFlags, 3);
    EXPECT_EQ(effects[0]->m_sourceId, m_door->m_id);
    m_app->m_router.DiscardMessages();

    EXPECT_EQ(Step(*m_door, Aimed(68, m_creature)), CGameAIBase::STEP_FINISHED);
    effects = EffectsTo(m_creature->m_id);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->m_effectId, 13);
    EXPECT_EQ(effects[0]->m_dWFlags, 0x100);
    m_app->m_router.DiscardMessages();

    // Kill-unless-dead leaves the dead alone.
    m_creature->m_derivedState |= CGameSprite::kStateDead;
    EXPECT_EQ(Step(*m_door, Aimed(131, m_creature)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(EffectsTo(m_creature->m_id).empty());
    m_creature->m_derivedState &= ~CGameSprite::kStateDead;
    EXPECT_EQ(Step(*m_door, Aimed(131, m_creature)), CGameAIBase::STEP_FINISHED);
    effects = EffectsTo(m_creature->m_id);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->m_dWFlags, 4);
    EXPECT_EQ(Queued<CMessageAddEffect>()[0]->m_flag, 1);
    m_app->m_router.DiscardMessages();

    EXPECT_EQ(Step(*m_door, Aimed(259, m_creature, 80)), CGameAIBase::STEP_FINISHED);
    effects = EffectsTo(m_creature->m_id);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->m_effectId, 104);
    EXPECT_EQ(effects[0]->m_effectAmount, 80);
}

TEST_F(ObjectStateInlineActionsTest, WithoutATarget)
{
    struct Case {
        int16_t id;
        int16_t result;
    };
    // A lost target gives one of two results: eleven of these actions return -1 and six return -2.
    // A script sees the difference, so a change to either group must keep its value.
    const Case cases[] = {{68, -1}, {131, -1}, {241, -1}, {259, -1}, {298, -1}, {306, -1}, {157, -1},
                          {125, -1}, {126, -1}, {132, -1}, {271, -1}, {133, -2}, {390, -2}, {370, -2},
                          {320, -2}, {379, -2}, {384, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Step(*m_door, Gone(c.id)), c.result);
    }
    // Nothing is discarded inside the loop, so this one count covers all seventeen actions.
    EXPECT_EQ(m_app->m_router.GetQueue().GetCount(), 0);
    // 320 fails even when it sends.
    EXPECT_EQ(Step(*m_door, Aimed(320, m_creature, 2)), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(m_app->m_router.GetQueue().GetCount(), 1);
}

TEST_F(ObjectStateInlineActionsTest, IdentityBytesChangeInAllThreeSpecifiers)
{
    // The value is cut to its low byte: 0x1AB is stored as 0xAB. All three specifiers are read
    // because updating just one would leave the creature with differing identities.
    EXPECT_EQ(Step(*m_door, Aimed(157, m_creature, 0x1AB)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_creature->GetAIType().m_specific, 0xAB);
    EXPECT_EQ(m_creature->m_liveType.m_specific, 0xAB);
    EXPECT_EQ(m_creature->m_startType.m_specific, 0xAB);

    EXPECT_EQ(Step(*m_door, Aimed(153, m_creature, 255)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_creature->GetAIType().m_ea, 255);
    EXPECT_EQ(m_creature->m_startType.m_ea, 255);
    // Writing one identity byte must leave the others alone, so the value from the step before is
    // still there.
    EXPECT_EQ(m_creature->GetAIType().m_specific, 0xAB);
}

TEST_F(ObjectStateInlineActionsTest, ActivityControlAndRegions)
{
    // A party member comes first, while the queue is empty; the action finishes but sends nothing,
    // so the single message counted next belongs to the other creature.
    CGameSprite* member = Member(0);
    EXPECT_EQ(Step(*m_door, Aimed(125, member)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageSetActive>().empty()) << "party members are left alone";
    EXPECT_EQ(Step(*m_door, Aimed(125, m_creature)), CGameAIBase::STEP_FINISHED);
    ASSERT_EQ(Queued<CMessageSetActive>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetActive>()[0]->m_value, 0);
    m_app->m_router.DiscardMessages();

    EXPECT_EQ(Step(*m_door, Aimed(390, m_creature, 1)), CGameAIBase::STEP_FINISHED);
    // The flag is read without processing messages, so the action must set it directly and not
    // just send a message about it.
    EXPECT_EQ(m_creature->m_bAIDisabled, 1);
    m_app->m_router.DiscardMessages();

    EXPECT_EQ(Step(*m_door, Aimed(133, m_creature)), CGameAIBase::STEP_FINISHED);
    // The creature's queued actions are cleared by one message, and exactly one new action is
    // given to it, with its point at (-1, -1).
    EXPECT_EQ(Queued<CMessageClearActions>().size(), 1u);
    EXPECT_EQ(GivenActions(), (std::vector<GivenAction>{{m_creature->m_id, 0, 0, CPoint(-1, -1), -1}}));
    m_app->m_router.DiscardMessages();

    // A region is used by a door's script from anywhere, by a creature only
    // within three cells.
    m_region->m_position = CPoint(20, 20);
    // In cells the region is in column 1, the far creature in column 5 and the near one in column
    // 3, all in one row: four cells is too far, two is within reach.
    CGameSprite* far = Standing(CPoint(20 + 4 * 16, 20));
    CGameSprite* near = Standing(CPoint(20 + 2 * 16, 20));
    // Being out of range is not a failure: the step finishes and no trigger is sent.
    EXPECT_EQ(Step(*far, Aimed(329, m_region)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
    EXPECT_EQ(Step(*near, Aimed(329, m_region)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Step(*m_door, Aimed(329, m_region)), CGameAIBase::STEP_FINISHED);
    const auto raised = Queued<CMessageSetTrigger>();
    // The far creature added nothing, so the near one's trigger is first and the door's second.
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0]->m_trigger.m_triggerId, 0x00D6);
    EXPECT_EQ(raised[1]->m_callerId, m_door->m_id);
}

TEST_F(ObjectStateInlineActionsTest, AContainerEmptiesItself)
{
    // The order matters for the index check below: KEPT starts at index 1, behind a TAKEN that is
    // removed.
    m_chest->AddItem(new CItem(CResRef("TAKEN"), 1, 0, 0, 0, 0), 0, CGameContainer::kAppendIndex, 0);
    m_chest->AddItem(new CItem(CResRef("KEPT"), 1, 0, 0, 0, 0), 0, CGameContainer::kAppendIndex, 0);
    m_chest->AddItem(new CItem(CResRef("PLAIN"), 1, 0, 0, 0, 0), 0, CGameContainer::kAppendIndex, 0);
    m_chest->AddItem(new CItem(CResRef("TAKEN"), 1, 0, 0, 0, 0), 0, CGameContainer::kAppendIndex, 0);

    // Only items flagged 0x4 and not 0x1, with every bit asked for.
    EXPECT_EQ(Step(*m_chest, Act(280, 0x10)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_chest->CountItems(), 4);
    EXPECT_EQ(Step(*m_chest, Act(280, 0)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_chest->CountItems(), 2);
    EXPECT_EQ(m_chest->CountItemsByName(CResRef("TAKEN")), 0);
    EXPECT_EQ(m_chest->GetItemIndex(CResRef("KEPT")), 0) << "the list is compacted";

    // Unlike 280, this action ignores the flags: KEPT and PLAIN go too. It needs a container as
    // its caller, so the door's attempt fails.
    EXPECT_EQ(Step(*m_chest, Act(223)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_chest->CountItems(), 0);
    EXPECT_EQ(Step(*m_door, Act(223)), CGameAIBase::STEP_FAILED);

    CAIAction remember = Act(261);
    // The point is stored on the creature running the action, without a target.
    remember.m_point = CPoint(33, 44);
    EXPECT_EQ(Step(*m_creature, remember), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_creature->m_rememberedPoint, CPoint(33, 44));
    EXPECT_EQ(Step(*m_door, Act(218)), CGameAIBase::STEP_FAILED);
}

} // namespace
