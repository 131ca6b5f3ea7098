/*
 * Holds the settings that all machines of a multiplayer session share: permissions, listed
 * players, who controls which character, character states and game options. The host changes its
 * own copy and sends the whole record, while many setters on a client only pass a request to the
 * host and see the result when the next record arrives. Marshal and Unmarshal use fixed byte
 * offsets, so a change in one must be matched in the other. Player ids, not slot numbers, tie the
 * entries to players, and id 0 stands for nobody. A send argument of 1 broadcasts at once; other
 * values let a caller group several changes before one Send.
 */
#include "tarvon/messages/CSessionSettings.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"

#include <lua.hpp>

#include <cstring>

namespace {

// Bytes in front of the record in a received frame. Marshal does not write them, so its offsets
// start at 0 while Unmarshal first steps over them.
constexpr uint32_t kFrameHeader = 3;
// One player entry: the id at 0, the permissions from 4, a listed player id at 12 and a kick id at
// 16.
constexpr uint32_t kPlayerEntrySize = 20;

bool InSession()
{
    const CNetwork* network = GameGetNetwork();
    return network && network->IsMultiplayer();
}

bool IsHost()
{
    const CNetwork* network = GameGetNetwork();
    return network && network->IsMultiplayer() && network->IsHosting();
}

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < CSessionSettings::kSlotCount;
}

// Writes the low byte first whatever the machine's own byte order: 0x182 becomes 82 01 00 00.
void PutI32(uint8_t* out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(uint32_t(value) >> (8 * i));
}

// Each byte is widened to unsigned before the shift, since moving a high top byte into the sign
// bit of an int would not be well defined.
int32_t GetI32(const uint8_t* in)
{
    return int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24);
}

// A length byte and the text, cut to the field; the rest stays zero.
void PutText(uint8_t* out, const CString& text, uint32_t field)
{
    // The caller must leave field + 1 bytes. The party area at 191, for example, has one length
    // byte and eight text bytes before the save name at 200.
    const uint32_t length = uint32_t(text.GetLength()) < field ? uint32_t(text.GetLength()) : field;
    out[0] = uint8_t(length);
    memcpy(out + 1, text.GetString(), length);
}

// A length above the field reads only the field.
CString GetText(const uint8_t* in, uint32_t field)
{
    const uint32_t length = in[0] < field ? in[0] : field;
    return CString(reinterpret_cast<const char*>(in + 1), int(length));
}

void SetLuaFromInGame(bool value)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushboolean(L, value ? 1 : 0);
        lua_setglobal(L, "multiplayerFromInGame");
    }
}

} // namespace

// Gives the permission in effect, which can differ from the stored byte. A deathmatch grants
// everything but the character information, and outside a session everything is granted, so a
// single player is never held back. An index out of range is denied.
uint8_t GetPlayerPermission(const uint8_t* permissions, int index)
{
    if (index < 0 || index >= PERMISSION_COUNT)
        return 0;
    const CVasGame* game = GameGetGame();
    if (game && game->m_bDeathmatch)
        return index == PERMISSION_CHARACTER_INFO ? 0 : 1;
    return InSession() ? permissions[index] : 1;
}

void SetPlayerPermission(uint8_t* permissions, int index, uint8_t value)
{
    if (index >= 0 && index < PERMISSION_COUNT)
        permissions[index] = value;
}

CSessionSettings::CSessionSettings()
{
    memset(m_permissions, 1, sizeof m_permissions);
    memset(m_defaultPermissions, 1, sizeof m_defaultPermissions);
    ResetPermissions();
}

// Puts back the starting state of the whole session, not just the permissions. The first slot gets
// every permission, the others and the default row only the right to modify characters. Nothing is
// sent; that is left to the caller.
void CSessionSettings::ResetPermissions()
{
    memset(m_permissions[0], 1, PERMISSION_COUNT);
    for (int slot = 1; slot < kSlotCount; ++slot) {
        memset(m_permissions[slot], 0, PERMISSION_COUNT);
        m_permissions[slot][PERMISSION_MODIFY_CHARACTERS] = 1;
    }
    memset(m_defaultPermissions, 0, PERMISSION_COUNT);
    m_defaultPermissions[PERMISSION_MODIFY_CHARACTERS] = 1;
    // On the host every character starts under the host's own id; elsewhere the controllers stay
    // at 0 until a record brings them.
    const int32_t controller = IsHost() ? int32_t(GameGetNetwork()->GetLocalPlayerID()) : 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_playerIds[slot] = 0;
        m_characterReady[slot] = 0;
        m_characterStatus[slot] = 0;
        m_characterControllers[slot] = controller;
    }
    m_resetCharacters = 0;
    m_importSetting = 7;
    m_sessionOption = 0;
    m_acceptJoins = 1;
    m_allowReformParty = 1;
    m_fromInGame = 0;
    m_sessionState = 1;
    m_dialogPlayerId = 0;
    m_dialogCounter = 0;
    m_dialogActive = 0;
    m_storeOpen = 0;
    m_storePlayerId = 0;
    m_lobbyFlag = 0;
    m_partyArea.Empty();
    m_saveName.Empty();
    m_gameType.Empty();
}

// A slot that is invalid, empty or inactive yields the default row instead of null, so callers
// need no check of their own.
const uint8_t* CSessionSettings::PermissionRow(int slot) const
{
    const CNetwork* network = GameGetNetwork();
    if (!ValidSlot(slot) || !network || network->GetPlayerID(slot) == 0 || !network->IsPlayerSlotActive(slot))
        return m_defaultPermissions;
    return m_permissions[slot];
}

// Because of that fallback, writing through this row for a slot without a player changes the
// defaults for everyone who has no row yet.
uint8_t* CSessionSettings::PermissionRow(int slot)
{
    return const_cast<uint8_t*>(static_cast<const CSessionSettings*>(this)->PermissionRow(slot));
}

// Goes through GetPlayerPermission, so the deathmatch and single-player rules apply to the row as
// well.
uint8_t CSessionSettings::GetPermission(int slot, int permission) const
{
    if (permission < 0 || permission >= PERMISSION_COUNT)
        return 0;
    return GetPlayerPermission(PermissionRow(slot), permission);
}

void CSessionSettings::Send()
{
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->SendSessionSettings(CString());
}

// Slot -1 addresses the default row. The host edits the row directly; a client can only ask.
void CSessionSettings::SetPermission(int slot, int permission, int value, int send)
{
    if (!InSession() || permission < 0 || permission >= PERMISSION_COUNT)
        return;
    CNetwork* network = GameGetNetwork();
    if (!network->IsHosting()) {
        // The request names the player instead of giving the slot number; for slot -1 no name is
        // looked up.
        CString name;
        if (slot != -1)
            network->GetPlayerName(slot, name);
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestSetPermission(name, permission, uint8_t(value ? 1 : 0));
        return;
    }
    uint8_t* row = PermissionRow(slot);
    uint8_t written = value ? 1 : 0;
    // The host can never lose a permission of its own.
    if (row != m_defaultPermissions && network->GetPlayerID(slot) == network->GetLocalPlayerID()) {
        // The test against the default row above keeps a change of the defaults from being taken
        // for one of the host's own. The copy in the game object is updated too, so both agree at
        // once.
        written = 1;
        if (CVasGame* game = GameGetGame())
            game->m_localPermissions[permission] = 1;
    }
    row[permission] = written;
    // Granting leadership fills the whole row, and granting the store also grants dialog. Revoking
    // does not cascade: taking leadership away clears that one entry and leaves the rest granted.
    if (written) {
        if (permission == PERMISSION_LEADER)
            memset(row, 1, PERMISSION_COUNT);
        if (permission == PERMISSION_STORE)
            row[PERMISSION_DIALOG] = 1;
    }
    if (send == 1)
        Send();
}

// Copies the permissions in effect, not the stored defaults, so during a deathmatch the slot
// receives the deathmatch values.
void CSessionSettings::ApplyDefaultPermissionsToSlot(int slot, int send)
{
    if (!IsHost() || !ValidSlot(slot))
        return;
    for (int i = 0; i < PERMISSION_COUNT; ++i)
        m_permissions[slot][i] = GetPlayerPermission(m_defaultPermissions, i);
    if (send == 1)
        Send();
}

bool CSessionSettings::IsPlayerListed(int32_t playerId) const
{
    // Id 0 marks a free entry; without this test any table with room left would claim to list it.
    if (playerId == 0)
        return false;
    for (int32_t entry : m_playerIds)
        if (entry == playerId)
            return true;
    return false;
}

bool CSessionSettings::IsLocalSlotListed(int slot) const
{
    const CNetwork* network = GameGetNetwork();
    return network && IsPlayerListed(int32_t(network->GetPlayerID(slot)));
}

// Treats the table as a set of ids without order. An add value of 1 inserts, any other value
// removes.
void CSessionSettings::SetPlayerListed(int32_t playerId, int add, int send)
{
    if (!InSession())
        return;
    if (!GameGetNetwork()->IsHosting()) {
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestSetPlayerListed(playerId, uint8_t(add == 1 ? 1 : 0));
        return;
    }
    if (add == 1) {
        // Refusing an id that is already present keeps the entries unique.
        if (playerId == 0 || IsPlayerListed(playerId))
            return;
        // The first free entry is taken. When the table is full the player is not listed and
        // nothing is sent.
        for (int32_t& entry : m_playerIds)
            if (entry == 0) {
                entry = playerId;
                if (send == 1)
                    Send();
                return;
            }
        return;
    }
    bool cleared = false;
    for (int32_t& entry : m_playerIds)
        if (entry == playerId && playerId != 0) {
            entry = 0;
            cleared = true;
        }
    // A removal that found nothing sends no record.
    if (cleared && send == 1)
        Send();
}

// Returns a player slot, or -1 when neither the controller nor a host is known. This is more than
// a getter: a character whose controller can no longer be found is handed to the host, and the
// host then sends the change.
int CSessionSettings::GetCharacterController(int characterSlot)
{
    if (!ValidSlot(characterSlot))
        return -1;
    CNetwork* network = GameGetNetwork();
    if (!network)
        return -1;
    const int slot = network->FindPlayerSlot(uint32_t(m_characterControllers[characterSlot]), false);
    if (slot >= 0)
        return slot;
    const uint32_t host = network->GetHostPlayerID();
    // Without a known host the stored id stays as it is, so a later call can try again.
    if (host == 0)
        return -1;
    m_characterControllers[characterSlot] = int32_t(host);
    if (network->IsHosting())
        Send();
    return 0;
}

// Returns the stored id as it stands, without the repair that GetCharacterController makes; 0 also
// answers an invalid slot.
int32_t CSessionSettings::GetCharacterControllerId(int characterSlot) const
{
    return ValidSlot(characterSlot) ? m_characterControllers[characterSlot] : 0;
}

// The host assigns a character to the player in the given slot; a client forwards the wish with
// that player's name.
void CSessionSettings::SetCharacterController(int characterSlot, int slot, int send, int collectFirst)
{
    if (!InSession() || !ValidSlot(characterSlot))
        return;
    CNetwork* network = GameGetNetwork();
    CGameMessenger* messenger = GameGetMessenger();
    if (!network->IsHosting()) {
        CString name;
        network->GetPlayerName(slot, name);
        if (messenger)
            messenger->RequestSetCharacterController(characterSlot, name, uint8_t(send), uint8_t(collectFirst));
        return;
    }
    const uint32_t player = ValidSlot(slot) && network->IsPlayerSlotActive(slot) ? network->GetPlayerID(slot) : 0;
    // A character still being created keeps its controller, and a slot without an active player
    // cannot receive one.
    if (m_characterStatus[characterSlot] == kStatusCreating || player == 0)
        return;
    if (m_characterControllers[characterSlot] != int32_t(player)) {
        // The updates must be exchanged while the table still names the old controller, which is
        // why the new id is stored only afterwards.
        if (collectFirst == 1 && m_characterStatus[characterSlot] == kStatusInPlay && messenger) {
            messenger->RequestCharacterUpdates(0, characterSlot, 1, 0);
            messenger->SendCharacterUpdates(0, characterSlot, 1);
        }
        m_characterControllers[characterSlot] = int32_t(player);
    }
    if (send == 1)
        Send();
    CVasGame* game = GameGetGame();
    // Control of the game object follows the table even when the id was already right, but not
    // while m_fromInGame is set.
    if (m_fromInGame == 0 && game && messenger)
        messenger->GiveObjectControl(game->GetCharacterSlotId(characterSlot), player);
}

uint8_t CSessionSettings::GetCharacterReady(int characterSlot) const
{
    return ValidSlot(characterSlot) ? m_characterReady[characterSlot] : 0;
}

uint8_t CSessionSettings::GetCharacterStatus(int characterSlot) const
{
    return ValidSlot(characterSlot) ? m_characterStatus[characterSlot] : 0;
}

void CSessionSettings::SetCharacterReady(int characterSlot, uint8_t value, int send)
{
    if (!InSession() || !ValidSlot(characterSlot))
        return;
    // Written before the host is asked, so a client sees its own choice at once; the next record
    // from the host overwrites it.
    m_characterReady[characterSlot] = value;
    if (!GameGetNetwork()->IsHosting()) {
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestSetCharacterReady(characterSlot, value);
        return;
    }
    if (send == 1)
        Send();
}

// The kind is an event, not a status: 8 leads to creating, 9 and 12 to empty, 10 and 11 to in
// play. Other kinds leave the status alone but still clear the ready mark on the host.
void CSessionSettings::SetCharacterStatus(int characterSlot, int kind, int keep, int send)
{
    if (!InSession() || !ValidSlot(characterSlot))
        return;
    CNetwork* network = GameGetNetwork();
    CGameMessenger* messenger = GameGetMessenger();
    const int controllerSlot = network->FindPlayerSlot(uint32_t(m_characterControllers[characterSlot]), false);
    // An unknown controller gives a negative slot, which must not count as local. A client may ask
    // only for characters it controls itself.
    const bool controlledHere = controllerSlot >= 0 && controllerSlot == network->m_nLocalSlot;
    if (!network->IsHosting()) {
        if (controlledHere && messenger)
            messenger->RequestSetCharacterStatus(int16_t(characterSlot), uint8_t(kind));
        return;
    }
    m_characterReady[characterSlot] = 0;
    CVasGame* game = GameGetGame();
    switch (kind) {
    case 8:
    case 9:
    case 12:
        m_characterStatus[characterSlot] = kind == 8 ? kStatusCreating : kStatusEmpty;
        // Only a character controlled on another machine is cleared from the game here.
        if (!controlledHere && game)
            game->ClearCharacterSlot(characterSlot);
        break;
    case 10:
    case 11:
        // For a remote character without keep, the status does not change yet: its controller is
        // first asked for the character data.
        if (controlledHere || keep)
            m_characterStatus[characterSlot] = kStatusInPlay;
        else if (messenger && controllerSlot >= 0) {
            CString name;
            network->GetPlayerName(controllerSlot, name);
            messenger->RequestCharacterData(name, characterSlot, 0);
        }
        break;
    default:
        break;
    }
    if (send == 1)
        Send();
}

void CSessionSettings::SetImportSetting(uint8_t value)
{
    if (!InSession())
        return;
    if (!GameGetNetwork()->IsHosting()) {
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestSetImportSetting(value);
        return;
    }
    // Sent without a choice, as there is no send argument to hold it back.
    m_importSetting = value;
    Send();
}

void CSessionSettings::SetSessionOption(uint8_t value)
{
    if (!InSession())
        return;
    if (!GameGetNetwork()->IsHosting()) {
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestSetSessionOption(value);
        return;
    }
    m_sessionOption = value;
    Send();
}

void CSessionSettings::SetAcceptJoins(uint8_t value, int send)
{
    if (!InSession())
        return;
    CNetwork* network = GameGetNetwork();
    if (!network->IsHosting()) {
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestSetAcceptJoins(value);
        return;
    }
    m_acceptJoins = value;
    // The network layer keeps its own joinable state, so it is updated together with the byte,
    // even when no record is sent.
    network->SetJoinable(value);
    network->UpdateSessionFlags();
    if (send == 1)
        Send();
}

void CSessionSettings::SetAllowReformParty(uint8_t value, int send)
{
    // A client has no request for this byte: asking with 'M','j' would
    // change whether the host accepts joins instead.
    if (!IsHost())
        return;
    m_allowReformParty = value;
    if (send == 1)
        Send();
}

void CSessionSettings::SetMultiplayerFromInGame(uint8_t value)
{
    if (!InSession())
        return;
    // Changed on clients as well, without a request; only the host announces it, in a message of
    // its own and not in the full record.
    m_fromInGame = value;
    // The Lua global carries the inverse of the byte: 0 sets it to true.
    SetLuaFromInGame(value == 0);
    if (GameGetNetwork()->IsHosting())
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendMultiplayerFromInGame(value);
}

void CSessionSettings::SetSessionState(uint8_t value)
{
    if (!InSession())
        return;
    // Clients set their own copy too, and again only the host tells the others with a separate
    // message.
    m_sessionState = value;
    if (GameGetNetwork()->IsHosting())
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendSessionState(value);
}

void CSessionSettings::SetPartyLocation(const CString& area, int32_t x, int32_t y)
{
    if (!IsHost())
        return;
    m_partyArea = area;
    m_partyLocation[0] = x;
    m_partyLocation[1] = y;
    Send();
}

// Keeps one copy of the controllers and gives every character to one player until
// RestoreControllers. A second call without a restore loses the original: controllers 5 and 7
// saved with player 5 become 5 and 5, and the next save stores those.
void CSessionSettings::SaveControllers(int32_t playerId)
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_savedControllers[slot] = m_characterControllers[slot];
        m_characterControllers[slot] = playerId;
    }
}

// Only the local table is put back; announcing it is up to the caller.
void CSessionSettings::RestoreControllers()
{
    memcpy(m_characterControllers, m_savedControllers, sizeof m_characterControllers);
}

void CSessionSettings::SetLobbyFlag(uint8_t value)
{
    // The flag has no field in the record and so stays on this machine, where Unmarshal uses it to
    // decide whether character data is requested.
    m_lobbyFlag = value;
    if (InSession() && GameGetNetwork()->IsHosting())
        Send();
}

// Removes a departed player from the tables on any machine; the host then also takes over the
// dialog, store or world map that player was running. No record is sent from here.
void CSessionSettings::OnPlayerLeft(int32_t playerId)
{
    // Characters without a controller hold 0 as well, so going on with 0 would match every one of
    // them.
    if (playerId == 0)
        return;
    for (int32_t& entry : m_playerIds)
        if (entry == playerId)
            entry = 0;
    CNetwork* network = GameGetNetwork();
    CVasGame* game = GameGetGame();
    const int32_t host = network ? int32_t(network->GetHostPlayerID()) : 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_characterControllers[slot] != playerId)
            continue;
        m_characterControllers[slot] = host;
        // A creation left half done frees the slot. A character in play stays under the host's
        // control if the game still has an object for it, and otherwise the slot becomes empty.
        if (m_characterStatus[slot] == kStatusCreating)
            m_characterStatus[slot] = kStatusEmpty;
        else if (m_characterStatus[slot] == kStatusInPlay && (!game || game->GetCharacterSlotId(slot) == -1))
            m_characterStatus[slot] = kStatusEmpty;
    }
    if (!network || !network->IsMultiplayer() || !network->IsHosting())
        return;
    const int32_t local = int32_t(network->GetLocalPlayerID());
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWorld* world = app ? app->m_pScreenWorld : nullptr;
    if (m_dialogActive == 1 && m_dialogPlayerId == playerId) {
        // The dialog already belongs to the host when the world screen is told about it.
        m_dialogPlayerId = local;
        m_dialogCounter = 0;
        if (world && game && game->m_nGameInputState == 0x182)
            world->OnDialogOwnerChanged();
    }
    const CWarp* active = app ? app->GetActiveEngine() : nullptr;
    // Testing active first matters: with no active engine, a null pointer could otherwise equal a
    // screen that does not exist.
    if (m_storeOpen == 1 && m_storePlayerId == playerId && active && active == app->m_pScreenStore) {
        // In contrast to the dialog, the world screen is told while m_storePlayerId still names
        // the departed player, and only then does the id change.
        if (world)
            world->OnStoreOwnerChanged();
        m_storePlayerId = local;
        app->m_pScreenStore->UpdateMainPanel();
        if (game)
            game->SetGameInputState(-1);
    }
    if (active && active == app->m_pScreenWorldMap && world && world->m_nWorldMapPlayerId == playerId) {
        world->m_nWorldMapPlayerId = local;
        app->m_pScreenWorldMap->RefreshWorldMap();
    }
}

// Builds the record in a new array whose ownership passes to the caller through out. The call is
// not free of side effects, since it uses up the pending character reset.
void CSessionSettings::Marshal(uint8_t** out, uint32_t* outSize)
{
    const uint32_t size = GetRecordSize();
    auto* record = new uint8_t[size];
    // Anything not written below travels as 0: kick ids, the padding of short texts, and the
    // options when there is no game.
    memset(record, 0, size);
    const CNetwork* network = GameGetNetwork();
    record[0] = m_fromInGame;
    record[1] = m_sessionState;
    // The permissions in effect are sent, so receivers get the deathmatch rules already applied.
    for (int i = 0; i < PERMISSION_COUNT; ++i)
        record[2 + i] = GetPlayerPermission(m_defaultPermissions, i);
    for (int j = 0; j < kSlotCount; ++j) {
        // Entry 2, for example, starts at 10 + 20 * 2 = 50, with its permissions from 54 and its
        // listed id at 62.
        uint8_t* entry = record + 10 + kPlayerEntrySize * j;
        const bool active = network && network->IsPlayerSlotActive(j) && network->GetPlayerID(j) != 0;
        PutI32(entry, active ? int32_t(network->GetPlayerID(j)) : 0);
        for (int i = 0; i < PERMISSION_COUNT; ++i)
            entry[4 + i] = GetPlayerPermission(m_permissions[j], i);
        // The listed id only shares the entry's space; it need not belong to the player whose id
        // opens the entry.
        PutI32(entry + 12, m_playerIds[j]);
        // The kick id is always 0: kicks travel as their own packets.
    }
    record[130] = m_resetCharacters;
    // Clearing it here makes the reset a single event: only one record carries it, and later ones
    // do not empty the slots again.
    m_resetCharacters = 0;
    memcpy(record + 131, m_characterReady, kSlotCount);
    memcpy(record + 137, m_characterStatus, kSlotCount);
    for (int slot = 0; slot < kSlotCount; ++slot)
        PutI32(record + 143 + 4 * slot, m_characterControllers[slot]);
    record[167] = m_importSetting;
    record[168] = m_sessionOption;
    record[169] = m_acceptJoins;
    record[170] = m_allowReformParty;
    PutI32(record + 171, m_partyLocation[0]);
    PutI32(record + 175, m_partyLocation[1]);
    if (const CVasGame* game = GameGetGame()) {
        const CGameOptions& options = game->m_options;
        // One number carries three settings: an effective difficulty of 3 is sent as 4, as 3 in
        // story mode and as 5 in nightmare mode.
        const int32_t difficulty = options.GetEffectiveDifficulty(0) + (options.m_bStoryMode ? 0 : 1)
                                   + (options.m_bNightmareMode ? 1 : 0);
        PutI32(record + 179, difficulty);
        PutI32(record + 183, options.m_gore);
        PutI32(record + 187, options.m_bMemoryAccess);
    }
    PutText(record + 191, m_partyArea, kPartyAreaLength);
    PutText(record + 200, m_saveName, kSaveNameLength);
    PutText(record + 231, m_gameType, kGameTypeLength);
    *out = record;
    *outSize = size;
}

// Replaces the local settings with those of a received record and acts on the differences,
// clearing or fetching characters as their status changes.
bool CSessionSettings::Unmarshal(const uint8_t* frame, uint32_t length)
{
    // This one test covers all the fixed offsets below. A short frame is refused before any field
    // has changed, and extra bytes are ignored.
    if (!frame || length < kFrameHeader + GetRecordSize())
        return false;
    const uint8_t* record = frame + kFrameHeader;
    CNetwork* network = GameGetNetwork();
    CVasGame* game = GameGetGame();
    CGameMessenger* messenger = GameGetMessenger();

    m_fromInGame = record[0];
    m_sessionState = record[1];
    memcpy(m_defaultPermissions, record + 2, PERMISSION_COUNT);
    // Every row starts from the received defaults, so a slot that no entry names does not keep
    // permissions from an earlier record.
    for (auto& row : m_permissions)
        memcpy(row, record + 2, PERMISSION_COUNT);
    for (int j = 0; j < kSlotCount; ++j) {
        const uint8_t* entry = record + 10 + kPlayerEntrySize * j;
        const int32_t id = GetI32(entry);
        // Entries are matched by player id, because the sender's position j need not be the
        // player's slot on this machine.
        const int slot = network ? network->FindPlayerSlot(uint32_t(id), false) : -1;
        if (slot >= 0) {
            memcpy(m_permissions[slot], entry + 4, PERMISSION_COUNT);
            // The game keeps its own copy of the local player's permissions, which has to follow
            // the row.
            if (uint32_t(id) == network->GetLocalPlayerID() && game)
                memcpy(game->m_localPermissions, entry + 4, PERMISSION_COUNT);
        }
        m_playerIds[j] = GetI32(entry + 12);
        const int32_t kick = GetI32(entry + 16);
        if (kick != 0 && network)
            network->KickPlayer(uint32_t(kick), 0);
    }
    // This must run before the statuses are read. It makes every old status empty, so a character
    // in play both before and after the reset counts as new and its data is requested again.
    if (record[130] == 1) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            m_characterReady[slot] = 0;
            m_characterStatus[slot] = kStatusEmpty;
            if (game)
                game->ClearCharacterSlot(slot);
        }
    }
    // A received reset is finished here; left set, it would go out again with the next Marshal on
    // this machine.
    m_resetCharacters = 0;
    memcpy(m_characterReady, record + 131, kSlotCount);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const uint8_t status = record[137 + slot];
        const uint8_t old = m_characterStatus[slot];
        if (status == kStatusInPlay && old != kStatusInPlay) {
            // With the lobby flag set and m_fromInGame at 0, no data is requested. The byte tested
            // is the one just read from this record.
            if (!(m_lobbyFlag == 1 && m_fromInGame == 0) && messenger && network) {
                CString host;
                network->GetPlayerName(network->GetHostSlot(), host);
                messenger->RequestCharacterData(host, slot, 0);
            }
        } else if (old == kStatusInPlay && status != kStatusInPlay && game) {
            game->ClearCharacterSlot(slot);
        }
        // Stored even when no data was requested, so the next record with the same status counts
        // as no change.
        m_characterStatus[slot] = status;
    }
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_characterControllers[slot] = GetI32(record + 143 + 4 * slot);
    m_importSetting = record[167];
    m_sessionOption = record[168];
    m_acceptJoins = record[169];
    m_allowReformParty = record[170];
    m_partyLocation[0] = GetI32(record + 171);
    m_partyLocation[1] = GetI32(record + 175);
    if (game) {
        CGameOptions& options = game->m_options;
        options.SetDifficulty(GetI32(record + 179), 1);
        // Both local values are read before the received ones overwrite them, since the comparison
        // below needs the old state.
        const uint32_t localGore = uint32_t(options.m_gore);
        const uint32_t localAccess = uint32_t(options.m_bMemoryAccess);
        const uint32_t gore = uint32_t(GetI32(record + 183));
        const uint32_t access = uint32_t(GetI32(record + 187));
        options.m_gore = int32_t(gore);
        options.m_bMemoryAccess = 0;
        // A machine with lower limits reports back. With local gore 1 against a received 3 and
        // equal access, it sends 1; if its access is the lower one, it sends the received 3 along
        // with its own access.
        if ((localGore < gore || localAccess < access) && messenger)
            messenger->SendGoreLimits(int32_t(localAccess < access ? gore : localGore), int32_t(localAccess));
    }
    // The lengths must be those used in Marshal, because the next text starts at a fixed offset
    // and not where the previous one ends.
    m_partyArea = GetText(record + 191, kPartyAreaLength);
    m_saveName = GetText(record + 200, kSaveNameLength);
    m_gameType = GetText(record + 231, kGameTypeLength);
    return true;
}
