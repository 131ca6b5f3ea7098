#include "pellix/base/PellixRandom.h"

#include "pellix/base/PellixClock.h"

#include <cstdint>
#include <ctime>
#include <vector>

namespace {

std::vector<int> g_script;
size_t g_next = 0;

// The C library's additive feedback generator (31 words, separation 3),
// kept here: the library's rand() takes a lock on every call, and creatures
// draw several values each tick. Seeded alike, both give the same sequence.
class CAdditiveRandom {
public:
    CAdditiveRandom() { Seed(1); }
    void Seed(unsigned seed)
    {
        // The seed is taken as a signed 32-bit word, as the library does.
        int32_t word = seed == 0 ? 1 : int32_t(seed);
        m_state[0] = uint32_t(word);
        for (int i = 1; i < kDegree; ++i) {
            // 16807 * word mod (2^31 - 1) without overflow.
            const int32_t hi = word / 127773;
            const int32_t lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            m_state[i] = uint32_t(word);
        }
        m_front = kSeparation;
        m_rear = 0;
        for (int i = 0; i < kDegree * 10; ++i)
            Next();
    }
    int32_t Next()
    {
        const uint32_t value = m_state[m_front] += m_state[m_rear];
        m_front = m_front + 1 == kDegree ? 0 : m_front + 1;
        m_rear = m_rear + 1 == kDegree ? 0 : m_rear + 1;
        return int32_t(value >> 1);
    }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    uint32_t m_state[kDegree] = {};
    int m_front = kSeparation;
    int m_rear = 0;
};

CAdditiveRandom g_random;

} // namespace

int PellixRand()
{
    if (!g_script.empty()) {
        int v = g_script[g_next] & 0x7FFF;
        g_next = (g_next + 1) % g_script.size();
        return v;
    }
    return g_random.Next() & 0x7FFF;
}

void PellixSeedRand(unsigned seed)
{
    g_random.Seed(seed);
}

void PellixSeedRandFromTime()
{
    // A play on the automation's frame clock and a test on a frozen clock
    // repeat their rolls from run to run.
    constexpr unsigned kRepeatableSeed = 1;
    PellixSeedRand(PellixFrameClockRuns() || PellixTicksFrozen() ? kRepeatableSeed : unsigned(std::time(nullptr)));
}

void PellixScriptRand(const int* values, size_t count)
{
    g_script.assign(values, values + count);
    g_next = 0;
}
