#include "tarvon/messages/CMessageRouter.h"

#include "tarvon/messages/CMessage.h"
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

void CMessageRouter::PostMessage(CMessage* pMessage, int)
{
    if (!pMessage)
        return;
    ++m_nCounter;
    if (pMessage->GetRoutingClass() == kRoutingBroadcast) {
        if (m_pNetwork && m_pNetwork->IsMultiplayer())
            m_pNetwork->SendMessage(pMessage);
        else
            delete pMessage;
        return;
    }
    m_queue.AddTail(pMessage);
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
