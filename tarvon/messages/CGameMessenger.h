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

    int32_t m_bSessionLeft = 0;
    int32_t m_bSessionClosed = 0;
    uint32_t m_departedPlayers[kMaxDeparted] = {};
    int32_t m_bDepartedChanged = 0;

private:
    CNetwork* m_pNetwork = nullptr;
};
