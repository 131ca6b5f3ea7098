#pragma once
// Block allocator under the string pools, the list nodes and the map
// associations: a block is a link to the next block followed by
// count x element-size bytes. An owner keeps its blocks in one chain and
// frees them together.

#include <cstdint>

struct CMemBlock {
    CMemBlock* m_pNext;

    // The first element of the block.
    void* data() { return this + 1; }

    // Allocates a block, puts it in front of the chain and returns it.
    static CMemBlock* Create(CMemBlock*& chain, uint32_t count, uint32_t elementSize);
    // Frees every block of a chain; returns the empty chain.
    static CMemBlock* FreeChain(CMemBlock* chain);
    // Number of blocks in a chain.
    static int CountChain(const CMemBlock* chain);
};

// Fixed-size element allocator: elements are carved from blocks of a fixed
// count and kept on a free list threaded through their first bytes. Blocks
// go back only when the pool itself goes (the string pools never do).
class CFixedPool {
public:
    CFixedPool(uint32_t elementSize, uint32_t elementsPerBlock);
    ~CFixedPool() { CMemBlock::FreeChain(m_blocks); }
    CFixedPool(const CFixedPool&) = delete;
    CFixedPool& operator=(const CFixedPool&) = delete;

    void* Alloc();
    void Free(void* element);

    uint32_t GetElementSize() const { return m_elementSize; }
    uint32_t GetElementsPerBlock() const { return m_elementsPerBlock; }
    int GetBlockCount() const { return CMemBlock::CountChain(m_blocks); }

private:
    uint32_t m_elementSize;
    uint32_t m_elementsPerBlock;
    CMemBlock* m_blocks = nullptr;
    void* m_freeList = nullptr;
};
