// A party's travel through a region asked of the host ('x','R', answered
// 'x','r'), the players' progress records ('B','S') and the sprite updates
// a machine runs while it waits in an area transition.

#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/MessengerTravelShared.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstring>
#include <vector>

namespace {

// Lets a client ask the host to take a creature through a region, and handles queued progress
// records and sprite updates. RequestMoveToArea sends 'x','R' and is called again until the
// 'x','r' answer arrives, through OnMoveToAreaReply or straight from the queue. On the host,
// OnMoveToAreaRequest decides, answers and then starts the travel. The two queue loops at the end
// fetch waiting frames of one type, run them and free them.
constexpr uint8_t kRefused = 0;
constexpr uint8_t kCarriedOut = 1;
constexpr uint8_t kAwaited = 2;
// The fields take 4 + 4 + 1 + 4 + 4 + 1 bytes; OnPlayerState reads them at offsets 0, 4, 8, 9, 13
// and 17.
constexpr uint32_t kPlayerStateSize = 18;

// Copied rather than read through a cast pointer, because offsets such as 9 are not aligned for a
// 32-bit read.
int32_t Get32(const uint8_t* bytes)
{
    int32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

// A travel may start on the host only outside dialogs, unpaused, and while
// no player holds the dialog token.
bool HostFree(const CVasGame& game)
{
    // Without a world screen only the pause test falls away; the dialog tests still count.
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    return !TravelHostBusy(game, world);
}

} // namespace

// Polled like RequestTravelTransition: a client gets 2 until the host has answered, then the
// answer once. While a request is open the arguments are ignored. The host gets its final answer
// at the first call.
uint8_t CGameMessenger::RequestMoveToArea(int32_t creatureId, int32_t regionId, const CString& area)
{
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !game) {
        ResetMoveToAreaRequest();
        return kRefused;
    }
    if (m_pNetwork->IsHosting()) {
        ResetMoveToAreaRequest();
        // A pause gives 0 like any other busy state, since region travel has no separate answer
        // for it.
        if (!HostFree(*game))
            return kRefused;
        game->TravelInSession(creatureId, regionId, area);
        return kCarriedOut;
    }
    const uint32_t hostId = m_pNetwork->GetHostPlayerID();
    if (hostId == 0) {
        ResetMoveToAreaRequest();
        return kRefused;
    }
    if (m_bRegionRequested) {
        uint8_t answer = kAwaited;
        if (m_bRegionReplied) {
            answer = m_nRegionReply;
        } else {
            CString host;
            m_pNetwork->GetPlayerName(m_pNetwork->GetHostSlot(), host);
            uint32_t length = 0;
            uint8_t* frame = m_pNetwork->FetchSpecificMessage(host, 'x', 'r', &length);
            if (!frame)
                return kAwaited;
            // A frame without an answer byte ends the request as refused instead of leaving it
            // open.
            answer = length > PAYLOAD_OFFSET ? frame[PAYLOAD_OFFSET] : kRefused;
            delete[] frame;
        }
        ResetMoveToAreaRequest();
        return answer;
    }
    CGameObject* creature = nullptr;
    CGameObject* region = nullptr;
    // The name's length is tested here because it is written below as a single byte, which holds
    // 255 at most. Nothing has been sent yet, so a refusal leaves no answer to wait for.
    if (creatureId == -1 || regionId == -1 || area.GetLength() > 255
        || game->m_objectRegistry.GetShared(uint32_t(creatureId), &creature) != CGameObjectRegistry::kSuccess
        || game->m_objectRegistry.GetShared(uint32_t(regionId), &region) != CGameObjectRegistry::kSuccess) {
        ResetMoveToAreaRequest();
        return kRefused;
    }
    std::vector<uint8_t> payload;
    // OnMoveToAreaRequest reads in this order: creature pair, region pair, name length, name.
    TravelPut32(payload, creature->m_controllerPlayer);
    TravelPut32(payload, creature->m_controllerObjectId);
    TravelPut32(payload, region->m_controllerPlayer);
    TravelPut32(payload, region->m_controllerObjectId);
    payload.push_back(uint8_t(area.GetLength()));
    payload.insert(payload.end(), area.GetString(), area.GetString() + area.GetLength());
    m_pNetwork->SendPacket(hostId, 'x', 'R', payload.data(), uint32_t(payload.size()));
    m_bRegionRequested = 1;
    // Clears an older answer, which the next call would otherwise return for this request.
    m_bRegionReplied = 0;
    return kAwaited;
}

// Needs a free host, no blocking pump and the sender's travel permission. The host's own travels
// go through RequestMoveToArea, which does not ask for that permission.
bool CGameMessenger::OnMoveToAreaRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    CMessageFrameReader reader(frame, length);
    uint32_t ids[4] = {};
    uint8_t nameLength = 0;
    // A length byte allows 255 characters at most, so the name always fits and a zero remains
    // after it.
    char name[256] = {};
    for (uint32_t& id : ids)
        if (!reader.U32(id))
            return false;
    if (!game || !reader.U8(nameLength) || !reader.Bytes(name, nameLength)) {
        PellixLog("Region travel request of %u bytes: cut short; dropped\n", length);
        return false;
    }
    uint32_t creature = 0, region = 0;
    const int32_t creatureId = game->m_remoteObjects.Find(ids[0], ids[1], &creature) ? int32_t(creature) : -1;
    const int32_t regionId = game->m_remoteObjects.Find(ids[2], ids[3], &region) ? int32_t(region) : -1;
    // Moving the party is a right of its own; the blocking pump never
    // starts a travel inside another wait.
    const bool allowed = HostFree(*game) && !m_bPumping
                         && game->m_multiplayerSettings.GetPermission(senderSlot, PERMISSION_TRAVEL) != 0;
    // A refusal is sent too: the client goes on returning 2 until some answer reaches it.
    const uint8_t answer = allowed ? kCarriedOut : kRefused;
    m_pNetwork->SendPacket(m_pNetwork->GetPlayerID(senderSlot), 'x', 'r', &answer, 1);
    if (allowed)
        game->TravelInSession(creatureId, regionId, CString(name, nameLength));
    return true;
}

// Stores the answer for the next call of RequestMoveToArea, which then need not search the queue.
bool CGameMessenger::OnMoveToAreaReply(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    if (length < PAYLOAD_OFFSET + 1)
        return false;
    m_nRegionReply = frame[PAYLOAD_OFFSET];
    m_bRegionReplied = 1;
    return true;
}

// Files a player's record under the sender's slot, so the slot is checked before it is used as an
// index. Bytes past the 18 are ignored, while a shorter record is rejected whole and changes
// nothing.
bool CGameMessenger::OnPlayerState(int senderSlot, const uint8_t* frame, uint32_t length)
{
    if (!g_pTarvonPellix || !m_pNetwork || senderSlot < 0 || senderSlot >= CNetwork::kMaxPlayers
        || length < PAYLOAD_OFFSET + kPlayerStateSize)
        return false;
    const uint8_t* record = frame + PAYLOAD_OFFSET;
    CLoadingProgress& progress = g_pTarvonPellix->m_loadingProgress;
    progress.SetPlayerValueA(senderSlot, Get32(record));
    progress.SetPlayerValueB(senderSlot, Get32(record + 4));
    progress.SetPlayerFlag(senderSlot, record[8]);
    progress.SetPlayerValueC(senderSlot, Get32(record + 9));
    // Only the host's countdown is shown on every machine.
    if (senderSlot == m_pNetwork->GetHostSlot() && !m_pNetwork->IsHosting()) {
        // The byte at offset 8 serves twice: as the host's own player flag above and as a shared
        // value here. The host skips this part and keeps its own values.
        progress.m_bytesA[0] = record[8];
        progress.m_nExtra = Get32(record + 13);
        progress.m_bytesB[0] = record[17];
    }
    return true;
}

// Runs the progress records waiting in the queue through the normal dispatch, for use while the
// machine is held in a wait. It returns once none is left.
void CGameMessenger::TakePlayerStates()
{
    int slot = -1;
    uint32_t length = 0;
    while (uint8_t* frame = FetchMessageFromAnyPlayer('B', 'S', &slot, &length)) {
        DispatchFrame(slot, frame, length);
        delete[] frame;
    }
}

// Takes every queued sprite update, not just those for the given area: updates for other areas are
// freed without being run. With five queued, three of them for the area and one of those failing,
// the result is 2.
int CGameMessenger::RunSpriteUpdatesForArea(const CString& area)
{
    int ran = 0;
    int slot = -1;
    uint32_t length = 0;
    while (uint8_t* frame = FetchMessageFromAnyPlayer(MESSAGE_MAJOR_TYPE, CMessageSpriteUpdate::kSubtype, &slot,
                                                      &length)) {
        CMessageSpriteUpdate peek;
        // The order matters: the area can be asked only after the frame has been read into peek,
        // and only a match is run. RunMessageFrame gets the raw frame again, as peek serves for
        // the test alone.
        if (peek.Unmarshal(frame, length) == 1 && peek.IsForArea(area) && RunMessageFrame(slot, frame, length))
            ++ran;
        delete[] frame;
    }
    return ran;
}
