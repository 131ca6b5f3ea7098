#pragma once
// The world clock: game ticks since the start of the game's calendar (15 a
// second, 4500 an hour, 108000 a day). The world screen advances it one
// tick per update while it runs; rests, travel, scripts and the console jump
// it forward. The visible area's day and night follow it, and it turns a
// time into calendar texts.

#include "pellix/base/CString.h"

#include <cstdint>

// Ticks of the day at which the day's phases begin.
constexpr uint32_t TIME_DAWN = 27000;
constexpr uint32_t TIME_DAY = 31500;
constexpr uint32_t TIME_DUSK = 94500;
constexpr uint32_t TIME_NIGHT = 99000;
constexpr uint32_t TIMESCALE_HOUR_PER_DAY = 24;

class CTimerWorld {
public:
    static constexpr uint32_t kTicksPerDay = 108000;
    static constexpr uint32_t kTicksPerHour = 4500;
    // The schedule's hour of a game time: hours turn on the half hour.
    static constexpr uint32_t ScheduleHour(uint32_t gameTime)
    {
        return ((gameTime + kTicksPerHour / 2) % kTicksPerDay) / kTicksPerHour;
    }
    // The notices a few minutes before dawn and dusk.
    static constexpr uint32_t kDawnNotice = 26550;
    static constexpr uint32_t kDuskNotice = 94050;
    // Jumps of this many ticks or fewer (a minute of play) are ignored.
    static constexpr uint32_t kSmallestJump = 900;

    // One tick of the world update, while the clock runs or when forced,
    // never while the application is suspended.
    void UpdateTime(uint8_t force);
    // Fires the day and night transition of the tick just reached.
    void CheckDayNightTransition(uint8_t force);
    // Sets the visible area's day, night or fade state from the time.
    void ApplyTimeOfDay();
    // Jumps to the next time the clock shows the tick of the day.
    void AdvanceCurrentTime(uint32_t timeOfDay);
    // Jumps forward by the ticks.
    void AddCurrentTime(uint32_t ticks);
    void StartTime();
    void StopTime();
    // Sets the calendar tokens for the time and gives the text of the
    // string reference with its tokens filled in.
    void GetTimeText(uint32_t time, uint32_t strref, CString* out) const;

    uint32_t GetCurrentTime() const { return m_gameTime; }
    uint32_t GetCurrentHour() const { return (m_gameTime % kTicksPerDay) / kTicksPerHour; }

    uint32_t m_gameTime = 0;
    uint8_t m_active = 0;
    // The level last handed to the visible area's dawn or dusk fade; 255
    // after a full day or night switch.
    uint8_t m_nFadeLevel = 0;

private:
    void JumpForward(uint32_t distance);
};
