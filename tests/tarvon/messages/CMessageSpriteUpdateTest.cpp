// A creature's snapshot and equipment between two whole machines: the host
// controls a creature built from a data-kit creature file in the data-kit
// area "AR0100", the client holds its copy. Snapshots are marshalled where
// the creature is controlled and read and run where it is not, the way the
// router and the receive entry hand them over.
#include "tarvon/messages/CMessageSpriteUpdate.h"

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameSound.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageFactory.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/SpriteSnapshotStats.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/ScriptStrings.h"
#include "tests/support/FrameRefusals.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/MessageFrameWriter.h"
#include "tools/datakit/SpriteSnapshotWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sprite_update_test {

// The creature's portrait icons by id, and icons of those ids given to it.
std::vector<int32_t> IconIds(const CGameSprite& creature)
{
    std::vector<int32_t> ids;
    for (const CGameSprite::CPortraitIcon& icon : creature.m_portraitIcons)
        ids.push_back(icon.m_id);
    return ids;
}
// Clears the list before adding, so the creature ends with just these ids in this order. The order
// matters because a snapshot carries it, and a copy treats the same ids in another order as a
// different list.
void GiveIcons(CGameSprite& creature, const std::vector<int32_t>& ids)
{
    creature.m_portraitIcons.clear();
    for (int32_t id : ids)
        creature.AddPortraitIcon(id);
}

// These index the harness's per-machine arrays (m_apps, m_areas and the objects MakeShared
// returns). The sender number recorded with a sent packet is one higher, so the client appears
// there as 2.
constexpr int kHost = 0;
constexpr int kClient = 1;

// Returns the bytes Marshal writes, without the three frame bytes that Deliver puts in front.
// Marshal hands over an array that the caller frees. A message with nothing to send leaves the
// size at 0 and gives an empty string, which the tests read as "no packet".
std::string Payload(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

// Reads the snapshot's group flags. The object reference fills bytes 0 to 7 and the flags follow
// at 8 and 9, low byte first, so 08 04 gives 0x0408. A payload too short to hold them gives 0,
// which matches the "no packet" value in the case table.
uint16_t FlagsOf(const std::string& payload)
{
    // The casts to uint8_t keep a char of 0x80 or more from being sign-extended. Where char is
    // signed, the low byte of 0x0783 is 0x83, or -125, and without the cast it would set the whole
    // high byte and give 0xFF83.
    return payload.size() >= 10 ? uint16_t(uint8_t(payload[8]) | uint8_t(payload[9]) << 8) : 0;
}

// Holds the same creature twice, once in each machine's game, under one object id. A frame built
// with the host creature's id therefore finds the copy when it runs on the client. Use() selects
// the machine that the following game calls belong to, so the helpers call it first and leave that
// machine selected when they return.
class CMessageSpriteUpdateTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::ItemFileData sword;
        sword.itemType = 20;
        sword.abilities.push_back(datakit::ItemAbilityRecord{});
        Override("SWORD1.ITM", datakit::ItemFile(sword));
        Override("SWORD2.ITM", datakit::ItemFile(sword));
        // The bow copies the sword's single ability record and makes it ranged, so the two kinds
        // of item differ in type and in ability 0. The test of swings and shots relies on that
        // ability 0.
        datakit::ItemFileData bow = sword;
        bow.itemType = 15;
        bow.abilities[0].type = CGameSprite::kAbilityTypeRanged;
        Override("BOW1.ITM", datakit::ItemFile(bow));
        // A second area every machine holds, and a third only on file.
        OverrideArea("AR0200");
        OverrideArea("AR0300");
        StartMachines(2, true, {"AR0200"});
        ListEveryone();
        datakit::CreatureFile file;
        file.ea = 2;
        // Full health at 20 is the baseline: the tests that expect an ignored snapshot check that
        // the hit points are still 20.
        file.hitPoints = 20;
        file.maxHitPoints = 20;
        m_image = datakit::WriteCreatureFile(file);
        // The lambda runs once for each machine and returns that machine's object. A failed
        // creation is passed on as null, so the assertions below report it instead of the lambda
        // crashing.
        const auto objects = MakeShared(kHost, [this](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                        0xFFFFFF, CPoint(0, 0), 0, "MEMBER");
            if (creature != nullptr) {
                // With search cells of 16 by 12 points, (100, 100) lies in cell (100 / 16, 100 /
                // 12) = (6, 8). The short paths in the tests begin near there, at cells such as
                // (7, 8).
                creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
                creature->SetSequence(CGameSprite::kSeqReady);
            }
            return creature;
        });
        m_host = static_cast<CGameSprite*>(objects[kHost]);
        m_client = static_cast<CGameSprite*>(objects[kClient]);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers without checking them again.
        ASSERT_NE(m_host, nullptr);
        ASSERT_NE(m_client, nullptr);
    }
    // The host's snapshot of its creature now.
    std::string Snapshot()
    {
        // Building a snapshot is not a plain read: marshalling also records the written state as
        // last sent, so a second call with no change between gives an empty payload. A test must
        // therefore keep the string if it needs it twice.
        Use(kHost);
        CMessageSpriteUpdate message(m_host->m_id);
        return Payload(message);
    }
    // Sends until nothing is left to send: the client then holds all.
    void Settle()
    {
        // Each round sends what differs and so makes it the new baseline. The limit of three
        // rounds keeps a creature that still has something to send from looping forever. An early
        // return leaves the host selected, because Snapshot was the last to choose a machine.
        for (int i = 0; i < 3; ++i) {
            const std::string payload = Snapshot();
            if (payload.empty())
                return;
            Deliver(CMessageSpriteUpdate::kSubtype, payload);
        }
    }
    // Reads and runs a payload on the client as its receive entry does.
    bool Deliver(int subtype, const std::string& payload, int machine = kClient)
    {
        // The result tells whether the frame was readable, not whether it changed anything: a
        // message that Run chooses to ignore still returns true. A refused frame returns false
        // before Run, and the unique_ptr frees the message either way.
        Use(machine);
        // The literal is split because C is a hexadecimal digit: "\xFFC" would be read as one
        // escape. The frame is 0xFF, 'C', the subtype, then the payload.
        const std::string frame = std::string("\xFF" "C", 2) + char(subtype) + payload;
        std::unique_ptr<CMessage> message(CreateMessageOfSubtype(subtype));
        if (!message->Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size())))
            return false;
        message->Run();
        return true;
    }
    // Puts the shared creature's object reference before the rest of a payload. Run on the client
    // it addresses the copy, and run on the host it addresses the controlled creature itself.
    bool DeliverRest(int subtype, const std::string& rest, int machine = kClient)
    {
        return Deliver(subtype, datakit::MessagePayload({1, uint32_t(m_host->m_id)}, rest), machine);
    }

    // Kept as a member because creation on both machines reads these bytes, and a later test
    // builds a second creature from them.
    std::string m_image;
    CGameSprite* m_host = nullptr;
    CGameSprite* m_client = nullptr;
};

// Each case settles first, makes one change, and compares the flags of the next snapshot. The
// 0x0400 bit stands for the area name and comes with every packet here. Added to it are 0x0001 for
// the path, 0x0002 for the position, 0x0008 for the hit points and 0x0080 for the values that
// include stat 75. So a loss of three hit points gives 0x0400 | 0x0008 = 0x0408.
TEST_F(CMessageSpriteUpdateTest, SendsOnlyTheGroupsThatChangedSinceTheLastSnapshot)
{
    int32_t nodes[2] = {SearchNodeIndex(8, 8), SearchNodeIndex(9, 8)};
    struct Case {
        const char* what;
        std::function<void(CGameSprite&)> before; // part of what was last sent
        std::function<void(CGameSprite&)> change;
        uint16_t flags; // 0: no packet
    } cases[] = {
        {"nothing", nullptr, [](CGameSprite&) {}, 0},
        {"hit points", nullptr, [](CGameSprite& c) { c.m_baseStats.m_hitPoints -= 3; }, 0x0408},
        {"a standing creature's position", nullptr, [](CGameSprite& c) { c.m_position.x += 40; }, 0x0402},
        {"a walking creature's position", [](CGameSprite& c) { c.m_nSequence = CGameSprite::kSeqWalk; },
         [](CGameSprite& c) { c.m_position.x += 40; }, 0},
        {"a new path", nullptr,
         [&](CGameSprite& c) {
             // The path goes straight into the fields, so the case changes nothing but the path.
             // The creature holds the array until ClearPath at the end of the loop.
             c.m_pPath = new int32_t[2]{nodes[0], nodes[1]};
             c.m_nPathNodes = 2;
         },
         0x0703},
        {"stat 75", nullptr,
         [](CGameSprite& c) { SnapshotStats::PutStat(c.GetActiveStats(), SnapshotStats::kExactPlacement, 1); },
         0x0783},
        {"the send-everything mark", nullptr, [](CGameSprite& c) { c.m_bSendFullUpdate = 1; }, 0xFFFF},
    };
    // A moved position is sent for a standing creature but not for a walking one, so the sequence
    // has to be part of the settled state. The first line of the loop makes the creature stand,
    // and a case's "before" step may then set it walking.
    for (const Case& c : cases) {
        m_host->SetSequence(CGameSprite::kSeqReady);
        if (c.before)
            c.before(*m_host);
        Settle();
        c.change(*m_host);
        const std::string payload = Snapshot();
        EXPECT_EQ(FlagsOf(payload), c.flags) << c.what;
        // FlagsOf also gives 0 for a payload of one to nine bytes, so the flags alone do not prove
        // that nothing was written.
        if (c.flags == 0) {
            EXPECT_TRUE(payload.empty()) << c.what;
        }
        // That is 24 bytes: eight of object reference, two of flags, six letters of the area name,
        // and eight more for the remaining fields. A group sent without need would make the packet
        // longer.
        if (c.flags == 0x0408) {
            EXPECT_EQ(payload.size(), 18u + 6u) << "with the area name AR0100";
        }
        if (c.flags == 0xFFFF) {
            EXPECT_EQ(m_host->m_bSendFullUpdate, 0) << "the mark is consumed";
        }
        // Puts back what would alter the next case: the path, the sequence and stat 75. The next
        // Settle sends these resets, so they do not count as that case's change. Changed hit
        // points and position may stay, since they simply become part of the baseline.
        m_host->ClearPath();
        m_host->m_nSequence = CGameSprite::kSeqReady;
        SnapshotStats::PutStat(m_host->GetActiveStats(), SnapshotStats::kExactPlacement, 0);
    }
}

// Gives every group a recognisable value and builds the expected bytes separately with the
// data-kit writer. Comparing whole payloads fixes the order and width of the fields, not just
// their values. The same payload then runs on the client, which checks the reading side against
// the same numbers.
TEST_F(CMessageSpriteUpdateTest, EveryGroupTravelsInTheWireOrderOfThePeersWriter)
{
    CGameSprite& c = *m_host;
    c.SetPath(new int32_t[2]{SearchNodeIndex(7, 8), SearchNodeIndex(9, 8)}, 2);
    c.m_nPathIndex = 1;
    c.m_destination = CPoint(150, 100);
    c.m_nDirection = 5;
    c.m_baseStats.m_hitPoints = 17;
    GiveIcons(c, {3, 9});
    c.m_bMoraleFailure = 1;
    c.m_nConstitutionBonus = 4;
    c.GetActiveStats().m_stateFlags = 0x10;
    c.GetActiveStats().m_spellStates[1] = 0x80000001u;
    SnapshotStats::PutStat(c.GetActiveStats(), 150, 2);
    // Every statistic the snapshot carries, each its own value, so that each
    // is read from and written to its own field.
    for (int i = 0; i < 5; ++i)
        SnapshotStats::PutStat(c.GetActiveStats(), 2 + i, 11 + i);
    SnapshotStats::PutStat(c.GetActiveStats(), 63, 3);
    SnapshotStats::PutStat(c.GetActiveStats(), 169, 4);
    SnapshotStats::PutStat(c.GetActiveStats(), 58, 5);
    // These two go into the derived block itself, while the stats above go into whichever block
    // GetActiveStats returns. 300 is 0x012C and does not fit in one byte, so a field written too
    // narrow would show.
    SnapshotStats::PutStat(c.m_derivedStats, SnapshotStats::kStat60, 300);
    SnapshotStats::PutStat(c.m_derivedStats, SnapshotStats::kStat175, 7);
    // Without the mark, groups whose values equal the last sent ones would be left out, and the
    // flags would not be 0xFFFF.
    c.m_bSendFullUpdate = 1;

    datakit::SpriteSnapshotFields f;
    f.groups = 0xFFFF;
    f.path = {c.m_pPath[0], c.m_pPath[1]};
    f.pathIndex = 1;
    f.destinationX = 150;
    f.destinationY = 100;
    f.moveScale = c.GetMoveScale();
    f.x = c.m_position.x;
    f.y = c.m_position.y;
    f.sequence = c.m_nSequence;
    f.facing = 5;
    f.stateFlags = 0x10;
    f.hitPoints = 17;
    const CEffectiveStats& active = c.GetActiveStats();
    // Read back from the creature and not written as a number, because the test does not set the
    // maximum itself. The client's stat 1 is compared with the same value further down.
    f.maxHitPoints = int16_t(active.GetStat(1));
    // Stats 2 to 6 hold 11 to 15, so two armour fields in each other's place would change the
    // bytes.
    for (int i = 0; i < 5; ++i)
        f.armour[size_t(i)] = int16_t(active.GetStat(2 + i));
    f.icons = {3, 9};
    // The third value is the morale failure set to 1 above. It travels between the two EA values
    // and the two general values.
    f.allegiance = {c.GetAIType().m_ea, c.m_liveType.m_ea, 1, c.GetAIType().m_general, c.m_liveType.m_general};
    f.bonusFeedback = c.m_bConstitutionBonusPending;
    f.hitPointBonus = 4;
    // The stats go in the order 150, 75, 63, 169, 58, followed by the active-AI value. The leading
    // 2 is the value given to stat 150 above.
    f.misc = {2, uint8_t(active.GetStat(75)), uint8_t(active.GetStat(63)), uint8_t(active.GetStat(169)),
              uint8_t(active.GetStat(58)), c.m_bActiveAI};
    f.area = "AR0100";
    // The second 32-bit word of spell states, 0x80000001, fills bytes 4 to 7 with the low byte
    // first: 01 00 00 80. The two zero bytes between them are already the default.
    f.spellStates[4] = 0x01;
    f.spellStates[7] = 0x80;
    f.stat60 = 300;
    f.stat175 = 7;
    const std::string payload = Snapshot();
    EXPECT_EQ(payload, datakit::MessagePayload({1, uint32_t(c.m_id)}, datakit::SpriteSnapshotPayloadRest(f)));
    EXPECT_TRUE(Snapshot().empty()) << "what was written is what was last sent";

    // The client's copy takes every value of it.
    ASSERT_TRUE(Deliver(CMessageSpriteUpdate::kSubtype, payload));
    EXPECT_EQ(m_client->m_baseStats.m_hitPoints, 17);
    EXPECT_EQ(IconIds(*m_client), (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(m_client->m_derivedStats.m_spellStates[1], 0x80000001u);
    EXPECT_EQ(m_client->m_bMoraleFailure, 1);
    EXPECT_EQ(m_client->m_nConstitutionBonus, 4);
    EXPECT_EQ(m_client->m_derivedStats.GetStat(SnapshotStats::kStat60), 300);
    EXPECT_EQ(m_client->m_derivedStats.GetStat(SnapshotStats::kStat175), 7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_client->m_derivedStats.GetStat(2 + i), 11 + i) << "armour stat " << 2 + i;
    // Pairs of stat id and expected value. These are read through GetActiveStats, unlike the
    // armour values above, which are read from the derived block.
    const int32_t carried[5][2] = {{150, 2}, {63, 3}, {169, 4}, {58, 5}, {1, f.maxHitPoints}};
    for (const auto& [stat, value] : carried)
        EXPECT_EQ(m_client->GetActiveStats().GetStat(stat), value) << "stat " << stat;
    EXPECT_EQ(m_client->m_bMayMove, 0) << "held in place";
    EXPECT_EQ(m_client->m_nSequence, CGameSprite::kSeqWalk) << "it walks the same path";
    ASSERT_EQ(m_client->m_nPathNodes, 2);
    EXPECT_EQ(m_client->m_pPath[1], SearchNodeIndex(9, 8));
}

// A path longer than the snapshot gathers at once travels whole, in order,
// with the groups after it in their places.
TEST_F(CMessageSpriteUpdateTest, ALongPathTravelsWholeWithTheGroupsAfterIt)
{
    CGameSprite& c = *m_host;
    c.SetSequence(CGameSprite::kSeqReady);
    c.m_nDirection = 3;
    // Sequence and facing are set before settling, so the snapshot compared below differs from the
    // last sent state by the path alone.
    Settle();
    std::vector<int32_t> nodes;
    // Lays 150 nodes in three rows of 50: i = 49 is cell (49, 4), i = 50 is (0, 5) and i = 149 is
    // (49, 6). The path jumps at the end of a row, which does no harm here because it is written
    // out and not walked.
    for (int i = 0; i < 150; ++i)
        nodes.push_back(SearchNodeIndex(i % 50, 4 + i / 50));
    c.ClearPath();
    c.m_pPath = new int32_t[nodes.size()];
    std::copy(nodes.begin(), nodes.end(), c.m_pPath);
    c.m_nPathNodes = int16_t(nodes.size());

    datakit::SpriteSnapshotFields f;
    f.groups = 0x0703;
    // The expected path comes from the local list and not from the creature, so a shortened or
    // reordered path cannot agree with itself.
    f.path = nodes;
    f.pathIndex = c.m_nPathIndex;
    f.destinationX = c.m_destination.x;
    f.destinationY = c.m_destination.y;
    f.moveScale = c.GetMoveScale();
    f.x = c.m_position.x;
    f.y = c.m_position.y;
    f.sequence = c.m_nSequence;
    f.facing = 3;
    f.area = "AR0100";
    // The two trailing stats are part of the packet although neither was changed, so the expected
    // fields need their current values.
    f.stat60 = int16_t(c.m_derivedStats.GetStat(SnapshotStats::kStat60));
    f.stat175 = uint8_t(c.m_derivedStats.GetStat(SnapshotStats::kStat175));
    EXPECT_EQ(Snapshot(), datakit::MessagePayload({1, uint32_t(c.m_id)}, datakit::SpriteSnapshotPayloadRest(f)));
    c.ClearPath();
}

TEST_F(CMessageSpriteUpdateTest, ACopyFollowsAreaAllegianceAndValuesOfItsSnapshot)
{
    Use(kClient);
    CVasGame& game = *m_apps[kClient]->m_pGame;
    const int32_t id = m_client->m_id;

    // "NO_AREA": out of the area, still an object here, every group but the
    // trailing two ignored.
    datakit::SpriteSnapshotFields gone;
    gone.groups = 0x0408;
    gone.hitPoints = 1;
    gone.area = "NO_AREA";
    gone.stat60 = 12;
    ASSERT_TRUE(DeliverRest(CMessageSpriteUpdate::kSubtype, datakit::SpriteSnapshotPayloadRest(gone)));
    EXPECT_EQ(m_client->m_area, nullptr);
    CGameObject* still = nullptr;
    // The object is looked up by id to show that leaving the area did not remove it from the
    // registry. Later snapshots for the same id depend on finding it there.
    EXPECT_EQ(game.m_objectRegistry.GetShared(uint32_t(id), &still), CGameObjectRegistry::kSuccess);
    EXPECT_EQ(m_client->m_baseStats.m_hitPoints, 20);
    EXPECT_EQ(m_client->m_derivedStats.GetStat(SnapshotStats::kStat60), 12);

    // A global creature in no area enters the loaded area at the centre of
    // its cell; EA 30 takes it off the game's global list.
    m_client->m_bGlobal = 1;
    // The global list holds object ids cast to pointers, not addresses of creatures. The Find
    // below has to cast the id in the same way to match the entry.
    game.m_lstGlobalCreatures.AddTail(reinterpret_cast<void*>(intptr_t(id)));
    datakit::SpriteSnapshotFields back;
    // The bits are 0x0402 for area name and position, 0x0040 for the allegiance values and 0x0020
    // for the icons.
    back.groups = 0x0402 | 0x0040 | 0x0020;
    back.x = 200;
    back.y = 100;
    back.area = "ar0100";
    back.allegiance = {30, 30, 0, 1, 1};
    back.icons = {5};
    ASSERT_TRUE(DeliverRest(CMessageSpriteUpdate::kSubtype, datakit::SpriteSnapshotPayloadRest(back)));
    EXPECT_EQ(m_client->m_area, m_areas[kClient]);
    // The snapshot's (200, 100) lies in cell (12, 8), whose centre is (12 * 16 + 8, 8 * 12 + 6) =
    // (200, 102). The y of 102 instead of 100 shows that the creature was placed by its cell.
    EXPECT_EQ(m_client->m_position, CPoint(12 * 16 + 8, 8 * 12 + 6));
    EXPECT_EQ(m_client->GetAIType().m_ea, 30);
    EXPECT_EQ(game.m_lstGlobalCreatures.Find(reinterpret_cast<void*>(intptr_t(id))), nullptr);
    EXPECT_EQ(IconIds(*m_client), std::vector<int32_t>{5});

    // A snapshot for a creature controlled here changes nothing.
    Use(kHost);
    datakit::SpriteSnapshotFields own;
    own.groups = 0x0408;
    own.hitPoints = 2;
    own.area = "AR0100";
    // Delivery still succeeds, because the frame is well formed. It is Run that leaves a creature
    // alone on the machine controlling it, so the hit points stay at 20 and do not become 2.
    ASSERT_TRUE(DeliverRest(CMessageSpriteUpdate::kSubtype, datakit::SpriteSnapshotPayloadRest(own), kHost));
    EXPECT_EQ(m_host->m_baseStats.m_hitPoints, 20);
}

// The snapshot names another area: a creature that is not global moves
// there as any creature moves between areas, a global one in an area
// travels there through its action at once, and a familiar goes where the
// party leader stands instead.
TEST_F(CMessageSpriteUpdateTest, ACopyReachesAnotherAreaTheWayItsKindTravels)
{
    Use(kClient);
    CVasGame& game = *m_apps[kClient]->m_pGame;
    CGameArea* second = game.GetLoadedArea("AR0200");
    ASSERT_NE(second, nullptr);
    // AR0300 must not be loaded when the test starts, or the last step would take the route of a
    // loaded area and nothing would wait.
    ASSERT_EQ(game.GetLoadedArea("AR0300"), nullptr);
    // Sends the area name and a position, with no other group, so what happens to the copy follows
    // from the area and the kind of creature.
    auto toArea = [&](const char* area, const CPoint& at) {
        datakit::SpriteSnapshotFields f;
        f.groups = 0x0402;
        f.x = at.x;
        f.y = at.y;
        f.area = area;
        return DeliverRest(CMessageSpriteUpdate::kSubtype, datakit::SpriteSnapshotPayloadRest(f));
    };
    // Returns the copy to its first area between steps. It leaves an area only if it stands in
    // one, since a step may have taken it out. The move record is emptied so that a kind or area
    // left by an earlier step cannot satisfy a later check.
    auto home = [&] {
        Use(kClient);
        if (m_client->m_area != nullptr)
            m_client->LeaveAreaForMove();
        m_client->AddToArea(m_areas[kClient], CPoint(100, 100), 0, 0);
        m_client->m_areaMove = CGameSprite::CAreaMove{};
    };
    // A cell centre, here (20 * 16 + 8, 10 * 12 + 6) = (328, 126), is used because arrival is by
    // cell. A point off the centre would come back shifted and fail the exact comparisons.
    const CPoint there = SearchCellCentre(CPoint(20, 10));

    // Not global, the area loaded here: in at the snapshot's cell.
    ASSERT_TRUE(toArea("AR0200", there));
    EXPECT_EQ(m_client->m_area, second);
    EXPECT_EQ(m_client->m_position, there);
    EXPECT_EQ(m_client->m_areaMove.m_kind, CGameSprite::CAreaMove::kMove);

    // Global and in an area: it travels by action 110 now.
    home();
    m_client->m_bGlobal = 1;
    m_client->AddAction(CAIAction(63, CPoint(-1, -1), 30, -1));
    ASSERT_TRUE(toArea("AR0200", there));
    EXPECT_EQ(m_client->m_area, second);
    EXPECT_EQ(m_client->m_position, there);
    EXPECT_EQ(m_client->m_areaMove.m_kind, CGameSprite::CAreaMove::kTravel);
    EXPECT_EQ(m_client->m_areaMove.m_area.CompareNoCase("AR0200"), 0);
    EXPECT_TRUE(m_client->m_actionQueue.IsEmpty()) << "its own actions gave way";
    // The steps below depend on a creature that is not global; with the mark left on, the one for
    // AR0300 would not test the waiting list.
    m_client->m_bGlobal = 0;

    // A familiar goes to the leader's area and place, not the snapshot's.
    home();
    // The flag is up for this one Create call and lowered straight after it. The leader is made on
    // the client alone, not through MakeShared, so the host has no counterpart of it.
    m_apps[kClient]->m_messenger.m_bCreatingFromNetwork = 1;
    CGameSprite* leader = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                              CPoint(0, 0), 0, "LEADER");
    m_apps[kClient]->m_messenger.m_bCreatingFromNetwork = 0;
    ASSERT_NE(leader, nullptr);
    leader->AddToArea(second, SearchCellCentre(CPoint(5, 15)), 0, 0);
    game.m_characters[0] = leader->m_id;
    game.m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(m_client->m_id)));
    // The snapshot names AR0100 and cell (25, 3), both different from where the leader stands, so
    // following either of them would fail the checks below.
    ASSERT_TRUE(toArea("AR0100", SearchCellCentre(CPoint(25, 3))));
    EXPECT_EQ(m_client->m_area, second);
    // Beside the leader, as near as the two footprints allow.
    EXPECT_LE(GetChebyshevDistance(SearchCellOfPoint(m_client->m_position), CPoint(5, 15)), 6)
        << SearchCellOfPoint(m_client->m_position).x << "," << SearchCellOfPoint(m_client->m_position).y;
    EXPECT_EQ(m_client->m_areaMove.m_area.CompareNoCase("AR0200"), 0);
    // The list and the leader's slot are emptied so that the next step meets a plain creature
    // again and not a familiar.
    game.m_lstFamiliars.RemoveAll();
    game.m_characters[0] = -1;

    // Not global, the area only on file: it leaves its area and waits.
    home();
    ASSERT_TRUE(toArea("AR0300", there));
    EXPECT_EQ(m_client->m_area, nullptr);
    // Asserted and not just expected, because the next two lines use the head of the list.
    ASSERT_EQ(game.m_pendingMoveList.GetCount(), 1);
    EXPECT_EQ(game.m_pendingMoveList.GetHead()->m_objectId, m_client->m_id);
    EXPECT_EQ(game.m_pendingMoveList.GetHead()->m_targetArea, CResRef("AR0300"));
}

// The area a snapshot names, as a table: the copy's own area in its own
// capitals (a received name then shares the area's text) or in other ones,
// "NO_AREA" in any case, and names that only look like it.
TEST_F(CMessageSpriteUpdateTest, TheNamedAreaIsKnownWhateverItsCapitals)
{
    Use(kClient);
    CGameArea* own = m_areas[kClient];
    const struct {
        const char* area;
        bool sharesText;
        bool staysInItsArea;
    } rows[] = {
        {"AR0100", true, true},   {"ar0100", false, true},  {"Ar0100", false, true},
        {"NO_AREA", false, false}, {"no_area", false, false}, {"NO_ARE", false, true},
        {"NO_AREAS", false, true}, {"MO_AREA", false, true},
    };
    // Rises before each use, so the rows carry 11 to 18 and no row repeats an earlier value. A row
    // that ignores its snapshot leaves the last value taken: rows four and five carry 14 and 15,
    // while the copy still has 13 from row three.
    int16_t hitPoints = 10;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.area);
        // The "NO_AREA" rows take the copy out of its area, so it is put back before the next row
        // is judged.
        if (m_client->m_area == nullptr)
            m_client->AddToArea(own, CPoint(100, 100), 0, 0);
        datakit::SpriteSnapshotFields f;
        f.groups = 0x0408;
        f.hitPoints = ++hitPoints;
        f.maxHitPoints = 20;
        f.area = row.area;
        const std::string frame = std::string("\xFF" "C", 2) + char(CMessageSpriteUpdate::kSubtype) +
                                  datakit::MessagePayload({1, uint32_t(m_host->m_id)},
                                                          datakit::SpriteSnapshotPayloadRest(f));
        // The message is read and run by hand here, since the test has to look at the name it
        // holds between the two steps.
        CMessageSpriteUpdate message;
        ASSERT_TRUE(message.Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size())));
        // This comparison holds for the row spelled exactly like the area. "ar0100" still finds
        // the same area, as the check after Run shows, but does not have the same text.
        EXPECT_EQ(message.m_area.GetString() == own->GetResourceNameText().GetString(), row.sharesText);
        message.Run();
        EXPECT_EQ(m_client->m_area, row.staysInItsArea ? own : nullptr);
        // "NO_AREA" leaves every other group unapplied.
        EXPECT_EQ(m_client->m_baseStats.m_hitPoints == hitPoints, row.staysInItsArea);
        EXPECT_EQ(m_apps[kClient]->m_pGame->m_pendingMoveList.GetCount(), 0) << "no move to another area";
    }
}

// The icons are rebuilt only when the ids or their order differ; an equal
// list keeps the entries the creature holds.
TEST_F(CMessageSpriteUpdateTest, AnEqualIconListIsLeftAsItStands)
{
    Use(kClient);
    GiveIcons(*m_client, {3, 9});
    // A marker that the snapshot does not carry. An entry that keeps 777 was left in place, and
    // one that was built again has lost it.
    m_client->m_portraitIcons[0].m_sequence = 777;
    auto icons = [&](const std::vector<int32_t>& ids) {
        datakit::SpriteSnapshotFields f;
        f.groups = 0x0420;
        f.icons = ids;
        f.area = "AR0100";
        return DeliverRest(CMessageSpriteUpdate::kSubtype, datakit::SpriteSnapshotPayloadRest(f));
    };
    ASSERT_TRUE(icons({3, 9}));
    EXPECT_EQ(m_client->m_portraitIcons[0].m_sequence, 777) << "the same list is not rebuilt";
    ASSERT_TRUE(icons({9, 3}));
    EXPECT_EQ(IconIds(*m_client), (std::vector<int32_t>{9, 3}));
    // Id 3 held the marker and is now second. Its entry no longer has 777, so the list was made
    // anew and its entries were not just swapped.
    EXPECT_NE(m_client->m_portraitIcons[1].m_sequence, 777);
}

// A walking copy compares the end of the new path with the end of its own, and a standing one
// compares it with the place where it stands. In both cases an end within one cell is not worth a
// new path. With the copy's own path ending 10 cells away, an end at 11 is passed over and one at
// 12 is taken.
TEST_F(CMessageSpriteUpdateTest, PathsAreTakenOnlyWhereTheyLeadElsewhere)
{
    const CPoint cell = SearchCellOfPoint(m_client->m_position);
    const int32_t near = SearchNodeIndex(cell.x + 1, cell.y);
    const int32_t far = SearchNodeIndex(cell.x + 10, cell.y);
    struct Case {
        const char* what;
        bool creatureWalking;
        // Used when the creature walks; the standing cases leave it at 0 and no path is built from
        // it.
        int32_t creatureEnd;
        int32_t snapshotEnd;
        bool position;
        bool taken;
    } cases[] = {
        {"walking, a path ending within one cell of its own", true, far, SearchNodeIndex(cell.x + 11, cell.y),
         true, false},
        {"walking, a path ending two cells away", true, far, SearchNodeIndex(cell.x + 12, cell.y), false, true},
        {"standing, a path ending next to it", false, 0, near, true, false},
        {"standing, a path ending far away", false, 0, far, true, true},
        {"standing, without the position", false, 0, far, false, true},
    };
    for (const Case& c : cases) {
        Use(kClient);
        m_client->ClearPath();
        m_client->m_nSequence = CGameSprite::kSeqReady;
        if (c.creatureWalking) {
            m_client->SetPath(new int32_t[1]{c.creatureEnd}, 1);
            m_client->m_nSequence = CGameSprite::kSeqWalk;
        }
        datakit::SpriteSnapshotFields f;
        // Gives 0x0503 with the position group and 0x0501 without it, so the standing case is
        // tried both ways.
        f.groups = uint16_t(0x0501 | (c.position ? 0x0002 : 0));
        // The snapshot's path has two nodes and the walking copy's own has one. The node count,
        // along with the last node, therefore tells which of the two the creature holds
        // afterwards.
        f.path = {near, c.snapshotEnd};
        f.sequence = CGameSprite::kSeqWalk;
        // The position sent is the copy's own, so the position group does not move it and the path
        // is the one thing that can differ.
        f.x = m_client->m_position.x;
        f.y = m_client->m_position.y;
        f.hitPoints = 20;
        f.area = "AR0100";
        f.moveScale = m_client->GetMoveScale();
        ASSERT_TRUE(DeliverRest(CMessageSpriteUpdate::kSubtype, datakit::SpriteSnapshotPayloadRest(f))) << c.what;
        const bool taken = m_client->m_pPath != nullptr && m_client->m_nPathNodes == 2 &&
                           m_client->m_pPath[1] == c.snapshotEnd;
        EXPECT_EQ(taken, c.taken) << c.what;
    }
}

// The fields a snapshot reads in place are the fields of the stat ids it
// names, each in its width, as the look-up by id finds them.
TEST(SnapshotStatsTest, EachFieldIsTheFieldOfItsStatId)
{
    using namespace SnapshotStats;
    using EffectiveStatsFields::FieldKind;
    using EffectiveStatsFields::FieldOf;
    const CEffectiveStatsBlock block;
    // Finds where a field lies by subtracting the block's address from the field's address. The
    // block's contents are not read, so their values do not matter.
    auto offset = [&](const auto& field) {
        return size_t(reinterpret_cast<const uint8_t*>(&field) - reinterpret_cast<const uint8_t*>(&block));
    };
    const struct {
        int32_t statId;
        size_t offset;
        FieldKind kind;
    } rows[] = {
        {kMaxHitPoints, offset(block.*kMaxHitPointsField), FieldKind::kI16},
        {kFirstArmour, offset(block.*kArmourFields[0]), FieldKind::kI16},
        {kFirstArmour + 1, offset(block.*kArmourFields[1]), FieldKind::kI16},
        {kFirstArmour + 2, offset(block.*kArmourFields[2]), FieldKind::kI16},
        {kFirstArmour + 3, offset(block.*kArmourFields[3]), FieldKind::kI16},
        {kFirstArmour + 4, offset(block.*kArmourFields[4]), FieldKind::kI16},
        {kMiscellany[0], offset(block.*kMiscellanyFields[0]), FieldKind::kI32},
        {kMiscellany[1], offset(block.*kMiscellanyFields[1]), FieldKind::kI32},
        {kMiscellany[2], offset(block.*kMiscellanyFields[2]), FieldKind::kI32},
        {kMiscellany[3], offset(block.*kMiscellanyFields[3]), FieldKind::kI32},
        {kMiscellany[4], offset(block.*kMiscellanyFields[4]), FieldKind::kI32},
        {kStat60, offset(block.*kStat60Field), FieldKind::kI16},
        {kStat175, offset(block.*kStat175Field), FieldKind::kI32},
        {kCannotMove, offset(block.*kCannotMoveField), FieldKind::kI32},
        {kTimeStopImmunity, offset(block.*kTimeStopImmunityField), FieldKind::kI32},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.statId);
        EXPECT_EQ(FieldOf(row.statId).m_offset, row.offset);
        // The kind matters as much as the offset: reading a 16-bit field as 32 bits would also
        // take in the two bytes after it.
        EXPECT_EQ(FieldOf(row.statId).m_kind, row.kind);
    }
}

// The expected steps are in 1/1024 of a point and work out as the distance divided over whole
// ticks, with at least one tick. For (30, 0) at scale 5 that is 30 / 5 = 6 ticks and 30 * 1024 / 6
// = 5120. For (5, 0) at scale 12 it is a single tick, so the step does not pass the goal. For (0,
// 30) at scale 9 the distance counts as 40, giving 40 / 9 = 4 ticks and 10240.
TEST(CMessageSpriteUpdateStepTest, StepTowardTheWaypointPerTick)
{
    struct Case {
        CPoint to;
        uint8_t scale;
        CPoint step;
    } cases[] = {
        {CPoint(30, 0), 5, CPoint(5120, 0)},
        {CPoint(5, 0), 12, CPoint(5120, 0)},
        {CPoint(0, 0), 5, CPoint(0, 0)},
        {CPoint(0, 30), 9, CPoint(0, 40 * 1024 / 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMessageSpriteUpdate::StepToward(CPoint(0, 0), c.to, c.scale), c.step) << c.to.x << "," << c.to.y;
}

TEST_F(CMessageSpriteUpdateTest, EquipmentSwapsOnlyTheSlotsThatDiffer)
{
    // Frees what the slot holds before filling it, so it may be used again on the same slot.
    auto give = [](CGameSprite& c, int slot, const char* name) {
        delete c.m_items[slot];
        c.m_items[slot] = new CItem(CResRef(name), 1, 0, 0, 0, 0);
    };
    for (CGameSprite* c : {m_host, m_client}) {
        give(*c, 10, "SWORD1");
        give(*c, 19, "SWORD1");
        give(*c, 35, "SWORD1");
        c->m_nSelectedWeaponSlot = 35;
        c->m_nSelectedWeaponAbility = 0;
    }
    CVasGame& clientGame = *m_apps[kClient]->m_pGame;
    // Selects the host before building the message. As an argument to Deliver it runs before
    // Deliver selects the client, so each half works on its own machine.
    auto equipment = [this] {
        Use(kHost);
        CMessageSpriteEquipment message(m_host->m_id, m_host->m_id);
        return Payload(message);
    };

    // Unchanged: the client keeps its own items and queues the message's.
    CItem* const kept19 = m_client->m_items[19];
    const int queuedBefore = clientGame.m_lstItemsToDelete.GetCount();
    ASSERT_TRUE(Deliver(CMessageSpriteEquipment::kSubtype, equipment()));
    EXPECT_EQ(m_client->m_items[19], kept19);
    // Three slots are filled on both sides with equal items, so the three items the message made
    // are the ones left over and queued.
    EXPECT_EQ(clientGame.m_lstItemsToDelete.GetCount(), queuedBefore + 3);

    // Slot 19 changed: the old item is queued, the new one held.
    give(*m_host, 19, "SWORD2");
    ASSERT_TRUE(Deliver(CMessageSpriteEquipment::kSubtype, equipment()));
    EXPECT_TRUE(clientGame.m_lstItemsToDelete.Find(kept19) != nullptr);
    ASSERT_NE(m_client->m_items[19], nullptr);
    EXPECT_EQ(m_client->m_items[19]->GetResRef(), CResRef("SWORD2"));

    // A new selection is taken.
    give(*m_host, 36, "BOW1");
    m_host->m_nSelectedWeaponSlot = 36;
    // Ability 1 differs from the 0 both creatures start with, so the check shows that the ability
    // was taken along with the slot.
    m_host->m_nSelectedWeaponAbility = 1;
    ASSERT_TRUE(Deliver(CMessageSpriteEquipment::kSubtype, equipment()));
    EXPECT_EQ(m_client->m_nSelectedWeaponSlot, 36);
    EXPECT_EQ(m_client->m_nSelectedWeaponAbility, 1);

    // An empty selected slot falls back on the bare hand first.
    Use(kClient);
    delete m_client->m_items[36];
    m_client->m_items[36] = nullptr;
    datakit::EquipmentEntry fist{10, "SWORD1", -1, {1, 0, 0}, 0, 0};
    ASSERT_TRUE(DeliverRest(CMessageSpriteEquipment::kSubtype, datakit::EquipmentPayloadRest(10, 0, {fist})));
    EXPECT_EQ(m_client->m_nSelectedWeaponSlot, 10);

    // Equipment for a door is read and then left alone: nothing is queued
    // and the message frees the items it made.
    const auto doors = MakeShared(kHost, [this](int machine) -> CGameObject* {
        auto* door = new CGameDoor;
        // The registry hands out the id, and the door must store it itself. The frame below
        // carries the id of the host's door and runs on the client, so the two registries have to
        // give the same number.
        uint32_t id = 0;
        m_apps[machine]->m_pGame->m_objectRegistry.Add(&id, door, 0);
        door->m_id = int32_t(id);
        door->AddToArea(m_areas[machine], CPoint(300, 60), 0, DRAW_LIST_FRONT);
        return door;
    });
    const int queued = clientGame.m_lstItemsToDelete.GetCount();
    datakit::EquipmentEntry blade{19, "SWORD2", -1, {1, 0, 0}, 0, 0};
    ASSERT_TRUE(Deliver(CMessageSpriteEquipment::kSubtype,
                        datakit::MessagePayload({1, uint32_t(doors[kHost]->m_id)},
                                                datakit::EquipmentPayloadRest(19, 0, {blade}))));
    EXPECT_EQ(clientGame.m_lstItemsToDelete.GetCount(), queued);
    // Slot 19 has been empty since the message before this one, which listed slot 10 alone. The
    // door's message carries an item for slot 19, so a sword there would mean it had been applied
    // to the creature.
    EXPECT_EQ(m_client->m_items[19], nullptr) << "the creature is not touched either";
    ASSERT_NE(m_client->m_items[10], nullptr);
    EXPECT_EQ(m_client->m_items[10]->GetResRef(), CResRef("SWORD1"));
}

TEST_F(CMessageSpriteUpdateTest, MovementMessagesChangeTheCreatureWhereTheyRun)
{
    Use(kHost);
    CVasGame& game = *m_apps[kHost]->m_pGame;
    // Stat 75 is what it was after a forced position.
    SnapshotStats::PutStat(m_host->GetActiveStats(), SnapshotStats::kExactPlacement, 0);
    // Cleared so that the mark seen after the message must come from the message itself.
    m_host->m_bSyncWanted = 0;
    // The point lies in cell (5, 8), whose centre is (88, 102). Standing at (83, 107) therefore
    // shows that a forced position is not moved to the cell's centre.
    CMessageForcePosition(CPoint(83, 107), m_host->m_id, m_host->m_id).Run();
    EXPECT_EQ(m_host->m_position, CPoint(83, 107)) << "exactly on the point";
    EXPECT_EQ(m_host->GetActiveStats().GetStat(SnapshotStats::kExactPlacement), 0);
    EXPECT_EQ(m_host->m_bSyncWanted, 1) << "controlled here: marked";

    // The client's copy is not marked by the same message.
    Use(kClient);
    m_client->m_bSyncWanted = 0;
    CMessageForcePosition(CPoint(83, 107), m_client->m_id, m_client->m_id).Run();
    CMessageDropPath(m_client->m_id, m_client->m_id).Run();
    EXPECT_EQ(m_client->m_bSyncWanted, 0);

    // A ranged weapon turns a swing into a shot, and the message says so.
    Use(kHost);
    m_host->m_items[35] = new CItem(CResRef("BOW1"), 1, 0, 0, 0, 0);
    m_host->m_nSelectedWeaponSlot = 35;
    m_host->m_nSelectedWeaponAbility = 0;
    // A named object and not a temporary, because Run replaces the message's own sequence and the
    // test reads it afterwards.
    CMessageSetSequence swing(0, m_host->m_id, m_host->m_id);
    swing.Run();
    EXPECT_EQ(swing.m_sequence, CGameSprite::kSeqShoot);
    EXPECT_EQ(m_host->m_nSequence, CGameSprite::kSeqShoot);

    // 0x10000: a creature on, a static off (its low 16 bits are zero).
    m_host->SetActive(0);
    EXPECT_FALSE(m_host->IsPresent());
    CMessageSetActive(0x10000, m_host->m_id, m_host->m_id).Run();
    EXPECT_TRUE(m_host->IsPresent());
    CAreaFileStatic record{};
    // The static starts shown, so that switching it off is visible in its flags.
    record.m_flags = CGameStatic::kShown;
    CGameStatic* statue = CGameStatic::Create(m_areas[kHost], record);
    ASSERT_NE(statue, nullptr);
    CMessageSetActive(0x10000, statue->m_id, statue->m_id).Run();
    EXPECT_EQ(statue->m_record.m_flags & CGameStatic::kShown, 0u);
    CMessageSetActive(1, statue->m_id, statue->m_id).Run();
    EXPECT_EQ(statue->m_record.m_flags & CGameStatic::kShown, CGameStatic::kShown);

    // The group-slot table: only an index inside it is cleared.
    struct GroupRecord : CObject {};
    game.m_groupSlots[5] = new GroupRecord;
    // Slot 5 is filled first, so the table has something to lose. Both indexes lie outside it; -1
    // would reach in front of the first slot if it were used unchecked.
    for (int16_t slot : {int16_t(100), int16_t(-1)})
        CMessageClearGroupSlot(slot, 0, 0).Run();
    EXPECT_NE(game.m_groupSlots[5], nullptr);
    CMessageClearGroupSlot(5, 0, 0).Run();
    EXPECT_EQ(game.m_groupSlots[5], nullptr);

    // Leaving the party travels as (0, -1) for an unknown creature.
    CMessageLeaveParty leave(0, 999999);
    // No object here has the id 999999, so the reference is written as 0 and -1, and -1 as an
    // unsigned 32-bit number is 0xFFFFFFFF.
    EXPECT_EQ(Payload(leave), datakit::MessagePayload({0, 0xFFFFFFFFu}));
}

// A new animation is posted where the creature is controlled and runs on
// the other machines: the copy takes the new body in place, its items
// equipped again, and, not controlling it, sends nothing back.
TEST_F(CMessageSpriteUpdateTest, ANewAnimationRunsOnTheCopiesInPlace)
{
    Use(kClient);
    const uint16_t before = m_client->m_animationId;
    // Picks an animation different from the present one, so that the change can be seen whichever
    // the creature started with.
    const uint16_t next = before == 0x7F01 ? 0x6000 : 0x7F01;
    const CPoint where = m_client->m_position;
    m_client->m_items[35] = new CItem(CResRef("SWORD1"), 1, 0, 0, 0, 0);
    m_client->m_nSelectedWeaponSlot = 35;
    Use(kHost);
    m_apps[kHost]->m_router.PostMessage(new CMessageAnimationChange(next, m_host->m_id, m_host->m_id), 0);
    // Remembers how many packets were sent so far, so that the scan at the end looks just at those
    // that followed the post.
    const size_t sentBefore = m_harness->Sent().size();
    Frame();
    Frame();
    EXPECT_EQ(m_host->m_animationId, before) << "not run where it was posted";
    Use(kClient);
    EXPECT_EQ(m_client->m_animationId, next);
    ASSERT_NE(m_client->m_pAnimation, nullptr);
    EXPECT_EQ(m_client->m_pAnimation->m_animationID, next);
    EXPECT_EQ(m_client->m_position, where);
    EXPECT_EQ(m_client->m_area, m_areas[kClient]);
    ASSERT_NE(m_client->m_items[35], nullptr);
    EXPECT_EQ(m_client->m_nSelectedWeaponSlot, 35);
    for (size_t i = sentBefore; i < m_harness->Sent().size(); ++i) {
        const std::string& bytes = m_harness->Sent()[i].bytes;
        // The sender's number is the machine's index plus one. Byte 2 is the subtype, behind 0xFF
        // and 'C', and the size is checked first so that a shorter packet is not read past its
        // end.
        EXPECT_FALSE(m_harness->Sent()[i].from == uint32_t(kClient + 1) && bytes.size() >= 3 &&
                     bytes[2] == char(CMessageSpriteUpdate::kSubtype))
            << "the copy announced its place";
    }
}

TEST_F(CMessageSpriteUpdateTest, DamagedSnapshotsAndEquipmentAreRefusedWithOneLine)
{
    Use(kClient);
    CGameMessenger& messenger = m_apps[kClient]->m_messenger;
    const datakit::ObjectReference host{1, uint32_t(m_host->m_id)};
    datakit::SpriteSnapshotFields negative;
    negative.groups = 0x0401;
    // As a signed 16-bit number 0x8000 is -32768, so the path claims a negative count of nodes.
    negative.pathCountOverride = 0x8000;
    negative.area = "AR0100";
    datakit::SpriteSnapshotFields longName;
    longName.groups = 0x0400;
    longName.area = "AR0100XYZ";
    datakit::EquipmentEntry sword{19, "SWORD1", -1, {1, 0, 0}, 0, 0};
    datakit::EquipmentEntry badSlot = sword;
    badSlot.slot = 39;
    // The four frames fail in different places: the path count, the length of the area name, a
    // count of 2 given beside a single entry, and the slot number 39.
    const struct {
        uint8_t subtype;
        std::string rest;
        const char* name;
    } frames[] = {
        {CMessageSpriteUpdate::kSubtype, datakit::SpriteSnapshotPayloadRest(negative), "CMessageSpriteUpdate"},
        {CMessageSpriteUpdate::kSubtype, datakit::SpriteSnapshotPayloadRest(longName), "CMessageSpriteUpdate"},
        {CMessageSpriteEquipment::kSubtype, datakit::EquipmentPayloadRest(19, 0, {sword}, 2),
         "CMessageSpriteEquipment"},
        {CMessageSpriteEquipment::kSubtype, datakit::EquipmentPayloadRest(19, 0, {badSlot}),
         "CMessageSpriteEquipment"},
    };
    for (const auto& f : frames) {
        // Made anew in each round, so that one frame's line is not counted for the next.
        LogCapture log;
        EXPECT_FALSE(RunFrame(messenger, kHost, datakit::MessageFrame(f.subtype, host, f.rest))) << f.name;
        EXPECT_TRUE(LoggedOneLine(log, {f.name})) << f.name;
    }
    datakit::SpriteSnapshotFields whole;
    // Path, hit points and area name (0x0001 | 0x0008 | 0x0400) together, so that cuts fall inside
    // a list, plain numbers and a text. The uncut frame is sound, which leaves the cut as the
    // reason for a refusal.
    whole.groups = 0x0409;
    whole.path = {SearchNodeIndex(9, 9)};
    whole.hitPoints = 20;
    whole.area = "AR0100";
    EXPECT_TRUE(EveryCutRefusedWithOneLine(messenger, kHost,
                                           datakit::MessageFrame(CMessageSpriteUpdate::kSubtype, host,
                                                                 datakit::SpriteSnapshotPayloadRest(whole)),
                                           "CMessageSpriteUpdate"));
}

TEST_F(CMessageSpriteUpdateTest, TheClientsCopyWalksIsHitAndArmsLikeTheHostsCreature)
{
    // The host's creature walks, is hit and takes another weapon; its own
    // update loop and equipment calls send what changed.
    Use(kHost);
    m_host->SetPath(new int32_t[3]{SearchNodeIndex(7, 8), SearchNodeIndex(8, 8), SearchNodeIndex(9, 8)}, 3);
    m_host->m_baseStats.m_hitPoints = 13;
    GiveIcons(*m_host, {7});
    m_host->m_items[36] = new CItem(CResRef("SWORD2"), 1, 0, 0, 0, 0);
    m_host->m_nSelectedWeaponSlot = 36;
    // The changes above were written straight into the fields, so the creature is marked by hand
    // before its send is called.
    m_host->m_bSyncWanted = 1;
    m_host->SendSpriteUpdate();
    // Items and the selected weapon do not travel in the snapshot, so they need a message of their
    // own.
    m_apps[kHost]->m_router.PostMessage(new CMessageSpriteEquipment(m_host->m_id, m_host->m_id), 0);
    Frame();
    Frame();
    EXPECT_EQ(m_client->m_baseStats.m_hitPoints, 13);
    EXPECT_EQ(IconIds(*m_client), std::vector<int32_t>{7});
    ASSERT_NE(m_client->m_pPath, nullptr);
    EXPECT_EQ(m_client->m_pPath[2], SearchNodeIndex(9, 8));
    ASSERT_NE(m_client->m_items[36], nullptr);
    EXPECT_EQ(m_client->m_items[36]->GetResRef(), CResRef("SWORD2"));
    EXPECT_EQ(m_client->m_nSelectedWeaponSlot, 36);

    // A path posted on the client reaches the host, whose next snapshot
    // carries it back.
    Use(kClient);
    // The path starts in the cell where the client's copy stands now.
    const int32_t start = SearchNodeIndex(SearchCellOfPoint(m_client->m_position).x,
                                          SearchCellOfPoint(m_client->m_position).y);
    const int32_t goal[2] = {SearchNodeIndex(3, 3), SearchNodeIndex(2, 2)};
    m_apps[kClient]->m_router.PostMessage(
        new CMessageSetPath(start, goal, 2, 0, CPoint(40, 30), m_client->m_id, m_client->m_id), 0);
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_NE(m_host->m_pPath, nullptr);
    EXPECT_EQ(m_host->m_pPath[m_host->m_nPathNodes - 1], SearchNodeIndex(2, 2));
    // The taken path marked the creature; its update loop's send follows.
    EXPECT_EQ(m_host->m_bSyncWanted, 1);
    Use(kHost);
    m_host->SendSpriteUpdate();
    for (int i = 0; i < 3; ++i)
        Frame();
    // The copy's earlier path ended at (9, 8). The new end at (2, 2) is more than one cell from
    // it, so the copy takes the path even if it is still walking.
    ASSERT_NE(m_client->m_pPath, nullptr);
    EXPECT_EQ(m_client->m_pPath[m_client->m_nPathNodes - 1], SearchNodeIndex(2, 2));
}

} // namespace sprite_update_test
