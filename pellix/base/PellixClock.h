#pragma once
// The one source of milliseconds. Real time comes from the platform timer;
// tests freeze it and move it by hand.

#include <cstdint>

uint32_t PellixGetTicks();

// Tests: stop the clock at `ms` (later PellixAdvanceTicks moves it).
void PellixFreezeTicks(uint32_t ms);
void PellixAdvanceTicks(uint32_t ms);
// Back to the real timer.
void PellixUnfreezeTicks();

// Waits `ms`; a frozen clock is moved on instead, so a wait in a test
// costs nothing and still lets the awaited time pass.
void PellixSleep(uint32_t ms);
