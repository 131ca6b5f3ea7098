// The reading and writing rules shared by the area's objects and writer.

#include "tarvon/area/AreaFileRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Points = std::vector<std::pair<int, int>>;

// Narrows the points to the 16-bit vertices of the file format and cleans them in place. The
// cleaner returns how many points it kept at the front, so entries from n onwards are leftovers
// and are not copied out.
Points Cleaned(const Points& in)
{
    std::vector<CAreaFileVertex> v;
    for (const auto& [x, y] : in)
        v.push_back({int16_t(x), int16_t(y)});
    const int n = AreaFileCleanOutline(v.data(), int(v.size()));
    Points out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(v[size_t(i)].x, v[size_t(i)].y);
    return out;
}

// Gives a record whose bytes are all zero, so a test sets just the fields it is about and the rest
// read as unset. Because it uses memset, T must be a plain record without constructors or virtual
// methods.
template <class T>
T Zeroed()
{
    T r;
    std::memset(&r, 0, sizeof(r));
    return r;
}

} // namespace

// Bit k of a stored mask is bit k + 1 of the live one, turning round within 24 bits. 0x800001 has
// bits 23 and 0 set; they become bits 0 and 1, which is 0x000003.
TEST(AreaFileScheduleTest, StoredMasksAreOneHourBehindTheLiveOnes)
{
    const struct {
        uint32_t stored, live;
    } cases[] = {
        {0x000001, 0x000002},
        {0x800000, 0x000001},
        {0x400000, 0x800000},
        {0xFFFFFF, 0xFFFFFF},
        {0x000000, 0x000000},
        {0x800001, 0x000003},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AreaFileReadSchedule(c.stored), c.live) << std::hex << c.stored;
        EXPECT_EQ(AreaFileWriteSchedule(c.live), c.stored) << std::hex << c.live;
    }
    EXPECT_EQ(AreaFileWriteSchedule(0x000001), 0x800000u);
    // The step 0x10101 puts the same value in the three bytes, from 0x000000 up to 0xFFFFFF, so
    // 256 masks make the round trip through both functions.
    for (uint32_t stored = 0; stored < 0x1000000; stored += 0x10101)
        EXPECT_EQ(AreaFileWriteSchedule(AreaFileReadSchedule(stored)), stored) << std::hex << stored;
}

TEST(AreaFileCleanOutlineTest, DropsTheMiddleOfThreeAlignedPointsOnly)
{
    // A dropped point must not end the run: with four points on one line both middle ones go, so
    // the next test starts from the last point kept. Equal x values have no slope to divide, hence
    // a row for them. A repeated point stays, and lists shorter than three points come back as
    // they were, even when their points coincide.
    const struct {
        const char* name;
        Points in, out;
    } cases[] = {
        {"three collinear", {{0, 0}, {10, 10}, {20, 20}}, {{0, 0}, {20, 20}}},
        {"four on one x", {{5, 0}, {5, 10}, {5, 20}, {5, 30}}, {{5, 0}, {5, 30}}},
        {"four on one y", {{0, 7}, {3, 7}, {9, 7}, {12, 7}}, {{0, 7}, {12, 7}}},
        {"slope then a turn", {{0, 0}, {10, 5}, {20, 10}, {20, 30}}, {{0, 0}, {20, 10}, {20, 30}}},
        {"repeated point", {{0, 0}, {5, 5}, {5, 5}, {9, 1}}, {{0, 0}, {5, 5}, {5, 5}, {9, 1}}},
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        // The closing edge is never tested: (0,0) lies between (10,0) and (-10,0).
        {"wrap", {{0, 0}, {10, 0}, {10, 10}, {-10, 0}}, {{0, 0}, {10, 0}, {10, 10}, {-10, 0}}},
        // Truncated slopes: 1000 / 3 = 333 and 2000 / 6 = 333.
        {"truncated slopes agree", {{0, 0}, {3, 1}, {9, 3}}, {{0, 0}, {9, 3}}},
        {"slopes differ by one", {{0, 0}, {1000, 1}, {2000, 3}}, {{0, 0}, {1000, 1}, {2000, 3}}},
        {"two points", {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
        {"none", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cleaned(c.in), c.out) << c.name;
}

TEST(AreaFileRangeTest, ListsPastTheTableReadEmptyAndCellsClampIntoTheSearchMap)
{
    // A list fits when first + count is at most the vertex count: 9 + 5 = 14 is kept, 10 + 5 = 15
    // reads as empty from 0. In 32 bits 0xFFFFFFFF + 2 wraps to 1, which a plain sum would accept.
    // An empty list starting right at the end keeps its first index.
    const struct {
        uint32_t first, count, vertices, wantFirst, wantCount;
    } lists[] = {
        {10, 5, 14, 0, 0}, {9, 5, 14, 9, 5}, {0, 0, 0, 0, 0}, {0xFFFFFFFF, 2, 14, 0, 0}, {14, 0, 14, 14, 0},
    };
    for (const auto& l : lists) {
        const CAreaFileRange got = AreaFileRange(l.first, l.count, l.vertices);
        EXPECT_EQ(got.nFirst, l.wantFirst) << l.first << "+" << l.count;
        EXPECT_EQ(got.nCount, l.wantCount) << l.first << "+" << l.count;
    }

    // A map of 100 by 80 cells has 99 and 79 as its highest indices, so 400 becomes 99, 80 becomes
    // 79 and negative values become 0. The last cell takes both ends of the 16-bit range.
    CAreaFileVertex cells[] = {{400, -3}, {-1, 79}, {50, 80}, {99, 0}, {-32768, 32767}};
    AreaFileClampCells(cells, 5, 100, 80);
    const CAreaFileVertex want[] = {{99, 0}, {0, 79}, {50, 79}, {99, 0}, {0, 79}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cells[i].x, want[i].x) << i;
        EXPECT_EQ(cells[i].y, want[i].y) << i;
    }
}

TEST(AreaFileRecordRulesTest, DefaultsAndCorrectionsOfSingleRecords)
{
    auto pile = Zeroed<CAreaFileContainer>();
    pile.m_type = CONTAINER_TYPE_PILE;
    pile.m_x = 37;
    pile.m_y = 50;
    // A pile without a stored box gets the 16 by 12 cell its point lies in: 37 / 16 = 2 gives x 32
    // to 47, and 50 / 12 = 4 gives y 48 to 59.
    EXPECT_EQ(AreaFileContainerBox(pile), CRect(32, 48, 47, 59));
    auto chest = pile;
    chest.m_type = 8;
    // The derived box belongs to piles; another type keeps its stored box, even an empty one.
    EXPECT_EQ(AreaFileContainerBox(chest), CRect(0, 0, 0, 0));
    auto boxedPile = pile;
    boxedPile.m_boxRight = 70;
    // One edge that is not zero is enough for the stored box to be used unchanged.
    EXPECT_EQ(AreaFileContainerBox(boxedPile), CRect(0, 0, 70, 0));

    auto actor = Zeroed<CAreaFileActor>();
    // The first byte of the name decides: zero or '*' means the creature is embedded, while a
    // readable name does not.
    EXPECT_TRUE(AreaFileActorHasEmbeddedCreature(actor));
    std::memcpy(actor.m_creature, "*UARD", 5);
    EXPECT_TRUE(AreaFileActorHasEmbeddedCreature(actor));
    std::memcpy(actor.m_creature, "GUARD", 5);
    EXPECT_FALSE(AreaFileActorHasEmbeddedCreature(actor));

    auto statue = Zeroed<CAreaFileStatic>();
    statue.m_y = 100;
    statue.m_height = 10;
    // The height is added on reading and taken off on writing: 100 + 10 = 110, and 110 - 10 = 100
    // goes back into the record.
    EXPECT_EQ(AreaFileStaticStandY(statue), 110);
    AreaFileSetStaticY(statue, 110);
    EXPECT_EQ(statue.m_y, 100);
    // A play chance of zero counts as not set and reads as 100.
    EXPECT_EQ(AreaFileStaticPlayChance(statue), 100);
    statue.m_playChance = 40;
    EXPECT_EQ(AreaFileStaticPlayChance(statue), 40);

    auto region = Zeroed<CAreaFileRegion>();
    // Stored cursor 30 is the one value replaced here; its neighbour 31 and the replacement 42
    // itself pass unchanged.
    const struct {
        uint32_t stored, read;
    } cursors[] = {{30, 42}, {31, 31}, {42, 42}, {0, 0}};
    for (const auto& c : cursors) {
        region.m_cursor = c.stored;
        EXPECT_EQ(AreaFileRegionCursor(region), c.read) << c.stored;
    }
    // The record stores the last pixel inside the box, while the rectangle's right and bottom lie
    // one past it. So 99 and 49 read as 100 and 50 and are written back one lower; left and top
    // are the same in both.
    region.m_boxLeft = 10;
    region.m_boxTop = 20;
    region.m_boxRight = 99;
    region.m_boxBottom = 49;
    const CRect box = AreaFileRegionBox(region);
    EXPECT_EQ(box, CRect(10, 20, 100, 50));
    auto written = Zeroed<CAreaFileRegion>();
    AreaFileSetRegionBox(written, box);
    EXPECT_EQ(written.m_boxRight, 99);
    EXPECT_EQ(written.m_boxBottom, 49);
    EXPECT_EQ(written.m_boxLeft, 10);

    auto sound = Zeroed<CAreaFileSound>();
    const uint16_t volumes[][2] = {{150, 100}, {100, 100}, {99, 99}, {0, 0}};
    for (const auto& v : volumes) {
        sound.m_volume = v[0];
        EXPECT_EQ(AreaFileSoundVolume(sound), v[1]) << v[0];
    }

    auto spawn = Zeroed<CAreaFileSpawnPoint>();
    // The day probability is left at zero and reads as 100, while the night value is returned as
    // stored.
    spawn.m_nightProbability = 25;
    EXPECT_EQ(AreaFileSpawnDayProbability(spawn), 100);
    EXPECT_EQ(AreaFileSpawnNightProbability(spawn), 25);

    CAreaFileMusic music;
    // Filled with a pattern that is neither 0 nor -1, so the checks below pass only if the
    // defaults were really written.
    std::memset(&music, 0x55, sizeof(music));
    AreaFileDefaultMusic(music);
    for (int32_t song : music.m_songs)
        EXPECT_EQ(song, -1);
    EXPECT_EQ(music.m_dayAmbient[0], 0);
    EXPECT_EQ(music.m_nightAmbient[0], 0);
    EXPECT_EQ(music.m_dayAmbientVolume, 0u);
    EXPECT_EQ(music.m_nightAmbientVolume, 0u);
    music.m_dayAmbientVolume = 101;
    music.m_nightAmbientVolume = 60;
    AreaFileCapMusicVolumes(music);
    EXPECT_EQ(music.m_dayAmbientVolume, 100u);
    EXPECT_EQ(music.m_nightAmbientVolume, 60u);
}

TEST(AreaFileNameTest, FieldsAreReadAndWrittenWithinTheirWidth)
{
    char field[32];
    std::memset(field, 'x', sizeof(field));
    // With no zero byte in the field, reading has to stop at the field's width of 32.
    EXPECT_EQ(AreaFileName(field).GetLength(), 32);
    AreaFileSetName(field, "Door 1");
    EXPECT_STREQ(AreaFileName(field).GetString(), "Door 1");
    // This byte was 'x' before, so a short name must also clear the rest of the field.
    EXPECT_EQ(field[31], '\0');
    AreaFileSetName(field, "0123456789abcdef0123456789ABCDEFtoo long");
    // A name that is too long fills the 32 bytes and leaves no room for a terminator, so the
    // reader has to stop at the width again.
    EXPECT_STREQ(AreaFileName(field).GetString(), "0123456789abcdef0123456789ABCDEF");

    // Reading stops at the first zero, ignores the bytes behind it and gives upper case.
    const uint8_t resref[8] = {'a', 'r', '0', '1', 0, 'z', 'z', 'z'};
    EXPECT_STREQ(AreaFileResRef(resref).GetResRefStr().GetString(), "AR01");
}

TEST(AreaFileCompanionTest, NamesExploredGridAndLightMapScale)
{
    auto header = Zeroed<CAreaFileHeader>();
    // The name ends at the zero byte, so the 'Z' after it must not appear.
    std::memcpy(header.m_tileSet, "AR0100\0Z", 8);
    const CString base = AreaFileBaseName(header);
    EXPECT_STREQ(base.GetString(), "AR0100");
    const struct {
        const char* suffix;
        const char* name;
    } names[] = {{"LM", "AR0100LM"}, {"LN", "AR0100LN"}, {"HT", "AR0100HT"}, {"SR", "AR0100SR"}, {"N", "AR0100N"},
                 {"", "AR0100"}};
    for (const auto& n : names)
        EXPECT_STREQ(AreaFileCompanionName(base, n.suffix).GetString(), n.name);
    std::memcpy(header.m_tileSet, "ABCDEFGH", 8);
    EXPECT_STREQ(AreaFileBaseName(header).GetString(), "ABCDEFGH");

    // The grid has one cell per 32 pixels plus one: 640 / 32 + 1 = 21 and 480 / 32 + 1 = 16. That
    // makes 336 cells, or 42 bytes at one bit each; a single cell still takes a whole byte.
    EXPECT_EQ(AreaFileExploredGrid(640, 480), CSize(21, 16));
    EXPECT_EQ(AreaFileExploredBytes(640, 480), 42u);
    EXPECT_EQ(AreaFileExploredBytes(31, 31), 1u);
    // Bits count from the lowest of each byte, so 0x80 in the second byte is bit 15. Bit 16 lies
    // past the two bytes and reads as not explored.
    const uint8_t bits[2] = {0x01, 0x80};
    EXPECT_TRUE(AreaFileExploredBit(bits, 2, 0));
    EXPECT_FALSE(AreaFileExploredBit(bits, 2, 1));
    EXPECT_TRUE(AreaFileExploredBit(bits, 2, 15));
    EXPECT_FALSE(AreaFileExploredBit(bits, 2, 16));

    // The scale is tile set size over light map size, rounded: 640 / 48 gives 13. If either light
    // map side is not positive, both scales fall back to 16 and 12, so a width of 48 no longer
    // gives 13 beside a height of -1.
    const struct {
        int tileSetWidth, tileSetHeight, lightWidth, lightHeight;
        CSize scale;
    } scales[] = {
        {640, 480, 48, 40, CSize(13, 12)},
        {640, 480, 256, 192, CSize(3, 3)},   // 2.5 away from zero
        {640, 480, 0, 40, CSize(16, 12)},    // unreadable light map
        {640, 480, 48, -1, CSize(16, 12)},
        {1024, 768, 64, 64, CSize(16, 12)},
    };
    for (const auto& s : scales)
        EXPECT_EQ(AreaFileLightMapScale(s.tileSetWidth, s.tileSetHeight, s.lightWidth, s.lightHeight), s.scale)
            << s.lightWidth << "x" << s.lightHeight;
}
