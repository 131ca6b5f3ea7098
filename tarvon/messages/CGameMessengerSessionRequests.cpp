// The host's side of the session settings requests and the kick packets:
// each request is checked against the sender's right before the host's
// record changes; a refusal is silent and the client keeps its old view
// until the next 'M','S'.
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenMultiPlayer.h"

#include <cstring>

namespace {

// Decodes session requests at fixed offsets behind a three-byte header, matching the layouts the
// Request methods write, and passes the values to m_multiplayerSettings. A changed character
// controller or a lowered gore limit is followed by a broadcast of the whole record from here. A
// kick starts in KickPlayer, reaches the host through OnKickRequest if a client asked for it, and
// ends in RemoveKickedPlayer, which informs the others before the player is dropped. OnKicked and
// OnPlayerKicked are the receiving ends on the kicked machine and on the remaining ones.
constexpr uint32_t kPayload = 3;
// The session layer's limit for a player name.
constexpr uint32_t kMaxNameLength = 32;

int32_t ReadI32(const uint8_t* in)
{
    // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more would
    // not fit a signed int. 02 01 00 00 gives 258 and four FF bytes give -1.
    return int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24);
}

int16_t ReadI16(const uint8_t* in)
{
    // Narrowing through uint16_t brings the sign back: FE FF is first 0xFFFE and then -2.
    return int16_t(uint16_t(in[0] | in[1] << 8));
}

} // namespace

// The checked entry lets these through on the host from anyone and on a
// client only from the host; on the host the sender needs the permission.
static bool MayChangeSession(const CNetwork* network, const CSessionSettings& settings, int senderSlot)
{
    return !network->IsHosting() || settings.GetPermission(senderSlot, PERMISSION_LEADER) != 0;
}

// The slot of a player id in a request: -1 (the defaults, or nobody) for 0
// or an id no longer in the session.
static int TargetSlot(const CNetwork* network, int32_t playerId)
{
    return playerId != 0 ? network->FindPlayerSlot(uint32_t(playerId), false) : -1;
}

bool CGameMessenger::OnSetPermissionRequest(int senderSlot, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game || !MayChangeSession(m_pNetwork, game->m_multiplayerSettings, senderSlot))
        return false;
    const int32_t playerId = ReadI32(frame + kPayload);
    const int32_t permission = ReadI32(frame + kPayload + 4);
    const uint8_t value = frame[kPayload + 8];
    // The local player's rights are held in m_localPermissions as well as in the session record,
    // so both are written to keep them in step. The test for 0 keeps a change of the defaults from
    // being taken for one of the local player.
    if (playerId != 0 && uint32_t(playerId) == m_pNetwork->GetLocalPlayerID())
        SetPlayerPermission(game->m_localPermissions, permission, value);
    game->m_multiplayerSettings.SetPermission(TargetSlot(m_pNetwork, playerId), permission, value, 1);
    return true;
}

bool CGameMessenger::OnSetPlayerListedRequest(int senderSlot, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    CSessionSettings& settings = game->m_multiplayerSettings;
    const int32_t playerId = ReadI32(frame + kPayload);
    // A player may list or unlist itself; anyone else needs the right to
    // change the session.
    if (uint32_t(playerId) != m_pNetwork->GetPlayerID(senderSlot)
        && settings.GetPermission(senderSlot, PERMISSION_LEADER) == 0)
        return false;
    // Only 1 lists the player; 0, 2 or any other value is passed on as 0.
    settings.SetPlayerListed(playerId, frame[kPayload + 4] == 1 ? 1 : 0, 1);
    return true;
}

bool CGameMessenger::OnSetCharacterControllerRequest(int senderSlot, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game || !MayChangeSession(m_pNetwork, game->m_multiplayerSettings, senderSlot))
        return false;
    const int32_t characterSlot = ReadI32(frame + kPayload);
    // A player who left after the request was sent has no slot any more, so the character is
    // handed to -1, nobody, and not to whoever was named before.
    const int target = TargetSlot(m_pNetwork, ReadI32(frame + kPayload + 4));
    game->m_multiplayerSettings.SetCharacterController(characterSlot, target, frame[kPayload + 8],
                                                        frame[kPayload + 9]);
    // The empty name sends the record to all. On a client this call does nothing, because
    // SendSessionSettings works only on the host.
    SendSessionSettings(CString());
    return true;
}

bool CGameMessenger::OnSetCharacterReadyRequest(int senderSlot, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    CSessionSettings& settings = game->m_multiplayerSettings;
    const int32_t characterSlot = ReadI32(frame + kPayload);
    // On the host only the player controlling the character may change its ready state. A client
    // skips the test, as there the packet is the host's word and the sender is not the controller.
    if (m_pNetwork->IsHosting() && settings.GetCharacterController(characterSlot) != senderSlot)
        return false;
    settings.SetCharacterReady(characterSlot, frame[kPayload + 4], 1);
    return true;
}

bool CGameMessenger::OnGoreLimits(int, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    // The session runs with the lowest gore settings of its players.
    const int32_t gore = ReadI32(frame + kPayload);
    // The comparisons below are signed and work one way only. With gore at 3, a packet with 2 sets
    // it to 2 and has the record sent again; a later 5 changes nothing.
    const int32_t memoryAccess = ReadI32(frame + kPayload + 4);
    CGameOptions& options = game->m_options;
    bool lowered = false;
    if (memoryAccess < options.m_bMemoryAccess) {
        options.m_bMemoryAccess = memoryAccess;
        lowered = true;
    }
    if (gore < options.m_gore) {
        options.m_gore = gore;
        lowered = true;
    }
    // One broadcast covers both values, and a packet that lowers neither causes no traffic.
    if (lowered)
        SendSessionSettings(CString());
    return true;
}

bool CGameMessenger::OnSetImportSettingRequest(int senderSlot, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game || !MayChangeSession(m_pNetwork, game->m_multiplayerSettings, senderSlot))
        return false;
    // The byte goes on as it came, not reduced to 0 or 1 as in OnSetPlayerListedRequest.
    game->m_multiplayerSettings.SetImportSetting(frame[kPayload]);
    return true;
}

bool CGameMessenger::OnSetSessionOptionRequest(int senderSlot, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game || !MayChangeSession(m_pNetwork, game->m_multiplayerSettings, senderSlot))
        return false;
    game->m_multiplayerSettings.SetSessionOption(frame[kPayload]);
    return true;
}

bool CGameMessenger::OnSetAcceptJoinsRequest(int senderSlot, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game || !MayChangeSession(m_pNetwork, game->m_multiplayerSettings, senderSlot))
        return false;
    game->m_multiplayerSettings.SetAcceptJoins(frame[kPayload], 1);
    return true;
}

bool CGameMessenger::OnSetCharacterStatusRequest(int senderSlot, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    CSessionSettings& settings = game->m_multiplayerSettings;
    const int characterSlot = ReadI16(frame + kPayload);
    // Unlike the ready state, this is tested on a client too: the status is taken only from the
    // slot that controls the character.
    if (settings.GetCharacterController(characterSlot) != senderSlot)
        return false;
    // The status sits at offset 2 because the slot before it is only two bytes wide.
    settings.SetCharacterStatus(characterSlot, frame[kPayload + 2], 0, 1);
    return true;
}

bool CGameMessenger::RequestModifyCharacters(uint8_t value)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || m_pNetwork->IsHosting())
        return false;
    CString host;
    m_pNetwork->GetPlayerName(m_pNetwork->GetHostSlot(), host);
    // Capital 'L' is the client's request; the host's announcement of the same flag is the small
    // 'l' sent by SendMultiplayerFromInGame.
    return !host.IsEmpty() && m_pNetwork->SendMessage(host, NETWORK_SEND_RELIABLE, 'M', 'L', &value, 1);
}

bool CGameMessenger::OnModifyCharactersRequest(int senderSlot, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    CSessionSettings& settings = game->m_multiplayerSettings;
    // Either permission is enough: a leader need not also hold the one for modifying characters.
    if (!settings.GetPermission(senderSlot, PERMISSION_LEADER)
        && !settings.GetPermission(senderSlot, PERMISSION_MODIFY_CHARACTERS))
        return false;
    settings.SetMultiplayerFromInGame(frame[kPayload]);
    return true;
}

bool CGameMessenger::OnMultiplayerFromInGame(int, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    const uint8_t flag = frame[kPayload];
    // The record takes the flag before any screen is looked at, so it is kept even where there is
    // no application object or active engine. Only a flag of 1 goes on to move the player; other
    // values end after this step.
    game->m_multiplayerSettings.SetMultiplayerFromInGame(flag);
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenMultiPlayer* multiplayer = app ? app->m_pScreenMultiPlayer : nullptr;
    CWarp* active = app ? app->GetActiveEngine() : nullptr;
    if (flag != 1 || !multiplayer || !active)
        return true;
    // The host opened the character modification: every player follows it
    // to the multiplayer screen, unless a screen of the session's start is
    // up.
    if (active == static_cast<CWarp*>(multiplayer)) {
        // The player is already on the multiplayer screen, so no engine switch is needed. Testing
        // the state keeps a repeated announcement from starting state 1 again.
        if (multiplayer->CheckScreenState() != 1) {
            multiplayer->m_nPendingState = 1;
            multiplayer->NotifySessionState(1);
        }
        return true;
    }
    // `active` is known not to be null here, so a screen that does not exist cannot match it by
    // accident.
    if (active == static_cast<CWarp*>(app->m_pScreenLoad) || active == static_cast<CWarp*>(app->m_pScreenCreateChar)
        || active == static_cast<CWarp*>(app->m_pScreenConnection))
        return true;
    game->m_nSessionMode = 4;
    // State 1 is set and announced before the switch, so the multiplayer screen already has it
    // pending when it becomes active.
    multiplayer->m_nPendingState = 1;
    multiplayer->NotifySessionState(1);
    active->SelectEngine(multiplayer);
    return true;
}

bool CGameMessenger::OnSessionState(int, const uint8_t* frame, uint32_t)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    game->m_multiplayerSettings.SetSessionState(frame[kPayload]);
    return true;
}

bool CGameMessenger::KickPlayer(const CString& name)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || name.IsEmpty())
        return false;
    const int host = m_pNetwork->GetHostSlot();
    if (host < 0)
        return false;
    CString hostName;
    m_pNetwork->GetPlayerName(host, hostName);
    // The host itself cannot be kicked. This compares names on the asking machine; OnKickRequest
    // tests the slot again on the host.
    if (name == hostName)
        return false;
    if (m_pNetwork->IsHosting()) {
        // The host needs no request and removes the player directly. The result is true even if no
        // player of that name is found.
        RemoveKickedPlayer(name);
        return true;
    }
    // Keeps the name inside the payload array and its length inside one byte.
    if (uint32_t(name.GetLength()) > kMaxNameLength)
        return false;
    uint8_t payload[1 + kMaxNameLength];
    payload[0] = uint8_t(name.GetLength());
    memcpy(payload + 1, name.GetString(), size_t(name.GetLength()));
    // Only the used part of the array is sent: a name of five characters makes six bytes, not 33.
    return m_pNetwork->SendMessage(hostName, NETWORK_SEND_RELIABLE, 'K', 'R', payload, 1 + payload[0]);
}

void CGameMessenger::RemoveKickedPlayer(const CString& name)
{
    if (m_pNetwork->FindPlayerSlotByName(name, true) < 0)
        return;
    const uint32_t id = m_pNetwork->FindPlayerIdByName(name, true);
    // The order counts: SendPlayerKicked looks the name up again and needs the player still in the
    // session, and the player's own last frame must go out before the connection is dropped.
    SendPlayerKicked(name);
    m_pNetwork->SendLastFrame(name, 'K', 'H');
    if (id != 0)
        m_pNetwork->KickPlayer(id, 0);
}

void CGameMessenger::SendPlayerKicked(const CString& name)
{
    const uint32_t id = m_pNetwork ? m_pNetwork->FindPlayerIdByName(name, true) : 0;
    if (id == 0)
        return;
    uint8_t payload[4];
    for (int i = 0; i < 4; ++i)
        payload[i] = uint8_t(id >> (8 * i));
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        const uint32_t player = m_pNetwork->GetPlayerID(slot);
        // Leaves out empty slots, the kicked player, who gets a frame of its own from
        // RemoveKickedPlayer, and this machine, which drops the player itself.
        if (!m_pNetwork->IsPlayerSlotActive(slot) || player == 0 || player == id || slot == m_pNetwork->m_nLocalSlot)
            continue;
        CString other;
        m_pNetwork->GetPlayerName(slot, other);
        m_pNetwork->SendMessage(other, NETWORK_SEND_RELIABLE, 'K', 'S', payload, sizeof payload);
    }
}

bool CGameMessenger::OnKickRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    if (!game || game->m_multiplayerSettings.GetPermission(senderSlot, PERMISSION_LEADER) == 0)
        return false;
    const uint32_t nameLength = frame[kPayload];
    // Everything behind the length byte is room for the name: a frame of 9 bytes has 5 left, so a
    // length of 5 passes and 6 is refused.
    if (nameLength > length - kPayload - 1 || nameLength > kMaxNameLength) {
        PellixLog("Kick request refused: a name of %u bytes in a packet of %u", nameLength, length);
        return false;
    }
    const CString name(reinterpret_cast<const char*>(frame + kPayload + 1), int(nameLength));
    const int slot = m_pNetwork->FindPlayerSlotByName(name, true);
    // Tested by slot, so the host stays in its own session even if a client asks for its removal.
    if (name.IsEmpty() || slot < 0 || slot == m_pNetwork->GetHostSlot())
        return false;
    RemoveKickedPlayer(name);
    return true;
}

bool CGameMessenger::OnKicked(int, const uint8_t*, uint32_t)
{
    // A client that agreed to the host's close leaves with the close's
    // reason, after the drain: the world screen's update of this frame
    // carries out the close, and on any other screen the session step
    // takes the session as lost and leaves.
    if (m_bCloseReceived) {
        // LeaveEndedSession clears this flag again when the world update carries out the close, so
        // the session step acts on it only if that did not happen.
        m_bSessionClosed = 1;
        return true;
    }
    // With no agreed close waiting, the kick ends the session on this machine at once.
    m_pNetwork->CloseSession();
    return true;
}

bool CGameMessenger::OnPlayerKicked(int, const uint8_t* frame, uint32_t)
{
    // The payload is the id written by SendPlayerKicked. The trip through int32_t keeps all 32
    // bits, so ids of 0x80000000 and above arrive unchanged.
    m_pNetwork->KickPlayer(uint32_t(ReadI32(frame + kPayload)), 0);
    return true;
}
