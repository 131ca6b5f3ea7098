#include "tarvon/messages/CMessage.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/ByteWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    uint8_t* data = reinterpret_cast<uint8_t*>(1);
    uint32_t size = 7;
    message.Marshal(&data, &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    const uint8_t frame[] = {0xFF, 'C', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(message.Unmarshal(frame, sizeof frame), 0);
    CMessage received;
    EXPECT_EQ(received.m_callerId, 0);
    EXPECT_EQ(received.m_targetId, 0);
}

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
    EXPECT_EQ(Marshalled(application), std::string("\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12));

    CVasGame* game = m_app->m_pGame;
    auto* object = new CGameObject;
    uint32_t id = 0;
    game->m_objectRegistry.Add(&id, object, 0);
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
    const Case cases[] = {
        {"known", frame(3, 0x00120034, 12), 1, int32_t(id), 12},
        {"unknown", frame(4, 0x00120034, 13), 1, -1, 13},
        {"not registered", frame(0, 0xFFFFFFFFu, -1), 1, -1, -1},
        {"caller cut", frame(3, 0x00120034, 12).substr(0, 14), 0, 0, 0},
        {"reference cut", frame(3, 0x00120034, 12).substr(0, 10), 0, 0, 0},
    };
    for (const Case& c : cases) {
        CMessageHeartbeat received;
        EXPECT_EQ(received.Unmarshal(reinterpret_cast<const uint8_t*>(c.frame.data()), uint32_t(c.frame.size())),
                  c.result)
            << c.what;
        if (c.result == 1) {
            EXPECT_EQ(received.m_targetId, c.target) << c.what;
            EXPECT_EQ(received.m_callerId, c.caller) << c.what;
        }
    }
}

} // namespace
