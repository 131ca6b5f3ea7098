#pragma once
// The world clock. So far the game time in ticks (15 a second, 4500 an
// hour); the clock's running and its day cycle come with the world clock.

#include <cstdint>

class CTimerWorld {
public:
    // Stops the world clock.
    void StopTime() { m_active = 0; }

    uint32_t m_gameTime = 0;
    // Game time advances while set.
    uint8_t m_active = 0;
};
