#pragma once
// The network session object: whether a session runs and whether this
// machine hosts it, the six player slots (slot 0 is the host) with their
// last-heard times, and the heartbeat time. The session transport is not
// built yet: players enter slots through SetPlayer, and messages for other
// machines are counted, not sent.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CString.h"

#include <cstdint>

class CMessage;

class CNetwork {
public:
    static constexpr int kMaxPlayers = 6;

    bool IsMultiplayer() const { return m_nSessionState == 1; }
    bool IsHosting() const { return m_bHosting != 0; }

    // Slot of the player (0-5), or -1; inactive slots count only when asked.
    int FindPlayerSlot(uint32_t nPlayerId, bool bIncludeInactive) const;
    // Player id of the named player, 0 when none.
    uint32_t FindPlayerIdByName(const CString& name, bool bIncludeInactive) const;
    // The slot's player name, empty when the slot is inactive or out of range.
    void GetPlayerName(int nSlot, CString& name) const;

    // Fills or empties a player slot (the session layer's view of players).
    void SetPlayer(int nSlot, uint32_t nPlayerId, const char* szName);
    void RemovePlayer(int nSlot);

    // Ends the session: no session, no host, every slot empty.
    void LeaveSession(int nReason);
    // Takes a message for the other machines (deleted once handed over).
    void SendMessage(CMessage* pMessage);

    // The player id of a slot (0 for an empty or unknown slot) and of this
    // machine's player.
    uint32_t GetPlayerID(int nSlot) const { return nSlot >= 0 && nSlot < kMaxPlayers ? m_playerIds[nSlot] : 0; }
    uint32_t GetLocalPlayerID() const { return GetPlayerID(m_nLocalSlot); }
    // Hands a game-level packet (two type letters and a payload) to the
    // player (0: every other player). Without a transport the last packets
    // are kept, oldest first, for what the session layer would send.
    // False, sending nothing, for this machine's own player or a player
    // without an active slot.
    bool SendPacket(uint32_t nToPlayerId, uint8_t major, uint8_t minor, const uint8_t* payload, uint32_t length);
    struct CPacket {
        uint32_t m_nToPlayerId;
        uint8_t m_major;
        uint8_t m_minor;
        uint32_t m_nLength;
        uint8_t* m_pData;
    };
    static constexpr int kKeptPackets = 32;
    // The packets kept so far (at most kKeptPackets), oldest first.
    const CPtrList& GetSentPackets() const { return m_sentPackets; }
    void ClearSentPackets();
    ~CNetwork();

    uint8_t m_nSessionState = 0;
    uint8_t m_bHosting = 0;
    int32_t m_nLocalSlot = 0;
    uint32_t m_nLastHeartbeat = 0;
    uint32_t m_lastHeard[kMaxPlayers] = {};
    uint32_t m_playerIds[kMaxPlayers] = {};
    CString m_playerNames[kMaxPlayers];
    // Reason given when the session was last left (-1 before that).
    int32_t m_nLastLeaveReason = -1;
    // Messages handed to the other machines so far, and the subtype of the
    // last one.
    uint32_t m_nMessagesSent = 0;
    int32_t m_nLastSentSubtype = -1;

private:
    CPtrList m_sentPackets{10};
};
