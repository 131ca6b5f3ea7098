// The host's request for a signal ('S','R', one byte: the value asked for),
// the client's answer to it, the waits for a signal pair and the host's
// drop of a player who keeps it waiting. A pair of kind 'S' is what the
// clients report to the host: the host waits for every other player. Any
// other kind is the host's release: a client waits for the host alone.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenStart.h"

namespace {

// The party export's signal value: the title screen then shows the
// closing credits text.
constexpr uint8_t kSignalExport = '6';
constexpr uint32_t kSignalWaitDropMs = 60000;

} // namespace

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
    if (frame[PAYLOAD_OFFSET] == kSignalExport && g_pTarvonPellix && g_pTarvonPellix->m_pScreenStart)
        g_pTarvonPellix->m_pScreenStart->RequestEndCredits();
    return SendSignal('S', frame[PAYLOAD_OFFSET]);
}

int CGameMessenger::FindMissingSignal(uint8_t kind, uint8_t value) const
{
    const int host = m_pNetwork->GetHostSlot();
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        // A player still joining does not hold the others up.
        if (m_pNetwork->GetPlayerID(slot) == 0 || !m_pNetwork->IsPlayerSlotActive(slot))
            continue;
        const bool needed = kind == 'S' ? slot != host : slot == host;
        if (needed && !HasSignalled(slot, kind, value))
            return slot;
    }
    return -1;
}

uint8_t CGameMessenger::WaitForSignal(uint8_t kind, uint8_t value)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer())
        return 255;
    TakeSignals();
    if (FindMissingSignal(kind, value) >= 0)
        return 0;
    ForgetSignals(kind, value);
    return 1;
}

uint8_t CGameMessenger::WaitForAllSignals(uint8_t kind, uint8_t value)
{
    uint32_t since = PellixGetTicks();
    while (!BlockingWaitEnds("Signal wait")) {
        TakeSignals();
        // A session that closed during the pump has no players left to
        // miss: that is no answer.
        if (!m_pNetwork->IsMultiplayer())
            break;
        if (FindMissingSignal(kind, value) < 0) {
            ForgetSignals(kind, value);
            return 1;
        }
        // As the save's wait: the host gives up on the first silent player
        // each minute, so a player who never answers cannot hold everybody.
        if (kind == 'S' && m_pNetwork->IsHosting() && PellixGetTicks() - since >= kSignalWaitDropMs) {
            DropFirstUnsignalled(kind, value);
            since = PellixGetTicks();
        }
        // The display and the music go on while the others catch up.
        BlockingWaitPause();
    }
    return 0;
}

int32_t CGameMessenger::CheckSignal(uint8_t kind, uint8_t value)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer())
        return 255;
    TakeSignals();
    DropFirstUnsignalled(kind, value);
    return 1;
}
