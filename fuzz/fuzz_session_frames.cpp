// A received frame as the running program takes it: the first byte picks
// the sender slot (or a sender the session does not know), whether this
// machine is listed in the session record yet, the dialog-request and
// departed-player state the drain's follow-ups act on, and (bit 7) whether
// the rest is the whole data packet as it travels, envelope and all, or a
// frame this target puts in the sender's envelope; the second byte the
// machine's slot in a session of four (slot 0 hosts) and who may change the
// session. The packet arrives through the in-process provider over the
// sender's connection (a client's is its host's), the session layer's
// checks and relay, the network's windows and the router's drain (the
// listed filter, the checked entry, the 'C' path and the follow-ups); the
// frame is also handed to the settings record and to the payload reader of
// the message class its subtype byte names.
// One creature stands in the machine's game, controlled by this machine:
// the other players name it as (their player id, 0x40), so the effects,
// actions and changes a frame sends to it reach a real creature, whose
// statistics passes then step what it took. Every other object reference
// is unknown: the records that follow a reference (actions, responses,
// triggers) are also read on their own, where only the empty reference
// (0, -1) lets a specifier through; so are a creature's snapshot groups and
// equipment entries.
#include "fuzz/FuzzGame.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFactory.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageRecords.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/area/CSearchRequest.h"
#include "pellix/base/CString.h"
#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/network/DPWire.h"
#include "tests/support/SessionHarness.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAITrigger.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kPlayers = 4;
// The envelope's sender of a player the session does not know.
constexpr int32_t kStranger = 9;

// The application's messenger, network and game, made once: the request
// handlers read and change the game's session record. Each input starts
// from a session of four players again (the three others bare network
// objects), since a kick or a close packet ends players or the session.
// The object table is the process's one: the machine keeps its own and
// exchanges it in only during a call, since its game starts the table's
// counters afresh and the other targets of this process keep objects in
// theirs (a creature built from a frame would otherwise take their entries).
struct Machine {
    CTarvonPellix* app;
    CSessionSettings settings;
    std::unique_ptr<CNetwork> others[kPlayers];
    std::unique_ptr<CSessionHarness> harness;
    int position = 0;
    CGameObjectRegistry::State* registry = new CGameObjectRegistry::State;
    Machine()
    {
        PellixLogSetEcho(false);
        CTarvonPellix* const outer = g_pTarvonPellix;
        CPellix* const outerBase = g_pPellix;
        CGameObjectRegistry::ExchangeState(*registry);
        app = new CTarvonPellix(0, nullptr);
        app->m_pGame = new CVasGame;
        CGameObjectRegistry::ExchangeState(*registry);
        g_pTarvonPellix = outer;
        g_pPellix = outerBase;
    }
    // This machine in slot `slot` of a fresh session ("player1" to
    // "player4"): frames an earlier input left queued (its drain stopped
    // with the session) would make inputs depend on each other.
    void Reset(int slot)
    {
        harness.reset();
        app->m_network.CloseSession();
        position = slot;
        std::vector<CNetwork*> machines;
        for (int i = 0; i < kPlayers; ++i) {
            others[i] = std::make_unique<CNetwork>();
            machines.push_back(i == slot ? &app->m_network : others[i].get());
        }
        harness = std::make_unique<CSessionHarness>(machines);
        harness->SetRecording(false);
    }
    // The packet reaches this machine over the sender's connection: the
    // host hears each player over its own, a client everyone over the host.
    void Receive(int senderSlot, DPPacket* packet)
    {
        CInProcessProvider& mine = harness->Wire().Provider(position);
        const int from = position != 0 ? 0 : senderSlot >= 1 && senderSlot < kPlayers ? senderSlot : 1;
        mine.Push({DP_EVENT_RECEIVED, mine.PeerTo(from), DP_CHANNEL_DATA, packet});
    }
};

// The records behind the 8-byte reference of the action, response,
// trigger, record and walking-target frames.
void ReadRecords(const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    uint8_t reference[8];
    if (length < PAYLOAD_OFFSET || !reader.Bytes(reference, sizeof reference))
        return;
    switch (frame[FRAME_SUBTYPE_OFFSET]) {
    case 0:
    case 27: {
        CAIAction action;
        ReadActionRecord(reader, action);
        break;
    }
    case 28: {
        uint8_t head[16];
        uint16_t count = 0;
        if (!reader.Bytes(head, sizeof head) || !reader.U16(count))
            return;
        for (uint16_t i = 0; i < count; ++i) {
            CAIAction action;
            if (!ReadActionRecord(reader, action))
                return;
        }
        break;
    }
    case 46: {
        CAIObjectType attacker;
        ReadObjectSpecifier(reader, attacker);
        break;
    }
    case 47: {
        CString name;
        uint8_t ids[7];
        uint16_t triggerId = 0;
        CAIObjectType object;
        if (ReadObjectSpecifierHead(reader, name, ids) && reader.U16(triggerId))
            ReadObjectSpecifierTail(reader, name, ids, object);
        break;
    }
    case 51: {
        uint8_t pathFlag = 0;
        CPoint point;
        CSearchRequest* request = nullptr;
        if (ReadWalkingTarget(reader, pathFlag, point, request))
            delete request;
        break;
    }
    case 52: {
        CAITrigger trigger;
        ReadTriggerRecord(reader, trigger);
        break;
    }
    case 55: {
        CMessageSpriteEquipment equipment;
        equipment.ReadEntries(reader);
        break;
    }
    case 57: {
        CMessageSpriteUpdate snapshot;
        snapshot.ReadGroups(reader);
        break;
    }
    default:
        break;
    }
}

// The creature of one input (registered in the machine's game while the
// machine's table is in), controlled here and known to players 1 to 4 as
// their object 0x40; unregistering it after drops its pairs.
class ControlledCreature {
public:
    static constexpr uint32_t kRemoteId = 0x40;
    ControlledCreature(CVasGame& game, uint32_t localPlayer) : m_creature(game)
    {
        CGameSprite* creature = m_creature.Get();
        if (creature == nullptr)
            return;
        creature->m_controllerPlayer = int32_t(localPlayer);
        creature->m_controllerObjectId = creature->m_id;
        for (uint32_t player = 1; player <= 4; ++player)
            if (player != localPlayer)
                game.m_remoteObjects.Add(player, kRemoteId, uint32_t(creature->m_id), 0);
    }
    void Step() const { m_creature.Step(3); }

private:
    FuzzCreature m_creature;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine* s_machine = new Machine;
    if (size < 2)
        return 0;
    // The application stands only during the call, so that the targets
    // that share this process see the world they expect.
    CTarvonPellix* const outer = g_pTarvonPellix;
    g_pTarvonPellix = s_machine->app;
    CGameObjectRegistry::ExchangeState(*s_machine->registry);
    struct Restore {
        CTarvonPellix* outer;
        CGameObjectRegistry::State* registry;
        ~Restore()
        {
            CGameObjectRegistry::ExchangeState(*registry);
            g_pTarvonPellix = outer;
        }
    } restore{outer, s_machine->registry};
    CNetwork& network = s_machine->app->m_network;
    CGameMessenger& messenger = s_machine->app->m_messenger;
    s_machine->Reset((data[1] >> 1) % kPlayers);
    // No host answers here: a client's blocking wait gives up at once
    // instead of after the client time-out.
    messenger.m_nClientTimeout = 0;
    const int slot = int(data[0] % 8) - 1;
    CSessionSettings& record = s_machine->app->m_pGame->m_multiplayerSettings;
    // The rest of the role byte: which players hold permission 6 on the
    // host, so that the request handlers pass their checks.
    for (int player = 0; player < 4; ++player)
        record.m_permissions[player][6] = (data[1] >> (3 + player)) & 1;
    // The rest of the sender byte: listed or not, a dialog reply counted
    // down to its close, a departed player to take over.
    for (int32_t& entry : record.m_playerIds)
        entry = 0;
    if (data[0] & 0x08)
        record.m_playerIds[0] = int32_t(network.GetLocalPlayerID());
    messenger.m_bDialogRequested = (data[0] >> 4) & 1;
    messenger.m_bDialogReplied = (data[0] >> 5) & 1;
    messenger.m_nDialogCountdown = 0;
    if (data[0] & 0x40)
        messenger.AddDepartedPlayer(4);
    const uint8_t* frame = data + 2;
    const uint32_t length = uint32_t(size - 2);
    ControlledCreature controlled(*s_machine->app->m_pGame, network.GetLocalPlayerID());
    // Slots 0-3 hold players 1-4; a sender byte past them is a player the
    // session does not know (the session layer or the windows drop it).
    DPPacket* packet = nullptr;
    if (data[0] & 0x80) {
        packet = new DPPacket(length, DP_PACKET_RELIABLE);
        packet->Append(frame, length);
    } else {
        uint8_t envelope[DP_ENVELOPE_SIZE];
        DPWriteEnvelope(envelope, slot >= 0 && slot < kPlayers ? slot + 1 : kStranger,
                        int32_t(network.GetLocalPlayerID()));
        packet = new DPPacket(uint64_t(DP_ENVELOPE_SIZE) + length, DP_PACKET_RELIABLE);
        packet->Append(envelope, sizeof envelope);
        packet->Append(frame, length);
    }
    s_machine->Receive(slot, packet);
    network.PumpMessages();
    s_machine->app->m_router.ProcessMessages();
    controlled.Step();
    messenger.RunMessageFrame(slot, frame, length);
    s_machine->settings.Unmarshal(frame, length);
    if (length >= 3)
        if (CMessage* message = CreateMessageOfSubtype(frame[2])) {
            message->Unmarshal(frame, length);
            delete message;
        }
    ReadRecords(frame, length);
    network.ClearSentPackets();
    return 0;
}
