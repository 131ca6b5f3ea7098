// A received frame as the running program takes it: the first byte picks
// the sender slot (or a sender the session does not know), whether this
// machine is listed in the session record yet, and the dialog-request and
// departed-player state the drain's follow-ups act on; the second the
// machine's role and who may change the session. The rest is the frame:
// it arrives through the network's transport and the router's drain (the
// listed filter, the checked entry, the 'C' path and the follow-ups), and
// is also handed to the settings record and to the payload reader of the
// message class its subtype byte names.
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
#include "tarvon/network/CNetworkTransport.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAITrigger.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Hands the one frame of an input to the network as if it came from a
// player; what the machine sends goes nowhere.
struct OneFrameTransport : CNetworkTransport {
    void Poll() override {}
    bool Send(uint32_t, const uint8_t*, uint32_t) override { return true; }
    uint8_t* Receive(uint32_t* from, uint32_t* length) override
    {
        if (!m_pFrame)
            return nullptr;
        auto* copy = new uint8_t[m_nLength ? m_nLength : 1];
        memcpy(copy, m_pFrame, m_nLength);
        *from = m_nFrom;
        *length = m_nLength;
        m_pFrame = nullptr;
        return copy;
    }
    const uint8_t* m_pFrame = nullptr;
    uint32_t m_nLength = 0;
    uint32_t m_nFrom = 0;
};

// The application's messenger, network and game, made once: the request
// handlers read and change the game's session record. Each input starts
// from a session of four players again, since a kick or a close packet ends
// players or the session.
// The object table is the process's one: the machine keeps its own and
// exchanges it in only during a call, since its game starts the table's
// counters afresh and the other targets of this process keep objects in
// theirs (a creature built from a frame would otherwise take their entries).
struct Machine {
    CTarvonPellix* app;
    CSessionSettings settings;
    OneFrameTransport transport;
    CGameObjectRegistry::State* registry = new CGameObjectRegistry::State;
    Machine()
    {
        PellixLogSetEcho(false);
        CTarvonPellix* const outer = g_pTarvonPellix;
        CPellix* const outerBase = g_pPellix;
        CGameObjectRegistry::ExchangeState(*registry);
        app = new CTarvonPellix(0, nullptr);
        app->m_pGame = new CVasGame;
        app->m_network.SetTransport(&transport);
        CGameObjectRegistry::ExchangeState(*registry);
        g_pTarvonPellix = outer;
        g_pPellix = outerBase;
    }
    void Reset()
    {
        CNetwork& network = app->m_network;
        // Frames an earlier input left queued (its drain stopped with the
        // session) would make inputs depend on each other.
        network.LeaveSession(0);
        network.m_nSessionState = 1;
        network.m_nHostSlot = 0;
        for (int slot = 0; slot < 4; ++slot) {
            const char* names[] = {"host", "two", "three", "four"};
            network.SetPlayer(slot, uint32_t(slot + 1), names[slot]);
        }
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
    s_machine->Reset();
    // No host answers here: a client's blocking wait gives up at once
    // instead of after the client time-out.
    messenger.m_nClientTimeout = 0;
    const int slot = int(data[0] % 8) - 1;
    network.m_bHosting = data[1] & 1;
    network.m_nLocalSlot = (data[1] >> 1) % 4;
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
    // session does not know (its frames go to the system queue).
    s_machine->transport.m_pFrame = frame;
    s_machine->transport.m_nLength = length;
    s_machine->transport.m_nFrom = slot >= 0 && slot < 4 ? uint32_t(slot + 1) : 9;
    network.PumpMessages();
    s_machine->app->m_router.ProcessMessages();
    s_machine->transport.m_pFrame = nullptr;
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
