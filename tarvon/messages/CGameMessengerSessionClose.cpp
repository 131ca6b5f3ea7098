// The end of a finished session game: the host tells every client that
// the session closes ('c','s'); each client answers ('c','r') at once,
// then leaves and tears its game down on its next world update; the host
// collects the answers, announces the end ('c','d') and leaves last.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/VoteRecord.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"

namespace {

bool HostsSession(const CNetwork* network)
{
    return network && network->IsMultiplayer() && network->IsHosting();
}

void RunLocalQueue()
{
    if (CMessageRouter* router = GameGetRouter())
        router->ProcessMessages();
}

} // namespace

void CGameMessenger::StartSessionCloseVote(int32_t keepReplies)
{
    if (!HostsSession(m_pNetwork))
        return;
    if (!keepReplies)
        vote_record::Ask(*m_pNetwork, m_closePlayers, m_closeReplies);
    m_bCloseOpen = 1;
    m_nCloseStartTime = PellixGetTicks();
    // Kept as the record has it; nobody is asked again.
    m_nCloseReaskTime = int32_t(m_nCloseStartTime + kVoteReaskMs);
    m_pNetwork->SendPacket(0, 'c', 's', nullptr, 0);
}

bool CGameMessenger::OnSessionCloseVote(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    (void)frame;
    (void)length;
    // Called from inside a message drain: tearing the game down here would
    // free objects the drain's caller goes on using.
    SendSessionCloseAnswer(true);
    m_bCloseReceived = 1;
    return true;
}

void CGameMessenger::CarryOutReceivedSessionClose()
{
    if (!m_bCloseReceived)
        return;
    m_bCloseReceived = 0;
    RunLocalQueue();
    if (m_pNetwork)
        m_pNetwork->PumpMessages();
    // The client agreed to the close: it leaves the way the close says even
    // when the host's end of the connection went first and the pump has
    // already closed the session under it.
    if (m_pNetwork)
        LeaveEndedSession();
    if (CVasGame* game = GameGetGame())
        game->DestroyGame(1, 0);
}

bool CGameMessenger::SendSessionCloseAnswer(bool agrees)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || m_pNetwork->IsHosting())
        return false;
    const uint8_t answer = agrees ? 'y' : 'n';
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'c', 'r', &answer, 1);
}

bool CGameMessenger::OnSessionCloseAnswer(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    uint8_t answer = 0;
    if (!reader.U8(answer)) {
        PellixLog("Session close answer of %u bytes: too short; dropped\n", unsigned(length));
        return false;
    }
    if (answer != 'y' && answer != 'n') {
        PellixLog("Session close answer 0x%02X from slot %d: neither 'y' nor 'n'; dropped\n", answer, senderSlot);
        return false;
    }
    if (!m_bCloseOpen)
        return false;
    return vote_record::Store(m_pNetwork->GetPlayerID(senderSlot), answer, m_closePlayers, m_closeReplies);
}

bool CGameMessenger::IsSessionCloseVoteDone() const
{
    if (!HostsSession(m_pNetwork))
        return true;
    return vote_record::PlayersChanged(*m_pNetwork, m_closePlayers)
           || !vote_record::AnyPending(*m_pNetwork, m_closePlayers, m_closeReplies);
}

void CGameMessenger::SendSessionCloseDecision(uint8_t decision)
{
    ResetSessionCloseVote();
    if (HostsSession(m_pNetwork))
        m_pNetwork->SendPacket(0, 'c', 'd', &decision, 1);
}

void CGameMessenger::ResetSessionCloseVote()
{
    m_bCloseOpen = 0;
    m_nCloseReaskTime = 0;
    vote_record::Reset(m_closePlayers, m_closeReplies);
}

bool CGameMessenger::OnSessionCloseDecision(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CMessageFrameReader reader(frame, length);
    uint8_t decision = 0;
    if (!reader.U8(decision)) {
        PellixLog("Session close decision of %u bytes: too short; dropped\n", unsigned(length));
        return false;
    }
    return true;
}

// A client that stays connected without ever answering would hold the
// host here for good (the silence check does not run inside this loop):
// after the client time-out whoever is still pending is kicked.
void CGameMessenger::RunSessionClose()
{
    if (!HostsSession(m_pNetwork))
        return;
    StartSessionCloseVote(0);
    const uint32_t limit = uint32_t(m_nClientTimeout > 0 ? m_nClientTimeout : 0) * 1000u;
    while (!IsSessionCloseVoteDone()) {
        if (BlockingWaitEnds("Session close"))
            break;
        RunLocalQueue();
        m_pNetwork->PumpMessages();
        if (IsSessionCloseVoteDone())
            continue;
        if (PellixGetTicks() - m_nCloseStartTime < limit) {
            BlockingWaitPause();
            continue;
        }
        for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
            if (slot == m_pNetwork->m_nLocalSlot || m_closePlayers[slot] == 0 || m_closeReplies[slot] != 'p')
                continue;
            CString name;
            m_pNetwork->GetPlayerName(slot, name);
            PellixLog("Session close: %s did not answer within %d seconds; kicked\n", name.GetString(),
                      int(m_nClientTimeout));
            KickPlayer(name);
            m_closeReplies[slot] = 'n';
        }
        break;
    }
    SendSessionCloseDecision(1);
    RunLocalQueue();
    m_pNetwork->PumpMessages();
}

bool CGameMessenger::CheckLeaveSignals(uint8_t value)
{
    if (WaitForSignal('S', value) != 0) {
        m_bLeaveWaitStarted = 0;
        return true;
    }
    if (!HostsSession(m_pNetwork))
        return false;
    const uint32_t now = PellixGetTicks();
    if (!m_bLeaveWaitStarted) {
        m_bLeaveWaitStarted = 1;
        m_nLeaveWaitStart = now;
        return false;
    }
    const uint32_t limit = uint32_t(m_nClientTimeout > 0 ? m_nClientTimeout : 0) * 1000u;
    if (now - m_nLeaveWaitStart >= limit) {
        DropFirstUnsignalled('S', value);
        m_nLeaveWaitStart = now;
    }
    return false;
}

void CGameMessenger::LeaveEndedSession()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app) {
        if (CScreenMultiPlayer* lobby = app->m_pScreenMultiPlayer) {
            lobby->Logout();
            lobby->m_nScreenState = 0;
            lobby->NotifySessionState(0);
        }
        if (app->m_pScreenConnection) {
            if (CWarp* active = app->GetActiveEngine())
                active->SelectEngine(app->m_pScreenConnection);
            app->m_pScreenConnection->ShowDisconnectReason(1);
        }
    }
    if (m_pNetwork)
        m_pNetwork->LeaveSession(1);
    // The session step must not take this for a lost session.
    m_bSessionClosed = 0;
    ResetSessionRecords();
}
