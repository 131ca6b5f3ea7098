#pragma once
// Processor time of the calling thread, for the frame's own timing figures
// (benchmarks read them): unlike the game clock it is never frozen, and time
// the thread spends waiting does not count.

#include <cstdint>

int64_t PellixThreadCpuMicros();
// Processor time of the whole process, every thread together (renderer
// workers, path searches): what a frame costs the machine.
int64_t PellixProcessCpuMicros();

// The whole process's processor time from the start of the frame before
// the last to the start of the last (the frame tick notes each start).
void PellixNoteFrameStartCpu();
int64_t PellixLastFrameProcessCpuMicros();
