#include "tests/support/AllocationMeter.h"

#include <atomic>

namespace {

std::atomic<uint64_t> g_calls{0};
std::atomic<uint64_t> g_bytes{0};

} // namespace

#if defined(__SANITIZE_ADDRESS__)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {

void CountAllocation(const volatile void*, size_t size)
{
    g_calls.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(size, std::memory_order_relaxed);
}

void IgnoreFree(const volatile void*) {}

// The runtime keeps a few hook slots and has no way to remove one: the
// hooks are installed once and count for the whole run; a meter reads the
// difference.
bool InstallHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    return installed;
}

} // namespace

bool AllocationMeter::Available()
{
    return InstallHooks();
}

#else

bool AllocationMeter::Available()
{
    return false;
}

#endif

AllocationMeter::AllocationMeter()
{
    Available();
    m_startCalls = g_calls.load();
    m_startBytes = g_bytes.load();
}

AllocationMeter::~AllocationMeter() = default;

uint64_t AllocationMeter::Calls() const
{
    return g_calls.load() - m_startCalls;
}

uint64_t AllocationMeter::Bytes() const
{
    return g_bytes.load() - m_startBytes;
}
