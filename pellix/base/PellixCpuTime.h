#pragma once
// Processor time of the calling thread, for the frame's own timing figures
// (benchmarks read them): unlike the game clock it is never frozen, and time
// the thread spends waiting does not count.

#include <cstdint>

int64_t PellixThreadCpuMicros();
