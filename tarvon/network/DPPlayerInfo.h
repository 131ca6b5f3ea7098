#pragma once
// One player of the session layer's table.

#include <cstdint>
#include <cstring>

class IDPPeer;

struct DPPlayerInfo {
    static constexpr uint32_t kTextSize = 32;
    // Bit of m_nFlags: the host's player.
    static constexpr int32_t kHostPlayer = 1;

    int32_t m_nId = 0; // 1 to 6
    char m_name[kTextSize] = {};
    // Taken from player-info packets; empty for records the host makes.
    char m_address[kTextSize] = {};
    int32_t m_nSessionIndex = -1;
    int32_t m_nFlags = 0;
    uint64_t m_nUserValue = 0;
    // How the player is reached: on the host its own connection (none for
    // the host's player), on a client always the host connection. Owned by
    // the provider.
    IDPPeer* m_pPeer = nullptr;
};

// A record's text: at most 31 characters of the text, terminated and
// zero-padded.
inline void DPCopyRecordText(char (&out)[DPPlayerInfo::kTextSize], const char* text)
{
    const size_t length = strnlen(text ? text : "", DPPlayerInfo::kTextSize - 1);
    memcpy(out, text ? text : "", length);
    memset(out + length, 0, DPPlayerInfo::kTextSize - length);
}
