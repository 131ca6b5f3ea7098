#pragma once
// Counts the heap allocations (calls and bytes) made while a meter lives,
// through the sanitizer runtime's allocation hooks, so that a test can show
// how the work of an operation grows with its input without timing it.

#include <cstddef>
#include <cstdint>

class AllocationMeter {
public:
    AllocationMeter();
    ~AllocationMeter();
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    // False in a build without the sanitizer runtime: nothing is counted.
    static bool Available();
    uint64_t Calls() const;
    uint64_t Bytes() const;

private:
    uint64_t m_startCalls;
    uint64_t m_startBytes;
};
