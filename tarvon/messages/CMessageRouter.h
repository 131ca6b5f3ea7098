#pragma once
// The one place through which every message is applied or sent: messages
// that run here wait in the local queue for ProcessMessages; messages for
// other machines go to the network as frames.

#include "pellix/base/CPtrList.h"

#include <cstdint>

class CMessage;
class CNetwork;

// Whether a waiting frame is a command a player gives to an object (one of
// fifteen 'C' subtypes): such frames for a player who left go to the host.
bool IsPlayerCommandPacket(const uint8_t* packet);

class CMessageRouter {
public:
    explicit CMessageRouter(CNetwork* pNetwork = nullptr) : m_pNetwork(pNetwork) {}
    ~CMessageRouter();
    CMessageRouter(const CMessageRouter&) = delete;
    CMessageRouter& operator=(const CMessageRouter&) = delete;

    void SetNetwork(CNetwork* pNetwork) { m_pNetwork = pNetwork; }
    // Takes the message over and routes it by its routing class: queued to
    // run here, sent to the machine controlling its target, sent to every
    // other player, or deleted. With localOnly nothing is sent. Returns 0 or
    // 1 as routed, -1 when a class 1 target cannot be reached (the message
    // is deleted) or for a routing class outside 1-6 (the message stays the
    // caller's).
    int PostMessage(CMessage* pMessage, int localOnly);
    // Once per frame, first: runs and deletes queued messages, first posted
    // first, until the queue is empty (what a running message posts runs in
    // the same call); then, in a session, applies every frame that arrived,
    // and runs the host's hand-over of departed players' objects and the
    // dialog-reply countdown.
    void ProcessMessages();
    // Once per frame, last: session changes requested during the frame.
    void UpdateSessionState();
    // Deletes every queued message without running it (game teardown).
    void DiscardMessages();
    // Whether the message waits in the queue.
    bool IsMessageQueued(const CMessage* pMessage) const;

    int GetQueuedCount() const { return int(m_queue.GetCount()); }
    // The messages waiting to run here, oldest first.
    const CPtrList& GetQueue() const { return m_queue; }
    // Messages posted with a routing class 1-6 so far.
    uint32_t GetPostedCount() const { return m_nCounter; }

    // The session settings' from-in-game flag as seen on the previous frame.
    uint8_t m_lastFromInGame = 0;

private:
    int SendToController(CMessage* pMessage);
    int Broadcast(CMessage* pMessage, bool runHere, bool anyController);
    bool InSession() const;
    // Whether the object with this id is known and this machine controls it.
    bool IsControlledHere(int32_t targetId) const;

    CNetwork* m_pNetwork;
    void DrainNetwork();

    CTypedPtrList<CPtrList, CMessage*> m_queue{10};
    uint32_t m_nCounter = 0;
};
