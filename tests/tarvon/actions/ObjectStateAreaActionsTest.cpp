// Scripts acting on the doors, containers, regions, tiled objects, spawn
// points and statics of a data-kit area through the real dispatcher: what
// changes here at once, what goes out as a message for the controlling
// machine, and what a request for a state the object already has leaves
// alone.

#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"

#include <string>

namespace {

class CGameAIBaseAreaObjectActionsTest : public ObjectActionTest {
protected:
    // An action aimed at an object that no longer exists.
    static CAIAction Gone(int16_t id)
    {
        CAIAction action = Act(id);
        action.m_target.m_instance = 0x7FFFFF00;
        return action;
    }
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        StartObjects();
    }
    // The trigger ids sent, in order, with the object each went to.
    std::vector<std::pair<int16_t, int32_t>> Triggers()
    {
        std::vector<std::pair<int16_t, int32_t>> out;
        for (CMessageSetTrigger* m : Queued<CMessageSetTrigger>())
            out.push_back({m->m_trigger.m_triggerId, m->m_targetId});
        return out;
    }
    CAIAction Named(int16_t id, const CGameObject* target, const char* name1, int32_t int1 = 0)
    {
        CAIAction action = Aimed(id, target, int1);
        action.m_name1 = name1;
        return action;
    }
};

TEST_F(CGameAIBaseAreaObjectActionsTest, DoorsOpenCloseAndLock)
{
    using Pairs = std::vector<std::pair<int16_t, int32_t>>;
    const int32_t door = m_door->m_id;

    // A locked, closed door opened by another object's script: no key is
    // asked for, the opening is announced to the door.
    m_door->m_flags |= CGameDoor::kLocked;
    EXPECT_EQ(Step(*m_plain, Aimed(143, m_door)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(m_door->IsOpen());
    EXPECT_EQ(Triggers(), (Pairs{{0x0052, door}}));
    m_app->m_router.DiscardMessages();

    // Asking for the state it has sends nothing.
    EXPECT_EQ(Step(*m_plain, Aimed(143, m_door)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Triggers().empty());
    EXPECT_EQ(Step(*m_plain, Aimed(144, m_door)), CGameAIBase::STEP_FINISHED);
    EXPECT_FALSE(m_door->IsOpen());
    EXPECT_EQ(Triggers(), (Pairs{{0x0053, door}}));
    m_app->m_router.DiscardMessages();

    // Unlocking and locking both raise the lock trigger, change the door at
    // once and carry the new flags; the pick message goes out even when
    // nothing needed changing.
    EXPECT_EQ(Step(*m_plain, Aimed(196, m_door)), CGameAIBase::STEP_FINISHED);
    EXPECT_FALSE(m_door->IsLocked());
    ASSERT_EQ(Queued<CMessageUnlock>().size(), 1u);
    EXPECT_EQ(Queued<CMessageUnlock>()[0]->m_flags & CGameDoor::kLocked, 0u);
    EXPECT_EQ(Step(*m_plain, Aimed(195, m_door)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(m_door->IsLocked());
    EXPECT_EQ(Triggers(), (Pairs{{0x0057, door}, {0x0057, door}}));
    m_app->m_router.DiscardMessages();
    EXPECT_EQ(Step(*m_plain, Aimed(195, m_door)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Queued<CMessageSetForceActionPick>().size(), 1u);
    EXPECT_TRUE(Triggers().empty());
    EXPECT_TRUE(Queued<CMessageUnlock>().empty());
}

TEST_F(CGameAIBaseAreaObjectActionsTest, AContainerChangesThroughItsMessage)
{
    m_chest->m_flags = 0;
    EXPECT_EQ(Step(*m_plain, Aimed(195, m_chest)), CGameAIBase::STEP_FINISHED);
    EXPECT_FALSE(m_chest->IsLocked()) << "the container waits for the message";
    ASSERT_EQ(Queued<CMessageUnlock>().size(), 1u);
    Queued<CMessageUnlock>()[0]->Run();
    EXPECT_TRUE(m_chest->IsLocked());
    EXPECT_EQ(Triggers().size(), 1u);
    m_app->m_router.DiscardMessages();

    // Disabling: the hidden flag comes through the same message, and only
    // when it changes anything.
    EXPECT_EQ(Step(*m_plain, Aimed(253, m_chest, 0)), CGameAIBase::STEP_FINISHED);
    ASSERT_EQ(Queued<CMessageUnlock>().size(), 1u);
    Queued<CMessageUnlock>()[0]->Run();
    EXPECT_NE(m_chest->m_flags & CGameContainer::kHidden, 0u);
    m_app->m_router.DiscardMessages();
    EXPECT_EQ(Step(*m_plain, Aimed(253, m_chest, 0)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageUnlock>().empty());
}

TEST_F(CGameAIBaseAreaObjectActionsTest, DisarmingTraps)
{
    struct Case {
        const char* what;
        uint32_t regionFlags;
        bool disarmed;
    };
    const Case cases[] = {
        {"active region", 0, true},
        {"inactive region", CGameTrigger::kDeactivated, false},
        {"region blocked by its door", CGameTrigger::kInactive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_region->m_flags = c.regionFlags;
        m_region->m_trapped = 1;
        EXPECT_EQ(Step(*m_plain, Aimed(28, m_region)), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(m_region->m_trapped == 0, c.disarmed);
        EXPECT_EQ(Queued<CMessageSetForceActionPick>().size(), 1u);
        EXPECT_EQ(Queued<CMessageTriggerStatus>().size(), c.disarmed ? 1u : 0u);
        EXPECT_EQ(Triggers().size(), c.disarmed ? 1u : 0u);
        m_app->m_router.DiscardMessages();
    }

    m_chest->m_trapped = 1;
    m_chest->m_trapDetected = 1;
    EXPECT_EQ(Step(*m_plain, Aimed(28, m_chest)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_chest->m_trapped, 0);
    EXPECT_EQ(m_chest->m_trapDetected, 0);
    ASSERT_EQ(Queued<CMessageContainerStatus>().size(), 1u);
    EXPECT_EQ(Triggers(), (std::vector<std::pair<int16_t, int32_t>>{{0x0056, m_chest->m_id}}));
    m_app->m_router.DiscardMessages();

    m_door->m_trapped = 1;
    EXPECT_EQ(Step(*m_plain, Aimed(28, m_door)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_door->m_trapped, 0);
    EXPECT_EQ(Queued<CMessageDoorStatus>().size(), 1u);
}

TEST_F(CGameAIBaseAreaObjectActionsTest, RevealingSecretDoors)
{
    m_door->m_flags = 0;
    EXPECT_EQ(Step(*m_plain, Aimed(201, m_door)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_door->m_highlightTime, 0) << "a door that is not secret is not outlined";
    EXPECT_TRUE(Queued<CMessageDoorStatus>().empty());

    m_door->m_flags = CGameDoor::kSecret;
    EXPECT_EQ(Step(*m_plain, Aimed(201, m_door)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_door->m_highlightTime, 400);
    EXPECT_NE(m_door->m_flags & CGameDoor::kSecretFound, 0u);
    EXPECT_EQ(Queued<CMessageDoorStatus>().size(), 1u);
    m_app->m_router.DiscardMessages();

    // Found already: outlined again, nothing announced.
    m_door->m_highlightTime = 0;
    EXPECT_EQ(Step(*m_plain, Aimed(201, m_door)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_door->m_highlightTime, 400);
    EXPECT_TRUE(Queued<CMessageDoorStatus>().empty());
}

TEST_F(CGameAIBaseAreaObjectActionsTest, TheDoorsLinkedRegion)
{
    // Closed door, region by its script name: blocked.
    EXPECT_EQ(Step(*m_plain, Named(302, m_door, "Trap")), CGameAIBase::STEP_FINISHED);
    EXPECT_NE(m_region->m_flags & CGameTrigger::kInactive, 0u);

    // A long name is cut to the field's 32 characters.
    const std::string longName(40, 'R');
    EXPECT_EQ(Step(*m_plain, Named(302, m_door, longName.c_str())), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(std::string(m_door->m_triggerName.GetString()), longName.substr(0, 32));

    // The name of an object that is not a region changes nothing.
    m_region->m_flags = 0;
    EXPECT_EQ(Step(*m_plain, Named(302, m_door, "Chest")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_region->m_flags, 0u);
}

TEST_F(CGameAIBaseAreaObjectActionsTest, RegionsTiledObjectsSpawnPointsAndStatics)
{
    m_region->m_flags = 0;
    EXPECT_EQ(Step(*m_plain, Aimed(177, m_region, 0)), CGameAIBase::STEP_FINISHED);
    EXPECT_NE(m_region->m_flags & CGameTrigger::kDeactivated, 0u);
    EXPECT_EQ(Step(*m_plain, Aimed(177, m_region, 1)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_region->m_flags & CGameTrigger::kDeactivated, 0u);
    EXPECT_EQ(Queued<CMessageTriggerStatus>().size(), 2u);
    m_app->m_router.DiscardMessages();

    // Non-zero asks for the first state; only a change toggles.
    const uint32_t before = m_tiled->m_flags & CGameTiledObject::kSecondState;
    EXPECT_EQ(Step(*m_plain, Aimed(172, m_tiled, before ? 0 : 1)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_tiled->m_flags & CGameTiledObject::kSecondState, before);
    EXPECT_EQ(Step(*m_plain, Aimed(172, m_tiled, before ? 1 : 0)), CGameAIBase::STEP_FINISHED);
    EXPECT_NE(m_tiled->m_flags & CGameTiledObject::kSecondState, before);

    m_spawn->m_record.m_enabled = 1;
    EXPECT_EQ(Step(*m_plain, Aimed(209, m_spawn)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageSpawnPtActivate>().empty()) << "active already";
    m_spawn->m_record.m_enabled = 0;
    EXPECT_EQ(Step(*m_plain, Aimed(209, m_spawn)), CGameAIBase::STEP_FINISHED);
    ASSERT_EQ(Queued<CMessageSpawnPtActivate>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSpawnPtActivate>()[0]->m_active, 1);
    m_app->m_router.DiscardMessages();

    m_static->m_record.m_sequence = 5;
    EXPECT_EQ(Step(*m_plain, Aimed(340, m_static, 0x10005)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageStaticSequence>().empty());
    EXPECT_EQ(Step(*m_plain, Aimed(340, m_static, 0x10006)), CGameAIBase::STEP_FINISHED);
    ASSERT_EQ(Queued<CMessageStaticSequence>().size(), 1u);
    EXPECT_EQ(Queued<CMessageStaticSequence>()[0]->m_sequence, 6);

    CResRef("PALONE").CopyTo(m_static->m_record.m_kept40);
    EXPECT_EQ(Step(*m_plain, Named(341, m_static, "palone")), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageStaticPalette>().empty());
    EXPECT_EQ(Step(*m_plain, Named(341, m_static, "PALTWO")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Queued<CMessageStaticPalette>().size(), 1u);

    m_static->m_record.m_flags &= ~CGameStatic::kStopped;
    EXPECT_EQ(Step(*m_plain, Aimed(213, m_static)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageStaticStart>().empty()) << "running already";
    EXPECT_EQ(Step(*m_plain, Aimed(214, m_static)), CGameAIBase::STEP_FINISHED);
    ASSERT_EQ(Queued<CMessageStaticStart>().size(), 1u);
    EXPECT_FALSE(Queued<CMessageStaticStart>()[0]->m_bStart);
}

TEST_F(CGameAIBaseAreaObjectActionsTest, AMissingOrWrongTargetFailsAndSendsNothing)
{
    const int16_t ids[] = {28, 143, 144, 172, 177, 195, 196, 201, 209, 210, 211, 213, 214, 253, 302, 340, 341};
    for (int16_t id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Step(*m_plain, Gone(id)), CGameAIBase::STEP_FAILED);
    }
    // Objects of the wrong kind for the handlers that take any object.
    EXPECT_EQ(Step(*m_plain, Aimed(195, m_static)), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(Step(*m_plain, Aimed(28, m_spawn)), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(m_app->m_router.GetQueue().GetCount(), 0);
}

} // namespace
