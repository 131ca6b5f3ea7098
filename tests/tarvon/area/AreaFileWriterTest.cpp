// The data kit's area writer against bytes written out by hand.

#include "tools/datakit/AreaFileWriter.h"

#include <gtest/gtest.h>

using datakit::AreaFileWriter;
using datakit::AreaRecord;
using datakit::AreaSection;

TEST(AreaFileWriterTest, HeaderSectionsAndBlocksLandWhereTheHeaderSays)
{
    AreaFileWriter w;
    w.Header().Text(0x08, "AR0100", 8).U16(0x48, 0x0041);
    // Blocks follow the 284-byte header in the order they are added here: 8 bytes of vertices at
    // 284, the 200-byte door at 292 and the explored bits at 492. The offsets in the header must
    // name these places.
    w.Section(AreaSection::Vertices, AreaFileWriter::Vertices({{1, -2}, {0x1234, 5}}));
    w.Section(AreaSection::Doors, {AreaRecord(200).Text(0, "Door1", 32).U32(0x28, 0x01020304)});
    w.Explored("\x81\x7E");
    const std::string image = w.Image();

    ASSERT_EQ(image.size(), 284u + 8 + 200 + 2);
    // Starting from zeros makes the comparison cover the whole header: a byte written at an offset
    // not listed below fails it too.
    std::string header(284, '\0');
    const unsigned char fixed[][2] = {
        // offset, byte
        {0x00, 'A'}, {0x01, 'R'}, {0x02, 'E'}, {0x03, 'A'}, {0x04, 'V'}, {0x05, '1'}, {0x06, '.'}, {0x07, '0'},
        {0x08, 'A'}, {0x09, 'R'}, {0x0A, '0'}, {0x0B, '1'}, {0x0C, '0'}, {0x0D, '0'}, {0x48, 0x41},
        {0x7C, 0x1C}, {0x7D, 0x01}, {0x80, 0x02},              // vertices at 284, count 2
        {0xA4, 0x01}, {0xA8, 0x24}, {0xA9, 0x01},              // one door at 292
        {0x9C, 0x02}, {0xA0, 0xEC}, {0xA1, 0x01},              // explored: 2 bytes at 492
    };
    for (const auto& f : fixed)
        header[f[0]] = char(f[1]);
    EXPECT_EQ(image.substr(0, 284), header);
    // Values are stored low byte first, so -2 is FE FF. The length is given because the bytes
    // contain zeros, which would otherwise end the string.
    EXPECT_EQ(image.substr(284, 8), std::string("\x01\x00\xFE\xFF\x34\x12\x05\x00", 8));
    std::string door(200, '\0');
    door.replace(0, 5, "Door1");
    door.replace(0x28, 4, "\x04\x03\x02\x01");
    EXPECT_EQ(image.substr(292, 200), door);
    EXPECT_EQ(image.substr(492), "\x81\x7E");
}
