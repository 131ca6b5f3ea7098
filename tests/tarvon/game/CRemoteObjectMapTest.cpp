/*
 * Drives the map that turns a pair of player and remote id into the id of a local object, on one
 * machine that plays first one role of a session and then the other. Pairs come in through Add,
 * AddLocal or the object registry; ChangeController, QueueRemoval and AddAreaObjects fill the
 * host's queues. The Marshal calls turn those queues into byte payloads, which are compared with
 * payloads the datakit writers build on their own. Session role matters throughout: the host
 * queues what it changes, while a client applies changes without queueing them, so each test joins
 * as the right side before it acts.
 */
#include "tarvon/game/CRemoteObjectMap.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/ObjectControlWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kHost = 11;
constexpr uint32_t kClient = 22;
constexpr uint32_t kThird = 33;

// Holds one running game, and the tests work on that game's own map, because the registry and the
// messenger reach the same map. A second map is built only where host and client must hold
// different pairs.
class CRemoteObjectMapTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_game = m_app->m_pGame;
        // Points into the game object, so it is borrowed and stays good only as long as the app
        // made above.
        m_map = &m_game->m_remoteObjects;
    }
    void TearDown() override
    {
        m_app->m_network.ClearSentPackets();
        TarvonAppTest::TearDown();
    }

    // This machine is the host (player 11, slot 0) or the client (player
    // 22, slot 1) of a session of two.
    void JoinSession(bool host)
    {
        // May be called again in mid-test to change sides: both slots are written with the same
        // players, and only the hosting flag and the local slot differ. The map keeps its pairs
        // and queues across the change.
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = host ? 1 : 0;
        SetSessionSlot(network, 0, kHost, "host");
        SetSessionSlot(network, 1, kClient, "client");
        SetLocalSlot(network, host ? 0 : 1);
    }
    void LeaveSession() { m_app->m_network.m_nSessionState = 0; }

    // Makes an object and enters it in the registry, which picks the id. Within a session this
    // also enters a pair in the map, so a test that wants an object without one registers it
    // before JoinSession.
    template <class T = CGameObject>
    T* Register(uint8_t type = CGameObject::kTypeCreature)
    {
        auto* object = new T;
        // Must come before Add: registration looks at the type, and in a session a container is
        // announced to the others while a door is not.
        object->m_type = type;
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, object, 0);
        object->m_id = int32_t(id);
        return object;
    }
    CGameArea* PutArea(int slot, const char* name, int32_t controller, int32_t firstSerial)
    {
        // The slot's old pointer is simply overwritten, so each test gives a new area a slot it
        // has not used yet.
        auto* area = new CGameArea(uint8_t(slot));
        area->m_resourceName = name;
        area->m_controllerPlayer = controller;
        area->m_nFirstSerial = firstSerial;
        m_game->m_gameAreas[slot] = area;
        return area;
    }
    // Folds the result of Find and its output into one value that a single EXPECT can compare;
    // 0xFFFFFFFF means that no pair was found.
    uint32_t Local(uint32_t player, uint32_t remote, const CRemoteObjectMap* map = nullptr)
    {
        // A seed that no test expects, so a Find that reported success without writing the id
        // would show up as 0xDEAD.
        uint32_t local = 0xDEAD;
        return (map ? map : m_map)->Find(player, remote, &local) ? local : 0xFFFFFFFFu;
    }
    // Picks the packets of one kind in the order they were sent. The pointers lead to the
    // network's own packets, so use them before the next ClearSentPackets and call this again
    // after new traffic.
    std::vector<const CNetwork::CPacket*> Sent(uint8_t major, uint8_t minor)
    {
        std::vector<const CNetwork::CPacket*> packets;
        const CPtrList& list = m_app->m_network.GetSentPackets();
        for (POSITION p = list.GetHeadPosition(); p;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(list.GetNext(p));
            if (packet->m_major == major && packet->m_minor == minor)
                packets.push_back(packet);
        }
        return packets;
    }
    static std::string Bytes(const uint8_t* data, uint32_t length)
    {
        // The explicit length keeps zero bytes, which the little-endian numbers in these payloads
        // are full of.
        return std::string(reinterpret_cast<const char*>(data), length);
    }

    CVasGame* m_game = nullptr;
    CRemoteObjectMap* m_map = nullptr;
};

TEST_F(CRemoteObjectMapTest, FindAndAddKeepOnePairAndGrowTheBuckets)
{
    uint32_t local = 0;
    // The upper 16 bits of a remote id choose its bucket. Index 150 lies beyond the 100 buckets
    // there are, and a lookup must answer "not found" without growing the table.
    EXPECT_EQ(m_map->Find(kClient, 150u << 16 | 5, &local), 0);
    EXPECT_EQ(m_map->GetBucketCount(), 100);
    EXPECT_EQ(m_map->Add(kClient, 150u << 16 | 5, 0x07D107D0, 0), 1);
    // Add grows the table just far enough: index 150 needs buckets 0 to 150, so 151.
    EXPECT_EQ(m_map->GetBucketCount(), 151);
    EXPECT_EQ(Local(kClient, 150u << 16 | 5), 0x07D107D0u);
    // The held pair keeps its local id; the same remote id of another
    // player is another pair.
    EXPECT_EQ(m_map->Add(kClient, 150u << 16 | 5, 0x07D207D1, 0), 0);
    EXPECT_EQ(Local(kClient, 150u << 16 | 5), 0x07D107D0u);
    EXPECT_EQ(m_map->Add(kThird, 150u << 16 | 5, 0x07D207D1, 0), 1);
    EXPECT_EQ(Local(kThird, 150u << 16 | 5), 0x07D207D1u);
    // Old chains survive growing.
    m_map->Add(kClient, 7u << 16 | 1, 0x07D307D2, 0);
    // Index 32767 asks for 32768 buckets. The pairs under 7 and 150, entered while the table was
    // smaller, must still be found afterwards.
    m_map->Add(kClient, 32767u << 16 | 1, 0x07D407D3, 0);
    EXPECT_EQ(m_map->GetBucketCount(), 32768);
    EXPECT_EQ(Local(kClient, 7u << 16 | 1), 0x07D307D2u);
    EXPECT_EQ(Local(kClient, 150u << 16 | 5), 0x07D107D0u);

    // Removal goes by local id, so of the two pairs that share a remote id only the client's goes.
    m_map->RemoveLocal(0x07D107D0);
    EXPECT_EQ(Local(kClient, 150u << 16 | 5), 0xFFFFFFFFu);
    EXPECT_EQ(Local(kThird, 150u << 16 | 5), 0x07D207D1u);
    m_map->Clear();
    EXPECT_EQ(Local(kThird, 150u << 16 | 5), 0xFFFFFFFFu);
    // Emptied and filled again, its pairs still leave one by one.
    m_map->Add(kClient, 9u << 16 | 2, 0x07D507D4, 0);
    // Same remote id, hence the same bucket as the pair before: taking one out must leave the
    // other linked.
    m_map->Add(kThird, 9u << 16 | 2, 0x07D607D5, 0);
    m_map->RemoveLocal(0x07D507D4);
    EXPECT_EQ(Local(kClient, 9u << 16 | 2), 0xFFFFFFFFu);
    EXPECT_EQ(Local(kThird, 9u << 16 | 2), 0x07D607D5u);
    m_map->RemoveLocal(0x07D607D5);
    EXPECT_EQ(Local(kThird, 9u << 16 | 2), 0xFFFFFFFFu);

    // The registry's DeleteAll empties the game's map with its queues.
    JoinSession(true);
    // Puts something into the pairs, the removals and the areas, so that the three checks after
    // DeleteAll would each notice a part that was left over.
    m_map->Add(kClient, 0x00110001, 0x07D107D0, 0);
    m_map->QueueRemoval(kClient, 0x00110001);
    m_map->AddAreaObjects(PutArea(0, "AR0100", int32_t(kClient), 60000));
    m_game->m_objectRegistry.DeleteAll();
    EXPECT_EQ(Local(kClient, 0x00110001), 0xFFFFFFFFu);
    EXPECT_EQ(m_map->GetRemovalCount(), 0);
    EXPECT_EQ(m_map->GetAreaCount(), 0);
}

// The last argument of Add is the stamp. With 1, the object itself is told its new player and
// remote id, and a creature is also reset: dialog ended, made weapon dropped, sync state started
// over.
TEST_F(CRemoteObjectMapTest, AddingWithAStampHandsTheObjectItsControllerPair)
{
    CGameSprite* plain = Register<CGameSprite>();
    CGameSprite* enchanted = Register<CGameSprite>();
    // Both creatures start out alike, so the weapon's different fate can only come from the effect
    // added below.
    for (CGameSprite* creature : {plain, enchanted}) {
        creature->m_items[CGameSprite::kSlotMagicWeapon] = new CItem(CResRef("SWORD01"));
        creature->m_nInDialog = 1;
        creature->m_nInDialogMode = 9;
    }
    // The weapon stays while either list holds the effect that made it.
    enchanted->m_timedEffectList.AddEffect(new CGameEffect(CGameSprite::kOpcodeCreateWeapon, 0, 0));
    CGameObject* door = Register(0x21);

    m_map->Add(kClient, 0x00050001, uint32_t(plain->m_id), 1);
    EXPECT_EQ(plain->m_controllerPlayer, int32_t(kClient));
    EXPECT_EQ(plain->m_controllerObjectId, 0x00050001);
    EXPECT_EQ(plain->m_syncState.m_nResets, 1);
    EXPECT_EQ(plain->m_items[CGameSprite::kSlotMagicWeapon], nullptr);
    EXPECT_EQ(plain->m_nInDialog, 0);
    EXPECT_EQ(plain->m_nInDialogMode, 1);
    // Outside a session the creature's state update is posted (and, for
    // the other machines only, goes nowhere).
    const uint32_t posted = m_app->m_router.GetPostedCount();
    EXPECT_GE(posted, 1u);

    m_map->Add(kClient, 0x00050002, uint32_t(enchanted->m_id), 1);
    EXPECT_NE(enchanted->m_items[CGameSprite::kSlotMagicWeapon], nullptr);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);

    // In a session the update goes out only when this machine takes control.
    JoinSession(false);
    // This machine is now player 22 and control goes to player 33, so nothing is posted; yet the
    // sync state is reset a second time, since that does not depend on who takes control.
    m_map->Add(kThird, 0x00050003, uint32_t(enchanted->m_id), 1);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);
    EXPECT_EQ(enchanted->m_syncState.m_nResets, 2);
    m_map->Add(kClient, 0x00050004, uint32_t(enchanted->m_id), 1);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 2);

    // Other objects only take the pair; a stamp without 1, or for a gone
    // object, changes nothing.
    m_map->Add(kThird, 0x00060001, uint32_t(door->m_id), 1);
    EXPECT_EQ(door->m_controllerPlayer, int32_t(kThird));
    EXPECT_EQ(door->m_controllerObjectId, 0x00060001);
    m_map->Add(kClient, 0x00060002, uint32_t(door->m_id), 0);
    EXPECT_EQ(door->m_controllerPlayer, int32_t(kThird));
    // The result 1 tells only that the pair was new. It is entered although no object answers to
    // that local id.
    EXPECT_EQ(m_map->Add(kClient, 0x00060003, 0x07FF0001, 1), 1);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 2);
}

TEST_F(CRemoteObjectMapTest, HostKeepsASecondLocalEntryAndQueuesControlChanges)
{
    JoinSession(true);
    // On the host one call makes two entries for the same id, under the named player and under the
    // host itself.
    m_map->AddLocal(kClient, 0x07D107D0);
    EXPECT_EQ(Local(kClient, 0x07D107D0), 0x07D107D0u);
    EXPECT_EQ(Local(kHost, 0x07D107D0), 0x07D107D0u);

    CGameObject* object = Register(0x21);
    m_map->Add(kClient, 0x00090001, uint32_t(object->m_id), 0);
    // The pair is looked up by player and id together. Player 33 holds no 0x00090001, so the
    // change fails and is not queued.
    EXPECT_EQ(m_map->ChangeController(kThird, 0x00090001, kHost, 1, 0), 0);
    EXPECT_EQ(m_map->GetChangeCount(), 0);
    // To the local machine: under the host's own id, which registering in
    // the session entered already; the object still takes the pair.
    EXPECT_EQ(m_map->ChangeController(kClient, 0x00090001, kThird, 0x00440001, 1), 0);
    EXPECT_EQ(Local(kHost, uint32_t(object->m_id)), uint32_t(object->m_id));
    EXPECT_EQ(object->m_controllerPlayer, int32_t(kHost));
    // The old pair still resolves after the first change, which is why the same source can be
    // moved a second time.
    EXPECT_EQ(m_map->ChangeController(kClient, 0x00090001, kThird, 0x00440001, 0), 1);
    EXPECT_EQ(Local(kThird, 0x00440001), uint32_t(object->m_id));
    EXPECT_EQ(object->m_controllerPlayer, int32_t(kThird));
    EXPECT_EQ(object->m_controllerObjectId, 0x00440001);
    // Two of the three calls count: the one with the unknown source is left out, the one that
    // returned 0 is in.
    EXPECT_EQ(m_map->GetChangeCount(), 2);

    // A client keeps one entry and queues nothing.
    m_map->Clear();
    JoinSession(false);
    m_map->AddLocal(kThird, 0x07D207D1);
    EXPECT_EQ(Local(kClient, 0x07D207D1), 0xFFFFFFFFu);
    m_map->Add(kThird, 0x00090002, uint32_t(object->m_id), 0);
    // The change itself works on a client too, as it must when the host orders it; only the
    // queueing is the host's.
    EXPECT_EQ(m_map->ChangeController(kThird, 0x00090002, kClient, 5, 0), 1);
    EXPECT_EQ(m_map->GetChangeCount(), 0);
    m_map->QueueRemoval(kThird, 0x00090002);
    EXPECT_EQ(m_map->GetRemovalCount(), 0);
}

// Walks through the cases registration tells apart, in a session. The flags of the game and the
// messenger decide under which player a new object is entered, so each is put back before the next
// case starts.
TEST_F(CRemoteObjectMapTest, RegistrationInASessionEntersTheMapUnderTheRightPlayer)
{
    JoinSession(false);
    CGameObjectRegistry& registry = m_game->m_objectRegistry;

    // While an area loads: under its player; the lowest serial follows.
    m_game->m_bRegisterAsPlayer = 1;
    m_game->m_nRegisterPlayerId = -3;
    // Starts at the largest value so that the first object registered becomes the lowest.
    m_game->m_nLowestRegisteredSerial = 0xFFFFFFFF;
    CGameObject* loaded = Register();
    EXPECT_EQ(loaded->m_controllerPlayer, -3);
    EXPECT_EQ(loaded->m_controllerObjectId, loaded->m_id);
    EXPECT_EQ(Local(uint32_t(-3), uint32_t(loaded->m_id)), uint32_t(loaded->m_id));
    // The serial is the low half of an id. The second object gets a higher one, so the lowest must
    // not move.
    EXPECT_EQ(m_game->m_nLowestRegisteredSerial, uint32_t(loaded->m_id & 0xFFFF));
    Register();
    EXPECT_EQ(m_game->m_nLowestRegisteredSerial, uint32_t(loaded->m_id & 0xFFFF));
    m_game->m_bRegisterAsPlayer = 0;

    // While a game is read: under player 0, even with the host flag of the
    // messenger set.
    m_game->m_bRegisterAsHost = 1;
    m_app->m_messenger.m_bCreatingFromNetwork = 1;
    CGameObject* read = Register();
    EXPECT_EQ(read->m_controllerPlayer, 0);
    EXPECT_EQ(Local(0, uint32_t(read->m_id)), uint32_t(read->m_id));
    m_game->m_bRegisterAsHost = 0;

    // Made on a peer's order: the messenger enters it itself.
    CGameObject* ordered = Register();
    // Still unset: the registry leaves both the object's pair and the map alone here.
    EXPECT_EQ(ordered->m_controllerObjectId, -1);
    EXPECT_EQ(Local(kClient, uint32_t(ordered->m_id)), 0xFFFFFFFFu);
    m_app->m_messenger.m_bCreatingFromNetwork = 0;

    // Otherwise under the local player; a container is announced.
    m_app->m_network.ClearSentPackets();
    Register(CGameObject::kTypeDoor);
    EXPECT_TRUE(Sent('O', 'A').empty());
    CGameObject* chest = Register(CGameObject::kTypeContainer);
    EXPECT_EQ(chest->m_controllerPlayer, int32_t(kClient));
    EXPECT_EQ(Local(kClient, uint32_t(chest->m_id)), uint32_t(chest->m_id));
    ASSERT_EQ(Sent('O', 'A').size(), 1u);
    const CNetwork::CPacket* add = Sent('O', 'A')[0];
    // 4 bytes of player, 4 of object id, one byte and a closing 4-byte zero make 13.
    ASSERT_EQ(add->m_nLength, 13u);
    EXPECT_EQ(Bytes(add->m_pData, 13), datakit::LittleEndian32(kClient) + datakit::LittleEndian32(uint32_t(chest->m_id))
                                           + "\x11" + datakit::LittleEndian32(0));

    // Deleting: the client tells the host of what it controls, unless the
    // deletion is on a peer's order; the map forgets the object.
    EXPECT_EQ(registry.Delete(uint32_t(chest->m_id)), 0);
    ASSERT_EQ(Sent('O', 'd').size(), 1u);
    EXPECT_EQ(Sent('O', 'd')[0]->m_nToPlayerId, kHost);
    EXPECT_EQ(Local(kClient, uint32_t(chest->m_id)), 0xFFFFFFFFu);
    delete chest;
    m_app->m_messenger.m_bDeletingOnOrder = 1;
    CGameObject* other = Register(CGameObject::kTypeContainer);
    registry.Delete(uint32_t(other->m_id));
    delete other;
    // Still the one packet from the chest; the second container left without a word.
    EXPECT_EQ(Sent('O', 'd').size(), 1u);
    m_app->m_messenger.m_bDeletingOnOrder = 0;

    // The host queues the removal for 'O','D'.
    JoinSession(true);
    CGameObject* hosted = Register(CGameObject::kTypeDoor);
    registry.Delete(uint32_t(hosted->m_id));
    delete hosted;
    EXPECT_EQ(m_map->GetRemovalCount(), 1);
    EXPECT_EQ(Sent('O', 'd').size(), 1u);
}

TEST_F(CRemoteObjectMapTest, PayloadsAreBuiltOnlyWithSomethingToSendAndHaveTheirSizes)
{
    JoinSession(true);
    uint8_t* payload = nullptr;
    // A value the call must overwrite: with nothing to send, the length has to come back as 0 and
    // the pointer as null.
    uint32_t length = 99;
    // No object has serial 60000, so the walk over the area's objects ends at once and the area is
    // listed without a change.
    PutArea(1, "AR0100", int32_t(kClient), 60000);
    m_map->AddAreaObjects(m_game->m_gameAreas[1]);
    ASSERT_EQ(m_map->GetAreaCount(), 1);
    // Areas alone are not sent.
    EXPECT_EQ(m_map->MarshalChanges(&payload, &length), 0);
    EXPECT_EQ(payload, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(m_map->MarshalRemovals(&payload, &length), 0);

    PutArea(2, "AR10", int32_t(kThird), 60001);
    m_map->AddAreaObjects(m_game->m_gameAreas[2]);
    CGameObject* object = Register(0x21);
    for (uint32_t k = 0; k < 3; ++k) {
        m_map->Add(kClient, 0x00100000 | k, uint32_t(object->m_id), 0);
        // The middle change, k = 1, goes to the local machine. Its record still carries the
        // destination that was passed in, as the expected payload below shows.
        m_map->ChangeController(kClient, 0x00100000 | k, kThird, 0x00200000 | k, uint8_t(k == 1));
    }
    ASSERT_EQ(m_map->MarshalChanges(&payload, &length), 1);
    // 4 bytes for the two counts, then the areas at name length plus 7 (13 and 11), then 17 a
    // change: 4 + 13 + 11 + 51 = 79.
    EXPECT_EQ(length, 4u + (6 + 7) + (4 + 7) + 17 * 3);
    datakit::ObjectControlWriter expected;
    expected.Area("AR0100", kClient, 60000).Area("AR10", kThird, 60001);
    for (uint32_t k = 0; k < 3; ++k)
        expected.Change(kClient, 0x00100000 | k, kThird, 0x00200000 | k, uint8_t(k == 1));
    EXPECT_EQ(Bytes(payload, length), expected.Build());
    // The payload belongs to the caller once Marshal returns 1, and the queues it was built from
    // are already empty.
    delete[] payload;
    EXPECT_EQ(m_map->GetChangeCount(), 0);
    EXPECT_EQ(m_map->GetAreaCount(), 0);
    EXPECT_EQ(m_map->MarshalChanges(&payload, &length), 0);

    m_map->QueueRemoval(kClient, 0x00300001);
    m_map->QueueRemoval(kThird, 0x00300002);
    ASSERT_EQ(m_map->MarshalRemovals(&payload, &length), 1);
    // A 2-byte count and 8 bytes a removal, player and id: 18 for two.
    EXPECT_EQ(length, 2u + 8 * 2);
    EXPECT_EQ(Bytes(payload, length), datakit::ObjectRemovalWriter()
                                          .Removal(kClient, 0x00300001)
                                          .Removal(kThird, 0x00300002)
                                          .Build());
    delete[] payload;
    EXPECT_EQ(m_map->GetRemovalCount(), 0);

    // The messenger sends both queues to every player.
    m_app->m_network.ClearSentPackets();
    m_map->Add(kClient, 0x00400001, uint32_t(object->m_id), 0);
    m_map->ChangeController(kClient, 0x00400001, kThird, 0x00400002, 0);
    m_map->QueueRemoval(kClient, 0x00300003);
    m_app->m_messenger.SendObjectControlChanges();
    ASSERT_EQ(Sent('O', 'C').size(), 1u);
    EXPECT_EQ(Sent('O', 'C')[0]->m_nLength, 4u + 17);
    ASSERT_EQ(Sent('O', 'D').size(), 1u);
    EXPECT_EQ(Sent('O', 'D')[0]->m_nLength, 10u);
}

TEST_F(CRemoteObjectMapTest, ASeventhAreaNeverWidensTheList)
{
    JoinSession(true);
    for (int slot = 0; slot < 6; ++slot)
        m_map->AddAreaObjects(PutArea(slot, ("AR000" + std::to_string(slot)).c_str(), int32_t(kClient), 60000));
    EXPECT_EQ(m_map->GetAreaCount(), 6);
    // With no change queued the stale entries go.
    m_map->AddAreaObjects(PutArea(6, "AR0006", int32_t(kClient), 60000));
    // The list holds six areas at most. The seventh empties it first and is then its only entry.
    EXPECT_EQ(m_map->GetAreaCount(), 1);

    // Five more beside the one kept bring the list back to six, full again but this time with a
    // change waiting.
    for (int slot = 0; slot < 5; ++slot)
        m_map->AddAreaObjects(m_game->m_gameAreas[slot]);
    CGameObject* object = Register(0x21);
    m_map->Add(kClient, 0x00100001, uint32_t(object->m_id), 0);
    m_map->ChangeController(kClient, 0x00100001, kThird, 0x00200001, 0);
    m_app->m_network.ClearSentPackets();
    // With one queued, the pending payload goes out first.
    m_map->AddAreaObjects(m_game->m_gameAreas[7] = new CGameArea(7));
    ASSERT_EQ(Sent('O', 'C').size(), 1u);
    // The payload has the six old areas and the change, 4 + 78 + 17 = 99 bytes. The new area is
    // not in it and stays listed for the next one.
    EXPECT_EQ(Sent('O', 'C')[0]->m_nLength, 4u + 6 * (6 + 7) + 17);
    EXPECT_EQ(m_map->GetAreaCount(), 1);
    EXPECT_EQ(m_map->GetChangeCount(), 0);
}

// Plays both sides in one process: m_map is the host's map, a second one the client's. Host ids
// mean nothing to the client, so an area's name and first serial travel along to turn them into
// its own.
TEST_F(CRemoteObjectMapTest, ChangesMarshalledOnTheHostAreTranslatedOnAClient)
{
    // The client's own copies of three objects of area AR1000, which it
    // loaded in slot 9 with its own first serial; each knows its pair.
    CGameSprite* objects[3];
    for (auto& object : objects)
        object = Register<CGameSprite>();
    // The three objects were registered one after another, so object k has this serial plus k. The
    // translation relies on that order.
    const int32_t firstSerial = objects[0]->m_id & 0xFFFF;
    PutArea(9, "AR1000", -5, firstSerial);
    CRemoteObjectMap client(100, m_game);
    for (uint32_t k = 0; k < 3; ++k) {
        objects[k]->m_controllerPlayer = 40;
        objects[k]->m_controllerObjectId = int32_t(0x00700000 + k);
        client.Add(40, 0x00700000 + k, uint32_t(objects[k]->m_id), 0);
    }
    CGameObject* elsewhere = Register(0x21);
    client.Add(kThird, 0x00800001, uint32_t(elsewhere->m_id), 0);

    // The host numbered the area's objects from 7000 (index bits above).
    JoinSession(true);
    // Not put into a game slot, so that the client finds only its own AR1000 in slot 9. The name
    // is in the other case, and the area's player differs too; neither may hinder the match.
    CGameArea hostArea(0);
    hostArea.m_resourceName = "ar1000";
    hostArea.m_controllerPlayer = int32_t(kClient);
    hostArea.m_nFirstSerial = 7000;
    m_map->AddAreaObjects(&hostArea);
    for (uint32_t k = 0; k < 3; ++k) {
        // For k = 2 the low half is 7002. The client takes off the area's 7000, adds the 2 to its
        // own first serial, and finds objects[2]; the upper half plays no part.
        const uint32_t hostRemote = (0x0123u + k) << 16 | (7000 + k);
        // ChangeController refuses a source it does not know, so the host's map needs the pair
        // before the change can be queued.
        m_map->Add(kClient, hostRemote, 0x07D007D0, 0);
        m_map->ChangeController(kClient, hostRemote, kThird, 0x00900000 + k, 0);
    }
    // A change of a player no area names is taken as it stands.
    m_map->Add(kThird, 0x00800001, 0x07D007D0, 0);
    m_map->ChangeController(kThird, 0x00800001, kHost, 0x00900009, 0);
    uint8_t* payload = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(m_map->MarshalChanges(&payload, &length), 1);

    JoinSession(false);
    EXPECT_EQ(client.UnmarshalChanges(payload, length), 1);
    delete[] payload;
    for (uint32_t k = 0; k < 3; ++k) {
        // The new pair must lead to the client's own object, reached through the pair (40,
        // 0x00700000 + k) that the object carried.
        EXPECT_EQ(Local(kThird, 0x00900000 + k, &client), uint32_t(objects[k]->m_id)) << k;
        EXPECT_EQ(objects[k]->m_controllerPlayer, int32_t(kThird)) << k;
        EXPECT_EQ(objects[k]->m_controllerObjectId, int32_t(0x00900000 + k)) << k;
    }
    EXPECT_EQ(Local(kHost, 0x00900009, &client), uint32_t(elsewhere->m_id));
    EXPECT_EQ(elsewhere->m_controllerPlayer, int32_t(kHost));
    EXPECT_EQ(client.GetChangeCount(), 0);
}

TEST_F(CRemoteObjectMapTest, DamagedPayloadsAreRefusedWhole)
{
    CGameObject* object = Register(0x21);
    object->m_controllerPlayer = int32_t(kThird);
    m_map->Add(kThird, 0x00800001, uint32_t(object->m_id), 0);
    // 34 bytes: area count 2, area 13, change count 2, change 17. The cases below cut it or add to
    // it, so a change of layout moves their cut points.
    const std::string good =
        datakit::ObjectControlWriter().Area("AR0100", kClient, 7000).Change(kThird, 0x00800001, kHost, 9, 0).Build();
    struct Case {
        const char* what;
        std::string payload;
    };
    // Several of these hold an intact change ahead of the damage. It must not be applied either,
    // so a payload has to be checked to its end before the first change is made.
    const Case cases[] = {
        {"empty", ""},
        {"no change count", datakit::ObjectControlWriter().Area("AR0100", kClient, 7000).Build().substr(0, 15)},
        {"seven areas", [] {
             datakit::ObjectControlWriter w;
             // One more area than the list can hold.
             for (int i = 0; i < 7; ++i)
                 w.Area("AR0100", kClient, 7000);
             return w.Change(kThird, 0x00800001, kHost, 9, 0).Build();
         }()},
        {"name of nine", datakit::ObjectControlWriter().Area("AR0100XYZ", kClient, 7000).Build()},
        {"area cut off", good.substr(0, 9)},
        {"record cut off", good.substr(0, good.size() - 1)},
        {"bytes beyond the records", good + "x"},
        {"count above the records", datakit::ObjectControlWriter()
                                        .Change(kThird, 0x00800001, kHost, 9, 0)
                                        .ChangeCount(2)
                                        .Build()},
    };
    LogCapture log;
    for (const Case& c : cases) {
        log.Clear();
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.payload.data());
        EXPECT_EQ(m_map->UnmarshalChanges(bytes, uint32_t(c.payload.size())), 0) << c.what;
        EXPECT_EQ(log.Count("Object control changes refused"), 1u) << c.what;
        EXPECT_EQ(object->m_controllerPlayer, int32_t(kThird)) << c.what;
        EXPECT_EQ(Local(kHost, 9), 0xFFFFFFFFu) << c.what;
    }
    // The undamaged payload must pass, or the refusals above would prove nothing.
    EXPECT_EQ(m_map->UnmarshalChanges(reinterpret_cast<const uint8_t*>(good.data()), uint32_t(good.size())), 1);
    EXPECT_EQ(object->m_controllerPlayer, int32_t(kHost));

    // The messenger takes 'O','C' only on a client and only from the host.
    JoinSession(false);
    // Starts from the pair (11, 9) that the accepted payload has just entered.
    const std::string next = datakit::ObjectControlWriter().Change(kHost, 9, kThird, 10, 0).Build();
    const auto* bytes = reinterpret_cast<const uint8_t*>(next.data());
    // The first argument is the sender's slot. The refused call comes first, because once the
    // change is applied its effect could no longer be told apart.
    m_app->m_messenger.OnObjectControlChanges(1, bytes, uint32_t(next.size()));
    EXPECT_EQ(object->m_controllerPlayer, int32_t(kHost));
    EXPECT_TRUE(log.Contains("sent by player slot 1, not the host"));
    m_app->m_messenger.OnObjectControlChanges(0, bytes, uint32_t(next.size()));
    EXPECT_EQ(object->m_controllerPlayer, int32_t(kThird));
}

TEST_F(CRemoteObjectMapTest, AddAreaObjectsTakesTheAreaPlayersObjectsOver)
{
    // Read before the first object is registered, so that it is the serial the marker will get and
    // the walk starts there.
    const int32_t firstSerial = m_game->m_objectRegistry.GetNextSerial();
    CGameObject* marker = Register(CGameObject::kTypeMarker);
    CGameSprite* walker = Register<CGameSprite>();
    CGameSprite* flyer = Register<CGameSprite>();
    flyer->SetListType(2);
    CGameObject* foreign = Register(0x21);
    // The objects differ in type, so the casts give the list one element type. Each gets a client
    // pair with an id of its own, built from its serial.
    for (CGameObject* object : {marker, static_cast<CGameObject*>(walker), static_cast<CGameObject*>(flyer)}) {
        object->m_controllerPlayer = int32_t(kClient);
        object->m_controllerObjectId = 0x00600000 + (object->m_id & 0xFFFF);
        m_map->Add(kClient, uint32_t(object->m_controllerObjectId), uint32_t(object->m_id), 0);
    }
    // Registered right after the three, but of another player, so the walk must not take it.
    foreign->m_controllerPlayer = int32_t(kThird);
    CGameArea* area = PutArea(4, "AR2000", int32_t(kClient), firstSerial);

    JoinSession(false);
    EXPECT_EQ(m_map->AddAreaObjects(area), 0);
    EXPECT_EQ(m_map->GetAreaCount(), 0);

    JoinSession(true);
    EXPECT_EQ(m_map->AddAreaObjects(area), 1);
    EXPECT_EQ(m_map->GetAreaCount(), 1);
    // One change for each object of the area's player; the foreign one adds none.
    EXPECT_EQ(m_map->GetChangeCount(), 3);
    for (CGameObject* object : {marker, static_cast<CGameObject*>(walker), static_cast<CGameObject*>(flyer)}) {
        EXPECT_EQ(object->m_controllerPlayer, int32_t(kHost));
        EXPECT_EQ(object->m_controllerObjectId, object->m_id);
        EXPECT_EQ(Local(kHost, uint32_t(object->m_id)), uint32_t(object->m_id));
    }
    EXPECT_EQ(walker->m_bControlChange, 1);
    EXPECT_EQ(flyer->m_bControlChange, 1);
    EXPECT_EQ(foreign->m_controllerPlayer, int32_t(kThird));

    uint8_t* payload = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(m_map->MarshalChanges(&payload, &length), 1);
    datakit::ObjectControlWriter expected;
    // Changes follow in serial order. The last field is 1 for the marker and for the creature of
    // list type 2, and 0 for the plain creature.
    expected.Area("AR2000", kClient, uint16_t(firstSerial))
        .Change(kClient, uint32_t(0x00600000 + (marker->m_id & 0xFFFF)), kHost, uint32_t(marker->m_id), 1)
        .Change(kClient, uint32_t(0x00600000 + (walker->m_id & 0xFFFF)), kHost, uint32_t(walker->m_id), 0)
        .Change(kClient, uint32_t(0x00600000 + (flyer->m_id & 0xFFFF)), kHost, uint32_t(flyer->m_id), 1);
    EXPECT_EQ(Bytes(payload, length), expected.Build());
    delete[] payload;

    // A serial of the area that no longer resolves ends the walk.
    m_game->m_objectRegistry.Delete(uint32_t(walker->m_id));
    delete walker;
    // The marker still resolves, the walker after it does not, and that alone makes the result 0.
    EXPECT_EQ(m_map->AddAreaObjects(area), 0);
}

TEST_F(CRemoteObjectMapTest, TakeOversMoveControlToTheHostAndThePartyToItsPlayers)
{
    JoinSession(true);
    CGameSprite* leftBehind = Register<CGameSprite>();
    CGameObject* movedOn = Register(0x21);
    leftBehind->m_controllerPlayer = int32_t(kClient);
    leftBehind->m_controllerObjectId = 0x00510001;
    m_map->Add(kClient, 0x00510001, uint32_t(leftBehind->m_id), 0);
    // The map has this object under the client, but the object names player 33. A take-over must
    // go by what the object says, or it would pull back something already handed on.
    movedOn->m_controllerPlayer = int32_t(kThird);
    m_map->Add(kClient, 0x00510002, uint32_t(movedOn->m_id), 0);
    m_map->TakeOverPlayer(kClient);
    EXPECT_EQ(leftBehind->m_controllerPlayer, int32_t(kHost));
    EXPECT_EQ(leftBehind->m_controllerObjectId, leftBehind->m_id);
    EXPECT_EQ(movedOn->m_controllerPlayer, int32_t(kThird));
    EXPECT_EQ(m_map->GetChangeCount(), 1);
    // Drops the queued change as well, so the payload measured below holds only what happens after
    // the load.
    m_map->Clear();

    // After a load: everything of player 0 comes to the host first, then
    // each member goes to the player of its character slot.
    m_game->m_bRegisterAsHost = 1;
    CGameSprite* members[2] = {Register<CGameSprite>(), Register<CGameSprite>()};
    CGameObject* marker = Register(CGameObject::kTypeMarker);
    CGameObject* flying = Register(0x21);
    flying->SetListType(2);
    m_game->m_bRegisterAsHost = 0;
    ASSERT_EQ(members[0]->m_controllerPlayer, 0);
    for (int slot = 0; slot < 2; ++slot) {
        // The party is given by object id and by controlling player for each slot: the first
        // member belongs to the host, the second to the client.
        m_game->m_characters[slot] = members[slot]->m_id;
        m_game->m_multiplayerSettings.m_characterControllers[slot] = int32_t(slot == 0 ? kHost : kClient);
    }
    m_game->m_nCharacters = 2;
    m_map->TakeOverAfterLoad();
    // Both members pass through the host; this one stays there and keeps its control change mark,
    // while the second goes on and ends with the mark at 0.
    EXPECT_EQ(members[0]->m_controllerPlayer, int32_t(kHost));
    EXPECT_EQ(members[0]->m_bControlChange, 1);
    EXPECT_EQ(members[1]->m_controllerPlayer, int32_t(kClient));
    EXPECT_EQ(members[1]->m_controllerObjectId, members[1]->m_id);
    EXPECT_EQ(members[1]->m_bControlChange, 0);
    EXPECT_EQ(Local(kClient, uint32_t(members[1]->m_id)), uint32_t(members[1]->m_id));
    EXPECT_EQ(marker->m_controllerPlayer, int32_t(kHost));
    EXPECT_EQ(flying->m_controllerPlayer, int32_t(kHost));

    uint8_t* payload = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(m_map->MarshalChanges(&payload, &length), 1);
    // Four take-overs from player 0 (the flying one to the local machine),
    // then the two members.
    EXPECT_EQ(length, 4u + 17 * 6);
    const uint8_t* records = payload + 4;
    int toLocal = 0;
    for (int r = 0; r < 6; ++r)
        toLocal += records[17 * r + 16];
    EXPECT_EQ(toLocal, 1);
    delete[] payload;
    m_game->m_characters[0] = m_game->m_characters[1] = -1;
    m_game->m_nCharacters = 0;

    // Clients take nothing over.
    JoinSession(false);
    // The object names player 33 and has a pair under it, so a host would take it; only the
    // client's role stops the take-over.
    m_map->Add(kThird, 0x00520001, uint32_t(movedOn->m_id), 0);
    m_map->TakeOverPlayer(kThird);
    EXPECT_EQ(movedOn->m_controllerPlayer, int32_t(kThird));
}

} // namespace
