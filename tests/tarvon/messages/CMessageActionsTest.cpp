/*
 * Checks how messages that steer creatures and scripted objects turn into bytes, come back from
 * bytes and act on their target. A test registers objects under a controller pair, builds a
 * message with local ids, and compares its payload with bytes assembled separately by datakit. The
 * same bytes, framed, go into an empty message, whose fields must hold the receiver's ids again.
 * Some tests then call Run and inspect the target's queue, triggers or state. Damaged frames must
 * give 0 from Unmarshal, and a message whose target is not registered must marshal to nothing.
 */
#include "tarvon/messages/CMessageActions.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageFactory.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CAICondition.h"
#include "tarvon/script/CAITrigger.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/MessageFrameWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Marshal hands over an array made with new[], so it is copied into the string and deleted here.
// The result is the payload without the frame's header; a message that sends nothing gives an
// empty string.
std::string Marshalled(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

// Takes a whole frame, header included, so the output of Marshalled cannot be passed in as it is.
// The return value is 1 for an accepted frame and 0 for a refused one.
int32_t Unmarshal(CMessage& message, const std::string& frame)
{
    return message.Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
}

// A game whose objects carry controller pairs: the pair a sender writes for
// an object, and the map entries a receiver uses to find its own copy.
class ActionMessageTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        // The base set-up and the engines come first, because the game pointer cached below is
        // read from the app they prepare.
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_game = m_app->m_pGame;
    }
    // Sets up both directions of the id translation. The pair stored in the object is what a
    // sender writes, and the m_remoteObjects entry leads a receiver from that pair to the local
    // id. With player 2 and remote 0x20, the object travels as {2, 0x20} and is found again under
    // its registry id.
    template <class T>
    T* Register(T* object, uint32_t player, uint32_t remote)
    {
        uint32_t id = 0;
        // Add fills in the id, so it must run before the id is copied to the object and entered in
        // the remote map.
        m_game->m_objectRegistry.Add(&id, object, 0);
        object->m_id = int32_t(id);
        object->m_controllerPlayer = int32_t(player);
        object->m_controllerObjectId = int32_t(remote);
        m_game->m_remoteObjects.Add(player, remote, id, 0);
        return object;
    }
    // Lists the queue from head to tail; GetNext returns the current action and moves p on, which
    // is why the loop header has no step of its own.
    static std::vector<int16_t> QueuedIds(const CGameAIBase& object)
    {
        std::vector<int16_t> ids;
        for (POSITION p = object.m_actionQueue.GetHeadPosition(); p;)
            ids.push_back(object.m_actionQueue.GetNext(p)->m_actionId);
        return ids;
    }

    CVasGame* m_game = nullptr;
};

using CMessageAddActionTest = ActionMessageTest;

// One action goes through both the add and the insert message, with a different kind of content in
// each specifier: names, ids, a known instance and an unknown one.
TEST_F(CMessageAddActionTest, TravelsAsAnActionRecordAndArrivesWithTheReceiversIds)
{
    CGameSprite* member = Register(new CGameSprite, 2, 0x20);
    CGameAIBase* lever = Register(new CGameAIBase, 3, 0x30);

    CAIAction action(142, CPoint(100, -200), 1, 2);
    action.m_int3 = -3;
    action.m_actor = CAIObjectType(2, 4, 1, 5, 0, 1, 0x11, -1, nullptr, "GUARD");
    const uint8_t special[5] = {7, 6, 5, 4, 3};
    // The instance is the lever's local id, which must leave as the pair {3, 0x30} and never as
    // the local number.
    action.m_target = CAIObjectType(30, 0, 0, 0, 0, 0, 0, lever->m_id, special, "");
    // An id this machine never registered travels as the empty pair.
    action.m_target2 = CAIObjectType(0, 0, 0, 0, 0, 0, 0, 999999, nullptr, "");
    action.m_name1 = "DOOR01";
    // Flags and source get non-default values on purpose: only then do the checks for 0 and an
    // empty string on the receiving side prove that neither one travels.
    action.m_flags = 1;
    action.m_source = "WATCHMAN";

    // The expected record is written from plain fields instead of by the message code, so a
    // mistake made alike in Marshal and Unmarshal cannot cancel itself out.
    datakit::ActionRecordFields fields;
    fields.actionId = 142;
    fields.actor.name = "GUARD";
    const uint8_t actorIds[7] = {2, 4, 1, 5, 0, 1, 0x11};
    std::copy(actorIds, actorIds + 7, fields.actor.ids);
    fields.target.ids[0] = 30;
    fields.target.instance = {3, 0x30};
    std::copy(special, special + 5, fields.target.specialCase);
    fields.int1 = 1;
    fields.int2 = 2;
    fields.int3 = -3;
    fields.name1 = "DOOR01";
    fields.x = 100;
    fields.y = -200;
    const std::string record = datakit::ActionRecordBytes(fields);
    // 92 fixed bytes, 5 for GUARD and 6 for DOOR01 make 103; the names carry no terminator in this
    // sum.
    ASSERT_EQ(record.size(), 92u + 5 + 6);

    CMessageAddAction sent(action, member->m_id, member->m_id);
    EXPECT_EQ(Marshalled(sent), datakit::MessagePayload({2, 0x20}, record));
    // Add and insert have the same payload. The subtype in the frame is what tells them apart.
    CMessageInsertAction inserted(action, member->m_id, member->m_id);
    EXPECT_EQ(Marshalled(inserted), datakit::MessagePayload({2, 0x20}, record));

    // The receiver's map gives its own ids; flag word and source stay home.
    for (int subtype : {CMessageAddAction::kSubtype, CMessageInsertAction::kSubtype}) {
        // The factory picks the class from the subtype, so the casts below depend on it returning
        // the matching type; subtype 0 is the add message.
        std::unique_ptr<CMessage> received(CreateMessageOfSubtype(subtype));
        ASSERT_EQ(Unmarshal(*received, datakit::MessageFrame(uint8_t(subtype), {2, 0x20}, record)), 1) << subtype;
        const CAIAction& got = subtype == 0 ? static_cast<CMessageAddAction&>(*received).m_action
                                            : static_cast<CMessageInsertAction&>(*received).m_action;
        EXPECT_EQ(received->m_targetId, member->m_id);
        EXPECT_EQ(got.m_actionId, 142);
        EXPECT_STREQ(got.m_actor.m_name, "GUARD");
        EXPECT_TRUE(got.m_actor.SameIdentity(action.m_actor));
        // The actor was built with instance -1, and it comes back as -1 rather than as some
        // object's id.
        EXPECT_EQ(got.m_actor.m_instance, -1);
        EXPECT_EQ(got.m_target.m_instance, lever->m_id);
        EXPECT_EQ(0, memcmp(got.m_target.m_specialCase, special, 5));
        // 999999 left as the empty pair, so the receiver sees -1, the same as for a specifier that
        // never had an instance.
        EXPECT_EQ(got.m_target2.m_instance, -1);
        EXPECT_EQ(got.m_int1, 1);
        EXPECT_EQ(got.m_int2, 2);
        EXPECT_EQ(got.m_int3, -3);
        EXPECT_STREQ(got.m_name1, "DOOR01");
        EXPECT_STREQ(got.m_name2, "");
        EXPECT_EQ(got.m_point, CPoint(100, -200));
        EXPECT_EQ(got.m_flags, 0);
        EXPECT_TRUE(got.m_source.IsEmpty());
    }

    // A plain action: three empty specifiers make 92 + s + t bytes of
    // record; a target that left the registry sends nothing.
    CAIAction plain(23, CPoint(5, 6), 0, -1);
    plain.m_name2 = "AB";
    CMessageAddAction small(plain, member->m_id, member->m_id);
    // 8 bytes of target reference, the 92 fixed bytes and the two letters of AB: 102 in total.
    EXPECT_EQ(Marshalled(small).size(), 8u + 92 + 2);
    CMessageAddAction gone(plain, 424242, 424242);
    EXPECT_EQ(Marshalled(gone), std::string());
}

TEST_F(CMessageAddActionTest, RefusesCutFramesUnknownObjectsAndDamagedLengths)
{
    // The variable is unused, but the registration is needed: {2, 0x20} is both the frame's target
    // and the instance inside the record.
    CGameSprite* member = Register(new CGameSprite, 2, 0x20);
    (void)member;
    datakit::ActionRecordFields fields;
    fields.actionId = 3;
    fields.target.name = "FOE";
    fields.target.instance = {2, 0x20};
    fields.name1 = "X";
    const std::string whole = datakit::MessageFrame(0, {2, 0x20}, datakit::ActionRecordBytes(fields));
    CMessageAddAction fine;
    // The undamaged frame has to be accepted first; otherwise the refusals below could have some
    // other cause.
    ASSERT_EQ(Unmarshal(fine, whole), 1);

    // Every cut of the frame is refused: each field checks the frame's end.
    for (size_t length = 0; length < whole.size(); ++length) {
        // A new message for each length keeps fields read from an earlier cut out of the next
        // attempt.
        CMessageAddAction cut;
        EXPECT_EQ(Unmarshal(cut, whole.substr(0, length)), 0) << length;
    }

    // Frames a record for subtype 0, the add message, so that a case can vary the target and the
    // record independently.
    auto frame = [](datakit::ObjectReference target, const datakit::ActionRecordFields& f) {
        return datakit::MessageFrame(0, target, datakit::ActionRecordBytes(f));
    };
    struct Case {
        const char* what;
        std::function<void(datakit::ActionRecordFields&)> damage;
        datakit::ObjectReference target;
    };
    // The pair {4, 0x20} has a known object number under the wrong player, so both halves must
    // match. The empty pair is fine for a specifier inside the record but not as the message's
    // target. A length of 0xFFFF reads as -1 in 16 signed bits, and 0x7000 claims 28672 letters
    // that the frame does not hold.
    const Case cases[] = {
        {"target unknown here", [](auto&) {}, {4, 0x20}},
        {"target the empty pair", [](auto&) {}, {0, 0xFFFFFFFFu}},
        {"instance of an object unknown here", [](auto& f) { f.target2.instance = {5, 5}; }, {2, 0x20}},
        {"negative name length", [](auto& f) { f.actor.nameLength = 0xFFFF; }, {2, 0x20}},
        {"name longer than the frame", [](auto& f) { f.target.nameLength = 0x7000; }, {2, 0x20}},
    };
    for (const Case& c : cases) {
        // Damage is done to a copy, so one case's change does not leak into the next.
        datakit::ActionRecordFields damaged = fields;
        c.damage(damaged);
        CMessageAddAction received;
        EXPECT_EQ(Unmarshal(received, frame(c.target, damaged)), 0) << c.what;
    }
}

// The messages that carry the reference alone or one small value.
TEST_F(ActionMessageTest, SmallPayloadsCarryTheReferenceAndTheirValue)
{
    CGameSprite* member = Register(new CGameSprite, 2, 0x20);
    const int32_t id = member->m_id;
    // An empty value with a null read marks a message that consists of the reference alone.
    struct Case {
        int subtype;
        std::function<CMessage*()> make;
        std::string value;
        std::function<bool(CMessage&)> read;
    };
    // Values go low byte first: -300 is 0xFED4 and becomes D4 FE, 139 becomes 8B 00. The explicit
    // string lengths matter, since the zero byte in 8B 00 would otherwise end the string after one
    // byte.
    const Case cases[] = {
        {5, [&] { return new CMessageClearActions(id, id); }, "", nullptr},
        {6, [&] { return new CMessageClearDialogActions(id, id); }, "", nullptr},
        {60, [&] { return new CMessageStopActions(id, id); }, "", nullptr},
        {20, [&] { return new CMessageDropPath(id, id); }, "", nullptr},
        {58, [&] { return new CMessageStartFollow(id, id); }, "", nullptr},
        {61, [&] { return new CMessageStopFollow(id, id); }, "", nullptr},
        {39, [&] { return new CMessageSetCommandPause(int16_t(-300), id, id); }, std::string("\xD4\xFE", 2),
         [](CMessage& m) { return static_cast<CMessageSetCommandPause&>(m).m_value == -300; }},
        {71, [&] { return new CMessageSetCurrentActionId(int16_t(139), id, id); }, std::string("\x8B\x00", 2),
         [](CMessage& m) { return static_cast<CMessageSetCurrentActionId&>(m).m_value == 139; }},
        {43, [&] { return new CMessageSetForceActionPick(uint8_t(200), id, id); }, std::string("\xC8", 1),
         [](CMessage& m) { return static_cast<CMessageSetForceActionPick&>(m).m_value == 200; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CMessage> sent(c.make());
        EXPECT_EQ(sent->GetSubtype(), c.subtype);
        EXPECT_EQ(Marshalled(*sent), datakit::MessagePayload({2, 0x20}, c.value)) << c.subtype;
        // Retargeting the same message to an id that is not in the registry shows that the target
        // is looked up when marshalling, not when the message is built.
        sent->m_targetId = 424242;
        EXPECT_EQ(Marshalled(*sent), std::string()) << c.subtype;

        const std::string frame = datakit::MessageFrame(uint8_t(c.subtype), {2, 0x20}, c.value);
        std::unique_ptr<CMessage> received(CreateMessageOfSubtype(c.subtype));
        EXPECT_EQ(Unmarshal(*received, frame), 1) << c.subtype;
        EXPECT_EQ(received->m_targetId, id) << c.subtype;
        if (c.read) {
            EXPECT_TRUE(c.read(*received)) << c.subtype;
        }
        // Dropping the last byte hits the value where there is one, and the target reference
        // itself where there is none, so both kinds of message have their length check tested.
        std::unique_ptr<CMessage> cut(CreateMessageOfSubtype(c.subtype));
        EXPECT_EQ(Unmarshal(*cut, frame.substr(0, frame.size() - 1)), 0) << c.subtype;
        std::unique_ptr<CMessage> stranger(CreateMessageOfSubtype(c.subtype));
        EXPECT_EQ(Unmarshal(*stranger, datakit::MessageFrame(uint8_t(c.subtype), {9, 0x20}, c.value)), 0)
            << c.subtype;
    }
}

using CMessageInsertResponseTest = ActionMessageTest;

// Follows a response from its bytes to the door's queue, including the clearing that its second
// flag asks for.
TEST_F(CMessageInsertResponseTest, CarriesTheResponseWhichADoorRunsBracketed)
{
    CGameAIBase* door = Register(new CGameAIBase, 2, 0x21);
    CAIResponse response;
    response.m_weight = 4;
    response.m_responseNo = 2;
    response.m_blockNo = 7;
    response.m_spare = 1;
    // Each action repeats its id in the point and the first integer, so records that were swapped
    // or misaligned would show up in the byte comparison.
    for (int16_t action : {61, 23, 142})
        response.AddAction(CAIAction(action, CPoint(action, 1), action, 0));
    // The 0 and 1 after the response arrive as m_bSkipIfCurrent and m_bClearFirst.
    CMessageInsertResponse sent(response, 0, 1, door->m_id, door->m_id);

    std::vector<datakit::ActionRecordFields> actions(3);
    const int16_t ids[] = {61, 23, 142};
    for (int i = 0; i < 3; ++i) {
        actions[size_t(i)].actionId = ids[i];
        actions[size_t(i)].int1 = ids[i];
        actions[size_t(i)].x = ids[i];
        actions[size_t(i)].y = 1;
    }
    // Same order as the response's fields above: weight 4, response number 2, block number 7,
    // spare 1.
    const int16_t numbers[4] = {4, 2, 7, 1};
    const std::string rest = datakit::ResponsePayloadRest(0, 1, numbers, actions);
    EXPECT_EQ(Marshalled(sent), datakit::MessagePayload({2, 0x21}, rest));

    CMessageInsertResponse received;
    ASSERT_EQ(Unmarshal(received, datakit::MessageFrame(28, {2, 0x21}, rest)), 1);
    EXPECT_EQ(received.m_bSkipIfCurrent, 0);
    EXPECT_EQ(received.m_bClearFirst, 1);
    EXPECT_EQ(received.m_response.m_blockNo, 7);
    // Action 99 is queued beforehand so that clearing first has something to remove; it must be
    // missing from the queue after Run.
    door->AddAction(CAIAction(99, 0));
    received.Run();
    // The three actions keep their order and an action 86 stands on either side of them.
    EXPECT_EQ(QueuedIds(*door), (std::vector<int16_t>{86, 61, 23, 142, 86}));
    EXPECT_EQ(door->m_nResponseNumber, 2);

    // A count that the frame cannot hold, or a damaged record inside,
    // refuses the whole response.
    CMessageInsertResponse tooMany;
    // The count claims 40000 actions while only three records follow.
    EXPECT_EQ(Unmarshal(tooMany, datakit::MessageFrame(28, {2, 0x21},
                                                       datakit::ResponsePayloadRest(0, 0, numbers, actions, 40000))),
              0);
    // Only the third record is damaged, so two good ones precede it. The response must still end
    // up with no actions, not with the two that could be read.
    actions[2].target.instance = {8, 8};
    CMessageInsertResponse unknownInside;
    EXPECT_EQ(Unmarshal(unknownInside,
                        datakit::MessageFrame(28, {2, 0x21}, datakit::ResponsePayloadRest(0, 0, numbers, actions))),
              0);
    EXPECT_EQ(unknownInside.m_response.m_actions.GetCount(), 0);
}

using CMessageSetTriggerTest = ActionMessageTest;

// The cause is an object like the target, so its instance is translated through a controller pair
// as well, and an unknown one refuses the message.
TEST_F(CMessageSetTriggerTest, CarriesTheTriggerAndItsCause)
{
    CGameSprite* member = Register(new CGameSprite, 2, 0x20);
    CGameSprite* foe = Register(new CGameSprite, 1, 0x44);
    CAITrigger trigger(0x0022, CAIObjectType(255, 2, 0, 0, 0, 0, 0, foe->m_id), 5);
    trigger.m_flags = 4;
    trigger.m_int2 = -1;
    trigger.m_int3 = 9;
    trigger.m_name1 = "NAME";
    CMessageSetTrigger sent(trigger, member->m_id, member->m_id);

    datakit::TriggerRecordFields fields;
    fields.triggerId = 0x22;
    fields.int1 = 5;
    fields.cause.ids[0] = 255;
    fields.cause.ids[1] = 2;
    fields.cause.instance = {1, 0x44};
    fields.flags = 4;
    fields.int2 = -1;
    fields.int3 = 9;
    fields.name1 = "NAME";
    const std::string record = datakit::TriggerRecordBytes(fields);
    // The 52 counts the 8-byte target reference, which the record lacks: 52 - 8 + 4 letters of
    // NAME gives 48 bytes.
    EXPECT_EQ(record.size(), 52u - 8 + 4);
    EXPECT_EQ(Marshalled(sent), datakit::MessagePayload({2, 0x20}, record));

    CMessageSetTrigger received;
    // Here 52 is the message's subtype; that it equals the size used above has no meaning.
    ASSERT_EQ(Unmarshal(received, datakit::MessageFrame(52, {2, 0x20}, record)), 1);
    received.Run();
    // Behind the member's own creation trigger.
    ASSERT_EQ(member->m_pendingTriggers.GetCount(), 2);
    // Run appends, so the new trigger is at the tail.
    const CAITrigger* pending = member->m_pendingTriggers.GetTail();
    EXPECT_EQ(pending->m_triggerId, 0x22);
    EXPECT_EQ(pending->m_int1, 5);
    EXPECT_EQ(pending->m_cause.m_instance, foe->m_id);
    EXPECT_EQ(pending->m_cause.m_general, 2);
    EXPECT_EQ(pending->m_int3, 9);
    EXPECT_STREQ(pending->m_name1, "NAME");

    // Player 1 is known but object 0x45 is not, one off from the registered 0x44.
    fields.cause.instance = {1, 0x45};
    CMessageSetTrigger unknownCause;
    EXPECT_EQ(Unmarshal(unknownCause, datakit::MessageFrame(52, {2, 0x20}, datakit::TriggerRecordBytes(fields))), 0);
}

// What the small action messages do where they run.
TEST_F(ActionMessageTest, RunsOnTheTargetsTheyFit)
{
    CGameSprite* talker = Register(new CGameSprite, 1, 0x10);
    CGameAIBase* lever = Register(new CGameAIBase, 1, 0x11);
    const int32_t id = talker->m_id;

    // Only a dialog action is broken off, and the path is dropped after it.
    talker->SetCurrentAction(CAIAction(140, 0));
    // Action 140 is not a dialog action, so it stays current and no drop-path message is queued.
    CMessageClearDialogActions(id, id).Run();
    EXPECT_EQ(talker->m_curAction.m_actionId, 140);
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
    talker->SetCurrentAction(CAIAction(139, 0));
    // With 139 current the action is replaced by NoAction, and the path is dropped through a
    // queued message, not at once.
    CMessageClearDialogActions(id, id).Run();
    EXPECT_EQ(talker->m_curAction.m_actionId, CAIAction::NoAction.m_actionId);
    ASSERT_EQ(m_app->m_router.GetQueuedCount(), 1);
    // The dynamic_cast checks the real class of the queued message; the static_cast before it
    // gives the pointer a polymorphic type to start from.
    auto* drop = dynamic_cast<CMessageDropPath*>(static_cast<CMessage*>(m_app->m_router.GetQueue().GetHead()));
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->m_targetId, id);
    // The walk sequence is set while the drop message still waits in the queue, so the change to
    // ready can only come from ProcessMessages running it.
    talker->m_nSequence = CGameSprite::kSeqWalk;
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(talker->m_nSequence, CGameSprite::kSeqReady);

    CMessageSetCommandPause(int16_t(12), id, id).Run();
    CMessageSetCurrentActionId(int16_t(139), id, id).Run();
    EXPECT_EQ(talker->m_nCommandPause, 12);
    EXPECT_EQ(talker->m_nCurrentActionId, 139);
    // A scripted object that is not a creature has neither.
    CMessageSetCommandPause(int16_t(12), lever->m_id, lever->m_id).Run();

    lever->AddAction(CAIAction(61, 0));
    lever->AddAction(CAIAction(23, 0));
    CMessageClearActions(lever->m_id, lever->m_id).Run();
    EXPECT_TRUE(QueuedIds(*lever).empty());
    // Sending 0 and then 1 shows that the flag follows the message's value in both directions.
    CMessageSetForceActionPick(uint8_t(0), lever->m_id, lever->m_id).Run();
    EXPECT_EQ(lever->m_bForceActionPick, 0);
    CMessageSetForceActionPick(uint8_t(1), lever->m_id, lever->m_id).Run();
    EXPECT_EQ(lever->m_bForceActionPick, 1);
}

using CMessageInsertActionRunTest = ActionMessageTest;

// Bit 0 of an action's flag word marks it handed over: an insert built here
// with that bit first drops what the creature queued for itself; the flag
// word does not travel, so a received insert only appends.
TEST_F(CMessageInsertActionRunTest, ClearsOnlyWhenBuiltHereWithBitZeroThenAppends)
{
    CGameSprite* member = Register(new CGameSprite, 2, 0x20);
    const int32_t id = member->m_id;
    // The queue starts as 1, handed over, and 2, the creature's own. Built here with bit 0, the
    // insert of 3 drops the 2 and leaves {1, 3}; in the other three cases 3 simply lands behind
    // {1, 2}.
    const struct {
        bool received;
        bool bitZero;
        std::vector<int16_t> queue;
    } cases[] = {
        {false, true, {1, 3}},
        {false, false, {1, 2, 3}},
        {true, true, {1, 2, 3}},
        {true, false, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        // The creature is shared by the cases, so the previous queue has to go first.
        member->ClearActions(0);
        CAIAction a(1, 0);
        a.m_flags = CAIAction::kFlagHandedOver;
        member->AddAction(a);
        member->AddAction(CAIAction(2, 0));
        // Reset after the two AddAction calls, so that the 1 expected below was set by the
        // message's Run.
        member->m_bInterruptRequested = 0;
        CAIAction added(3, 0);
        added.m_flags = c.bitZero ? CAIAction::kFlagHandedOver : 0;
        CMessageInsertAction built(added, id, id);
        if (c.received) {
            CMessageInsertAction arrived;
            // Marshalled gives the payload only; the three bytes in front supply the frame header
            // that Unmarshal expects.
            ASSERT_EQ(Unmarshal(arrived, "\xFF\x43\x1B" + Marshalled(built)), 1);
            arrived.Run();
        } else {
            built.Run();
        }
        EXPECT_EQ(QueuedIds(*member), c.queue) << c.received << c.bitZero;
        EXPECT_EQ(member->m_bInterruptRequested, 1) << c.received << c.bitZero;
    }
    // The add-action message puts its action at the head.
    member->ClearActions(0);
    member->AddAction(CAIAction(1, 0));
    member->AddAction(CAIAction(2, 0));
    // Unlike the insert, 3 goes in front of the actions already waiting.
    CMessageAddAction(CAIAction(3, 0), id, id).Run();
    EXPECT_EQ(QueuedIds(*member), (std::vector<int16_t>{3, 1, 2}));
}

} // namespace

using CMessageSetPathTest = ActionMessageTest;

// A path travels whole, with the name of the area it is meant for; a frame
// that claims more than it holds allocates nothing and is dropped.
TEST_F(CMessageSetPathTest, TravelsWithItsAreaAndRefusesDamagedFrames)
{
    CGameSprite* walker = Register(new CGameSprite, 2, 0x20);
    const std::vector<int32_t> nodes{101, 102, 423};
    // In order: start cell 77, the nodes and their count, path index 1, then the destination.
    CMessageSetPath sent(77, nodes.data(), 3, 1, CPoint(40, -6), walker->m_id, walker->m_id);
    // Until an area is set, the message names NO_AREA; the test then fills in a real name to have
    // six letters in the payload.
    EXPECT_EQ(CString(sent.m_area), CString("NO_AREA"));
    sent.m_area = "AR0100";
    const std::string rest = datakit::PathPayloadRest("AR0100", 77, nodes, 1, 40, -6);
    // 25 includes the 8-byte reference that rest leaves out. With 6 letters of area name and three
    // nodes of 4 bytes, that makes 35.
    ASSERT_EQ(rest.size(), 25u - 8 + 6 + 12);
    EXPECT_EQ(Marshalled(sent), datakit::MessagePayload({2, 0x20}, rest));

    CMessageSetPath received;
    ASSERT_EQ(Unmarshal(received, datakit::MessageFrame(CMessageSetPath::kSubtype, {2, 0x20}, rest)), 1);
    EXPECT_EQ(received.m_targetId, walker->m_id);
    EXPECT_EQ(CString(received.m_area), CString("AR0100"));
    EXPECT_EQ(received.m_startCell, 77);
    ASSERT_EQ(received.m_nPathNodes, 3);
    ASSERT_NE(received.m_pPath, nullptr);
    EXPECT_EQ(std::vector<int32_t>(received.m_pPath, received.m_pPath + 3), nodes);
    EXPECT_EQ(received.m_nPathIndex, 1);
    EXPECT_EQ(received.m_destination, CPoint(40, -6));

    // The nine-letter area name is refused although its letters are really in the frame. 30000
    // nodes would need 120000 bytes, and 0x8000 is -32768 when read as a signed 16-bit count.
    const struct {
        const char* name;
        std::string frame;
    } refused[] = {
        {"unknown pair", datakit::MessageFrame(CMessageSetPath::kSubtype, {9, 0x20}, rest)},
        {"area name too long",
         datakit::MessageFrame(CMessageSetPath::kSubtype, {2, 0x20},
                               datakit::PathPayloadRest("AR0100XYZ", 77, nodes, 1, 40, -6))},
        {"more nodes than sent",
         datakit::MessageFrame(CMessageSetPath::kSubtype, {2, 0x20},
                               datakit::PathPayloadRest("AR0100", 77, nodes, 1, 40, -6, 30000))},
        {"negative count",
         datakit::MessageFrame(CMessageSetPath::kSubtype, {2, 0x20},
                               datakit::PathPayloadRest("AR0100", 77, nodes, 1, 40, -6, 0x8000))},
        {"cut short", datakit::MessageFrame(CMessageSetPath::kSubtype, {2, 0x20}, rest.substr(0, 10))},
    };
    for (const auto& k : refused) {
        CMessageSetPath damaged;
        EXPECT_EQ(Unmarshal(damaged, k.frame), 0) << k.name;
        // The path pointer must still be null, which shows that no array was allocated from a
        // count before the frame was found to be good.
        EXPECT_EQ(damaged.m_pPath, nullptr) << k.name;
    }

    // The sequence is one byte after the reference.
    CMessageSetSequence sequence(6, walker->m_id, walker->m_id);
    EXPECT_EQ(Marshalled(sequence), datakit::MessagePayload({2, 0x20}, std::string(1, '\x06')));
    CMessageSetSequence sequenceReceived;
    ASSERT_EQ(Unmarshal(sequenceReceived,
                        datakit::MessageFrame(CMessageSetSequence::kSubtype, {2, 0x20}, std::string(1, '\x0A'))),
              1);
    EXPECT_EQ(sequenceReceived.m_sequence, 10);
    // This frame ends after the reference, so the sequence byte is missing.
    EXPECT_EQ(Unmarshal(sequenceReceived, datakit::MessageFrame(CMessageSetSequence::kSubtype, {2, 0x20})), 0);
}

// The payloads of the creature's own inline actions: the reference, then
// their values; a frame cut short of a value is refused.
TEST_F(ActionMessageTest, CreatureActionPayloadsRoundTripAndRefuseShortFrames)
{
    CGameSprite* c = Register(new CGameSprite, 2, 0x20);
    // Here the receiving message comes from a default constructor, not from the factory, so each
    // case supplies one function for the filled message and one for the empty one.
    struct Case {
        const char* name;
        std::function<CMessage*()> sent;
        std::function<CMessage*()> empty;
        int32_t subtype;
        std::string rest;
    };
    // Numbers are low byte first: 45 is 2D 00 00 00 and 300 is 2C 01 00 00. Names follow a
    // one-byte length, so the move takes 1 + 6 + 4 + 4 = 15 bytes. The literal is split after \x06
    // because the A of AR0200 is a hex digit and would be read as part of the escape.
    const Case cases[] = {
        {"talk count", [&] { return new CMessageSetNumTimesTalkedTo(3, c->m_id, c->m_id); },
         [] { return new CMessageSetNumTimesTalkedTo; }, CMessageSetNumTimesTalkedTo::kSubtype,
         std::string("\x03\x00\x00\x00", 4)},
        {"dialog interrupt", [&] { return new CMessageAllowDialogInterrupt(1, c->m_id, c->m_id); },
         [] { return new CMessageAllowDialogInterrupt; }, CMessageAllowDialogInterrupt::kSubtype,
         std::string("\x01", 1)},
        {"dialog", [&] { return new CMessageSetDialogResRef(CResRef("MULTIG"), c->m_id, c->m_id); },
         [] { return new CMessageSetDialogResRef; }, CMessageSetDialogResRef::kSubtype,
         std::string("\x06" "MULTIG", 7)},
        {"expiry", [&] { return new CMessageFakeExpireCheck(45, c->m_id, c->m_id); },
         [] { return new CMessageFakeExpireCheck; }, CMessageFakeExpireCheck::kSubtype,
         std::string("\x2D\x00\x00\x00", 4)},
        {"sound", [&] { return new CMessagePlaySound(37, 1, 0, c->m_id, c->m_id); },
         [] { return new CMessagePlaySound; }, CMessagePlaySound::kSubtype,
         std::string("\x25\x01\x00", 3)},
        // A kept creature's move: the area's name with its length, the point.
        {"move global", [&] { return new CMessageMoveGlobal("AR0200", CPoint(40, 300), c->m_id, c->m_id); },
         [] { return new CMessageMoveGlobal; }, CMessageMoveGlobal::kSubtype,
         std::string("\x06" "AR0200" "\x28\x00\x00\x00\x2C\x01\x00\x00", 15)},
    };
    for (const Case& k : cases) {
        std::unique_ptr<CMessage> sent(k.sent());
        EXPECT_EQ(Marshalled(*sent), datakit::MessagePayload({2, 0x20}, k.rest)) << k.name;
        std::unique_ptr<CMessage> received(k.empty());
        ASSERT_EQ(Unmarshal(*received, datakit::MessageFrame(k.subtype, {2, 0x20}, k.rest)), 1) << k.name;
        EXPECT_EQ(received->m_targetId, c->m_id) << k.name;
        // Marshalling the received message again compares its values and its target in one step,
        // without a reader for each class.
        EXPECT_EQ(Marshalled(*received), Marshalled(*sent)) << k.name;
        std::unique_ptr<CMessage> cut(k.empty());
        // The last byte is taken off before framing, so the reference stays whole and the value is
        // what falls short.
        EXPECT_EQ(Unmarshal(*cut, datakit::MessageFrame(k.subtype, {2, 0x20}, k.rest.substr(0, k.rest.size() - 1))),
                  0)
            << k.name;
    }
}
