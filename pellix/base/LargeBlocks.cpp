#include "pellix/base/LargeBlocks.h"

#include "pellix/base/PellixLog.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

bool IsLarge(size_t nBytes)
{
    return nBytes >= kHugePage;
}

size_t MappedSize(size_t nBytes)
{
    return (nBytes + kHugePage - 1) & ~(kHugePage - 1);
}

} // namespace

void* PellixLargeAlloc(size_t nBytes)
{
    if (!IsLarge(nBytes)) {
        return ::operator new(nBytes);
    }
    // Map a huge page more than needed and cut the ends off, so that the
    // block starts on a huge-page boundary and every page of it can be one.
    const size_t size = MappedSize(nBytes);
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        // As the heap does when it runs out: the table cannot grow.
        PellixLog("out of memory for a block of %zu bytes", nBytes);
        abort();
    }
    const uintptr_t start = uintptr_t(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    const uintptr_t end = start + size + kHugePage;
    if (end > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the block works the same, page by page.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void PellixLargeFree(void* pBlock, size_t nBytes)
{
    if (pBlock == nullptr)
        return;
    if (!IsLarge(nBytes)) {
        ::operator delete(pBlock);
        return;
    }
    munmap(pBlock, MappedSize(nBytes));
}
