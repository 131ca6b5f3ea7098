#pragma once
// Storage for the few large arrays that grow with the data (the resource
// table and its index). On the virtual machines the program runs on, the
// first touch of every fresh 4 KB page costs tens of microseconds, so a table
// of a hundred thousand entries spent most of its creation time in page
// faults. A block of 2 MB or more is mapped on its own and asked for in huge
// pages where the system grants them (one fault per 2 MB); smaller blocks come
// from the heap as usual.

#include <cstddef>

void* PellixLargeAlloc(size_t nBytes);
// nBytes is the size the block was asked for with.
void PellixLargeFree(void* pBlock, size_t nBytes);

// The same as a standard allocator, for std::vector.
template <typename T>
struct CLargeBlockAllocator {
    using value_type = T;

    CLargeBlockAllocator() = default;
    template <typename U>
    CLargeBlockAllocator(const CLargeBlockAllocator<U>&)
    {
    }

    T* allocate(size_t n) { return static_cast<T*>(PellixLargeAlloc(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { PellixLargeFree(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const CLargeBlockAllocator<U>&) const
    {
        return true;
    }
};
