#pragma once
// The world clock. So far the game time in ticks (15 a second, 4500 an
// hour); the clock's running and its day cycle come with the world clock.

#include <cstdint>

class CTimerWorld {
public:
    uint32_t m_gameTime = 0;
    // 1 while the clock runs.
    uint8_t m_active = 0;
};
