// The session layer's encoder against the packets the data kit writes from
// the format's tables, and its reader's bounds.
#include "tarvon/network/DPWire.h"

#include "tarvon/network/DPPacket.h"
#include "tools/datakit/SessionPacketWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// strncpy fills the rest of a shorter text with zeros, but writes no terminator when the text
// takes up all DP_CONTROL_TEXT_SIZE characters. The full names below rely on that to reach the
// encoder uncut.
DPControlFields Fields(uint16_t type, int32_t value, const std::string& first, const std::string& second, int32_t tail)
{
    DPControlFields fields;
    fields.m_nType = type;
    fields.m_nValue = value;
    strncpy(fields.m_first, first.c_str(), DP_CONTROL_TEXT_SIZE);
    strncpy(fields.m_second, second.c_str(), DP_CONTROL_TEXT_SIZE);
    fields.m_nTail = tail;
    return fields;
}

TEST(DPWireTest, ControlPacketsAreWrittenByTheirTypesLayout)
{
    const std::string full(64, 'f');
    // The expected bytes come from a separate writer, so a mistake shared by DPWriteControl and
    // DPReadControl cannot hide. Several cases set fields their type does not carry: type 5 has a
    // value, a text and a tail, yet must come out as the bare two-byte type. 0x01020304 has four
    // different bytes, so a wrong byte order shows.
    struct Case {
        DPControlFields fields;
        std::string bytes;
    } cases[] = {
        // Session info carries the count alone, whatever else is set.
        {Fields(1, 7, "x", "y", 3), datakit::SessionInfoPacket(3)},
        {Fields(2, 0, "127.0.0.1:2350", "moon", 9), datakit::JoinRequestPacket(0, "127.0.0.1:2350", "moon")},
        {Fields(3, 2, full, "10.0.0.5", -1), datakit::PlayerInfoPacket(3, 2, full, "10.0.0.5", -1)},
        {Fields(4, 5, "Ash", "", 1), datakit::PlayerInfoPacket(4, 5, "Ash", "", 1)},
        {Fields(5, 1, "x", "", 1), datakit::BareControlPacket(5)},
        {Fields(6, 0x01020304, "", "", 0), datakit::PlayerIdPacket(6, 0x01020304)},
        {Fields(7, 1, "", "", 0), datakit::BareControlPacket(7)},
        {Fields(8, 1, "", "", 0), datakit::BareControlPacket(8)},
        {Fields(9, 1, "", "", 0), datakit::BareControlPacket(9)},
        {Fields(10, -3, "", "", 0), datakit::PlayerIdPacket(10, -3)},
    };
    for (const Case& test : cases) {
        std::unique_ptr<DPPacket> packet(DPWriteControl(test.fields));
        EXPECT_EQ(packet->m_nFlags, DP_PACKET_RELIABLE);
        EXPECT_TRUE(packet->IsComplete());
        // Built with an explicit length because the packets contain zero bytes.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(packet->m_pBytes), packet->m_nSize), test.bytes)
            << test.fields.m_nType;
        DPControlFields read;
        ASSERT_TRUE(DPReadControl(packet->m_pBytes, packet->m_nSize, &read));
        EXPECT_EQ(read.m_nType, test.fields.m_nType);
        // One byte less is never enough.
        EXPECT_FALSE(DPReadControl(packet->m_pBytes, packet->m_nSize - 1, &read)) << test.fields.m_nType;
    }
}

TEST(DPWireTest, ReadingTakesEveryFieldAndTerminatesFullTexts)
{
    const std::string full(64, 'n');
    const std::string bytes = datakit::PlayerInfoPacket(3, -2, full, "addr", 0x7F000001);
    DPControlFields fields;
    ASSERT_TRUE(DPReadControl(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &fields));
    EXPECT_EQ(fields.m_nType, 3);
    EXPECT_EQ(fields.m_nValue, -2);
    // This reads up to the first zero, so equality shows that a terminator follows the 64th
    // character.
    EXPECT_EQ(std::string(fields.m_first), full);
    EXPECT_EQ(std::string(fields.m_second), "addr");
    EXPECT_EQ(fields.m_nTail, 0x7F000001);
    // An unknown type is a bare type; nothing shorter than a type is read.
    const uint8_t unknown[3] = {0x34, 0x12, 0xFF};
    ASSERT_TRUE(DPReadControl(unknown, sizeof unknown, &fields));
    // The type is little-endian: 0x34, 0x12 reads as 0x1234, and the third byte is ignored.
    EXPECT_EQ(fields.m_nType, 0x1234);
    EXPECT_FALSE(DPReadControl(unknown, 1, &fields));
    EXPECT_FALSE(DPReadControl(unknown, 0, &fields));

    uint8_t envelope[DP_ENVELOPE_SIZE];
    DPWriteEnvelope(envelope, 2, -1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(envelope), sizeof envelope), datakit::SessionEnvelope(2, -1, ""));
    // The envelope is two 32-bit numbers, the sender at offset 0 and the second one at offset 4.
    EXPECT_EQ(DPReadInt32(envelope + 4), -1);
}

} // namespace
