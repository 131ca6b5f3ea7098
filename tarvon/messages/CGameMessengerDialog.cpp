// The dialog token: one player at a time may start a dialog. A client asks
// the host for it ('D','R' / 'D','r'); the host takes back a token that is
// not used ('D','K'), and the holder gives it back ('D','C').
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

// Passes a single dialog token around, recorded in the host's CSessionSettings. On a host
// RequestDialog takes it at once; on a client the first call sends the request and later calls
// poll for the answer, with the m_bDialogRequested and m_bDialogReplied flags carrying the state
// between calls. UpdateDialogToken counts idle updates on the host and has SendDialogKill ask for
// the token back. The holder answers through SendDialogClose, and OnDialogClose then frees it.
constexpr int32_t kInputDialogLead = 0x502;
constexpr int32_t kInputDialogFollow = 0x182;
// Updates a held token may go unused before the host takes it back.
constexpr int32_t kTokenIdleLimit = 28;

bool InDialogInput(const CVasGame* game)
{
    return game->m_nGameInputState == kInputDialogLead || game->m_nGameInputState == kInputDialogFollow;
}

// Without an application or world screen nothing counts as paused, so their absence does not block
// a dialog.
bool WorldPaused()
{
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    return world && world->m_bPaused;
}

void ReleaseToken(CSessionSettings& settings)
{
    settings.m_dialogActive = 0;
    settings.m_dialogPlayerId = 0;
    settings.m_dialogCounter = 0;
}

// The counter restarts so that a new holder gets the full idle allowance.
void GiveToken(CSessionSettings& settings, int32_t playerId)
{
    settings.m_dialogActive = 1;
    settings.m_dialogPlayerId = playerId;
    settings.m_dialogCounter = 0;
}

} // namespace

// Returns 1 when the dialog may start, 2 while a client's request is unanswered (call again), 0
// when it cannot start now, and 3 when a host finds the token taken or a client lacks the
// permission. checkPermission matters only on a client, which passes it to the host.
int32_t CGameMessenger::RequestDialog(uint8_t checkPermission)
{
    CVasGame* game = GameGetGame();
    // Alone nobody else can hold the token.
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer())
        return 1;
    if (!game)
        return 0;
    CSessionSettings& settings = game->m_multiplayerSettings;
    if (m_pNetwork->IsHosting()) {
        if (WorldPaused() || InDialogInput(game))
            return 0;
        if (settings.m_dialogActive) {
            m_bDialogRequested = 0;
            return 3;
        }
        GiveToken(settings, int32_t(m_pNetwork->GetLocalPlayerID()));
        // The host fills in the same fields as an answered request would, without any message.
        m_bDialogRequested = 1;
        m_bDialogReplied = 1;
        m_nDialogReply = 1;
        m_nDialogCountdown = 5;
        return 1;
    }
    const int host = m_pNetwork->GetHostSlot();
    if (host < 0)
        return 0;
    CString hostName;
    m_pNetwork->GetPlayerName(host, hostName);
    if (!m_bDialogRequested) {
        if (!m_pNetwork->SendMessage(hostName, NETWORK_SEND_RELIABLE, 'D', 'R', &checkPermission, 1))
            return 0;
        // Raised only after the send succeeded, so a failed send is tried afresh on the next call.
        m_bDialogRequested = 1;
        m_bDialogReplied = 0;
        m_nDialogCountdown = 0;
        return 2;
    }
    // The answer can come by two ways: already stored by OnDialogReply, or still queued and
    // fetched below. Both clear the request flag, so the next call asks anew.
    if (m_bDialogReplied) {
        m_bDialogReplied = 0;
        m_nDialogCountdown = 0;
        m_bDialogRequested = 0;
        return m_nDialogReply;
    }
    uint32_t length = 0;
    uint8_t* frame = m_pNetwork->FetchSpecificMessage(hostName, 'D', 'r', &length);
    if (!frame)
        return 2;
    // A reply without payload counts as 0, a refusal.
    const int32_t value = length > PAYLOAD_OFFSET ? frame[PAYLOAD_OFFSET] : 0;
    delete[] frame;
    m_nDialogCountdown = 5;
    m_bDialogRequested = 0;
    return value;
}

bool CGameMessenger::OnDialogRequest(int senderSlot, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    CString name;
    m_pNetwork->GetPlayerName(senderSlot, name);
    if (!game || name.IsEmpty())
        return false;
    CSessionSettings& settings = game->m_multiplayerSettings;
    uint8_t reply = !InDialogInput(game) && !m_bPumping && !WorldPaused() && !settings.m_dialogActive ? 1 : 0;
    // The missing permission overrides the busy test: a client without it gets 3 even when the
    // token is taken and the reply would have been 0.
    if (frame[PAYLOAD_OFFSET] == 1 && !settings.GetPermission(senderSlot, PERMISSION_DIALOG))
        reply = 3;
    if (reply == 1)
        GiveToken(settings, int32_t(m_pNetwork->GetPlayerID(senderSlot)));
    return m_pNetwork->SendMessage(name, NETWORK_SEND_RELIABLE, 'D', 'r', &reply, 1);
}

// Only stores the answer; RequestDialog collects it on its next call.
bool CGameMessenger::OnDialogReply(int, const uint8_t* frame, uint32_t)
{
    m_nDialogReply = frame[PAYLOAD_OFFSET];
    m_bDialogReplied = 1;
    m_nDialogCountdown = 5;
    return true;
}

// Sending the order does not free the token. It stays assigned until the holder's 'D','C' arrives.
void CGameMessenger::SendDialogKill()
{
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting() || !game)
        return;
    const CSessionSettings& settings = game->m_multiplayerSettings;
    if (!settings.m_dialogActive)
        return;
    const uint32_t holder = uint32_t(settings.m_dialogPlayerId);
    const int slot = m_pNetwork->FindPlayerSlot(holder, true);
    // The host cannot send to itself, and a holder who left cannot answer:
    // the host gives such a token back itself.
    if (slot < 0 || holder == m_pNetwork->GetLocalPlayerID()) {
        SendDialogClose();
        return;
    }
    CString name;
    m_pNetwork->GetPlayerName(slot, name);
    m_pNetwork->SendMessage(name, NETWORK_SEND_RELIABLE, 'D', 'K', nullptr, 0);
}

bool CGameMessenger::OnDialogKill(int, const uint8_t*, uint32_t)
{
    const CVasGame* game = GameGetGame();
    // A holder in the middle of a dialog keeps the token by not answering.
    if (!game || InDialogInput(game))
        return false;
    SendDialogClose();
    return true;
}

void CGameMessenger::SendDialogClose()
{
    CVasGame* game = GameGetGame();
    if (game && m_pNetwork && m_pNetwork->IsMultiplayer()) {
        CSessionSettings& settings = game->m_multiplayerSettings;
        if (m_pNetwork->IsHosting()) {
            const uint32_t holder = uint32_t(settings.m_dialogPlayerId);
            // The host frees only its own token or that of a player who left; a connected client's
            // token waits for that client's message.
            if (settings.m_dialogActive
                && (holder == m_pNetwork->GetLocalPlayerID() || m_pNetwork->FindPlayerSlot(holder, true) < 0))
                ReleaseToken(settings);
        } else {
            CString host;
            m_pNetwork->GetPlayerName(m_pNetwork->GetHostSlot(), host);
            const uint8_t done = 1;
            if (!host.IsEmpty())
                m_pNetwork->SendMessage(host, NETWORK_SEND_RELIABLE, 'D', 'C', &done, 1);
        }
    }
    // The local request state is cleared in every case, even without a session, so the next
    // RequestDialog starts from the beginning.
    m_bDialogRequested = 0;
    m_bDialogReplied = 0;
    m_nDialogReply = 0;
    m_nDialogCountdown = 0;
}

bool CGameMessenger::OnDialogClose(int senderSlot, const uint8_t*, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    CSessionSettings& settings = game->m_multiplayerSettings;
    // A client sends its close without checking that it holds the token, so a close from anyone
    // but the holder must not free it.
    if (!settings.m_dialogActive || uint32_t(settings.m_dialogPlayerId) != m_pNetwork->GetPlayerID(senderSlot))
        return false;
    ReleaseToken(settings);
    return true;
}

void CGameMessenger::UpdateDialogToken()
{
    CVasGame* game = GameGetGame();
    if (!game || !m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return;
    CSessionSettings& settings = game->m_multiplayerSettings;
    if (!settings.m_dialogActive)
        return;
    if (InDialogInput(game)) {
        settings.m_dialogCounter = 0;
        return;
    }
    // The comparison sees the value before the increment: starting from 0, the 29th idle update
    // compares 28 and passes, the 30th compares 29 and sends the order. After the reset the next
    // order is again 30 idle updates away.
    if (settings.m_dialogCounter++ > kTokenIdleLimit) {
        SendDialogKill();
        settings.m_dialogCounter = 0;
    }
}
