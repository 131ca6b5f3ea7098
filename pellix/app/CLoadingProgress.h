#pragma once
// Progress of a game that is loading, also of every player in a session.
// Mode 1: the frame shows the loading progress instead of the active screen.

#include <cstdint>

struct CLoadingProgress {
    int32_t m_nFirst = 255;
    // What the loading screen shows: the text, how much is done and of
    // what total (entry 1 is the screen's own).
    static constexpr int kText = 0;
    static constexpr int kDone = 2;
    static constexpr int kTotal = 3;
    int32_t m_nValues[4] = {0, 0, 0, 0};
    uint8_t m_bytesA[2] = {0, 0};
    int32_t m_nExtra = 0;
    uint8_t m_bytesB[2] = {0, 0};
    uint8_t m_nMode = 0;
    int32_t m_playerValueA[6] = {};
    int32_t m_playerValueB[6] = {};
    int32_t m_playerValueC[6] = {};
    uint8_t m_playerFlag[6] = {};

    void Start(int32_t total)
    {
        m_nValues[kDone] = 0;
        m_nValues[kTotal] = total;
    }
    void Start(int32_t text, int32_t total)
    {
        m_nValues[kText] = text;
        Start(total);
    }
    // Added wide and kept to what the counter holds: the amounts come from
    // the counts of the files being loaded.
    void Advance(int32_t amount)
    {
        const int64_t done = int64_t(m_nValues[kDone]) + amount;
        m_nValues[kDone] = int32_t(done > INT32_MAX ? INT32_MAX : done < INT32_MIN ? INT32_MIN : done);
    }
    // A display that ended leaves nothing counted for the next one.
    void Reset() { m_nValues[kDone] = 0; }
    void Complete() { m_nValues[kDone] = m_nValues[kTotal]; }

    void SetPlayerValueA(int slot, int32_t value) { if (slot >= 0 && slot < 6) m_playerValueA[slot] = value; }
    void SetPlayerValueB(int slot, int32_t value) { if (slot >= 0 && slot < 6) m_playerValueB[slot] = value; }
    void SetPlayerValueC(int slot, int32_t value) { if (slot >= 0 && slot < 6) m_playerValueC[slot] = value; }
    void SetPlayerFlag(int slot, uint8_t value) { if (slot >= 0 && slot < 6) m_playerFlag[slot] = value; }
};
