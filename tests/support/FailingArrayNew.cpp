#include "tests/support/FailingArrayNew.h"

#include <cstddef>
#include <new>

namespace {
// 0: allocations succeed; n > 0: the n-th from now fails, and all after it.
thread_local int t_countdown = 0;
}

void FailNothrowArrayNewFrom(int nth)
{
    t_countdown = nth > 0 ? nth : 0;
}

void AllowNothrowArrayNew()
{
    t_countdown = 0;
}

// Replaces the library's nothrow array form for the whole program; memory
// it hands out comes from the ordinary array form, so delete[] (and the
// sanitizers' bookkeeping) treat it as usual.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (t_countdown == 1)
        return nullptr;
    if (t_countdown > 1)
        --t_countdown;
    return ::operator new[](size);
}
