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

// Tests: a frozen clock's sleep then calls the handler, which runs what
// would run elsewhere meanwhile (the other machines of a session kept in
// one process); null removes it.
using PellixSleepHandler = void (*)(uint32_t ms, void* context);
void PellixSetSleepHandler(PellixSleepHandler handler, void* context);
