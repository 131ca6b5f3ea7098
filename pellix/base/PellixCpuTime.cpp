/*
 * Reads processor clocks in microseconds and keeps the difference between the last two noted frame
 * starts.
 */
#include "pellix/base/PellixCpuTime.h"

#include <ctime>

namespace {

int64_t CpuMicros(clockid_t clock)
{
    timespec now{};
    // A clock that cannot be read counts as 0.
    if (clock_gettime(clock, &now) != 0)
        return 0;
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

} // namespace

int64_t PellixThreadCpuMicros()
{
    return CpuMicros(CLOCK_THREAD_CPUTIME_ID);
}

int64_t PellixProcessCpuMicros()
{
    return CpuMicros(CLOCK_PROCESS_CPUTIME_ID);
}

namespace {

int64_t g_frameStartCpu = 0;
int64_t g_lastFrameCpu = 0;

} // namespace

void PellixNoteFrameStartCpu()
{
    const int64_t now = PellixProcessCpuMicros();
    // A stored start of 0 means none yet, so the first call reports 0.
    g_lastFrameCpu = g_frameStartCpu != 0 ? now - g_frameStartCpu : 0;
    g_frameStartCpu = now;
}

int64_t PellixLastFrameProcessCpuMicros()
{
    return g_lastFrameCpu;
}
