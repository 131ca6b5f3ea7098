#pragma once
// The engine's one random source. The rules use exact formulas over the low
// 15 bits of the C library's rand(), so every caller goes through here and
// tests can script the sequence.

#include <cstddef>

// 0 .. 32767.
int PellixRand();
void PellixSeedRand(unsigned seed);
// Seeds from the time of day; on the frame clock of an automated play and
// on a test's frozen clock from one fixed seed instead, so that every run of
// the play or the test rolls alike.
void PellixSeedRandFromTime();

// Tests: answer the given values in turn (each masked to 15 bits), repeating
// from the start; a count of 0 returns to the C library's generator.
void PellixScriptRand(const int* values, size_t count);
