// The host's request for a signal ('S','R', one byte: the value asked for),
// the client's answer to it, and the host's drop of a player who keeps it
// waiting.

#include "pellix/base/PellixLog.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"

bool CGameMessenger::SendSignalRequest(uint8_t value)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return false;
    m_pNetwork->SendPacket(0, 'S', 'R', &value, 1);
    return true;
}

bool CGameMessenger::OnSignalRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    if (length < PAYLOAD_OFFSET + 1)
        return false;
    return SendSignal('S', frame[PAYLOAD_OFFSET]);
}

int32_t CGameMessenger::CheckSignal(uint8_t kind, uint8_t value)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer())
        return 255;
    TakeSignals();
    DropFirstUnsignalled(kind, value);
    return 1;
}
