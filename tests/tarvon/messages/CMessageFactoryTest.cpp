/*
 * Sweeps the subtype numbers that a frame's single byte can carry and checks that each builds the
 * class it stands for, both on the heap and in caller-owned storage. Numbers at or past
 * kMessageSubtypeCount must give null by both routes. A second test samples routing classes and
 * reference flags, and checks that messages without a payload marshal to nothing.
 */
#include "tarvon/messages/CMessageFactory.h"

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace {

TEST(CreateMessageOfSubtypeTest, EverySubtypeBuildsItsOwnClassInTheDefaultState)
{
    for (int subtype = 0; subtype < 256; ++subtype) {
        std::unique_ptr<CMessage> message(CreateMessageOfSubtype(subtype));
        // The drain's form, built in place where it fits, is the same class.
        CMessageStorage storage;
        CMessage* inPlace = CreateMessageOfSubtypeIn(subtype, storage);
        EXPECT_EQ(inPlace == nullptr, message == nullptr) << subtype;
        if (inPlace && message) {
            EXPECT_EQ(typeid(*inPlace), typeid(*message)) << subtype;
        }
        // The object may sit inside the storage or outside it, so it goes back through
        // ReleaseMessage together with that storage and not through delete.
        if (inPlace)
            ReleaseMessage(inPlace, storage);
        if (subtype >= kMessageSubtypeCount) {
            EXPECT_EQ(message, nullptr) << subtype;
            continue;
        }
        ASSERT_NE(message, nullptr) << subtype;
        EXPECT_EQ(message->GetSubtype(), subtype);
        EXPECT_EQ(message->GetMajorType(), MESSAGE_MAJOR_TYPE);
        EXPECT_EQ(message->m_targetId, 0);
        EXPECT_EQ(message->m_callerId, 0);
        const int32_t routing = message->GetRoutingClass();
        EXPECT_GE(routing, 1) << subtype;
        EXPECT_LE(routing, 6) << subtype;
        // The name the refusal lines give is the class's own (as the
        // compiler spells a class at global scope: its length, its name).
        const std::string name = MessageClassName(subtype);
        // For CMessageAddItem, 15 letters long, the expected text is 15CMessageAddItem.
        EXPECT_EQ(typeid(*message).name(), std::to_string(name.size()) + name) << subtype;
    }
    EXPECT_EQ(CreateMessageOfSubtype(-1), nullptr);
    EXPECT_STREQ(MessageClassName(146), "an unknown message");
}

TEST(CreateMessageOfSubtypeTest, ClassesWithoutPayloadsSendNothingAndRefuseFrames)
{
    // Three header bytes, then 13 zeros from the initialiser. 0x43 is both the letter C and the
    // number 67.
    const uint8_t frame[16] = {0xFF, 0x43, 0x43};
    struct Case {
        int subtype;
        int32_t routing;
        bool reference;
    } cases[] = {
        {0, ROUTE_TO_CONTROLLER, true}, {111, ROUTE_CONTROLLED_ALL, false}, {54, ROUTE_CONTROLLED_OTHERS, true},
        {67, ROUTE_CONTROLLED_ALL, true}, {89, ROUTE_ALL, false},          {141, ROUTE_OTHERS, true},
        {91, ROUTE_ALL, true},           {145, ROUTE_OTHERS, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CMessage> message(CreateMessageOfSubtype(c.subtype));
        EXPECT_EQ(message->GetRoutingClass(), c.routing) << c.subtype;
        EXPECT_EQ(MessageSubtypeHasReference(c.subtype), c.reference) << c.subtype;
        // The heartbeat and the explore message have a payload of their own.
        if (c.subtype == 145 || c.subtype == 111)
            continue;
        // Both outputs start non-zero, so the checks prove that Marshal overwrites them even when
        // it has nothing to send.
        uint8_t* payload = reinterpret_cast<uint8_t*>(1);
        uint32_t size = 7;
        message->Marshal(&payload, &size);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(payload, nullptr);
        EXPECT_EQ(message->Unmarshal(frame, sizeof frame), 0) << c.subtype;
    }
    // The mark, the major letter and subtype 67 share their byte values.
    std::unique_ptr<CMessage> visual(CreateMessageOfSubtype(frame[FRAME_SUBTYPE_OFFSET]));
    EXPECT_EQ(visual->GetSubtype(), 67);

    CMessagePlaySoundRef sound;
    EXPECT_EQ(sound.GetRoutingClass(), ROUTE_OTHERS);
    // The routing class follows the flag at the time of the call, so changing the flag after
    // construction changes who gets the message.
    sound.m_flag = 1;
    EXPECT_EQ(sound.GetRoutingClass(), ROUTE_ALL);
}

} // namespace
