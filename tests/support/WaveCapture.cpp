/*
 * Walks RIFF chunks until the data chunk; without one the result is empty.
 */
#include "tests/support/WaveCapture.h"

#include <algorithm>
#include <cstring>

std::vector<int16_t> WaveCaptureSamples(const std::string& bytes)
{
    std::vector<int16_t> out;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size;
        memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            // A size past the file's end is cut to what is there.
            const size_t n = std::min<size_t>(size, bytes.size() - at - 8) / 2;
            out.resize(n);
            memcpy(out.data(), bytes.data() + at + 8, n * 2);
            return out;
        }
        // Odd chunks carry a pad byte: size 5 advances 14.
        at += 8 + size + (size & 1);
    }
    return out;
}
