// Scripts changing doors and creating creatures in a session of two
// machines: a door the host controls, opened by a creature of the client,
// changes only through the host; a creature made in another's guise on the
// host reaches the client with that guise.

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class ObjectStateSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::CreatureFile plain;
        plain.scriptName = "MADE";
        Override("MADE.cre", datakit::WriteCreatureFile(plain));
        datakit::CreatureFile model;
        model.scriptName = "MODEL";
        model.animation = 0x6100;
        model.colors = {1, 2, 3, 4, 5, 6, 7};
        Override("MODEL.cre", datakit::WriteCreatureFile(model));
        m_model = datakit::WriteCreatureFile(model);
        // The openers and makers carry no script name of their own.
        m_plain = datakit::WriteCreatureFile(datakit::CreatureFile());
        StartMachines(2, true);
        ListEveryone();
    }
    // A closed door of the area on every machine, controlled by the host.
    std::vector<CGameDoor*> SharedDoor()
    {
        CAreaFileDoor record{};
        std::strncpy(record.m_name, "Gate", sizeof record.m_name);
        std::memcpy(record.m_doorId, "GATE\0\0\0\0", 8);
        for (int16_t* box : {record.m_openBox, record.m_closedBox}) {
            box[0] = 200;
            box[1] = 100;
            box[2] = 216;
            box[3] = 140;
        }
        const auto objects = MakeShared(0, [&](int machine) -> CGameObject* {
            return CGameDoor::Create(m_areas[machine], record, nullptr, 0);
        });
        std::vector<CGameDoor*> out;
        for (CGameObject* object : objects)
            out.push_back(static_cast<CGameDoor*>(object));
        return out;
    }
    // The messages of a kind waiting in a machine's local queue.
    template <class T>
    int Queued(int machine)
    {
        int count = 0;
        const CPtrList& queue = m_apps[machine]->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            count += dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))) != nullptr ? 1 : 0;
        return count;
    }
    // The frames of a message kind a machine has sent since the log was
    // cleared.
    template <class T>
    int Sent(int machine)
    {
        int count = 0;
        T sample;
        const CPtrList& sent = m_apps[machine]->m_network.GetSentPackets();
        for (POSITION at = sent.GetHeadPosition(); at;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetNext(at));
            count += packet->m_major == sample.GetMajorType() && packet->m_minor == sample.GetSubtype() ? 1 : 0;
        }
        return count;
    }
    // The machine's copy of an object another machine controls.
    CGameObject* CopyOn(int machine, const CGameObject& original)
    {
        uint32_t local = 0;
        if (m_apps[machine]->m_pGame->m_remoteObjects.Find(uint32_t(original.m_controllerPlayer),
                                                            uint32_t(original.m_controllerObjectId), &local) == 0)
            return nullptr;
        CGameObject* object = nullptr;
        m_apps[machine]->m_pGame->m_objectRegistry.GetShared(local, &object);
        return object;
    }

    std::string m_model;
    std::string m_plain;
};

// The client's creature opens the host's door: on the client only the
// request goes out (no trigger, no status, the door stays as it was); the
// host opens it and its status opens the client's copy.
TEST_F(ObjectStateSessionTest, ADoorOfAnotherMachineOpensThroughItsController)
{
    const std::vector<CGameDoor*> doors = SharedDoor();
    ASSERT_TRUE(doors[0] && doors[1]);
    const std::vector<CGameSprite*> openers = SharedCreature(1, m_plain, CPoint(150, 120));
    ASSERT_TRUE(openers[0] && openers[1]);
    ASSERT_FALSE(doors[0]->IsOpen());

    Use(1);
    m_apps[1]->m_router.DiscardMessages();
    m_apps[1]->m_network.ClearSentPackets();
    CAIAction open;
    open.m_actionId = 143;
    open.m_target.m_instance = doors[1]->m_id;
    openers[1]->m_curAction = open;
    openers[1]->m_nActionStepCount = 0;
    EXPECT_EQ(openers[1]->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_FALSE(doors[1]->IsOpen()) << "the client leaves the door to its controller";
    EXPECT_EQ(Sent<CMessageDoorOpen>(1), 1);
    EXPECT_EQ(Sent<CMessageSetTrigger>(1) + Queued<CMessageSetTrigger>(1), 0);
    EXPECT_EQ(Sent<CMessageDoorStatus>(1) + Queued<CMessageDoorStatus>(1), 0);

    for (int step = 0; step < 10 && !(doors[0]->IsOpen() && doors[1]->IsOpen()); ++step)
        Frame();
    EXPECT_TRUE(doors[0]->IsOpen()) << "the host opened it";
    EXPECT_TRUE(doors[1]->IsOpen()) << "the host's status reached the client";
}

// Action 250 on the host makes a creature in the model's guise: the new
// creature reaches the client from its file, and the animation and colour
// messages give it the model's looks there too.
TEST_F(ObjectStateSessionTest, ACreatureInAnotherGuiseKeepsItOnTheOtherMachine)
{
    const std::vector<CGameSprite*> models = SharedCreature(0, m_model, CPoint(250, 120));
    ASSERT_TRUE(models[0] && models[1]);
    const std::vector<CGameSprite*> makers = SharedCreature(0, m_plain, CPoint(100, 120));
    ASSERT_TRUE(makers[0] && makers[1]);

    Use(0);
    m_apps[0]->m_router.DiscardMessages();
    CAIAction guise;
    guise.m_actionId = 250;
    guise.m_target.m_instance = models[0]->m_id;
    guise.m_name1 = "MADE";
    makers[0]->m_curAction = guise;
    makers[0]->m_nActionStepCount = 0;
    ASSERT_EQ(makers[0]->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    auto* made = dynamic_cast<CGameSprite*>(m_areas[0]->FindScriptingName("MADE"));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, makers[0]);
    EXPECT_EQ(made->m_animationId, 0x6100);

    CGameSprite* copy = nullptr;
    for (int step = 0; step < 10; ++step) {
        Frame();
        copy = dynamic_cast<CGameSprite*>(CopyOn(1, *made));
        if (copy != nullptr && copy->m_animationId == 0x6100 && copy->m_baseStats.m_colors[6] == 7)
            break;
    }
    ASSERT_NE(copy, nullptr) << "the new creature is announced to the client";
    EXPECT_EQ(copy->m_animationId, 0x6100);
    EXPECT_EQ(std::vector<uint8_t>(copy->m_baseStats.m_colors, copy->m_baseStats.m_colors + 7),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
}

// The summoning flash of 231 goes out to the other machine once, on the
// action's first step, and before the creature's resource is looked for:
// a missing resource fails after the flash.
TEST_F(ObjectStateSessionTest, TheSummoningFlashIsSentOnceBeforeTheResourceCheck)
{
    const std::vector<CGameSprite*> makers = SharedCreature(0, m_plain, CPoint(100, 120));
    ASSERT_TRUE(makers[0] && makers[1]);
    Use(0);
    CAIAction summon;
    summon.m_actionId = 231;
    summon.m_point = CPoint(200, 120);
    summon.m_name1 = "NOSUCH";
    m_apps[0]->m_network.ClearSentPackets();
    makers[0]->m_curAction = summon;
    makers[0]->m_nActionStepCount = 0;
    EXPECT_EQ(makers[0]->ExecuteAction(), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(Sent<CMessageStartVEF>(0), 1);

    m_apps[0]->m_network.ClearSentPackets();
    summon.m_name1 = "MADE";
    makers[0]->m_curAction = summon;
    makers[0]->m_nActionStepCount = 1;
    EXPECT_EQ(makers[0]->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_NE(m_areas[0]->FindScriptingName("MADE"), nullptr);
    EXPECT_EQ(Sent<CMessageStartVEF>(0), 0) << "no flash after the first step";
}

// An identity byte changed by a script: the machine controlling the
// creature tells the others; a machine that does not control it changes
// its own copy and sends no update.
TEST_F(ObjectStateSessionTest, OnlyTheControllerSendsAChangedIdentity)
{
    const std::vector<CGameSprite*> creatures = SharedCreature(0, m_plain, CPoint(250, 120));
    const std::vector<CGameSprite*> actors = SharedCreature(1, m_plain, CPoint(100, 120));
    ASSERT_TRUE(creatures[0] && creatures[1] && actors[0] && actors[1]);
    auto specific = [](int32_t value, const CGameObject* target) {
        CAIAction action;
        action.m_actionId = 157;
        action.m_int1 = value;
        action.m_target.m_instance = target->m_id;
        return action;
    };

    Use(1);
    m_apps[1]->m_router.DiscardMessages();
    m_apps[1]->m_network.ClearSentPackets();
    actors[1]->m_curAction = specific(0x21, creatures[1]);
    actors[1]->m_nActionStepCount = 0;
    EXPECT_EQ(actors[1]->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(creatures[1]->GetAIType().m_specific, 0x21) << "its own copy changes";
    EXPECT_EQ(Queued<CMessageSpriteUpdate>(1) + Sent<CMessageSpriteUpdate>(1), 0);

    Use(0);
    m_apps[0]->m_router.DiscardMessages();
    m_apps[0]->m_network.ClearSentPackets();
    actors[0]->m_curAction = specific(0x42, creatures[0]);
    actors[0]->m_nActionStepCount = 0;
    EXPECT_EQ(actors[0]->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(creatures[0]->GetAIType().m_specific, 0x42);
    EXPECT_EQ(Queued<CMessageSpriteUpdate>(0) + Sent<CMessageSpriteUpdate>(0), 1);
}

} // namespace
