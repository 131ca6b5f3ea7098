#include "tarvon/messages/CMessageRouter.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/network/CNetwork.h"

CMessageRouter::~CMessageRouter()
{
    DiscardMessages();
}

void CMessageRouter::DiscardMessages()
{
    POSITION position = m_queue.GetHeadPosition();
    while (position)
        delete static_cast<CMessage*>(m_queue.GetNext(position));
    m_queue.RemoveAll();
}

bool CMessageRouter::InSession() const
{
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
    default:
        m_queue.AddTail(pMessage);
        return 1;
    }
}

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
    if (!InSession() || uint32_t(target->m_controllerPlayer) == local) {
        m_queue.AddTail(pMessage);
        return 0;
    }
    uint8_t* payload = nullptr;
    uint32_t size = 0;
    pMessage->Marshal(&payload, &size);
    if (size == 0) {
        delete pMessage;
        return 0;
    }
    uint32_t player = uint32_t(target->m_controllerPlayer);
    if (m_pNetwork->FindPlayerSlot(player, false) < 0) {
        // The player left: an area of theirs still loaded keeps the object
        // theirs, else the host has taken their objects over.
        const bool areaKept = game->IsAreaControlledBy(int32_t(player)) != 0;
        player = m_pNetwork->GetPlayerID(0);
        if (areaKept || m_pNetwork->FindPlayerSlot(player, false) < 0) {
            delete[] payload;
            delete pMessage;
            return -1;
        }
    }
    const bool sent = m_pNetwork->SendPacket(player, MESSAGE_MAJOR_TYPE, uint8_t(pMessage->GetSubtype()), payload, size);
    if (!sent && player == local)
        m_queue.AddTail(pMessage);
    else
        delete pMessage;
    delete[] payload;
    return 0;
}

int CMessageRouter::Broadcast(CMessage* pMessage, bool runHere, bool anyController)
{
    CVasGame* game = GameGetGame();
    CGameObject* target = nullptr;
    const bool found = game && pMessage->m_targetId != -1
                       && game->m_objectRegistry.GetShared(uint32_t(pMessage->m_targetId), &target)
                              == CGameObjectRegistry::kSuccess;
    const bool send = InSession()
                      && (anyController
                          || (found && uint32_t(target->m_controllerPlayer) == m_pNetwork->GetLocalPlayerID()));
    if (send) {
        uint8_t* payload = nullptr;
        uint32_t size = 0;
        pMessage->Marshal(&payload, &size);
        if (size != 0)
            m_pNetwork->SendPacket(0, MESSAGE_MAJOR_TYPE, uint8_t(pMessage->GetSubtype()), payload, size);
        delete[] payload;
    }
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
        auto* message = static_cast<CMessage*>(m_queue.RemoveHead());
        message->Run();
        delete message;
    }
}

bool CMessageRouter::IsMessageQueued(const CMessage* pMessage) const
{
    POSITION position = m_queue.GetHeadPosition();
    while (position)
        if (m_queue.GetNext(position) == pMessage)
            return true;
    return false;
}
