#pragma once
// The reply record shared by the host's area release vote and its session
// close: per player slot the player id when the question was asked and
// the reply ('e' nobody or the host itself, 'p' pending, 'y', 'n').

#include "tarvon/network/CNetwork.h"

#include <cstdint>

namespace vote_record {

// The player id of a slot that takes part in the session now, 0 otherwise.
inline uint32_t ActiveId(const CNetwork& network, int slot)
{
    const uint32_t id = network.GetPlayerID(slot);
    return id != 0 && network.FindPlayerSlot(id, false) == slot ? id : 0;
}

// Records who is asked: every other player pending, the rest 'e'.
inline void Ask(const CNetwork& network, uint32_t players[6], uint8_t replies[6])
{
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        players[slot] = ActiveId(network, slot);
        replies[slot] = players[slot] != 0 && slot != network.m_nLocalSlot ? 'p' : 'e';
    }
}

inline void Reset(uint32_t players[6], uint8_t replies[6])
{
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        players[slot] = 0;
        replies[slot] = 'e';
    }
}

// A slot other than this machine's holds another player than when asked.
inline bool PlayersChanged(const CNetwork& network, const uint32_t players[6])
{
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot)
        if (slot != network.m_nLocalSlot && ActiveId(network, slot) != players[slot])
            return true;
    return false;
}

inline bool AnyPending(const CNetwork& network, const uint32_t players[6], const uint8_t replies[6])
{
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot)
        if (slot != network.m_nLocalSlot && players[slot] != 0 && replies[slot] == 'p')
            return true;
    return false;
}

inline bool AllAgreed(const CNetwork& network, const uint32_t players[6], const uint8_t replies[6])
{
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot)
        if (slot != network.m_nLocalSlot && players[slot] != 0 && replies[slot] != 'y')
            return false;
    return true;
}

// Stores a reply for every slot asked of that player; false when none was.
inline bool Store(uint32_t sender, uint8_t reply, const uint32_t players[6], uint8_t replies[6])
{
    bool stored = false;
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot)
        if (sender != 0 && players[slot] == sender) {
            replies[slot] = reply;
            stored = true;
        }
    return stored;
}

} // namespace vote_record
