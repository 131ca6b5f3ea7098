// A creature's move to an area point in a session ('X','R' request, 'X','r'
// answer, 'X','A' announcement: the creature's reference, the point, the
// facing, the entrance and area names), and the signals the machines
// exchange while they load an area together.

#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrameNames.h"
#include "tarvon/messages/MessengerTravelShared.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"

#include <cstring>
#include <vector>

namespace {

// Moves creatures between areas for all machines of a session and records the signals the players
// send. A move starts in RequestTravelTransition: the host carries it out at once, while a client
// sends 'X','R' and calls again until the 'X','r' answer is in. Packets name an object by its
// controlling player and that player's object id, which the receiver maps to a local id. Signals
// arrive through OnSignal or TakeSignals and both end in RecordSignal. A wait that succeeds clears
// the signal it waited for, so the next wait for the same pair needs a fresh one.
constexpr uint8_t kAnswerRefused = 0;
constexpr uint8_t kAnswerCarriedOut = 1;
constexpr uint8_t kAnswerLoaded = 3;
// The one answer that is not final: the request stays open and the caller asks again. The other
// four end it.
constexpr uint8_t kAnswerAwaited = 2;
constexpr uint8_t kAnswerPaused = 4;

// A name with its length byte; false for names longer than 255.
bool PutName(std::vector<uint8_t>& out, const CString& name)
{
    // The length goes out as one byte. A length of 256 would be sent as 0, and the reader would
    // take the name's characters for the next field.
    if (name.GetLength() > 255)
        return false;
    out.push_back(uint8_t(name.GetLength()));
    out.insert(out.end(), name.GetString(), name.GetString() + name.GetLength());
    return true;
}

// The travel packet's payload: the creature's reference, the point, the
// facing, the picture and the area names.
bool PutTravel(std::vector<uint8_t>& out, const CGameObject* creature, const CPoint& point, int16_t facing,
               const CString& area, const CString& picture)
{
    // A local object id means nothing on another machine, so the creature goes out as the pair its
    // receiver looks up in m_remoteObjects. ReadTravel takes the fields in this same order, the
    // picture name before the area name, so both must change together.
    TravelPut32(out, creature->m_controllerPlayer);
    TravelPut32(out, creature->m_controllerObjectId);
    TravelPut32(out, point.x);
    TravelPut32(out, point.y);
    // Low byte first. A negative facing keeps its bits: -2 is 0xFFFE and goes out as FE FF.
    out.push_back(uint8_t(facing & 0xFF));
    out.push_back(uint8_t(uint16_t(facing) >> 8));
    // A name that is too long leaves the payload half written; both callers then give up without
    // sending it.
    return PutName(out, picture) && PutName(out, area);
}

// The values of one travel packet after reading. The creature starts at -1, the same value that
// marks a creature this machine does not know.
struct Travel {
    int32_t creature = -1;
    CPoint point;
    int16_t facing = 0;
    CString picture;
    CString area;
};

// The packet's values, the creature mapped to its local id (-1 when the
// map does not hold it).
bool ReadTravel(const uint8_t* frame, uint32_t length, Travel& travel)
{
    // The reads below run left to right and stop at the first field that is cut short, so after a
    // false result the travel may be partly filled and must not be used.
    CMessageFrameReader reader(frame, length);
    uint32_t player = 0, remote = 0;
    int32_t x = 0, y = 0;
    uint16_t facing = 0;
    if (!reader.U32(player) || !reader.U32(remote) || !reader.I32(x) || !reader.I32(y) || !reader.U16(facing)
        || !ReadCountedName(reader, 255, "a travel name length", travel.picture)
        || !ReadCountedName(reader, 255, "a travel name length", travel.area)) {
        PellixLog("Area travel packet of %u bytes: cut short; dropped\n", length);
        return false;
    }
    travel.point = CPoint(x, y);
    travel.facing = int16_t(facing);
    uint32_t local = 0;
    CVasGame* game = GameGetGame();
    // An unknown creature is not a read error: the result is still true, and the handlers pass the
    // -1 on to MoveToAreaInSession.
    travel.creature = game && game->m_remoteObjects.Find(player, remote, &local) ? int32_t(local) : -1;
    return true;
}

} // namespace

// A pause counts as busy here, so a caller that answers a pause differently has to test m_bPaused
// itself. A null world leaves out the pause test alone.
bool TravelHostBusy(const CVasGame& game, const CScreenWorld* world)
{
    // Input states of the leading and the following side of a dialog.
    constexpr int32_t kDialogMaskLead = 0x502;
    constexpr int32_t kDialogMaskFollow = 0x182;
    return game.m_nGameInputState == kDialogMaskLead || game.m_nGameInputState == kDialogMaskFollow
           || (world && world->m_bPaused) || game.m_multiplayerSettings.m_dialogActive;
}

// Works on the host only, and sends nothing for a creature the registry does not hold. True means
// the packet was handed to the network, not that another machine has moved the creature.
bool CGameMessenger::SendTravelTransition(int32_t creatureId, const CPoint& point, int16_t facing,
                                          const CString& area, const CString& picture)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting() || !game || creatureId == -1
        || game->m_objectRegistry.GetShared(uint32_t(creatureId), &object) != CGameObjectRegistry::kSuccess)
        return false;
    std::vector<uint8_t> payload;
    if (!PutTravel(payload, object, point, facing, area, picture))
        return false;
    m_pNetwork->SendPacket(0, 'X', 'A', payload.data(), uint32_t(payload.size()));
    return true;
}

// Made to be called repeatedly for one move. A client's first call sends the request and returns
// 2; later calls return 2 until the host's answer is there, then hand it out once and reset the
// request. While a request is open the arguments are not looked at, so a different move asked for
// in that time gets the first one's answer. On the host the first call already gives the final
// answer.
uint8_t CGameMessenger::RequestTravelTransition(int32_t creatureId, const CPoint& point, int16_t facing,
                                                const CString& area, const CString& picture)
{
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !game) {
        ResetTravelTransitionRequest();
        return kAnswerRefused;
    }
    if (m_pNetwork->IsHosting()) {
        CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
        ResetTravelTransitionRequest();
        // Tested before TravelHostBusy, which is also true during a pause and would turn this 4
        // into a 0.
        if (world && world->m_bPaused)
            return kAnswerPaused;
        if (TravelHostBusy(*game, world))
            return kAnswerRefused;
        // The answer 3 tells the caller that nothing was moved because the area is loaded already.
        if (game->GetLoadedArea(area))
            return kAnswerLoaded;
        game->MoveToAreaInSession(creatureId, point, facing, area, picture);
        return kAnswerCarriedOut;
    }
    const uint32_t hostId = m_pNetwork->GetHostPlayerID();
    if (hostId == 0) {
        ResetTravelTransitionRequest();
        return kAnswerRefused;
    }
    if (m_bTravelRequested) {
        uint8_t answer = kAnswerAwaited;
        if (m_bTravelReplied) {
            answer = m_nTravelReply;
        } else {
            // An answer still queued is taken straight from the network.
            CString host;
            // FetchSpecificMessage picks the sender by player name, not by slot or id, hence the
            // lookup.
            m_pNetwork->GetPlayerName(m_pNetwork->GetHostSlot(), host);
            uint32_t length = 0;
            uint8_t* frame = m_pNetwork->FetchSpecificMessage(host, 'X', 'r', &length);
            if (!frame)
                return kAnswerAwaited;
            // An answer without its payload byte counts as refused, so the caller is not left
            // asking. The fetched frame is this method's to free.
            answer = length > PAYLOAD_OFFSET ? frame[PAYLOAD_OFFSET] : kAnswerRefused;
            delete[] frame;
        }
        ResetTravelTransitionRequest();
        return answer;
    }
    CGameObject* object = nullptr;
    std::vector<uint8_t> payload;
    if (creatureId == -1
        || game->m_objectRegistry.GetShared(uint32_t(creatureId), &object) != CGameObjectRegistry::kSuccess
        || !PutTravel(payload, object, point, facing, area, picture)) {
        ResetTravelTransitionRequest();
        return kAnswerRefused;
    }
    m_pNetwork->SendPacket(hostId, 'X', 'R', payload.data(), uint32_t(payload.size()));
    m_bTravelRequested = 1;
    // An answer recorded before this request must not be taken for its own.
    m_bTravelReplied = 0;
    return kAnswerAwaited;
}

// Only stores the answer; RequestTravelTransition hands it out at its next call and does not
// search the queue then.
bool CGameMessenger::OnTravelTransitionReply(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    if (length < PAYLOAD_OFFSET + 1)
        return false;
    m_nTravelReply = frame[PAYLOAD_OFFSET];
    m_bTravelReplied = 1;
    return true;
}

bool CGameMessenger::OnTravelTransitionRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    Travel travel;
    CVasGame* game = GameGetGame();
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (!game || !ReadTravel(frame, length, travel))
        return false;
    const bool paused = world && world->m_bPaused;
    uint8_t code = kAnswerRefused;
    // A busy host answers 0, or 3 when the request is handled inside the blocking pump; neither
    // starts a move. A pause makes the host busy too, but its 4 then replaces either code in the
    // answer.
    if (TravelHostBusy(*game, world))
        code = m_bPumping ? kAnswerLoaded : kAnswerRefused;
    else
        code = game->GetLoadedArea(travel.area) ? kAnswerLoaded : kAnswerCarriedOut;
    const uint8_t answer = paused ? kAnswerPaused : code;
    // The answer leaves before the move begins, so the sender's wait does not depend on how long
    // the move takes here.
    m_pNetwork->SendPacket(m_pNetwork->GetPlayerID(senderSlot), 'X', 'r', &answer, 1);
    if (!paused && code == kAnswerCarriedOut)
        game->MoveToAreaInSession(travel.creature, travel.point, travel.facing, travel.area, travel.picture);
    return true;
}

// Carries out the announced move without a busy test and without an answer: whether to move was
// settled before the announcement went out.
bool CGameMessenger::OnTravelTransition(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    Travel travel;
    CVasGame* game = GameGetGame();
    if (!game || !ReadTravel(frame, length, travel))
        return false;
    game->MoveToAreaInSession(travel.creature, travel.point, travel.facing, travel.area, travel.picture);
    return true;
}

// Every signal a player sent counts until it is forgotten: the answers of
// two shared points in a row (a save, then a transition) do not overwrite
// each other. Pairs of kind 'S' or 'C' with a digit keep one mark each;
// any other pair is kept as the player's last. The game start's four
// pairs keep marks too: its host sends 'C' 64 and 'C','C' back to back, and
// a client still busy with the first must not lose it to the second.
namespace {
// Gives a pair its bit in m_signalsSeen, or -1 if it has none. Digits of kind 'S' take bits 0 to
// 9, those of kind 'C' bits 10 to 19: 'S','5' is bit 5 and 'C','5' is 10 + 5 = 15. Two pairs must
// never share a bit, or one would answer a wait for the other.
int SignalBit(uint8_t kind, uint8_t value)
{
    // These four pairs have to be tested first: their values are not digits, so the range test
    // below would return -1 for them.
    if (kind == 'C' && value == 64)
        return 20;
    if (kind == 'C' && value == 'C')
        return 21;
    if (kind == 'C' && value == 'B')
        return 22;
    if (kind == 'S' && value == 'A')
        return 23;
    if ((kind != 'S' && kind != 'C') || value < '0' || value > '9')
        return -1;
    return (kind == 'C' ? 10 : 0) + (value - '0');
}
} // namespace

// Keeps the pair as the player's last and also sets its mark if it has one. 'S','6' followed by
// 'C','2' leaves bits 6 and 12 set (0x1040) and 'C','2' as the last pair. A marked pair sent twice
// before it is forgotten counts once.
void CGameMessenger::RecordSignal(int slot, uint8_t kind, uint8_t value)
{
    if (slot < 0 || slot >= CNetwork::kMaxPlayers)
        return;
    m_signalKind[slot] = kind;
    m_signalValue[slot] = value;
    if (const int bit = SignalBit(kind, value); bit >= 0)
        m_signalsSeen[slot] |= 1u << bit;
}

// A pair with a mark is judged by the mark alone, whatever came later. A pair without one is seen
// only while it is the player's latest signal. The slot is not checked here: callers must pass 0
// to kMaxPlayers - 1.
bool CGameMessenger::HasSignalled(int slot, uint8_t kind, uint8_t value) const
{
    if (const int bit = SignalBit(kind, value); bit >= 0)
        return (m_signalsSeen[slot] & (1u << bit)) != 0;
    return m_signalKind[slot] == kind && m_signalValue[slot] == value;
}

// Empties the queue of 'S','S' frames, so that a wait also sees signals not yet handed to
// OnSignal. The waits call it before they test.
void CGameMessenger::TakeSignals()
{
    if (!m_pNetwork)
        return;
    int slot = -1;
    uint32_t length = 0;
    while (uint8_t* frame = FetchMessageFromAnyPlayer('S', 'S', &slot, &length)) {
        // Kind and value take two payload bytes. A shorter frame is not recorded, but it is still
        // freed.
        if (length >= PAYLOAD_OFFSET + 2)
            RecordSignal(slot, frame[PAYLOAD_OFFSET], frame[PAYLOAD_OFFSET + 1]);
        delete[] frame;
    }
}

// Drops one player at most per call. WaitForAllSignals restarts its minute after each drop, so
// three silent players go after about one, two and three minutes. The local slot is passed over so
// that the host does not drop itself.
void CGameMessenger::DropFirstUnsignalled(uint8_t kind, uint8_t value)
{
    const int local = m_pNetwork ? m_pNetwork->m_nLocalSlot : -1;
    for (int slot = 0; m_pNetwork && slot < CNetwork::kMaxPlayers; ++slot)
        if (slot != local && m_pNetwork->IsPlayerSlotActive(slot) && !HasSignalled(slot, kind, value)) {
            PellixLog("Player %u did not signal %c%c in time; dropped from the session\n",
                      m_pNetwork->GetPlayerID(slot), kind, value);
            m_pNetwork->KickPlayer(m_pNetwork->GetPlayerID(slot), 0);
            return;
        }
}

// Clears one pair for every slot, in use or not. Marks of other pairs stay, so a signal for a
// later shared point that came early is not lost.
void CGameMessenger::ForgetSignals(uint8_t kind, uint8_t value)
{
    const int bit = SignalBit(kind, value);
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        if (bit >= 0)
            m_signalsSeen[slot] &= ~(1u << bit);
        // The last pair may already be a newer, different signal, which has to be kept.
        if (m_signalKind[slot] == kind && m_signalValue[slot] == value)
            m_signalKind[slot] = m_signalValue[slot] = 0;
    }
}

// Uses up the host's signal only; the other players' marks stay, unlike in ForgetSignals. False
// means either that the time ran out or that BlockingWaitEnds stopped the wait.
bool CGameMessenger::WaitForSignalFromHost(uint8_t kind, uint8_t value)
{
    // A host that leaves, or stays silent for the client time-out, ends the
    // wait: the client then goes on alone rather than hang.
    const uint32_t start = PellixGetTicks();
    // The setting is in seconds: 30 gives 30000 ms. The unsigned subtraction below stays right
    // when the tick counter wraps: from 0xFFFFFF00 to 0x100 it gives 0x200, or 512 ms.
    const uint32_t timeout = uint32_t(m_nClientTimeout) * 1000u;
    while (!BlockingWaitEnds("Wait for the host's signal")) {
        // Taken before the time is checked, so a signal already in the queue counts even when the
        // time is up.
        TakeSignals();
        const int host = m_pNetwork->GetHostSlot();
        // HasSignalled indexes its arrays with the slot unchecked, so a host slot out of range
        // must be stopped here.
        if (host >= 0 && host < CNetwork::kMaxPlayers && HasSignalled(host, kind, value)) {
            if (const int bit = SignalBit(kind, value); bit >= 0)
                m_signalsSeen[host] &= ~(1u << bit);
            // The last pair is cleared whatever it holds. If 'C','C' came in while 'C' 64 was
            // awaited, it survives through its own mark.
            m_signalKind[host] = m_signalValue[host] = 0;
            return true;
        }
        if (PellixGetTicks() - start >= timeout) {
            PellixLog("No %c%c from the host within %d seconds; going on\n", kind, value, m_nClientTimeout);
            return false;
        }
        BlockingWaitPause();
    }
    return false;
}

// The dispatched way into the same records that TakeSignals fills from the queue.
bool CGameMessenger::OnSignal(int senderSlot, const uint8_t* frame, uint32_t length)
{
    if (senderSlot < 0 || senderSlot >= CNetwork::kMaxPlayers || length < PAYLOAD_OFFSET + 2)
        return false;
    RecordSignal(senderSlot, frame[PAYLOAD_OFFSET], frame[PAYLOAD_OFFSET + 1]);
    return true;
}

// Like SendTravelTransition, but the goal is a region object instead of a point, so two references
// go out: the creature's, then the region's.
bool CGameMessenger::SendRegionTravel(int32_t creatureId, int32_t regionId, const CString& area)
{
    CVasGame* game = GameGetGame();
    CGameObject* creature = nullptr;
    CGameObject* region = nullptr;
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting() || !game || creatureId == -1
        || regionId == -1
        || game->m_objectRegistry.GetShared(uint32_t(creatureId), &creature) != CGameObjectRegistry::kSuccess
        || game->m_objectRegistry.GetShared(uint32_t(regionId), &region) != CGameObjectRegistry::kSuccess)
        return false;
    std::vector<uint8_t> payload;
    TravelPut32(payload, creature->m_controllerPlayer);
    TravelPut32(payload, creature->m_controllerObjectId);
    TravelPut32(payload, region->m_controllerPlayer);
    TravelPut32(payload, region->m_controllerObjectId);
    if (!PutName(payload, area))
        return false;
    m_pNetwork->SendPacket(0, 'x', 'A', payload.data(), uint32_t(payload.size()));
    return true;
}

bool CGameMessenger::OnRegionTravel(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CVasGame* game = GameGetGame();
    CMessageFrameReader reader(frame, length);
    uint32_t ids[4] = {};
    CString area;
    for (uint32_t& id : ids)
        if (!reader.U32(id)) {
            PellixLog("Region travel packet of %u bytes: cut short; dropped\n", length);
            return false;
        }
    if (!game || !ReadCountedName(reader, 255, "a travel name length", area)) {
        PellixLog("Region travel packet of %u bytes: cut short; dropped\n", length);
        return false;
    }
    uint32_t creature = 0, region = 0;
    // The ids are read in the order SendRegionTravel wrote them. A reference the map does not hold
    // becomes -1, and TravelInSession is still called with it.
    const int32_t creatureId = game->m_remoteObjects.Find(ids[0], ids[1], &creature) ? int32_t(creature) : -1;
    const int32_t regionId = game->m_remoteObjects.Find(ids[2], ids[3], &region) ? int32_t(region) : -1;
    game->TravelInSession(creatureId, regionId, area);
    return true;
}
