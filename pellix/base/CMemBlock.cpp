/*
 * Hands out raw memory in chained blocks, and on top of that single elements of one size. The pool
 * takes elements from its free list and adds a block when the list runs dry; no constructors or
 * destructors run here.
 */
#include "pellix/base/CMemBlock.h"

#include <cstdlib>
#include <cstring>

CMemBlock* CMemBlock::Create(CMemBlock*& chain, uint32_t count, uint32_t elementSize)
{
    size_t bytes = sizeof(CMemBlock) + size_t(count) * elementSize;
    CMemBlock* block = static_cast<CMemBlock*>(std::malloc(bytes));
    block->m_pNext = chain;
    chain = block;
    return block;
}

// The null result lets an owner free its chain and reset its pointer in one assignment.
CMemBlock* CMemBlock::FreeChain(CMemBlock* chain)
{
    while (chain != nullptr) {
        CMemBlock* next = chain->m_pNext;
        std::free(chain);
        chain = next;
    }
    return nullptr;
}

int CMemBlock::CountChain(const CMemBlock* chain)
{
    int count = 0;
    for (; chain != nullptr; chain = chain->m_pNext)
        ++count;
    return count;
}

// Free elements may be only 4-byte aligned, so their link is copied bytewise.
static void* ReadLink(const void* element)
{
    void* link;
    std::memcpy(&link, element, sizeof(link));
    return link;
}

static void WriteLink(void* element, void* link)
{
    std::memcpy(element, &link, sizeof(link));
}

// A free element holds a pointer in its first bytes, so smaller sizes are raised: 4 becomes 8
// where pointers take 8 bytes. The count per block must be at least 1.
CFixedPool::CFixedPool(uint32_t elementSize, uint32_t elementsPerBlock)
    : m_elementSize(elementSize < sizeof(void*) ? uint32_t(sizeof(void*)) : elementSize)
    , m_elementsPerBlock(elementsPerBlock)
{
}

void* CFixedPool::Alloc()
{
    if (m_freeList == nullptr) {
        CMemBlock* block = CMemBlock::Create(m_blocks, m_elementsPerBlock, m_elementSize);
        // Thread back to front so the block's first element is handed out
        // first and the rest follow in address order.
        char* first = static_cast<char*>(block->data());
        for (uint32_t i = m_elementsPerBlock; i-- > 0;) {
            char* element = first + size_t(i) * m_elementSize;
            WriteLink(element, m_freeList);
            m_freeList = element;
        }
    }
    void* element = m_freeList;
    m_freeList = ReadLink(element);
    return element;
}

// The element must come from this pool and not be free already; it is the next one Alloc returns.
void CFixedPool::Free(void* element)
{
    WriteLink(element, m_freeList);
    m_freeList = element;
}
