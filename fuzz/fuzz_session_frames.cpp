// A received frame as the messenger's checked entry takes it: the first
// byte picks the sender slot, the second the machine's role and who may
// change the session; the rest is
// the frame, handed to the entry, the 'C' path and the settings record,
// and to the payload reader of the message class its subtype byte names.
// No game runs here, so every object reference is unknown: the records that
// follow a reference (actions, responses, triggers) are also read on their
// own, where only the empty reference (0, -1) lets a specifier through.
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFactory.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CMessageRecords.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAITrigger.h"

#include <cstddef>
#include <cstdint>

namespace {

// The application's messenger, network and game, made once: the request
// handlers read and change the game's session record. Each input starts
// from a session of four players again, since a kick or a close packet ends
// players or the session.
struct Machine {
    CTarvonPellix* app;
    CSessionSettings settings;
    Machine()
    {
        PellixLogSetEcho(false);
        CTarvonPellix* const outer = g_pTarvonPellix;
        CPellix* const outerBase = g_pPellix;
        app = new CTarvonPellix(0, nullptr);
        app->m_pGame = new CVasGame;
        g_pTarvonPellix = outer;
        g_pPellix = outerBase;
    }
    void Reset()
    {
        CNetwork& network = app->m_network;
        network.m_nSessionState = 1;
        network.m_nHostSlot = 0;
        for (int slot = 0; slot < 4; ++slot) {
            const char* names[] = {"host", "two", "three", "four"};
            network.SetPlayer(slot, uint32_t(slot + 1), names[slot]);
        }
    }
};

// The records behind the 8-byte reference of the action, response and
// trigger frames.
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
    case 52: {
        CAITrigger trigger;
        ReadTriggerRecord(reader, trigger);
        break;
    }
    default:
        break;
    }
}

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
    struct Restore {
        CTarvonPellix* outer;
        ~Restore() { g_pTarvonPellix = outer; }
    } restore{outer};
    CNetwork& network = s_machine->app->m_network;
    CGameMessenger& messenger = s_machine->app->m_messenger;
    s_machine->Reset();
    const int slot = int(data[0] % 8) - 1;
    network.m_bHosting = data[1] & 1;
    network.m_nLocalSlot = (data[1] >> 1) % 4;
    // The rest of the role byte: which players hold permission 6 on the
    // host, so that the request handlers pass their checks.
    for (int player = 0; player < 4; ++player)
        s_machine->app->m_pGame->m_multiplayerSettings.m_permissions[player][6] = (data[1] >> (3 + player)) & 1;
    const uint8_t* frame = data + 2;
    const uint32_t length = uint32_t(size - 2);
    messenger.DispatchFrame(slot, frame, length);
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
