// A received frame as the messenger's checked entry takes it: the first
// byte picks the sender slot, the second the machine's role; the rest is
// the frame, handed to the entry, the 'C' path and the settings record,
// and to the payload reader of the message class its subtype byte names.
// No game runs here, so every object reference is unknown: the records that
// follow a reference (actions, responses, triggers) are also read on their
// own, where only the empty reference (0, -1) lets a specifier through.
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

struct Machine {
    CNetwork network;
    CGameMessenger messenger;
    CSessionSettings settings;
    Machine()
    {
        network.m_nSessionState = 1;
        for (int slot = 0; slot < 4; ++slot) {
            const char* names[] = {"host", "two", "three", "four"};
            network.SetPlayer(slot, uint32_t(slot + 1), names[slot]);
        }
        messenger.SetNetwork(&network);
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
    const int slot = int(data[0] % 8) - 1;
    s_machine->network.m_bHosting = data[1] & 1;
    s_machine->network.m_nLocalSlot = (data[1] >> 1) % 4;
    const uint8_t* frame = data + 2;
    const uint32_t length = uint32_t(size - 2);
    s_machine->messenger.DispatchFrame(slot, frame, length);
    s_machine->messenger.RunMessageFrame(slot, frame, length);
    s_machine->settings.Unmarshal(frame, length);
    if (length >= 3)
        if (CMessage* message = CreateMessageOfSubtype(frame[2])) {
            message->Unmarshal(frame, length);
            delete message;
        }
    ReadRecords(frame, length);
    s_machine->network.ClearSentPackets();
    return 0;
}
