#pragma once
// The weather of the master area: rain, snow, fog and lightning. So far the
// state word and the calls that restart it; the weather effects themselves
// come with the weather.

#include <cstdint>

class CAreaWeather {
public:
    // Ends whatever weather runs at this game time.
    void EndWeather(uint32_t gameTime)
    {
        m_nEndedAt = gameTime;
        m_bRunning = 0;
    }
    // Sets the state word the next Apply starts from.
    void SetState(uint32_t state) { m_nState = state; }
    // The state word as the host sends it and a saved game keeps it.
    uint16_t GetState() const { return uint16_t(m_nState); }
    // Applies the state to the area (flag 1: at once).
    void Apply(int32_t flag)
    {
        m_bRunning = 1;
        m_nLastApplyFlag = flag;
    }
    // The percentage the weather leaves of the area's ambient sounds; no
    // weather lowers them yet.
    int32_t GetWeatherVolume() const { return 100; }
    // Starts or stops the rain sound for the state in force.
    void UpdateRainSound(int32_t flag) { m_nLastRainSoundFlag = flag; }

    uint32_t m_nState = 0;
    uint32_t m_nEndedAt = 0;
    int32_t m_bRunning = 0;
    int32_t m_nLastApplyFlag = -1;
    int32_t m_nLastRainSoundFlag = -1;
};
