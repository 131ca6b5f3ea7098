#pragma once
// The one source of milliseconds. Real time comes from the platform timer;
// tests freeze it and move it by hand; an automated play runs on the frame
// clock, where time moves by whole frames.

#include <cstdint>

uint32_t PellixGetTicks();

// Time as other machines and threads live it, for the time-outs of what
// they answer: the platform timer even while the frame clock runs (whose
// back-to-back headless frames pass its time many times faster), and a
// frozen clock in tests, as PellixGetTicks.
uint32_t PellixGetRealTicks();

// Tests: stop the clock at `ms` (later PellixAdvanceTicks moves it).
void PellixFreezeTicks(uint32_t ms);
void PellixAdvanceTicks(uint32_t ms);
// Back to the real timer.
void PellixUnfreezeTicks();
// Whether a test froze the clock.
bool PellixTicksFrozen();

// The automation play's clock: from `startMs` on, the clock moves only by
// PellixStepFrameClock, one frame of the frame rate a call (1000 ms over
// every `frameRate` calls), and by the sleeps taken meanwhile, so a play
// sees the same times at the same frames however fast the machine runs.
void PellixStartFrameClock(uint32_t startMs);
void PellixStepFrameClock(unsigned frameRate);
bool PellixFrameClockRuns();

// Waits `ms`; a frozen clock is moved on instead, so a wait in a test
// costs nothing and still lets the awaited time pass. On the frame clock
// the wait is real (a peer or a device may be awaited) and moves the clock
// by `ms`.
void PellixSleep(uint32_t ms);

// Tests: a frozen clock's sleep then calls the handler, which runs what
// would run elsewhere meanwhile (the other machines of a session kept in
// one process); null removes it.
using PellixSleepHandler = void (*)(uint32_t ms, void* context);
void PellixSetSleepHandler(PellixSleepHandler handler, void* context);
