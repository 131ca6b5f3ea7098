#include "tarvon/network/DPPacket.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <string>
#include <vector>

namespace {

TEST(DPPacketTest, AppendFillsUpToTheSizeAndNoFurther)
{
    DPPacket packet(5, DP_PACKET_RELIABLE);
    EXPECT_FALSE(packet.IsComplete());
    EXPECT_FALSE(packet.Append("ab", 0));
    EXPECT_FALSE(packet.Append(nullptr, 2));
    EXPECT_TRUE(packet.Append("abc", 3));
    EXPECT_FALSE(packet.Append("xyz", 3));
    EXPECT_EQ(packet.m_nFilled, 3u);
    EXPECT_TRUE(packet.Append("de", 2));
    EXPECT_TRUE(packet.IsComplete());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(packet.m_pBytes), 5), "abcde");
    EXPECT_FALSE(packet.Append("f", 1));
    DPPacket empty(0, 0);
    EXPECT_TRUE(empty.IsComplete());
    EXPECT_FALSE(empty.Append("a", 1));
}

TEST(DPPacketTest, AQueueHandsPacketsBackInTheirOrder)
{
    DPPacketQueue queue;
    EXPECT_EQ(queue.Pop(), nullptr);
    for (uint64_t size = 1; size <= 3; ++size)
        queue.Push(new DPPacket(size, 0));
    EXPECT_EQ(queue.GetCount(), 3u);
    DPPacket* first = queue.Pop();
    EXPECT_EQ(first->m_nSize, 1u);
    delete first;
    EXPECT_EQ(queue.Front()->m_nSize, 2u);
    queue.Push(new DPPacket(4, 0));
    EXPECT_EQ(queue.GetCount(), 3u);
    // The rest are freed with the queue.
}

// Packets come back from their thread's spares: the last one freed is the
// next one made, and starts as a new packet; while it waits it is still
// caught when something uses it after its delete.
TEST(DPPacketTest, AFreedPacketComesBackAsANewOneAndIsCaughtWhileSpare)
{
    auto* first = new DPPacket(3, DP_PACKET_RELIABLE);
    ASSERT_TRUE(first->Append("abc", 3));
    const void* place = first;
    delete first;
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_DEATH({ volatile uint64_t size = first->m_nSize; (void)size; }, "use-after-poison");
#endif
    auto* second = new DPPacket(70, 0);
    EXPECT_EQ(static_cast<const void*>(second), place);
    EXPECT_EQ(second->m_nSize, 70u);
    EXPECT_EQ(second->m_nFilled, 0u);
    EXPECT_EQ(second->m_nFlags, 0u);
    EXPECT_FALSE(second->IsComplete());
    std::string bytes(70, 'x');
    EXPECT_TRUE(second->Append(bytes.data(), bytes.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(second->m_pBytes), 70), bytes);
    delete second;
}

#if defined(__SANITIZE_ADDRESS__)
// Made and freed in a frame of its own, so that no pointer to the packets is
// left where the leak check looks but the spares' chain.
__attribute__((noinline)) void MakeAndFreePackets(int count)
{
    std::vector<DPPacket*> packets;
    for (int n = 0; n < count; ++n)
        packets.push_back(new DPPacket(3, 0));
    for (DPPacket* packet : packets)
        delete packet;
}

// Spares wait in a chain through their first bytes: the leak check, which
// reads no poisoned word, still finds every spare after the first.
TEST(DPPacketTest, SparesWaitingInAChainAreNoLeak)
{
    MakeAndFreePackets(3);
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}
#endif

// A packet over bytes that something else holds hands them over only to
// the release it was made with; handed over, it frees nothing.
TEST(DPPacketTest, TheOwnerOfHeldBytesGoesOnlyToItsOwnRelease)
{
    static int released = 0;
    const DPPacket::Release release = [](void*) { ++released; };
    const DPPacket::Release other = [](void*) {};
    uint8_t bytes[4] = {1, 2, 3, 4};
    int owner = 0;
    released = 0;
    auto* kept = new DPPacket(bytes, sizeof bytes, 0, release, &owner);
    EXPECT_EQ(kept->TakeOwner(other), nullptr);
    EXPECT_EQ(kept->m_pBytes, bytes);
    delete kept;
    EXPECT_EQ(released, 1);
    auto* handed = new DPPacket(bytes, sizeof bytes, 0, release, &owner);
    EXPECT_EQ(handed->TakeOwner(release), &owner);
    EXPECT_EQ(handed->TakeOwner(release), nullptr);
    delete handed;
    EXPECT_EQ(released, 1);
    DPPacket own(8, 0);
    EXPECT_EQ(own.TakeOwner(release), nullptr);
}

} // namespace
