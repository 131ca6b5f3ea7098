#include "pellix/base/PellixCpuTime.h"

#include <ctime>

int64_t PellixThreadCpuMicros()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}
