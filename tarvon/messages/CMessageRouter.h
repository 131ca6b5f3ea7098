#pragma once
// The application's message queue: messages that run here wait for the next
// ProcessMessages; messages for other machines go to the network.

#include "pellix/base/CPtrList.h"

#include <cstdint>

class CMessage;
class CNetwork;

class CMessageRouter {
public:
    explicit CMessageRouter(CNetwork* pNetwork = nullptr) : m_pNetwork(pNetwork) {}
    ~CMessageRouter();
    CMessageRouter(const CMessageRouter&) = delete;
    CMessageRouter& operator=(const CMessageRouter&) = delete;

    void SetNetwork(CNetwork* pNetwork) { m_pNetwork = pNetwork; }
    // Takes ownership and routes the message by its routing class; a
    // broadcast outside a session is dropped.
    void PostMessage(CMessage* pMessage, int nFlag);
    // Runs and deletes queued messages, first posted first, until the queue
    // is empty: what a running message posts runs in the same call.
    void ProcessMessages();
    // Deletes every queued message without running it (game teardown).
    void DiscardMessages();
    // Whether the message waits in the queue.
    bool IsMessageQueued(const CMessage* pMessage) const;
    // Per-tick step for pending session changes (none are kept yet).
    void SessionStep() {}

    int GetQueuedCount() const { return int(m_queue.GetCount()); }

private:
    CNetwork* m_pNetwork;
    CPtrList m_queue{10};
    uint32_t m_nCounter = 0;
};
