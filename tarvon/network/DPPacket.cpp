#include "tarvon/network/DPPacket.h"

#include <sanitizer/asan_interface.h>

#include <cstring>
#include <new>

namespace {

// The thread's spare packets, linked through their first bytes. A spare's
// memory past its link is poisoned for the address sanitizer while it
// waits, so that a packet used after its delete is still caught; the link
// stays readable, or the leak check, which skips poisoned words, would take
// every spare after the first for a leak.
struct SparePackets {
    void* head = nullptr;
    int count = 0;
    // Once the thread's list is gone, freed packets go back to the heap.
    bool closed = false;
    ~SparePackets()
    {
        while (head != nullptr) {
            void* block = head;
            ASAN_UNPOISON_MEMORY_REGION(block, sizeof(DPPacket));
            head = *static_cast<void**>(block);
            ::operator delete(block);
        }
        count = 0;
        closed = true;
    }
};

thread_local SparePackets t_spare;

} // namespace

void* DPPacket::operator new(size_t size)
{
    if (size == sizeof(DPPacket) && t_spare.head != nullptr) {
        void* block = t_spare.head;
        ASAN_UNPOISON_MEMORY_REGION(block, size);
        t_spare.head = *static_cast<void**>(block);
        --t_spare.count;
        return block;
    }
    return ::operator new(size);
}

void DPPacket::operator delete(void* block, size_t size)
{
    if (block == nullptr)
        return;
    if (size != sizeof(DPPacket) || t_spare.closed || t_spare.count >= kSparePackets) {
        ::operator delete(block);
        return;
    }
    *static_cast<void**>(block) = t_spare.head;
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(void*), size - sizeof(void*));
    t_spare.head = block;
    ++t_spare.count;
}

DPPacket::DPPacket(uint64_t size, uint32_t flags)
    : m_nFlags(flags), m_pBytes(size == 0 ? nullptr : size <= kInlineBytes ? m_inline : new uint8_t[size]),
      m_nSize(size)
{
}

DPPacket::DPPacket(uint8_t* bytes, uint64_t size, uint32_t flags, Release release, void* owner)
    : m_nFlags(flags), m_pBytes(bytes), m_nSize(size), m_nFilled(size), m_pRelease(release), m_pOwner(owner)
{
}

DPPacket::~DPPacket()
{
    if (m_pRelease)
        m_pRelease(m_pOwner);
    else if (m_pBytes != m_inline)
        delete[] m_pBytes;
}

void* DPPacket::TakeOwner(Release release)
{
    if (m_pRelease == nullptr || m_pRelease != release)
        return nullptr;
    void* owner = m_pOwner;
    m_pRelease = nullptr;
    m_pOwner = nullptr;
    m_pBytes = nullptr;
    m_nSize = m_nFilled = 0;
    return owner;
}

bool DPPacket::Append(const void* bytes, uint64_t length)
{
    if (bytes == nullptr || length == 0 || length > m_nSize - m_nFilled)
        return false;
    memcpy(m_pBytes + m_nFilled, bytes, length);
    m_nFilled += length;
    return true;
}

void DPPacketQueue::Push(DPPacket* packet)
{
    packet->m_pNext = nullptr;
    if (m_pTail)
        m_pTail->m_pNext = packet;
    else
        m_pHead = packet;
    m_pTail = packet;
    ++m_nCount;
}

DPPacket* DPPacketQueue::Pop()
{
    DPPacket* packet = m_pHead;
    if (packet == nullptr)
        return nullptr;
    m_pHead = packet->m_pNext;
    if (m_pHead == nullptr)
        m_pTail = nullptr;
    packet->m_pNext = nullptr;
    --m_nCount;
    return packet;
}

void DPPacketQueue::Clear()
{
    while (DPPacket* packet = Pop())
        delete packet;
}
