#pragma once
// What the engine asks of the device: the usable part of the drawable and
// whether the machine is too slow for partial redraws.

// The safe zone in drawable pixels. A desktop window has no notch or rounded
// corners: the whole drawable of the current GL window (all 0 without one).
void GetSafeZone(int& left, int& top, int& right, int& bottom);

// Whether the screen may dim while the player does nothing: kept awake
// during a network session (the hint "SDL_IOS_IDLE_TIMER_DISABLED", "1"
// or "0").
void SetIdleTimerDisabled(bool disabled);

// Desktop machines are never treated as slow devices.
bool IsSlowDevice();

// Whether the program was asked to end (window closed, system shutdown)
// while a blocking wait holds the main loop; the request stays queued for
// the main loop.
bool IsQuitPending();
