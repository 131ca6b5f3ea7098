#pragma once
// Length in milliseconds of `bytes` of PCM at `bytesPerSecond`; large sizes
// divide first so that the product cannot overflow. 0 for a zero rate.

#include <cstdint>

inline uint32_t SoundPlayTimeMs(uint32_t bytes, uint32_t bytesPerSecond)
{
    if (bytesPerSecond == 0)
        return 0;
    if (bytes > 4294966u)
        return (bytes / bytesPerSecond) * 1000u;
    return bytes * 1000u / bytesPerSecond;
}
