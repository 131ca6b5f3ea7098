/*
 * Builds and sends the session's packets for objects, control changes, loading progress and game
 * time, and applies the control changes a client receives. Senders first check that a multiplayer
 * session is running, then that this machine has the right role: the host sends control changes
 * and the time, while clients send requests to the player in slot 0. Payloads are packed by hand
 * at fixed offsets, so a change of layout must be matched by whatever reads the packet.
 */
#include "tarvon/messages/CGameMessenger.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameObject.h"

#include <cstring>

namespace {

void PutU32(uint8_t* out, uint32_t value)
{
    // Lowest byte first whatever the machine's byte order: 0x01020304 is written as 04 03 02 01.
    // Writing single bytes also allows unaligned offsets.
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

bool InSession(const CNetwork* network)
{
    return network && network->IsMultiplayer();
}

} // namespace

bool CGameMessenger::AddDepartedPlayer(uint32_t nPlayerId)
{
    // Zero marks a free entry. The id takes the first free one, and the break keeps it from
    // filling the others too.
    for (uint32_t& entry : m_departedPlayers)
        if (entry == 0) {
            entry = nPlayerId;
            break;
        }
    m_bDepartedChanged = 1;
    return true;
}

void CGameMessenger::SendObjectAdd(uint32_t nObjectId, uint8_t kind, const uint8_t* data, uint32_t length)
{
    CVasGame* game = GameGetGame();
    // Nothing is announced while m_bCreatingFromNetwork is set, so an object made on a peer's word
    // is not sent out again.
    if (!InSession(m_pNetwork) || m_bCreatingFromNetwork || !game)
        return;
    CGameObject* object = nullptr;
    if (game->m_objectRegistry.GetShared(nObjectId, &object) != CGameObjectRegistry::kSuccess)
        return;
    // The header is 4 + 4 + 1 + 4 = 13 bytes: controlling player, controller's object id, kind and
    // data length. With 5 data bytes the payload is 18.
    const uint32_t size = 13 + length;
    auto* payload = new uint8_t[size];
    PutU32(payload, uint32_t(object->m_controllerPlayer));
    PutU32(payload + 4, uint32_t(object->m_controllerObjectId));
    payload[8] = kind;
    PutU32(payload + 9, length);
    if (length)
        memcpy(payload + 13, data, length);
    m_pNetwork->SendPacket(0, 'O', 'A', payload, size);
    delete[] payload;
}

void CGameMessenger::SendObjectDelete(uint32_t nObjectId)
{
    CVasGame* game = GameGetGame();
    if (!InSession(m_pNetwork) || m_bDeletingOnOrder || !game || game->m_bDestroyingGame)
        return;
    CGameObject* object = nullptr;
    if (game->m_objectRegistry.GetShared(nObjectId, &object) != CGameObjectRegistry::kSuccess)
        return;
    // Only the machine that controls the object goes on, and only while slot 0 has a player id.
    if (uint32_t(object->m_controllerPlayer) != m_pNetwork->GetLocalPlayerID() || m_pNetwork->GetPlayerID(0) == 0)
        return;
    if (m_pNetwork->IsHosting()) {
        DeleteObjectOnHost(nObjectId);
        return;
    }
    // A client deletes nothing here; it asks the host, naming the object by its controller pair
    // instead of the nObjectId passed in.
    uint8_t payload[8];
    PutU32(payload, uint32_t(object->m_controllerPlayer));
    PutU32(payload + 4, uint32_t(object->m_controllerObjectId));
    m_pNetwork->SendPacket(m_pNetwork->GetPlayerID(0), 'O', 'd', payload, sizeof payload);
}

void CGameMessenger::SendObjectControlChanges()
{
    CVasGame* game = GameGetGame();
    if (!InSession(m_pNetwork) || !m_pNetwork->IsHosting() || !game)
        return;
    uint8_t* payload = nullptr;
    uint32_t length = 0;
    if (game->m_remoteObjects.MarshalChanges(&payload, &length)) {
        m_pNetwork->SendPacket(0, 'O', 'C', payload, length);
        // A true result hands over an array that this function must free. It is freed before the
        // same pointer is reused for the removals.
        delete[] payload;
    }
    if (game->m_remoteObjects.MarshalRemovals(&payload, &length)) {
        m_pNetwork->SendPacket(0, 'O', 'D', payload, length);
        delete[] payload;
    }
}

// Only clients apply these; the host returns early, being the side that sends them.
void CGameMessenger::OnObjectControlChanges(int nSenderSlot, const uint8_t* payload, uint32_t length)
{
    CVasGame* game = GameGetGame();
    if (!InSession(m_pNetwork) || m_pNetwork->IsHosting() || !game)
        return;
    // Only the host decides who controls what.
    if (nSenderSlot != 0) {
        PellixLog("Object control changes refused: sent by player slot %d, not the host", nSenderSlot);
        return;
    }
    game->m_remoteObjects.UnmarshalChanges(payload, length);
}

void CGameMessenger::SendPlayerState()
{
    if (!InSession(m_pNetwork) || !g_pTarvonPellix)
        return;
    const CLoadingProgress& progress = g_pTarvonPellix->m_loadingProgress;
    // Offsets 0, 4, 9 and 13 hold four-byte values, 8 and 17 single bytes: 4 * 4 + 2 = 18.
    uint8_t record[18];
    PutU32(record, uint32_t(progress.m_nValues[CLoadingProgress::kDone]));
    PutU32(record + 4, uint32_t(progress.m_nValues[CLoadingProgress::kTotal]));
    record[8] = progress.m_bytesA[0];
    PutU32(record + 9, uint32_t(progress.m_nValues[CLoadingProgress::kText]));
    PutU32(record + 13, uint32_t(progress.m_nExtra));
    record[17] = progress.m_bytesB[0];
    m_pNetwork->SendPacket(0, 'B', 'S', record, sizeof record);
}

bool CGameMessenger::SendGameTime(uint32_t nTime, uint8_t bAdvanced)
{
    if (!InSession(m_pNetwork) || !m_pNetwork->IsHosting())
        return false;
    uint8_t payload[5];
    PutU32(payload, nTime);
    payload[4] = bAdvanced;
    m_pNetwork->SendPacket(0, 'T', 't', payload, sizeof payload);
    return true;
}

// The client's counterpart to SendGameTime: false means nothing was sent. A negative nTicks keeps
// its bit pattern through the cast, so -1 travels as four FF bytes.
bool CGameMessenger::RequestTimeChange(int32_t nTicks)
{
    if (!InSession(m_pNetwork) || m_pNetwork->IsHosting() || m_pNetwork->GetPlayerID(0) == 0)
        return false;
    uint8_t payload[4];
    PutU32(payload, uint32_t(nTicks));
    m_pNetwork->SendPacket(m_pNetwork->GetPlayerID(0), 'T', 'c', payload, sizeof payload);
    return true;
}

void CGameMessenger::ReadClientTimeout()
{
    const int timeout = GetPrivateProfileInt("Multiplayer", "Client Timeout", 200);
    // Values outside 31 to 9999 are replaced, not clamped: 30 and 10000 both give 200.
    m_nClientTimeout = timeout >= 31 && timeout <= 9999 ? timeout : 200;
}
