#pragma once
// A block of bytes on its way to or from a transport provider: its flags
// (DP_PACKET_RELIABLE asks for delivery in order and without loss), the
// bytes it owns, their size and how many of them are written so far.
// Packets queue through their own link (DPPacketQueue), so queuing one
// allocates nothing, and come from a free list of their thread's spare
// packets, so that the frame path allocates none once the list is warm.

#include <cstddef>
#include <cstdint>

constexpr uint32_t DP_PACKET_RELIABLE = 0x200;

class DPPacket {
public:
    // Room for `size` bytes, none written yet.
    DPPacket(uint64_t size, uint32_t flags);
    // `size` bytes that something else holds, all written: release(owner)
    // frees them with the packet (a transport's own received packet, kept
    // instead of copied).
    using Release = void (*)(void* owner);
    DPPacket(uint8_t* bytes, uint64_t size, uint32_t flags, Release release, void* owner);
    ~DPPacket();
    DPPacket(const DPPacket&) = delete;
    DPPacket& operator=(const DPPacket&) = delete;

    // A spare packet of this thread when there is one; a freed packet is
    // kept as a spare (at most kSparePackets a thread).
    static constexpr int kSparePackets = 4096;
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    // The owner of the bytes when they are released by `release`, handed
    // to the caller with them: the packet then frees neither. Null (and
    // nothing changes) otherwise.
    void* TakeOwner(Release release);

    // Adds the bytes after those written when they fit; false otherwise,
    // and for no bytes.
    bool Append(const void* bytes, uint64_t length);
    bool IsComplete() const { return m_nFilled == m_nSize; }

    uint32_t m_nFlags;
    uint8_t* m_pBytes;
    uint64_t m_nSize;
    uint64_t m_nFilled = 0;

private:
    friend class DPPacketQueue;
    // Up to 256 bytes (a game message of 200 with its envelope) live inside
    // the packet: one from the spares then allocates nothing.
    static constexpr uint64_t kInlineBytes = 256;
    DPPacket* m_pNext = nullptr;
    Release m_pRelease = nullptr;
    void* m_pOwner = nullptr;
    uint8_t m_inline[kInlineBytes];
};

// A first-in first-out queue of owned packets.
class DPPacketQueue {
public:
    DPPacketQueue() = default;
    ~DPPacketQueue() { Clear(); }
    DPPacketQueue(const DPPacketQueue&) = delete;
    DPPacketQueue& operator=(const DPPacketQueue&) = delete;

    bool IsEmpty() const { return m_pHead == nullptr; }
    uint32_t GetCount() const { return m_nCount; }
    DPPacket* Front() const { return m_pHead; }
    void Push(DPPacket* packet);
    // The oldest packet, now the caller's; null when empty.
    DPPacket* Pop();
    // Frees every packet.
    void Clear();

private:
    DPPacket* m_pHead = nullptr;
    DPPacket* m_pTail = nullptr;
    uint32_t m_nCount = 0;
};
