#pragma once
// One key a screen wants repeated by the event pump: the pump counts the
// key-downs of a held key and fires it on the first, then from the delay on
// every rate-th one.

#include <cstdint>

struct CKeyRepeatEntry {
    CKeyRepeatEntry() = default;
    // A delay or rate of 0 takes the application's default.
    CKeyRepeatEntry(uint32_t keyCode, uint8_t delay, uint8_t rate);
    void Reset(uint8_t delay, uint8_t rate);

    int32_t m_nRepeatCount = 0;
    uint32_t m_nKeyCode = 0;
    uint8_t m_nDelay = 0;
    uint8_t m_nRate = 0;
};
