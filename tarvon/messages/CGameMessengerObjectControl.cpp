// Moving control of an object between players: the host hands an object to
// a player ('O','s'), a machine takes control of one (the host re-maps it at
// once, a client asks the host with 'O','c'), and the host takes over what
// departed players controlled.
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameObject.h"

namespace {

// Writes the low byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
// GetU32 is the inverse.
void PutU32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* in)
{
    // Each byte is widened before its shift; otherwise a top byte of 0x80 or more would be shifted
    // into the sign bit of an int.
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

// Folds a null game, the id -1 and an unregistered id into one null result, so callers test only
// the pointer.
CGameObject* FindObject(CVasGame* game, int32_t objectId)
{
    CGameObject* object = nullptr;
    if (!game || objectId == -1
        || game->m_objectRegistry.GetShared(uint32_t(objectId), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

} // namespace

void CGameMessenger::GiveObjectControl(int32_t objectId, uint32_t playerId)
{
    // Recorded before any check, so these fields show the last hand-over asked for, even if
    // nothing was sent.
    m_nLastGivenObject = objectId;
    m_nLastGivenPlayer = playerId;
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return;
    // The host needs no message to itself and re-maps the object directly.
    if (playerId == m_pNetwork->GetLocalPlayerID()) {
        TakeObjectControl(objectId);
        return;
    }
    const CGameObject* object = FindObject(game, objectId);
    const int slot = m_pNetwork->FindPlayerSlot(playerId, false);
    if (!object || uint32_t(object->m_controllerPlayer) == playerId || slot < 0)
        return;
    uint8_t pair[8];
    // Object ids are local to a machine, so the object is named by its controlling pair, which the
    // receiver looks up in its own map.
    PutU32(pair, uint32_t(object->m_controllerPlayer));
    PutU32(pair + 4, uint32_t(object->m_controllerObjectId));
    CString name;
    m_pNetwork->GetPlayerName(slot, name);
    m_pNetwork->SendMessage(name, NETWORK_SEND_RELIABLE, 'O', 's', pair, sizeof pair);
}

// On the host the change is made at once. A client only sends a request and leaves the object's
// controller fields as they are. Nothing happens when this machine already controls the object.
void CGameMessenger::TakeObjectControl(int32_t objectId)
{
    CVasGame* game = GameGetGame();
    const CGameObject* object = FindObject(game, objectId);
    if (!object || !m_pNetwork || !m_pNetwork->IsMultiplayer())
        return;
    const uint32_t local = m_pNetwork->GetLocalPlayerID();
    if (uint32_t(object->m_controllerPlayer) == local)
        return;
    const uint32_t oldPlayer = uint32_t(object->m_controllerPlayer);
    const uint32_t oldRemote = uint32_t(object->m_controllerObjectId);
    if (m_pNetwork->IsHosting()) {
        game->m_remoteObjects.ChangeController(oldPlayer, oldRemote, local, uint32_t(objectId), 0);
        return;
    }
    CString host;
    m_pNetwork->GetPlayerName(m_pNetwork->GetHostSlot(), host);
    if (host.IsEmpty())
        return;
    uint8_t payload[16];
    // Old pair first, then the new one: this player and its own id for the object.
    // OnTakeObjectControl reads the same four words, with the new player at offset 8.
    PutU32(payload, oldPlayer);
    PutU32(payload + 4, oldRemote);
    PutU32(payload + 8, local);
    PutU32(payload + 12, uint32_t(objectId));
    m_pNetwork->SendMessage(host, NETWORK_SEND_RELIABLE, 'O', 'c', payload, sizeof payload);
}

bool CGameMessenger::OnGiveObjectControl(int, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    uint32_t localId = 0;
    if (!game || !game->m_remoteObjects.Find(GetU32(frame + PAYLOAD_OFFSET), GetU32(frame + PAYLOAD_OFFSET + 4), &localId))
        return false;
    // On a client this answers the host with an 'O','c' request, so the hand-over is complete only
    // when the host has handled that.
    TakeObjectControl(int32_t(localId));
    return true;
}

bool CGameMessenger::OnTakeObjectControl(int senderSlot, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    const uint8_t* p = frame + PAYLOAD_OFFSET;
    const uint32_t newPlayer = GetU32(p + 8);
    // A player takes control for itself only.
    if (newPlayer != m_pNetwork->GetPlayerID(senderSlot)) {
        PellixLog("Control change refused: player slot %d asked for player %u", senderSlot, newPlayer);
        return false;
    }
    // The sender's own object id becomes the remote half of the new pair, replacing the one the
    // old controller used.
    return game->m_remoteObjects.ChangeController(GetU32(p), GetU32(p + 4), newPlayer, GetU32(p + 12), 0) == 1;
}

void CGameMessenger::ProcessDepartedPlayers()
{
    CVasGame* game = GameGetGame();
    // Without a game the flag and the list are kept, so the take-over waits for a later call.
    if (!m_bDepartedChanged || !game)
        return;
    for (uint32_t& id : m_departedPlayers) {
        if (id != 0)
            game->m_remoteObjects.TakeOverPlayer(id);
        // Zero marks a free entry. Clearing each id keeps a later pass from taking over the same
        // player again.
        id = 0;
    }
    m_bDepartedChanged = 0;
}
