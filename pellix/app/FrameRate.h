#pragma once
// The process-wide frame rate (updates per second): screen timers, key
// repeat and double clicks count in updates.

unsigned PellixGetFrameRate();
void PellixSetFrameRate(unsigned rate);

// Applies "Program Options"/"Maximum Frame Rate": 10 to 90 as given, any
// other value 30. Returns the rate now in force.
unsigned ApplyMaximumFrameRate();
