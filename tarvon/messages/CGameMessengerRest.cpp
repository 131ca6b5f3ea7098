// The session's rests: a client asks the host to rest ('r','R': hit points
// per round int32, inn byte, show-movie byte, room price int32); the host
// rests the party and tells every client to rest with it ('r','A': the
// dream byte first, 255 for none). And the two-byte signals ('S','S').

#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "pellix/app/CTarvonPellix.h"

#include <cstring>

namespace {

constexpr int32_t kDialogMaskLead = 0x502;
constexpr int32_t kDialogMaskFollow = 0x182;

void Put32(uint8_t* at, int32_t value)
{
    std::memcpy(at, &value, 4);
}

bool InSession(const CNetwork* network)
{
    return network != nullptr && network->IsMultiplayer();
}

} // namespace

bool CGameMessenger::RequestRest(int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice)
{
    if (!InSession(m_pNetwork) || m_pNetwork->IsHosting() || m_pNetwork->GetHostPlayerID() == 0)
        return false;
    uint8_t payload[10];
    Put32(payload, hitPointsPerRound);
    payload[4] = uint8_t(inn);
    payload[5] = uint8_t(showMovie);
    Put32(payload + 6, roomPrice);
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'r', 'R', payload, sizeof payload);
}

bool CGameMessenger::SendRestStart(int32_t dream, int32_t hitPointsPerRound, int32_t inn, int32_t showMovie,
                                   int32_t roomPrice)
{
    if (!InSession(m_pNetwork) || !m_pNetwork->IsHosting())
        return false;
    uint8_t payload[11];
    payload[0] = uint8_t(dream);
    Put32(payload + 1, hitPointsPerRound);
    payload[5] = uint8_t(inn);
    payload[6] = uint8_t(showMovie);
    Put32(payload + 7, roomPrice);
    m_pNetwork->SendPacket(0, 'r', 'A', payload, sizeof payload);
    return true;
}

bool CGameMessenger::OnRestRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CMessageFrameReader reader(frame, length);
    int32_t hitPointsPerRound = 0, roomPrice = 0;
    uint8_t inn = 0, showMovie = 0;
    CVasGame* game = GameGetGame();
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (!reader.I32(hitPointsPerRound) || !reader.U8(inn) || !reader.U8(showMovie) || !reader.I32(roomPrice)) {
        PellixLog("Rest request of %u bytes: too short; dropped\n", length);
        return false;
    }
    if (!game || !world)
        return false;
    // A busy game (a dialog, or the session's dialog token held) keeps the
    // rest for the world screen's next update.
    if (game->m_nGameInputState == kDialogMaskLead || game->m_nGameInputState == kDialogMaskFollow
        || game->m_multiplayerSettings.m_dialogActive == 1 || world->m_bWaitingForPlayers)
        world->RequestRest(hitPointsPerRound, inn, showMovie, roomPrice);
    else
        world->StartRest(hitPointsPerRound, inn, showMovie, roomPrice);
    return true;
}

bool CGameMessenger::OnRestStart(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CMessageFrameReader reader(frame, length);
    uint8_t dream = 0, inn = 0, showMovie = 0;
    int32_t hitPointsPerRound = 0, roomPrice = 0;
    if (!reader.U8(dream) || !reader.I32(hitPointsPerRound) || !reader.U8(inn) || !reader.U8(showMovie)
        || !reader.I32(roomPrice)) {
        PellixLog("Rest announcement of %u bytes: too short; dropped\n", length);
        return false;
    }
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    m_bGuards[kGuardRest] = 1;
    game->RestParty(dream, hitPointsPerRound, inn, showMovie, roomPrice);
    m_bGuards[kGuardRest] = 0;
    return true;
}

bool CGameMessenger::SendSignal(uint8_t kind, uint8_t value)
{
    if (!InSession(m_pNetwork))
        return false;
    const uint8_t payload[2] = {kind, value};
    // A client's signal of kind 'S' answers the host; others go to all.
    if (kind == 'S' && !m_pNetwork->IsHosting())
        return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'S', 'S', payload, sizeof payload);
    m_pNetwork->SendPacket(0, 'S', 'S', payload, sizeof payload);
    return true;
}
