#include "pellix/base/PellixRandom.h"

#include <cstdlib>
#include <vector>

namespace {
std::vector<int> g_script;
size_t g_next = 0;
}

int PellixRand()
{
    if (!g_script.empty()) {
        int v = g_script[g_next] & 0x7FFF;
        g_next = (g_next + 1) % g_script.size();
        return v;
    }
    return std::rand() & 0x7FFF;
}

void PellixSeedRand(unsigned seed)
{
    std::srand(seed);
}

void PellixScriptRand(const int* values, size_t count)
{
    g_script.assign(values, values + count);
    g_next = 0;
}
