#pragma once
// The network session object: whether a session runs and whether this
// machine hosts it, the six player slots (slot 0 is the host) with their
// last-heard times, and the heartbeat time. The session transport is not
// built yet: players enter slots through SetPlayer, and messages for other
// machines are counted, not sent.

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
};
