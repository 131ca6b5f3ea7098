// The trigger, AI state, record, walking-target and machine-state messages:
// their payloads against the data-kit frame writer, what they change where
// they run on creatures built from data-kit creature files and a door, in
// an area whose search map the resource manager reads, and the one line
// each refused frame leaves.
#include "tarvon/messages/CMessageTriggers.h"

#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/messages/CMessageFactory.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CAITrigger.h"
#include "tests/support/FrameRefusals.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/MessageFrameWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named so that the batched build keeps its helpers apart from the other
// message tests' helpers of the same names.
namespace message_triggers_test {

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

std::string LittleEndian(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(value >> (8 * i)));
    return out;
}

// A party member, a frozen hostile (state bit 0x80 in its file) and a door,
// in the area "AR0100"; each is known here under a pair of
// another player's machine, as a session's copies are.
class CMessageTriggersTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        datakit::CreatureFile member;
        member.ea = 2;
        member.scriptName = "ROWAN";
        m_member = Build(member);
        datakit::CreatureFile hostile;
        hostile.ea = 255;
        hostile.state = 0x80;
        m_hostile = Build(hostile);
        ASSERT_NE(m_member, nullptr);
        ASSERT_NE(m_hostile, nullptr);
        // Open ground with a wall at cell column 10 down to row 15: no
        // straight walk crosses it, so every walk across is a search.
        std::vector<std::string> rows(20, std::string(40, '.'));
        for (int row = 0; row < 16; ++row)
            rows[size_t(row)][10] = '#';
        m_area = &Area(rows);
        m_area->m_resourceName = "AR0100";
        Place(*m_member, *m_area, CPoint(100, 100));
        Place(*m_hostile, *m_area, CPoint(300, 100));
        m_door = new CGameDoor;
        uint32_t id = 0;
        Game().m_objectRegistry.Add(&id, m_door, 0);
        m_door->m_id = int32_t(id);
        Remote(*m_member, 2, 0x20);
        Remote(*m_hostile, 2, 0x21);
        Remote(*m_door, 2, 0x22);
    }
    void Remote(CGameObject& object, uint32_t player, uint32_t remote)
    {
        object.m_controllerPlayer = int32_t(player);
        object.m_controllerObjectId = int32_t(remote);
        Game().m_remoteObjects.Add(player, remote, uint32_t(object.m_id), 0);
    }
    // A session in which player 2 sends from slot 1.
    void StartSession()
    {
        m_app->m_network.m_nSessionState = 1;
        SetSessionSlot(m_app->m_network, 0, 1, "player1");
        SetSessionSlot(m_app->m_network, 1, 2, "player2");
    }

    CGameSprite* m_member = nullptr;
    CGameSprite* m_hostile = nullptr;
    CGameDoor* m_door = nullptr;
    CGameArea* m_area = nullptr;
};

// The specifier the record tests write: "Guard", the member as instance.
CAIObjectType Guard(int32_t instance)
{
    const uint8_t special[5] = {1, 2, 3, 4, 5};
    return CAIObjectType(255, 2, 3, 4, 5, 1, 0x11, instance, special, "Guard");
}

datakit::ObjectSpecifierRecord GuardRecord()
{
    datakit::ObjectSpecifierRecord record;
    record.name = "Guard";
    const uint8_t ids[7] = {255, 2, 3, 4, 5, 1, 0x11};
    std::copy(ids, ids + 7, record.ids);
    record.instance = {2, 0x20};
    const uint8_t special[5] = {1, 2, 3, 4, 5};
    std::copy(special, special + 5, record.specialCase);
    return record;
}

bool SameRecord(const CAIObjectType& a, const CAIObjectType& b)
{
    return a.SameIdentity(b) && a.m_instance == b.m_instance && a.m_name == b.m_name &&
           memcmp(a.m_specialCase, b.m_specialCase, 5) == 0;
}

TEST_F(CMessageTriggersTest, PayloadsMatchTheFrameWriterAndReadBack)
{
    const int32_t id = m_member->m_id;

    // The record with the trigger id after the seven identifier bytes.
    CMessageSetLastObject sent(Guard(id), 0x401C, id, id);
    const std::string lastObject = datakit::LastObjectPayloadRest(GuardRecord(), 0x401C);
    ASSERT_EQ(lastObject.size(), 24u + 5);
    EXPECT_EQ(PayloadOf(sent), datakit::MessagePayload({2, 0x20}, lastObject));
    CMessageSetLastObject received;
    ASSERT_EQ(ReadBack(received, datakit::MessageFrame(47, {2, 0x20}, lastObject)), 1);
    EXPECT_EQ(received.m_targetId, id);
    EXPECT_EQ(received.m_kind, 0x401C);
    EXPECT_TRUE(SameRecord(received.m_object, Guard(id)));

    // A request over the area: two objects in the first list, one in the
    // second, three goals; every field at its own place.
    auto* request = new CSearchRequest;
    request->m_nViewerClass = 3;
    request->m_bClearOwnFootprint = 0;
    request->m_bAlternateMode = 1;
    for (int i = 0; i < 16; ++i)
        request->m_terrainTable[i] = uint8_t(i + 1);
    request->m_bSmooth = 7;
    request->m_bExactMode = 8;
    request->m_nDelay = 9;
    request->m_bFirstPointOnly = 10;
    request->m_searcherId = id;
    request->m_startCell = CPoint(11, 12);
    const int32_t first[2] = {m_hostile->m_id, m_door->m_id};
    request->SetOtherObjects(first, 2);
    request->SetTargetObjects(&m_hostile->m_id, 1);
    const CPoint goals[3] = {{13, 14}, {15, 16}, {17, 18}};
    request->SetTargetPoints(goals, 3);
    request->m_nFirstNodeLimit = 19;
    request->m_nSecondNodeLimit = 20;
    request->m_nAlternateFirstNodeLimit = 21;
    request->m_nAlternateSecondNodeLimit = 22;
    request->m_bUseCounter = 23;
    CMessageSetTarget target(CPoint(0, 0), request, 1, id, id);

    datakit::SearchRequestFields fields;
    fields.kind = 3;
    fields.groundFlag = 0;
    fields.requestByte = 1;
    fields.area = "AR0100";
    for (int i = 0; i < 16; ++i)
        fields.terrain[i] = uint8_t(i + 1);
    fields.personalSpace = 7;
    fields.mode = 8;
    fields.startDelay = 9;
    fields.requestInt = 10;
    fields.searcher = {2, 0x20};
    fields.pair[0] = 11;
    fields.pair[1] = 12;
    fields.first = {{2, 0x21}, {2, 0x22}};
    fields.second = {{2, 0x21}};
    fields.goals = {{13, 14}, {15, 16}, {17, 18}};
    for (int i = 0; i < 5; ++i)
        fields.values[i] = 19 + i;
    const std::string withRequest = datakit::TargetRequestPayloadRest(1, fields);
    ASSERT_EQ(8 + withRequest.size(), 85u + 6 + 8 * (2 + 1 + 3));
    EXPECT_EQ(PayloadOf(target), datakit::MessagePayload({2, 0x20}, withRequest));

    CMessageSetTarget back;
    ASSERT_EQ(ReadBack(back, datakit::MessageFrame(51, {2, 0x20}, withRequest)), 1);
    ASSERT_NE(back.m_pRequest, nullptr);
    const CSearchRequest& r = *back.m_pRequest;
    EXPECT_EQ(back.m_bPathFlag, 1);
    EXPECT_EQ(r.m_nViewerClass, 3);
    EXPECT_EQ(r.m_bClearOwnFootprint, 0);
    EXPECT_EQ(r.m_bAlternateMode, 1);
    EXPECT_EQ(r.m_pSearchMap, &m_area->m_searchMap);
    EXPECT_EQ(0, memcmp(r.m_terrainTable, request->m_terrainTable, 16));
    EXPECT_EQ(r.m_bSmooth, 7);
    EXPECT_EQ(r.m_bExactMode, 8);
    EXPECT_EQ(r.m_nDelay, 9);
    EXPECT_EQ(r.m_bFirstPointOnly, 10);
    EXPECT_EQ(r.m_searcherId, id);
    EXPECT_EQ(r.m_startCell, CPoint(11, 12));
    ASSERT_EQ(r.m_nOtherObjects, 2);
    EXPECT_EQ(r.m_pOtherObjects[0], m_hostile->m_id);
    EXPECT_EQ(r.m_pOtherObjects[1], m_door->m_id);
    ASSERT_EQ(r.m_nTargetObjects, 1);
    EXPECT_EQ(r.m_pTargetObjects[0], m_hostile->m_id);
    ASSERT_EQ(r.m_nTargetPoints, 3);
    EXPECT_EQ(r.m_pTargetPoints[2], CPoint(17, 18));
    EXPECT_EQ(r.m_nFirstNodeLimit, 19);
    EXPECT_EQ(r.m_nAlternateSecondNodeLimit, 22);
    EXPECT_EQ(r.m_bUseCounter, 23);

    // The small payloads, and nothing for a target that is not registered.
    EXPECT_EQ(PayloadOf(*std::make_unique<CMessageClearTriggers>(id, id)), datakit::MessagePayload({2, 0x20}));
    EXPECT_EQ(PayloadOf(*std::make_unique<CMessageSetAISpeed>(3, id, id)),
              datakit::MessagePayload({2, 0x20}, LittleEndian(3, 1)));
    EXPECT_EQ(PayloadOf(*std::make_unique<CMessageUpdateMachineState>(1282, id, id)),
              datakit::MessagePayload({2, 0x20}, LittleEndian(1282, 4)));
    EXPECT_EQ(PayloadOf(*std::make_unique<CMessageSetTarget>(CPoint(-5, 600), nullptr, 0, id, id)),
              datakit::MessagePayload({2, 0x20}, datakit::TargetPointPayloadRest(0, -5, 600)));
    EXPECT_EQ(PayloadOf(*std::make_unique<CMessageDisableAI>(1, 424242, 424242)), std::string());

    // Only the value's low byte travels: 257 arrives as 1.
    CMessageDisableAI wide(257, id, id);
    const std::string disable = PayloadOf(wide);
    EXPECT_EQ(disable, datakit::MessagePayload({2, 0x20}, LittleEndian(1, 1)));
    CMessageDisableAI narrow;
    ASSERT_EQ(ReadBack(narrow, "\xFF\x43\x8D" + disable), 1);
    EXPECT_EQ(narrow.m_value, 1);
}

TEST_F(CMessageTriggersTest, LastObjectRecordsFollowTheTriggerIdIntoBothSets)
{
    const struct {
        int32_t triggerId;
        int record;
    } table[] = {{2, 0},   {6, 1},    {32, 5},  {3, 6},  {0x401C, 8}, {7, 9},
                 {47, 10}, {151, 11}, {75, 12}, {4, 7},  {5, 7}};
    for (const auto& t : table) {
        // A fresh instance each time, so a record left by an earlier row
        // cannot pass for this one.
        const CAIObjectType seen = Guard(m_door->m_id + t.triggerId);
        CMessageSetLastObject(seen, t.triggerId, 0, m_member->m_id).Run();
        EXPECT_TRUE(SameRecord(m_member->LastObject(t.record), seen)) << t.triggerId;
        EXPECT_TRUE(SameRecord(m_member->m_lastObjectsSent[t.record], seen)) << t.triggerId;
    }

    // A door records too.
    CMessageSetLastObject(Guard(m_member->m_id), 0x401C, 0, m_door->m_id).Run();
    EXPECT_TRUE(SameRecord(m_door->LastObject(8), Guard(m_member->m_id)));
    EXPECT_TRUE(SameRecord(m_door->m_lastObjectsSent[8], Guard(m_member->m_id)));

    // A frozen creature notices nothing: state bit 0x80 in its file's
    // header, or in its derived statistics alone.
    for (CGameSprite* frozen : {m_hostile, m_member}) {
        if (frozen == m_member)
            m_member->m_derivedStats.m_stateFlags |= CGameSprite::kStateFrozen;
        const CAIObjectType before = frozen->LastObject(8);
        const CAIObjectType sentBefore = frozen->m_lastObjectsSent[8];
        CMessageSetLastObject(Guard(4242), 0x401C, 0, frozen->m_id).Run();
        EXPECT_TRUE(SameRecord(frozen->LastObject(8), before));
        EXPECT_TRUE(SameRecord(frozen->m_lastObjectsSent[8], sentBefore));
    }
    m_member->m_derivedStats.m_stateFlags &= ~CGameSprite::kStateFrozen;

    // The last attacker: record 0 of the first set only, and only a
    // creature's.
    const CAIObjectType sentAttacker = m_member->m_lastObjectsSent[0];
    CMessageSetLastAttacker(Guard(777), 0, m_member->m_id).Run();
    EXPECT_TRUE(SameRecord(m_member->LastObject(0), Guard(777)));
    EXPECT_TRUE(SameRecord(m_member->m_lastObjectsSent[0], sentAttacker));
    CMessageSetLastAttacker(Guard(778), 0, m_door->m_id).Run();
    EXPECT_FALSE(SameRecord(m_door->LastObject(0), Guard(778)));
}

TEST_F(CMessageTriggersTest, TargetsGiveTheCreatureTheReceivedRequestOrANewSearch)
{
    // The second entry of the first list names an object this machine does
    // not have: the first and third arrive in order, counted 2.
    datakit::SearchRequestFields fields;
    fields.area = "AR0100";
    fields.searcher = {2, 0x20};
    fields.first = {{2, 0x21}, {9, 0x99}, {2, 0x22}};
    fields.goals = {{400, 120}};
    CMessageSetTarget received;
    ASSERT_EQ(ReadBack(received, datakit::MessageFrame(51, {2, 0x20}, datakit::TargetRequestPayloadRest(1, fields))), 1);
    ASSERT_NE(received.m_pRequest, nullptr);
    CSearchRequest* request = received.m_pRequest;
    ASSERT_EQ(request->m_nOtherObjects, 2);
    EXPECT_EQ(request->m_pOtherObjects[0], m_hostile->m_id);
    EXPECT_EQ(request->m_pOtherObjects[1], m_door->m_id);
    EXPECT_EQ(request->m_searcherId, m_member->m_id);

    // Run hands that very request to the creature.
    received.Run();
    EXPECT_EQ(received.m_pRequest, nullptr);
    EXPECT_EQ(m_member->m_pPathSearch, request);

    // Without a request a creature already walking elsewhere searches
    // anew toward the point.
    m_member->MoveToPoint(CPoint(500, 200), 0);
    ASSERT_NE(m_member->m_pPathSearch, nullptr);
    CMessageSetTarget walk;
    ASSERT_EQ(ReadBack(walk, datakit::MessageFrame(51, {2, 0x20}, datakit::TargetPointPayloadRest(0, 250, 60))), 1);
    walk.Run();
    EXPECT_EQ(m_member->m_destination, CPoint(250, 60));
    ASSERT_NE(m_member->m_pPathSearch, nullptr);
    ASSERT_EQ(m_member->m_pPathSearch->m_nTargetPoints, 1);
    EXPECT_EQ(m_member->m_pPathSearch->m_pTargetPoints[0], CPoint(250, 60));

    // A door does not walk, and keeps nothing of the request.
    CMessageSetTarget atDoor;
    ASSERT_EQ(ReadBack(atDoor, datakit::MessageFrame(51, {2, 0x22}, datakit::TargetRequestPayloadRest(0, fields))), 1);
    atDoor.Run();
    EXPECT_NE(atDoor.m_pRequest, nullptr);
}

TEST_F(CMessageTriggersTest, StateMessagesSetTheMaskTheSwitchTheTriggersAndTheMachineStates)
{
    CVasGame& game = Game();
    CMessageSetAISpeed(7, 0, m_member->m_id).Run();
    EXPECT_EQ(m_member->m_updateMask, 7);
    CMessageSetAISpeed(7, 0, m_door->m_id).Run();
    EXPECT_EQ(m_door->m_updateMask, 1) << "only a creature's AI speed changes";

    CMessageDisableAI(1, 0, m_door->m_id).Run();
    EXPECT_EQ(m_door->m_bAIDisabled, 1);

    // Clearing hands the pending triggers to the trigger step first: the
    // late recording sees the attack before the list is emptied.
    CAITrigger attacked(2, 0);
    attacked.m_cause = Guard(m_hostile->m_id);
    m_member->m_pendingTriggers.AddTail(new CAITrigger(attacked));
    CMessageClearTriggers(0, m_member->m_id).Run();
    EXPECT_TRUE(m_member->m_pendingTriggers.IsEmpty());
    EXPECT_EQ(m_member->LastObject(0).m_instance, m_hostile->m_id);

    // Outside a session the first machine state takes the value, whatever
    // the target.
    CMessageUpdateMachineState(1282, 0, 424242).Run();
    EXPECT_EQ(game.m_machineStates[0], 1282);
    CMessageUpdateMachineState(-1, 0, 424242).Run();
    EXPECT_EQ(game.m_machineStates[0], -1);

    // In a session the target's controller picks the slot: player 3 sits in
    // slot 2. An unknown target, or a player whose slot is inactive,
    // changes nothing.
    StartSession();
    SetSessionSlot(m_app->m_network, 2, 3, "player3");
    SetSessionSlot(m_app->m_network, 4, 5, "player5", false);
    m_hostile->m_controllerPlayer = 3;
    CMessageUpdateMachineState(1282, 0, m_hostile->m_id).Run();
    const int32_t expected[6] = {-1, -1, 1282, -1, -1, -1};
    EXPECT_TRUE(std::equal(expected, expected + 6, game.m_machineStates));
    CMessageUpdateMachineState(386, 0, 424242).Run();
    m_hostile->m_controllerPlayer = 5;
    CMessageUpdateMachineState(386, 0, m_hostile->m_id).Run();
    EXPECT_TRUE(std::equal(expected, expected + 6, game.m_machineStates));
    m_app->m_network.m_nSessionState = 0;
}

TEST_F(CMessageTriggersTest, EveryRefusedFrameLeavesOneLineWithItsReason)
{
    StartSession();
    CGameMessenger& messenger = m_app->m_messenger;
    datakit::SearchRequestFields request;
    request.area = "AR0100";
    request.first = {{2, 0x21}};
    request.second = {{2, 0x22}};
    request.goals = {{1, 2}, {3, 4}};
    const struct {
        const char* name;
        uint8_t subtype;
        std::string rest;
    } frames[] = {
        {"CMessageClearTriggers", 8, ""},
        {"CMessageSetAISpeed", 38, LittleEndian(2, 1)},
        {"CMessageSetLastAttacker", 46, datakit::ObjectSpecifierBytes(GuardRecord())},
        {"CMessageSetLastObject", 47, datakit::LastObjectPayloadRest(GuardRecord(), 7)},
        {"CMessageSetTarget", 51, datakit::TargetPointPayloadRest(1, 10, 20)},
        {"CMessageSetTarget", 51, datakit::TargetRequestPayloadRest(1, request)},
        {"CMessageUpdateMachineState", 95, LittleEndian(1282, 4)},
        {"CMessageDisableAI", 141, LittleEndian(1, 1)},
    };
    for (const auto& f : frames)
        EXPECT_TRUE(EveryCutRefusedWithOneLine(messenger, 1, datakit::MessageFrame(f.subtype, {2, 0x20}, f.rest), f.name))
            << int(f.subtype);

    // The reasons: an object this machine does not know (the target, or a
    // specifier's instance), an area not loaded here, an area name longer
    // than 8.
    datakit::ObjectSpecifierRecord stranger = GuardRecord();
    stranger.instance = {9, 0x99};
    datakit::SearchRequestFields elsewhere = request;
    elsewhere.area = "AR0999";
    datakit::SearchRequestFields longName = request;
    longName.area = "AR0100XYZ";
    const struct {
        std::string frame;
        std::string reason;
    } reasons[] = {
        {datakit::MessageFrame(8, {9, 0x99}), "the object reference at offset 3 names an object unknown here"},
        {datakit::MessageFrame(47, {2, 0x20}, datakit::LastObjectPayloadRest(stranger, 7)),
         "the object reference at offset 27 names an object unknown here"},
        {datakit::MessageFrame(51, {2, 0x20}, datakit::TargetRequestPayloadRest(1, elsewhere)),
         "the area named at offset 23 is not loaded here"},
        {datakit::MessageFrame(51, {2, 0x20}, datakit::TargetRequestPayloadRest(1, longName)),
         "the area name's length at offset 22 is 9, out of range"},
        {datakit::MessageFrame(51, {2, 0x20}, datakit::TargetPointPayloadRest(1, 10, 20)).substr(0, 15),
         "cut short at offset 13 of a frame of 15 bytes"},
    };
    for (const auto& r : reasons) {
        LogCapture log;
        EXPECT_FALSE(RunFrame(messenger, 1, r.frame));
        EXPECT_TRUE(LoggedOneLine(log, {std::to_string(r.frame.size()) + " bytes", r.reason}));
    }

    // A frame whose controller pair names another player than its sender.
    {
        LogCapture log;
        EXPECT_FALSE(RunFrame(messenger, 0, datakit::MessageFrame(38, {2, 0x20}, LittleEndian(2, 1))));
        EXPECT_TRUE(LoggedOneLine(log, {"CMessageSetAISpeed", "subtype 38", "names player 2, not its sender, player 1"}));
    }

    // A packet of the wrong length names its pair and both lengths.
    {
        LogCapture log;
        m_app->m_network.m_bHosting = 1;
        const std::string permission("\xFFMp\x01\x02\x00\x00\x00\x03\x01\x00", 11);
        EXPECT_FALSE(messenger.DispatchFrame(1, reinterpret_cast<const uint8_t*>(permission.data()), 11));
        EXPECT_TRUE(LoggedOneLine(log, {"'M','p'", "11 bytes", "12"}));
        m_app->m_network.m_bHosting = 0;
    }
    m_app->m_network.m_nSessionState = 0;
}

} // namespace message_triggers_test
