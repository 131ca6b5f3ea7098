/*
 * Decides for each posted message whether it runs on this machine, goes to other machines, or
 * both, and owns it from then until it is deleted. PostMessage hands it to the queue, to
 * SendToController or to Broadcast; ProcessMessages later empties the queue and lets DrainNetwork
 * pass arrived frames to the messenger. UpdateSessionState acts on flags that other code leaves in
 * the game, its settings and the messenger. All of it shares the one queue and a network pointer
 * that may be null outside a session.
 */
#include "tarvon/messages/CMessageRouter.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/network/CNetwork.h"

CMessageRouter::~CMessageRouter()
{
    DiscardMessages();
}

void CMessageRouter::DiscardMessages()
{
    // GetNext moves the position on before the message is deleted, and the list's nodes stay until
    // RemoveAll, so the walk remains valid.
    POSITION position = m_queue.GetHeadPosition();
    while (position)
        delete m_queue.GetNext(position);
    m_queue.RemoveAll();
}

bool CMessageRouter::InSession() const
{
    // True also proves that m_pNetwork is not null; the other methods rely on this before they use
    // it.
    return m_pNetwork && m_pNetwork->IsMultiplayer();
}

int CMessageRouter::PostMessage(CMessage* pMessage, int localOnly)
{
    if (!pMessage)
        return -1;
    const int32_t routing = pMessage->GetRoutingClass();
    if (routing < ROUTE_TO_CONTROLLER || routing > ROUTE_LOCAL)
        return -1;
    ++m_nCounter;
    if (localOnly) {
        // These two classes exclude this machine, so with nothing sent there is nothing left to do
        // with the message. The result is 1 all the same.
        if (routing == ROUTE_CONTROLLED_OTHERS || routing == ROUTE_OTHERS)
            delete pMessage;
        else
            m_queue.AddTail(pMessage);
        return 1;
    }
    switch (routing) {
    case ROUTE_TO_CONTROLLER:
        return SendToController(pMessage);
    case ROUTE_CONTROLLED_ALL:
        return Broadcast(pMessage, true, false);
    case ROUTE_CONTROLLED_OTHERS:
        return Broadcast(pMessage, false, false);
    case ROUTE_ALL:
        return Broadcast(pMessage, true, true);
    case ROUTE_OTHERS:
        return Broadcast(pMessage, false, true);
    // Only ROUTE_LOCAL gets here, because the range was checked above.
    default:
        m_queue.AddTail(pMessage);
        return 1;
    }
}

// Runs the message here if this machine controls the target, else sends it to the one that does.
// The message is queued or deleted on every path, so the caller must not touch it afterwards,
// whatever the result.
int CMessageRouter::SendToController(CMessage* pMessage)
{
    CVasGame* game = GameGetGame();
    CGameObject* target = nullptr;
    if (pMessage->m_targetId == -1 || !game
        || game->m_objectRegistry.GetShared(uint32_t(pMessage->m_targetId), &target) != CGameObjectRegistry::kSuccess) {
        delete pMessage;
        return -1;
    }
    const uint32_t local = m_pNetwork ? m_pNetwork->GetLocalPlayerID() : 0;
    // Outside a session the controller does not matter: the message runs here.
    if (!InSession() || uint32_t(target->m_controllerPlayer) == local) {
        m_queue.AddTail(pMessage);
        return 0;
    }
    uint8_t* payload = nullptr;
    uint32_t size = 0;
    pMessage->Marshal(&payload, &size);
    // Nothing was marshalled, so nothing can be sent; the message is dropped without running here,
    // and the result is still 0.
    if (size == 0) {
        delete pMessage;
        return 0;
    }
    uint32_t player = uint32_t(target->m_controllerPlayer);
    if (m_pNetwork->FindPlayerSlot(player, false) < 0) {
        // The player left: an area of theirs still loaded keeps the object
        // theirs, else the host has taken their objects over.
        const bool areaKept = game->IsAreaControlledBy(int32_t(player)) != 0;
        // Slot 0 is taken as the host's. The player id is replaced only now because the area test
        // above needs the id of the player who left.
        player = m_pNetwork->GetPlayerID(0);
        if (areaKept || m_pNetwork->FindPlayerSlot(player, false) < 0) {
            delete[] payload;
            delete pMessage;
            return -1;
        }
    }
    const bool sent = m_pNetwork->SendPacket(player, MESSAGE_MAJOR_TYPE, uint8_t(pMessage->GetSubtype()), payload, size);
    // The two ids can be equal only through the redirect to the host, since a target controlled
    // here was queued earlier. So a host that cannot send to itself runs the message locally; a
    // failed send to another player drops it, still with result 0.
    if (!sent && player == local)
        m_queue.AddTail(pMessage);
    else
        delete pMessage;
    delete[] payload;
    return 0;
}

// Uses m_pNetwork unchecked, so call it only once InSession has returned true, as Broadcast does.
bool CMessageRouter::IsControlledHere(int32_t targetId) const
{
    CVasGame* game = GameGetGame();
    CGameObject* target = nullptr;
    return game && targetId != -1
           && game->m_objectRegistry.GetShared(uint32_t(targetId), &target) == CGameObjectRegistry::kSuccess
           && uint32_t(target->m_controllerPlayer) == m_pNetwork->GetLocalPlayerID();
}

int CMessageRouter::Broadcast(CMessage* pMessage, bool runHere, bool anyController)
{
    // Outside a session nothing is sent, and a message for any controller
    // needs no target: the target is looked up only when its controller
    // decides (this path carries most of a frame's messages).
    if (InSession() && (anyController || IsControlledHere(pMessage->m_targetId))) {
        // Marshalled at once, before the message runs here, so the others receive it as it was
        // when posted.
        uint8_t* payload = nullptr;
        uint32_t size = 0;
        pMessage->Marshal(&payload, &size);
        // Player 0 addresses all other players rather than one.
        if (size != 0)
            m_pNetwork->SendPacket(0, MESSAGE_MAJOR_TYPE, uint8_t(pMessage->GetSubtype()), payload, size);
        delete[] payload;
    }
    // Independent of the sending above: a ROUTE_CONTROLLED_ALL message whose target is controlled
    // elsewhere is not sent but still runs here, while a ROUTE_CONTROLLED_OTHERS one is just
    // deleted.
    if (runHere)
        m_queue.AddTail(pMessage);
    else
        delete pMessage;
    return 0;
}

void CMessageRouter::ProcessMessages()
{
    // A message posted while another runs is run in this same pass.
    while (!m_queue.IsEmpty()) {
        // Taken off the queue before it runs, so IsMessageQueued is false for a running message,
        // and whatever it posts lines up behind those already waiting.
        CMessage* message = m_queue.RemoveHead();
        message->Run();
        delete message;
    }
    if (!InSession())
        return;
    DrainNetwork();
    CGameMessenger* messenger = GameGetMessenger();
    if (!messenger)
        return;
    // Asked again because a frame applied by DrainNetwork may have ended the session.
    if (m_pNetwork->IsMultiplayer() && m_pNetwork->IsHosting()) {
        messenger->ProcessDepartedPlayers();
        messenger->SendObjectControlChanges();
    }
    if (messenger->m_bDialogRequested == 1 && messenger->m_bDialogReplied == 1) {
        // The old value is compared, then lowered: a countdown of 2 is seen as 2, 1 and 0, and the
        // close goes out on the third pass.
        if (messenger->m_nDialogCountdown-- <= 0)
            messenger->SendDialogClose();
    }
}

void CMessageRouter::DrainNetwork()
{
    CGameMessenger* messenger = GameGetMessenger();
    // Both conditions are tested anew for each frame, since handling one can change the session.
    while (m_pNetwork->IsMultiplayer() && m_pNetwork->HasMessage()) {
        int slot = -1;
        int localSlot = -1;
        uint32_t length = 0;
        uint8_t* frame = m_pNetwork->FetchNextMessage(&slot, &localSlot, &length);
        if (!frame)
            break;
        // Chat lines (first byte not the mark) go to the chat log from
        // anyone, listed or not.
        if (messenger && length >= 1 && frame[FRAME_MARK_OFFSET] != FRAME_MARK)
            messenger->OnChatMessage(slot, frame, length);
        else if (messenger && length >= PAYLOAD_OFFSET && frame[FRAME_MARK_OFFSET] == FRAME_MARK) {
            // The length check above makes the major type and subtype bytes readable. A marked
            // frame shorter than that is dropped, and so is every frame while there is no
            // messenger.
            const CVasGame* game = GameGetGame();
            const bool listed
                = game && game->m_multiplayerSettings.IsPlayerListed(int32_t(m_pNetwork->GetLocalPlayerID()));
            // What counts is whether this machine's own player is listed, not the sender; until
            // then only the kinds accepted before listing get through.
            if (listed
                || CGameMessenger::IsAcceptedBeforeListing(frame[FRAME_MAJOR_OFFSET], frame[FRAME_SUBTYPE_OFFSET]))
                messenger->DispatchFrame(slot, frame, length);
        }
        // The frame is freed here on each path, so a handler must copy what it wants to keep.
        delete[] frame;
    }
}

void CMessageRouter::UpdateSessionState()
{
    CVasGame* game = GameGetGame();
    CGameMessenger* messenger = GameGetMessenger();
    CSessionSettings* settings = game ? &game->m_multiplayerSettings : nullptr;
    if (InSession() && m_pNetwork->IsHosting() && game && settings) {
        const bool joined = game->m_bPlayerJoined != 0;
        uint32_t reason = 0;
        // Either side is enough: with m_fromInGame set, a waiting join is dealt with even if the
        // game cannot be saved yet.
        if ((joined && game->CanSaveGame(reason, false, false, true)) || settings->m_fromInGame) {
            if (g_pTarvonPellix)
                g_pTarvonPellix->MoveToMultiplayerScreen();
            // True only in the frame where the flag goes from clear to set, so without a join the
            // character updates are not requested again each frame.
            const bool rose = settings->m_fromInGame && !m_lastFromInGame;
            if (joined) {
                if (messenger) {
                    messenger->SendSessionSettings(CString());
                    messenger->RequestCharacterUpdates(1, 0, 1, 0);
                }
            } else if (rose && messenger) {
                messenger->RequestCharacterUpdates(1, 0, 1, 0);
            }
            // A join waits for the first frame in which the game can be
            // saved; until then the flag stays.
            game->m_bPlayerJoined = 0;
        }
    }
    // Stored every frame, in a session or not, and only after `rose` was worked out from the old
    // value.
    m_lastFromInGame = settings ? settings->m_fromInGame : 0;
    if (messenger && messenger->m_bSessionLeft) {
        messenger->m_bSessionLeft = 0;
        if (m_pNetwork)
            m_pNetwork->LeaveSession(1);
    }
    // Separate from the case above, so both can take effect in one frame. The flag stays set until
    // the calls before its reset are done.
    if (messenger && messenger->m_bSessionClosed) {
        if (game && g_pTarvonPellix)
            g_pTarvonPellix->OnSessionLost();
        // Also when the session layer closed it already: the leave is
        // recorded and the idle hint cleared.
        if (m_pNetwork)
            m_pNetwork->LeaveSession(1);
        messenger->m_bSessionClosed = 0;
        messenger->ResetSessionRecords();
    }
}

bool IsPlayerCommandPacket(const uint8_t* packet)
{
    // Subtypes 0, 1, 5, 8, 12, 18, 27, 28, 39, 40, 44, 45, 52, 57 and 58.
    constexpr uint64_t kCommands = (1ull << 0) | (1ull << 1) | (1ull << 5) | (1ull << 8) | (1ull << 12)
                                   | (1ull << 18) | (1ull << 27) | (1ull << 28) | (1ull << 39) | (1ull << 40)
                                   | (1ull << 44) | (1ull << 45) | (1ull << 52) | (1ull << 57) | (1ull << 58);
    // No length is passed, so the caller must supply at least a whole frame header.
    if (!packet || packet[FRAME_MARK_OFFSET] != FRAME_MARK || packet[FRAME_MAJOR_OFFSET] != MESSAGE_MAJOR_TYPE)
        return false;
    const uint8_t subtype = packet[FRAME_SUBTYPE_OFFSET];
    // The bound comes first because shifting a 64-bit value by 64 or more is undefined. Subtype 40
    // moves bit 40 down to bit 0 and gives true; subtype 41 finds a 0 there.
    return subtype < 59 && ((kCommands >> subtype) & 1) != 0;
}

// Compares addresses only and never reads through pMessage.
bool CMessageRouter::IsMessageQueued(const CMessage* pMessage) const
{
    POSITION position = m_queue.GetHeadPosition();
    while (position)
        if (m_queue.GetNext(position) == pMessage)
            return true;
    return false;
}
