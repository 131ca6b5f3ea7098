/*
 * Checks messages at three depths: the defaults of the base class, the exact bytes and the reading
 * of a heartbeat, and an inserted action that travels through the router into a creature's queue.
 * The heartbeat and action tests share a fixture that builds the application, whose game holds the
 * object registry and the table of remote ids. Sending turns a local id into a pair of player and
 * remote id, and receiving looks that pair up again, so objects must be registered before a
 * message names them. A posted message takes effect once ProcessMessages runs.
 */
#include "tarvon/messages/CMessage.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/objects/CGameObject.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/ByteWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the payload out and frees the new[] buffer that Marshal passes to its caller. The result
// has no frame header, so it can't be given to Unmarshal as it stands.
std::string Marshalled(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

TEST(CMessageTest, TheBaseSendsNothingAndRefusesEveryFrame)
{
    CMessage message(4, 9);
    EXPECT_EQ(message.m_callerId, 4);
    EXPECT_EQ(message.m_targetId, 9);
    EXPECT_EQ(message.GetRoutingClass(), -1);
    EXPECT_EQ(message.GetMajorType(), 255);
    EXPECT_EQ(message.GetSubtype(), 255);
    // Both outputs start with values other than the expected ones, which proves that Marshal
    // itself sets them to null and 0.
    uint8_t* data = reinterpret_cast<uint8_t*>(1);
    uint32_t size = 7;
    message.Marshal(&data, &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    // The header bytes are well formed and a payload follows, yet the base still answers 0.
    const uint8_t frame[] = {0xFF, 'C', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(message.Unmarshal(frame, sizeof frame), 0);
    CMessage received;
    EXPECT_EQ(received.m_callerId, 0);
    EXPECT_EQ(received.m_targetId, 0);
}

// The base SetUp has to run before MakeWithEngines, which provides the m_app that the tests work
// on.
class CMessageHeartbeatTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
    }
};

TEST_F(CMessageHeartbeatTest, CarriesTheReferenceAndTheCallerInTwelveBytes)
{
    CMessageHeartbeat application(-1, -1);
    EXPECT_EQ(application.GetSubtype(), 145);
    EXPECT_EQ(application.GetMajorType(), 67);
    EXPECT_EQ(application.GetRoutingClass(), ROUTE_OTHERS);
    // A target of -1 has no object, so the pair is sent as player 0 and id 0xFFFFFFFF, followed by
    // the caller -1. The length of 12 is given because the string starts with zero bytes.
    EXPECT_EQ(Marshalled(application), std::string("\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12));

    CVasGame* game = m_app->m_pGame;
    auto* object = new CGameObject;
    uint32_t id = 0;
    game->m_objectRegistry.Add(&id, object, 0);
    // The payload must carry this pair and not the local registry id: 3, 0x00120034, then the
    // caller 77 unchanged.
    object->m_controllerPlayer = 3;
    object->m_controllerObjectId = 0x00120034;
    CMessageHeartbeat registered(77, int32_t(id));
    datakit::ByteWriter expected;
    expected.U32(3);
    expected.U32(0x00120034);
    expected.I32(77);
    EXPECT_EQ(Marshalled(registered), expected.Str());

    // Received: the pair maps to the local object, or to -1 when unknown;
    // a frame too short for the caller id is dropped.
    game->m_remoteObjects.Add(3, 0x00120034, id, 0);
    // Builds a whole frame of 15 bytes: 3 of header, 8 of reference and 4 of caller id.
    auto frame = [](uint32_t player, uint32_t remote, int32_t caller) {
        datakit::ByteWriter w;
        w.U8(0xFF);
        w.U8('C');
        w.U8(145);
        w.U32(player);
        w.U32(remote);
        w.I32(caller);
        return w.Str();
    };
    struct Case {
        const char* what;
        std::string frame;
        int32_t result;
        int32_t target;
        int32_t caller;
    };
    // An unknown pair is still accepted, with target -1; only a short frame is refused. The cuts
    // fall one byte before a field ends: 14 of 15 for the caller, 10 of 11 for the reference.
    const Case cases[] = {
        {"known", frame(3, 0x00120034, 12), 1, int32_t(id), 12},
        {"unknown", frame(4, 0x00120034, 13), 1, -1, 13},
        {"not registered", frame(0, 0xFFFFFFFFu, -1), 1, -1, -1},
        {"caller cut", frame(3, 0x00120034, 12).substr(0, 14), 0, 0, 0},
        {"reference cut", frame(3, 0x00120034, 12).substr(0, 10), 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new message for each case keeps ids read from one frame out of the next check.
        CMessageHeartbeat received;
        EXPECT_EQ(received.Unmarshal(reinterpret_cast<const uint8_t*>(c.frame.data()), uint32_t(c.frame.size())),
                  c.result)
            << c.what;
        // After a refusal the ids are not checked, so the zeros in the last two cases are mere
        // fillers.
        if (c.result == 1) {
            EXPECT_EQ(received.m_targetId, c.target) << c.what;
            EXPECT_EQ(received.m_callerId, c.caller) << c.what;
        }
    }
}

class CMessageInsertActionTest : public CMessageHeartbeatTest {};

TEST_F(CMessageInsertActionTest, AnInsertedActionReachesTheHeadOfTheTargetsQueueWhole)
{
    CVasGame* game = m_app->m_pGame;
    auto* creature = new CGameSprite;
    uint32_t id = 0;
    game->m_objectRegistry.Add(&id, creature, 0);
    creature->m_id = int32_t(id);
    // Gives the queue an entry of its own, so that the count of 1 further down shows it was
    // displaced.
    creature->AddAction(CAIAction(23, CPoint(5, 5), 0, 0));

    // The fields get differing values so that one lost or swapped on the way is noticed. The
    // string argument arrives as m_name1.
    CAIAction action(110, CAIObjectType(2, 0, 0, 0, 0, 0, 0, -1), "AR0100");
    action.m_actor.m_ea = 30;
    action.m_target2.m_gender = 6;
    action.m_int1 = 1, action.m_int2 = 2, action.m_int3 = 3;
    action.m_name2 = "Second";
    action.m_point = CPoint(40, 50);
    action.m_flags = CAIAction::kFlagHandedOver;
    action.m_source = "SCRIPT01";
    auto* message = new CMessageInsertAction(action, 7, int32_t(id));
    // The message holds its own copy: the caller may change or drop its own.
    action.m_int1 = 99;
    action.m_name2 = "Changed";
    EXPECT_EQ(message->GetSubtype(), 27);
    EXPECT_EQ(message->GetRoutingClass(), ROUTE_TO_CONTROLLER);
    EXPECT_EQ(message->m_callerId, 7);
    // The message is not touched after posting, and the test doesn't delete it.
    m_app->m_router.PostMessage(message, 0);
    m_app->m_router.ProcessMessages();

    // A forwarded action takes the place of what the creature had queued
    // for itself.
    ASSERT_EQ(creature->m_actionQueue.GetCount(), 1);
    const CAIAction* head = creature->m_actionQueue.GetHead();
    EXPECT_EQ(head->m_actionId, 110);
    EXPECT_EQ(head->m_actor.m_ea, 30);
    EXPECT_EQ(head->m_target.m_ea, 2);
    EXPECT_EQ(head->m_target2.m_gender, 6);
    // 1 and not 99: the value from before the message was constructed is the one delivered.
    EXPECT_EQ(head->m_int1, 1);
    EXPECT_EQ(head->m_int2, 2);
    EXPECT_EQ(head->m_int3, 3);
    EXPECT_EQ(head->m_name1, "AR0100");
    EXPECT_EQ(head->m_name2, "Second");
    EXPECT_EQ(head->m_point, CPoint(40, 50));
    EXPECT_EQ(head->m_flags, CAIAction::kFlagHandedOver);
    EXPECT_EQ(head->m_source, "SCRIPT01");
    EXPECT_NE(creature->m_bInterruptRequested, 0);

    // A target that is gone leaves the queue alone.
    m_app->m_router.PostMessage(new CMessageInsertAction(action, 7, 0x07000001), 0);
    // No object was registered under 0x07000001, so processing finds no creature to give the
    // action to.
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(creature->m_actionQueue.GetCount(), 1);
}

} // namespace
