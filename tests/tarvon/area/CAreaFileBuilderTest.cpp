// The written image's layout: fixed blocks, write order, running indices
// and the size computed beforehand.

#include "tarvon/area/CAreaFileBuilder.h"
#include "tarvon/area/CAreaFileReader.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Assembles area images in memory with CAreaFileBuilder and checks them two ways: by raw reads at
// fixed byte offsets, and by handing the same bytes to CAreaFileReader. The helpers make zeroed
// records, outlines and item lists whose values can be recognised after the round trip. An Image
// owns the built buffer and releases it with free, so pointers taken from it last only as long as
// it does.
struct Image {
    std::unique_ptr<uint8_t, decltype(&free)> data{nullptr, &free};
    uint32_t size = 0;

    // Copies four bytes, so the offset need not be aligned, and gives them in host byte order.
    // There is no bounds check: at + 4 must lie within size.
    uint32_t U32(size_t at) const
    {
        uint32_t v;
        std::memcpy(&v, data.get() + at, 4);
        return v;
    }
};

// A refused build leaves data null, so tests assert on it before calling U32.
Image Build(const CAreaFileBuilder& builder)
{
    Image image;
    image.data.reset(builder.Build(&image.size));
    return image;
}

// T must be a plain record, because memset overwrites its bytes whatever its constructor did.
template <class T>
T Zeroed()
{
    T r;
    std::memset(&r, 0, sizeof(r));
    return r;
}

// X counts up from base while y counts down, so Outline(3, 50) is (50, 50), (51, 49), (52, 48).
// Distinct bases tell the outlines apart once they share one vertex table.
std::vector<CAreaFileVertex> Outline(int n, int16_t base)
{
    std::vector<CAreaFileVertex> v;
    for (int i = 0; i < n; ++i)
        v.push_back({int16_t(base + i), int16_t(base - i)});
    return v;
}

std::vector<CAreaFileItem> Items(int n, char tag)
{
    // Parentheses select the count-and-value constructor: n copies of a zeroed item.
    std::vector<CAreaFileItem> items(size_t(n), Zeroed<CAreaFileItem>());
    for (auto& item : items)
        item.m_item[0] = uint8_t(tag);
    return items;
}

} // namespace

TEST(CAreaFileBuilderTest, AnImageWithoutSectionsHoldsTheHeaderAndBothBlocks)
{
    CAreaFileBuilder builder;
    std::memcpy(builder.m_header.m_tileSet, "AR0100", 6);
    builder.m_header.m_tiledObjectsCount = 3;  // never written
    builder.m_music.m_songs[0] = 7;
    builder.m_rest.m_bytes[227] = 0x99;
    // The music block starts at 0x1C + 0x100 = 284 and the last block at 428; with its 228 bytes
    // the image ends at 656.
    EXPECT_EQ(builder.ComputeSize(), 656u);
    const Image image = Build(builder);
    ASSERT_NE(image.data, nullptr);
    EXPECT_EQ(image.size, 656u);
    // Fourteen bytes cover the eight of signature and version plus the six of the tile set name.
    EXPECT_EQ(std::memcmp(image.data.get(), "AREAV1.0AR0100", 14), 0);
    EXPECT_EQ(image.U32(0xBC), 0x11Cu);
    EXPECT_EQ(image.U32(0xC0), 0x1ACu);
    EXPECT_EQ(image.U32(0x11C), 7u);
    EXPECT_EQ(image.data.get()[0x1AC + 227], 0x99);
    // The count of 3 set above must come out as 0.
    EXPECT_EQ(image.U32(0xB4), 0u);
    for (size_t at = 0xE4; at < 0x11C; ++at)
        EXPECT_EQ(image.data.get()[at], 0) << at;
}

TEST(CAreaFileBuilderTest, SectionsFollowTheWriteOrderWithRunningIndices)
{
    CAreaFileBuilder builder;
    const std::vector<uint8_t> explored(42, 0xA5);
    builder.SetExplored(explored.data(), 42);
    const std::vector<uint8_t> creature(800, 0x11);
    auto actor = Zeroed<CAreaFileActor>();
    actor.m_x = 321;
    builder.AddActor(actor, creature.data(), 800);
    auto first = Zeroed<CAreaFileContainer>();
    first.m_itemFirst = 77;  // replaced by the running counts
    first.m_outlineFirst = 88;
    auto second = first;
    second.m_x = 2;
    builder.AddContainer(first, Outline(4, 10), Items(1, 'A'));
    builder.AddContainer(second, Outline(3, 20), Items(2, 'B'));

    // 656 fixed + 42 explored + 800 creature + 272 actor + 7 x 4 vertices + 3 x 20 items + 2 x 192
    // containers = 2242.
    EXPECT_EQ(builder.ComputeSize(), 2242u);
    const Image image = Build(builder);
    ASSERT_NE(image.data, nullptr);
    ASSERT_EQ(image.size, 2242u);

    // A section without records still gets the offset where it would start, so the last three all
    // equal the image size.
    const struct {
        const char* name;
        size_t field;
        uint32_t value;
    } header[] = {
        {"explored offset", 0xA0, 656}, {"explored size", 0x9C, 42},  {"actors offset", 0x54, 1498},
        {"vertices offset", 0x7C, 1770}, {"items offset", 0x78, 1798}, {"containers offset", 0x70, 1858},
        {"variables offset", 0x88, 2242}, {"entrances offset", 0x68, 2242}, {"map notes offset", 0xC4, 2242},
    };
    for (const auto& h : header)
        EXPECT_EQ(image.U32(h.field), h.value) << h.name;

    CAreaFileReader reader(image.data.get(), image.size, "AR0100");
    ASSERT_TRUE(reader.IsValid());
    ASSERT_EQ(reader.m_actors.GetCount(), 1u);
    EXPECT_EQ(reader.m_actors[0].m_x, 321);
    // Creature bytes come right after the explored block: 656 + 42 = 698.
    EXPECT_EQ(reader.m_actors[0].m_creatureOffset, 698u);
    EXPECT_EQ(reader.m_actors[0].m_creatureSize, 800u);
    const CAreaFileBlock data = reader.GetCreatureData(reader.m_actors[0]);
    ASSERT_EQ(data.nSize, 800u);
    EXPECT_EQ(std::memcmp(data.pData, creature.data(), 800), 0);
    EXPECT_EQ(std::memcmp(image.data.get() + 656, explored.data(), 42), 0);

    ASSERT_EQ(reader.m_vertices.GetCount(), 7u);
    // The first container's outline fills vertices 0 to 3, so index 4 opens the second one's.
    EXPECT_EQ(reader.m_vertices[4].x, 20);
    ASSERT_EQ(reader.m_items.GetCount(), 3u);
    EXPECT_EQ(reader.m_items[0].m_item[0], 'A');
    EXPECT_EQ(reader.m_items[2].m_item[0], 'B');
    ASSERT_EQ(reader.m_containers.GetCount(), 2u);
    // Each first index is the sum of the counts before it, so the 77 and 88 set above must not
    // survive.
    const struct {
        uint32_t outlineFirst, outlineCount, itemFirst, itemCount;
    } want[] = {{0, 4, 0, 1}, {4, 3, 1, 2}};
    for (uint32_t i = 0; i < 2; ++i) {
        const CAreaFileContainer c = reader.m_containers[i];
        EXPECT_EQ(c.m_outlineFirst, want[i].outlineFirst) << i;
        EXPECT_EQ(c.m_outlineCount, want[i].outlineCount) << i;
        EXPECT_EQ(c.m_itemFirst, want[i].itemFirst) << i;
        EXPECT_EQ(c.m_itemCount, want[i].itemCount) << i;
    }
    EXPECT_EQ(reader.m_containers[1].m_x, 2);
}

TEST(CAreaFileBuilderTest, EverySectionKindTakesItsPlaceInTheWriteOrder)
{
    CAreaFileBuilder builder;
    const uint8_t effects[6] = {1, 2, 3, 4, 5, 6};
    builder.AddTrap(Zeroed<CAreaFileProjectileTrap>(), effects, 6);
    builder.AddStatic(Zeroed<CAreaFileStatic>());
    builder.AddSound(Zeroed<CAreaFileSound>());
    builder.AddSpawnPoint(Zeroed<CAreaFileSpawnPoint>());
    // Null data with size 0 adds an actor record and no creature bytes.
    builder.AddActor(Zeroed<CAreaFileActor>(), nullptr, 0);
    builder.AddRegion(Zeroed<CAreaFileRegion>(), Outline(3, 50));
    // The four outlines are open, closed, open cells and closed cells, with 2, 1, 3 and 2
    // vertices.
    builder.AddDoor(Zeroed<CAreaFileDoor>(), Outline(2, 1), Outline(1, 2), Outline(3, 3), Outline(2, 4));
    builder.AddContainer(Zeroed<CAreaFileContainer>(), Outline(1, 9), {});
    builder.AddVariable(Zeroed<CAreaFileVariable>());
    builder.AddEntrance(Zeroed<CAreaFileEntrance>());
    builder.AddMapNote(Zeroed<CAreaFileMapNote>());
    const Image image = Build(builder);
    ASSERT_NE(image.data, nullptr);
    EXPECT_EQ(image.size, builder.ComputeSize());

    // Each section starts where the one before it in the order ends.
    uint32_t at = 656;
    // An offsetField of 0 means no header field is compared, but the bytes still advance the
    // position. The items entry has 0 bytes, so items and containers share an offset.
    const struct {
        const char* name;
        size_t offsetField;
        uint32_t bytes;
    } order[] = {
        {"trap effects", 0, 6},        {"traps", 0xCC, 28},        {"statics", 0xB0, 76},
        {"sounds", 0x84, 212},         {"spawn points", 0x60, 200}, {"actors", 0x54, 272},
        {"vertices", 0x7C, 12 * 4},    {"doors", 0xA8, 200},       {"regions", 0x5C, 196},
        {"items", 0x78, 0},            {"containers", 0x70, 192},  {"variables", 0x88, 84},
        {"entrances", 0x68, 104},      {"map notes", 0xC4, 52},
    };
    for (const auto& o : order) {
        if (o.offsetField != 0) {
            EXPECT_EQ(image.U32(o.offsetField), at) << o.name;
        }
        at += o.bytes;
    }
    EXPECT_EQ(at, image.size);

    CAreaFileReader reader(image.data.get(), image.size, "AR0100");
    EXPECT_EQ(reader.m_traps[0].m_effectOffset, 656u);
    EXPECT_EQ(reader.m_traps[0].m_effectSize, 6u);
    EXPECT_EQ(reader.m_actors[0].m_creatureSize, 0u);
    // Vertices are numbered by container, then door, then region, not by the order of the Add
    // calls: the container takes 0, the door 1 to 8 and the region 9 to 11.
    EXPECT_EQ(reader.m_containers[0].m_outlineFirst, 0u);
    const CAreaFileDoor door = reader.m_doors[0];
    EXPECT_EQ(door.m_openFirst, 1u);
    EXPECT_EQ(door.m_closedFirst, 3u);
    EXPECT_EQ(door.m_openCellsFirst, 4u);
    EXPECT_EQ(door.m_openCellsCount, 3u);
    EXPECT_EQ(door.m_closedCellsFirst, 7u);
    EXPECT_EQ(reader.m_regions[0].m_outlineFirst, 9u);
    EXPECT_EQ(reader.m_vertices[9].x, 50);
}

TEST(CAreaFileBuilderTest, CountsThatDoNotFitTheirFieldMakeNoImage)
{
    CAreaFileBuilder builder;
    // 70000 needs 17 bits, more than a 16-bit count can hold.
    builder.AddRegion(Zeroed<CAreaFileRegion>(), std::vector<CAreaFileVertex>(70000));
    LogCapture log;
    // Starting at 1 shows that a failed Build itself sets the size to 0.
    uint32_t size = 1;
    EXPECT_EQ(builder.Build(&size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(log.Contains("70000 vertices do not fit"));
}
