// Pausing in a session: the host is the one authority. A client asks
// ('Q','R': by-player byte, requested paused byte) and changes nothing
// until the host's state arrives ('Q','A': hard-pause byte, paused byte,
// player id int32, by-player byte, force byte, host-only byte). The end of
// a party pick goes to the clients as 'p','P' with the host's paused state
// from before the pick.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstring>

namespace {

constexpr int kPausePermission = 4;
constexpr int32_t kDialogInputLead = 0x502;
constexpr int32_t kDialogInputFollow = 0x182;

CScreenWorld* PauseWorld()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

} // namespace

bool CGameMessenger::RequestPause(uint8_t byPlayer, uint8_t paused)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || m_pNetwork->IsHosting())
        return false;
    CString hostName;
    m_pNetwork->GetPlayerName(m_pNetwork->GetHostSlot(), hostName);
    // No host to ask: the pause this machine waits for will never come.
    if (hostName.IsEmpty()) {
        if (CScreenWorld* world = PauseWorld())
            world->m_bPaused = 0;
        return false;
    }
    const uint8_t payload[2] = {byPlayer, paused};
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'Q', 'R', payload, sizeof payload);
}

bool CGameMessenger::OnPauseRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    uint8_t byPlayer = 0, paused = 0;
    if (!reader.U8(byPlayer) || !reader.U8(paused)) {
        PellixLog("Pause request of %u bytes: too short; dropped\n", unsigned(length));
        return false;
    }
    CVasGame* game = GameGetGame();
    CScreenWorld* world = PauseWorld();
    if (!game || !world || !m_pNetwork)
        return false;
    if (!game->m_multiplayerSettings.GetPermission(senderSlot, kPausePermission))
        return false;
    if (game->m_nGameInputState == kDialogInputLead || game->m_nGameInputState == kDialogInputFollow
        || game->m_multiplayerSettings.m_dialogActive == 1)
        return false;
    if (world->m_bPaused && world->m_bHardPaused)
        return false;
    if ((paused != 0) == (world->m_bPaused != 0))
        return false;
    world->TogglePauseGame(byPlayer, 1, int32_t(m_pNetwork->GetPlayerID(senderSlot)), 1, 0);
    return true;
}

bool CGameMessenger::SendPauseState(uint8_t hardPaused, uint8_t paused, int32_t playerId, uint8_t byPlayer,
                                    uint8_t force, uint8_t hostOnly)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return false;
    uint8_t payload[9];
    payload[0] = hardPaused;
    payload[1] = paused;
    std::memcpy(payload + 2, &playerId, 4);
    payload[6] = byPlayer;
    payload[7] = force;
    payload[8] = hostOnly;
    m_pNetwork->SendPacket(0, 'Q', 'A', payload, sizeof payload);
    return true;
}

bool CGameMessenger::OnPauseState(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CMessageFrameReader reader(frame, length);
    uint8_t hardPaused = 0, paused = 0, byPlayer = 0, force = 0, hostOnly = 0;
    int32_t playerId = 0;
    if (!reader.U8(hardPaused) || !reader.U8(paused) || !reader.I32(playerId) || !reader.U8(byPlayer)
        || !reader.U8(force) || !reader.U8(hostOnly)) {
        PellixLog("Pause state of %u bytes: too short; dropped\n", unsigned(length));
        return false;
    }
    CScreenWorld* world = PauseWorld();
    if (!world)
        return false;
    world->m_bHardPaused = hardPaused;
    world->m_bHostPaused = hostOnly;
    const bool same = (paused != 0) == (world->m_bPaused != 0);
    if (same) {
        // A periodic state that agrees changes nothing; a toggle that
        // agrees is applied all the same, so that its feedback shows.
        if (!force)
            return true;
        world->m_bPaused = world->m_bPaused ? 0 : 1;
    }
    world->TogglePauseGame(byPlayer, 0, playerId, 1, hostOnly);
    return true;
}

bool CGameMessenger::SendPickPartyEnd(uint8_t pausedBeforePick)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return false;
    m_pNetwork->SendPacket(0, 'p', 'P', &pausedBeforePick, 1);
    return true;
}

bool CGameMessenger::OnPickPartyEnd(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CMessageFrameReader reader(frame, length);
    uint8_t pausedBeforePick = 0;
    if (!reader.U8(pausedBeforePick)) {
        PellixLog("Party pick end of %u bytes: too short; dropped\n", unsigned(length));
        return false;
    }
    CScreenWorld* world = PauseWorld();
    if (!world)
        return false;
    world->OnPickPartyEnd(pausedBeforePick);
    return true;
}
