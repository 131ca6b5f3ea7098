// The messages on a scripted object's scripts, cut-scene control
// and reaction: their payloads as a peer writes them (data-kit frames), the
// refusal of damaged frames, and what they change where they run, on real
// objects of a running application.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageScripts.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CAIScript.h"
#include "tests/support/FrameRefusals.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/MessageFrameWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

std::string PayloadOf(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

int32_t ReadBack(CMessage& message, const std::string& frame)
{
    return message.Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
}

std::string LittleEndianBytes(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(value >> (8 * i)));
    return out;
}

class CMessageScriptedObjectTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_game = m_app->m_pGame;
    }
    // Player 2's object 0x20 is known here as the returned object.
    template <class T>
    T* Remote(T* object)
    {
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, object, 0);
        object->m_id = int32_t(id);
        object->m_controllerPlayer = 2;
        object->m_controllerObjectId = 0x20;
        m_game->m_remoteObjects.Add(2, 0x20, id, 0);
        return object;
    }
    CVasGame* m_game = nullptr;
};

} // namespace

TEST_F(CMessageScriptedObjectTest, PayloadsReadBackAndShortFramesAreRefusedWithALine)
{
    CGameAIBase* object = Remote(new CGameAIBase);
    const int32_t id = object->m_id;
    const struct {
        const char* name;
        std::function<CMessage*()> sent;
        std::function<CMessage*()> empty;
        std::string rest;
    } cases[] = {
        {"CMessageUpdateScript", [&] { return new CMessageUpdateScript(CResRef("GUARD01"), 7, id, id); },
         [] { return new CMessageUpdateScript; }, std::string("GUARD01\0", 8) + LittleEndianBytes(7, 2)},
        {"CMessageSetInCutScene", [&] { return new CMessageSetInCutScene(1, id, id); },
         [] { return new CMessageSetInCutScene; }, LittleEndianBytes(1, 4)},
        {"CMessageUpdateReaction", [&] { return new CMessageUpdateReaction(11, id, id); },
         [] { return new CMessageUpdateReaction; }, LittleEndianBytes(11, 4)},
    };
    // Player 2 in slot 1 of a session sends the frames.
    m_app->m_network.m_nSessionState = 1;
    SetSessionSlot(m_app->m_network, 1, 2, "player2");
    for (const auto& k : cases) {
        std::unique_ptr<CMessage> sent(k.sent());
        EXPECT_EQ(PayloadOf(*sent), datakit::MessagePayload({2, 0x20}, k.rest)) << k.name;
        const uint8_t subtype = uint8_t(sent->GetSubtype());
        std::unique_ptr<CMessage> received(k.empty());
        ASSERT_EQ(ReadBack(*received, datakit::MessageFrame(subtype, {2, 0x20}, k.rest)), 1) << k.name;
        EXPECT_EQ(received->m_targetId, id) << k.name;
        EXPECT_EQ(PayloadOf(*received), PayloadOf(*sent)) << k.name;
        EXPECT_TRUE(EveryCutRefusedWithOneLine(m_app->m_messenger, 1, datakit::MessageFrame(subtype, {2, 0x20}, k.rest),
                                               k.name));
    }
    m_app->m_network.m_nSessionState = 0;
}

TEST_F(CMessageScriptedObjectTest, RunsChangeCutSceneControlReactionAndScripts)
{
    CGameAIBase* object = Remote(new CGameAIBase);
    CGameSprite* creature = Remote(new CGameSprite);
    const int32_t id = object->m_id;

    CMessageSetInCutScene(1, id, id).Run();
    EXPECT_EQ(object->m_bInCutScene, 1);
    CMessageSetInCutScene(0, id, id).Run();
    EXPECT_EQ(object->m_bInCutScene, 0);

    // The reaction is a creature's.
    CMessageUpdateReaction(11, id, id).Run();
    EXPECT_EQ(object->m_nReaction, 10);
    CMessageUpdateReaction(11, creature->m_id, creature->m_id).Run();
    EXPECT_EQ(creature->m_nReaction, 11);

    // A script update from the controlling machine sets the slot here and
    // sends nothing on.
    m_app->m_network.m_nSessionState = 1;
    CMessageUpdateScript(CResRef("GUARD01"), 7, id, id).Run();
    m_app->m_network.m_nSessionState = 0;
    ASSERT_NE(object->m_scripts[6], nullptr);
    EXPECT_EQ(object->m_scripts[6]->m_resRef, CResRef("GUARD01"));
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
}
