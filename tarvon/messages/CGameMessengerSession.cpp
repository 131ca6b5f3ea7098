// The session settings packets: the host's record and its announcements,
// and the requests a client sends instead of changing its own copy.
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"

namespace {

// Packs the session packets, all under the letter 'M', with integers written low byte first: 258
// becomes 02 01 00 00. The requests go through SendToHost and so return false on the host, while
// the announcements are sent only if IsSessionHost holds. The host's whole record leaves through
// SendSessionSettings, either to everybody or to the one player who asked, and OnSessionSettings
// unpacks it on arrival. The minor letters are case-sensitive: 's' is a character status request,
// 'S' the record.
void PutI32(uint8_t* out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(uint32_t(value) >> (8 * i));
}

} // namespace

// To the host by name (512): false on the host, outside a session or when
// the host's slot is empty.
static bool SendToHost(CNetwork* network, uint8_t minor, const uint8_t* payload, uint32_t length)
{
    // The null test comes first, so the request methods can pass m_pNetwork on without checking
    // it.
    if (!network || !network->IsMultiplayer() || network->IsHosting())
        return false;
    CString host;
    network->GetPlayerName(network->GetHostSlot(), host);
    if (host.IsEmpty())
        return false;
    return network->SendMessage(host, NETWORK_SEND_RELIABLE, 'M', minor, payload, length);
}

static bool IsSessionHost(const CNetwork* network)
{
    return network && network->IsMultiplayer() && network->IsHosting();
}

// An empty name means everybody, any other name that one player.
bool CGameMessenger::SendSessionSettings(const CString& name)
{
    CVasGame* game = GameGetGame();
    if (!IsSessionHost(m_pNetwork) || !game)
        return false;
    uint8_t* record = nullptr;
    uint32_t size = 0;
    game->m_multiplayerSettings.Marshal(&record, &size);
    // To all: players the session layer has not activated yet need the
    // record to be listed.
    const bool sent = name.IsEmpty()
                          ? m_pNetwork->SendMessage(name, NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE | NETWORK_SEND_INACTIVE,
                                                    'M', 'S', record, size)
                          : m_pNetwork->SendMessage(name, NETWORK_SEND_RELIABLE, 'M', 'S', record, size);
    // Marshal's buffer belongs to this method and is released whether or not the send succeeded.
    delete[] record;
    return sent;
}

bool CGameMessenger::RequestSetPermission(const CString& name, int permission, uint8_t value)
{
    // Bytes 0 to 3 hold the player id, 4 to 7 the permission and 8 the value, the same offsets
    // OnSetPermissionRequest reads. Without a network the id is 0, but SendToHost then refuses, so
    // that packet never leaves.
    uint8_t payload[9];
    const uint32_t id = m_pNetwork ? m_pNetwork->FindPlayerIdByName(name, false) : 0;
    PutI32(payload, int32_t(id));
    PutI32(payload + 4, permission);
    payload[8] = value;
    return SendToHost(m_pNetwork, 'p', payload, sizeof payload);
}

bool CGameMessenger::RequestSetPlayerListed(int32_t playerId, uint8_t mode)
{
    uint8_t payload[5];
    PutI32(payload, playerId);
    // The receiver lists the player only for a mode of 1; any other value unlists it.
    payload[4] = mode;
    return SendToHost(m_pNetwork, 'y', payload, sizeof payload);
}

bool CGameMessenger::RequestSetCharacterController(int characterSlot, const CString& name, uint8_t send,
                                                   uint8_t collectFirst)
{
    uint8_t payload[10];
    const uint32_t id = m_pNetwork ? m_pNetwork->FindPlayerIdByName(name, false) : 0;
    PutI32(payload, characterSlot);
    // The player travels as an id, not as a slot; the receiver looks up its own slot for it, and
    // an id of 0 ends up as -1 there, meaning nobody.
    PutI32(payload + 4, int32_t(id));
    payload[8] = send;
    payload[9] = collectFirst;
    return SendToHost(m_pNetwork, 'c', payload, sizeof payload);
}

bool CGameMessenger::RequestSetCharacterReady(int characterSlot, uint8_t value)
{
    uint8_t payload[5];
    PutI32(payload, characterSlot);
    payload[4] = value;
    return SendToHost(m_pNetwork, 'r', payload, sizeof payload);
}

bool CGameMessenger::SendGoreLimits(int32_t gore, int32_t memoryAccess)
{
    uint8_t payload[8];
    PutI32(payload, gore);
    // The order matters to OnGoreLimits, which reads gore at offset 0 and memory access at offset
    // 4 and only ever lowers its own values.
    PutI32(payload + 4, memoryAccess);
    return SendToHost(m_pNetwork, '6', payload, sizeof payload);
}

bool CGameMessenger::RequestSetImportSetting(uint8_t value)
{
    return SendToHost(m_pNetwork, 'i', &value, 1);
}

bool CGameMessenger::RequestSetSessionOption(uint8_t value)
{
    return SendToHost(m_pNetwork, '9', &value, 1);
}

bool CGameMessenger::RequestSetAcceptJoins(uint8_t value)
{
    return SendToHost(m_pNetwork, 'j', &value, 1);
}

bool CGameMessenger::RequestSetCharacterStatus(int16_t characterSlot, uint8_t status)
{
    // The slot takes two bytes here, not four. Going through uint16_t keeps the bits of a negative
    // slot: -2 is sent as FE FF and ReadI16 turns it back into -2.
    const uint8_t payload[3] = {uint8_t(uint16_t(characterSlot)), uint8_t(uint16_t(characterSlot) >> 8), status};
    return SendToHost(m_pNetwork, 's', payload, sizeof payload);
}

bool CGameMessenger::SendMultiplayerFromInGame(uint8_t flag)
{
    if (!IsSessionHost(m_pNetwork))
        return false;
    return m_pNetwork->SendMessage(CString(), NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE, 'M', 'l', &flag, 1);
}

bool CGameMessenger::SendSessionState(uint8_t value)
{
    if (!IsSessionHost(m_pNetwork))
        return false;
    return m_pNetwork->SendMessage(CString(), NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE, 'M', 'a', &value, 1);
}

bool CGameMessenger::OnSessionSettings(int, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    // Unmarshal is given the frame from its first byte, not from the payload as the other handlers
    // read it.
    return game && game->m_multiplayerSettings.Unmarshal(frame, length);
}

bool CGameMessenger::OnSessionSettingsRequest(int senderSlot, const uint8_t*, uint32_t)
{
    CString name;
    m_pNetwork->GetPlayerName(senderSlot, name);
    // The empty-name test must stay in front: SendSessionSettings would take an empty name as
    // everybody and broadcast the record instead of answering one player.
    return !name.IsEmpty() && SendSessionSettings(name);
}

bool CGameMessenger::OnObjectControlChangesFrame(int senderSlot, const uint8_t* frame, uint32_t length)
{
    // Removes the three header bytes, so the inner handler sees only the payload; the frame counts
    // as handled whatever it contained.
    OnObjectControlChanges(senderSlot, frame + 3, length - 3);
    return true;
}
