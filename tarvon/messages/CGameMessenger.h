#pragma once
// The session messenger: what the application sets and reads of the
// session (left and closed flags, the players who departed) and the
// operations it asks of it. Sending to other machines goes through the
// network object, which does not carry messages yet.

#include "pellix/base/CString.h"

#include <cstdint>

class CNetwork;

class CGameMessenger {
public:
    static constexpr int kMaxDeparted = 6;

    void SetNetwork(CNetwork* pNetwork) { m_pNetwork = pNetwork; }
    // Removes a named player, never the local one: the host drops its slot;
    // a client leaves the decision to the host.
    void KickPlayer(const CString& name);
    // Records the id in the first free entry; always true.
    bool AddDepartedPlayer(uint32_t nPlayerId);
    // Shows new chat lines in the world screen (no chat lines arrive yet).
    void UpdateChatDisplay() {}

    // 'O','A' to every player: a new object's controller pair, kind and
    // data. Only in a session, not while objects are made on a peer's order.
    void SendObjectAdd(uint32_t nObjectId, uint8_t kind, const uint8_t* data, uint32_t length);
    // The local controller deleted an object: the host queues its removal,
    // a client tells the host ('O','d'). Not on a peer's order.
    void SendObjectDelete(uint32_t nObjectId);
    // Host: sends the remote-id map's queued changes ('O','C') and removals
    // ('O','D') to every player.
    void SendObjectControlChanges();
    // 'O','C' received: taken only on a client and only from the host.
    void OnObjectControlChanges(int nSenderSlot, const uint8_t* payload, uint32_t length);
    // 'B','S' to every player: this machine's loading progress.
    void SendPlayerState();
    // 'T','t' to every player from the host of a session: the game time and
    // whether it jumped (1) or is the periodic notice (0).
    bool SendGameTime(uint32_t nTime, uint8_t bAdvanced);
    // 'T','c' to the host from a client of a session: ticks to add to the
    // game time.
    bool RequestTimeChange(int32_t nTicks);
    // 'M','n' to the host from a client of a session: asks for the story,
    // nightmare and nightmare-bonus flags. The answer comes through the
    // dispatcher; waiting for it is not supported yet.
    bool RequestDifficultyFlags(int32_t bWait);
    // Reads "Client Timeout" of "Multiplayer" (seconds, 31 to 9999; else
    // 200).
    void ReadClientTimeout();
    // 'R','S' to every player: load this area too. The payload is the
    // resource type, the flags (picture, and bit 8 for a shown progress)
    // and the name without a terminator (CGameMessengerLoadArea.cpp).
    bool SendLoadArea(const CString& name, int32_t type, uint32_t flags);
    // 'R','S' received: loads the area in a session (area files only); a
    // payload shorter than its two numbers or with a name longer than eight
    // characters is dropped with a log line.
    void OnLoadArea(const uint8_t* payload, uint32_t length);

    int32_t m_bSessionLeft = 0;
    int32_t m_bSessionClosed = 0;
    uint32_t m_departedPlayers[kMaxDeparted] = {};
    int32_t m_bDepartedChanged = 0;
    // Guard bytes: set while objects are made on a peer's order (the
    // registry then enters nothing under the local player) and while they
    // are deleted on a peer's order (deletions then send no notice).
    uint8_t m_bCreatingFromNetwork = 0;
    uint8_t m_bDeletingOnOrder = 0;
    // Seconds a client waits for a blocking answer.
    int32_t m_nClientTimeout = 200;

private:
    CNetwork* m_pNetwork = nullptr;
};
