/*
 * Feeds game-file resources with bytes from the data kit and checks what they accept and what
 * their getters give back. Tests build an Owned resource and pass it through Demands, which sets
 * the data and parses it; getters are then tried at the edges of their ranges. A refused file must
 * leave its getters empty, and where the log is captured it must add exactly one line. The kit
 * numbers many of its records, so FirstU16 can tell which record a getter returned.
 */
#include "pellix/res/CResGameFiles.h"
#include "pellix/res/CResTables.h"
#include "tests/support/RefusalLog.h"
#include "tools/datakit/GameFileWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Resources are never destroyed in the program; a test's own objects free
// their data when they go.
template <class T>
struct Owned : T {
    // Dropping here, and not in a base destructor, lets a class's own DropData run while its
    // members still exist. The override also requires a virtual destructor in T, which deleting
    // through a CRes pointer needs.
    ~Owned() override { this->DropData(); }
};

// Gives the resource the bytes as its data and demands it.
bool Demands(CRes& res, const std::string& bytes)
{
    // Callers often pass a temporary string and go on reading the resource afterwards, so the
    // resource's data has to outlive bytes.
    res.SetData(const_cast<char*>(bytes.data()), int(bytes.size()), false, true);
    return res.Demand() != nullptr;
}

// Joins the bytes low first, so it works at odd addresses and on any host: 0x34, 0x12 gives
// 0x1234. The record must not be null and must have two bytes, hence the null checks before some
// calls.
uint16_t FirstU16(const uint8_t* record)
{
    return uint16_t(record[0] | record[1] << 8);
}

} // namespace

TEST(GameFileSignatureTest, AcceptsOnlyTheListedSignaturesAndVersions)
{
    struct Case {
        // A maker instead of an object gives each row a fresh resource of its own class, with no
        // state left from the row before.
        std::function<CRes*()> make;
        const char* signature;
        const char* version;
        bool accepted;
    };
    // A signed area file this short (24 bytes) lacks its 284-byte header, a
    // signed effect file its 264-byte record.
    const Case cases[] = {
        {[] { return new Owned<CResCRE>; }, "CRE ", "V1.0", true},   {[] { return new Owned<CResCRE>; }, "CRE ", "V2.0", false},
        {[] { return new Owned<CResCHR>; }, "CHR ", "V1.0", true},   {[] { return new Owned<CResCHR>; }, "CHR ", "V2.0", true},
        {[] { return new Owned<CResCHR>; }, "CHR ", "V2.1", true},   {[] { return new Owned<CResCHR>; }, "CHR ", "V2.2", false},
        {[] { return new Owned<CResArea>; }, "AREA", "V1.0", false},  {[] { return new Owned<CResArea>; }, "AREA", "V9.1", false},
        {[] { return new Owned<CResGame>; }, "GAME", "V1.1", true},  {[] { return new Owned<CResGame>; }, "GAME", "V2.0", true},
        {[] { return new Owned<CResGame>; }, "GAME", "V2.1", true},  {[] { return new Owned<CResGame>; }, "GAME", "V1.0", false},
        {[] { return new Owned<CResStore>; }, "STOR", "V1.0", true}, {[] { return new Owned<CResStore>; }, "STOO", "V1.0", true},
        {[] { return new Owned<CResStore>; }, "STOO", "V1.1", false}, {[] { return new Owned<CResDLG>; }, "DLG ", "V1.0", true},
        {[] { return new Owned<CResWorldMap>; }, "WMAP", "V1.0", true}, {[] { return new Owned<CResEffect>; }, "EFF ", "V2.0", false},
        {[] { return new Owned<CResEffect>; }, "EFF ", "V1.0", false}, {[] { return new Owned<CResCRE>; }, "AREA", "V1.0", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CRes> res(c.make());
        res->m_pName = "SIGNED";
        LogCapture log;
        EXPECT_EQ(Demands(*res, datakit::SignedFile(c.signature, c.version)), c.accepted)
            << c.signature << c.version;
        // Every refusal says which resource and what it was.
        if (c.accepted)
            EXPECT_TRUE(log.Lines().empty()) << c.signature << c.version;
        else
            EXPECT_TRUE(LoggedOneLine(log, {"SIGNED", "refused"})) << c.signature << c.version;
    }
    Owned<CResGame> shortGame;
    // Seven bytes, one short of the eight that signature and version take, so the check must not
    // read a full pair.
    EXPECT_FALSE(Demands(shortGame, "GAMEV1."));
    Owned<CResBIO> bio;
    // This class has no signature to check and takes any bytes.
    EXPECT_TRUE(Demands(bio, "any text at all"));
    EXPECT_EQ(bio.m_bText, 0);
}

TEST(CResWEDTest, OverlaysTileMapsAndDoorsAreReachedOnlyInRange)
{
    Owned<CResWED> wed;
    // Before any data is parsed, counts are 0 and pointers null, so callers need no separate check
    // for a parsed file.
    EXPECT_EQ(wed.GetDoorCount(), 0);
    EXPECT_EQ(wed.GetOverlay(0), nullptr);
    ASSERT_TRUE(Demands(wed, datakit::WedFile({{3, 2}, {1, 1}}, 4)));

    ASSERT_NE(wed.GetOverlay(1), nullptr);
    EXPECT_EQ(wed.GetOverlay(2), nullptr);
    EXPECT_EQ(wed.GetOverlay(-1), nullptr);
    EXPECT_EQ(FirstU16(wed.GetTileMapEntry(0, 2, 1)), 5);  // x + y * width
    // x equal to the width must be refused on its own: as a plain index, 3 + 0 * 3 = 3 is a valid
    // cell, the first of the next row.
    EXPECT_EQ(wed.GetTileMapEntry(0, 3, 0), nullptr);
    EXPECT_EQ(wed.GetTileMapEntry(0, 0, 2), nullptr);
    EXPECT_EQ(wed.GetTileMapEntry(0, -1, 0), nullptr);
    EXPECT_EQ(FirstU16(wed.GetTileMapEntryByIndex(0, 4)), 4);
    // Three by two cells make 6, so the last index is 5.
    EXPECT_EQ(wed.GetTileMapEntryByIndex(0, 6), nullptr);
    EXPECT_NE(wed.GetTileLookup(1), nullptr);

    EXPECT_EQ(wed.GetDoorCount(), 4);
    ASSERT_NE(wed.GetDoor(3), nullptr);
    EXPECT_EQ(wed.GetDoor(3)[0], 3);
    EXPECT_EQ(wed.GetDoor(4), nullptr);  // n equal to the door count
    EXPECT_NE(wed.GetDoorTileCells(), nullptr);
    ASSERT_NE(wed.GetPolygonIndexTable(), nullptr);
    EXPECT_EQ(FirstU16(wed.GetPolygonIndexTable()), 7);
}

TEST(CResWEDTest, DamagedTileMapsAreRefusedWithOneLineNamingTheFault)
{
    const std::string good = datakit::WedFile({{2, 2}, {1, 1}}, 1);
    // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise
    // fill the upper bits with ones.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(good[at])) | uint32_t(uint8_t(good[at + 1])) << 8 |
               uint32_t(uint8_t(good[at + 2])) << 16 | uint32_t(uint8_t(good[at + 3])) << 24;
    };
    // Changes a copy, low byte first, so each case has one fault and the intact file stays
    // available for the last check.
    auto patched = [&](size_t at, uint32_t value, int bytes = 4) {
        std::string s = good;
        for (int i = 0; i < bytes; ++i)
            s[at + i] = char(value >> (8 * i));
        return s;
    };
    const uint32_t size = uint32_t(good.size());
    // The offset of the overlay table stands at byte 16 of the header. Each overlay record takes
    // 24 bytes, with the tile-map offset at byte 16 and the look-up offset at byte 20.
    const size_t overlay0 = u32(16);
    const uint32_t tileMap0 = u32(overlay0 + 16);
    struct Case {
        const char* what;
        std::string data;
        std::string fault;
    };
    // Several sizes are chosen to overflow. Width and height of 65535 make 4294836225 cells, which
    // is -131071 as a signed 32-bit number and would pass a check for too many. With the overlay
    // table 30 bytes before the end, one 24-byte record fits but not the two that are counted.
    const Case cases[] = {
        {"header cut", good.substr(0, 20), "refused: 20 bytes is shorter than the 32-byte header"},
        {"cut inside the ground's tile map", good.substr(0, tileMap0 + 15),
         "refused: overlay 0's tile map of 4 cells at " + std::to_string(tileMap0) + " past the end"},
        {"no overlays", patched(8, 0), "refused: no overlays"},
        {"overlay count huge", patched(8, 0x10000000), "refused: 268435456 overlays at 32 past the end"},
        // 24 times this count is 8 in 32 bits.
        {"overlay count wrapping", patched(8, 0xAAAAAAABu), "refused: 2863311531 overlays at 32 past the end"},
        {"overlay table past the end", patched(16, size - 30), "overlays at " + std::to_string(size - 30)},
        {"tile-map size wrapping", patched(overlay0, 0xFFFFFFFFu), "refused: overlay 0's tile map of 4294836225 cells"},
        {"look-up offset past the end", patched(overlay0 + 20, size + 100),
         "refused: overlay 0's tile look-up at " + std::to_string(size + 100) + " past the end"},
        {"look-up offset at the very end", patched(overlay0 + 24 + 20, size),
         "refused: overlay 1's tile look-up at " + std::to_string(size)},
        {"secondary header past the end", patched(20, size - 10),
         "refused: secondary header at " + std::to_string(size - 10) + " past the end"},
        {"door count past the end", patched(12, 200), "refused: 200 doors at"},
        {"door count wrapping", patched(12, 0xFFFFFFFFu), "refused: 4294967295 doors at"},
        {"door tile cells past the end", patched(28, size + 1), "refused: door tile cells at"},
    };
    for (const Case& k : cases) {
        Owned<CResWED> wed;
        // The name and the type number form the "AR0100.wed" that the log line must start its
        // message with.
        wed.m_pName = "AR0100";
        wed.m_nType = 1001;
        LogCapture log;
        EXPECT_FALSE(Demands(wed, k.data)) << k.what;
        // A refusal late in parsing must not leave earlier tables reachable, so the getters have
        // to answer as for a file that was never parsed.
        EXPECT_EQ(wed.GetOverlay(0), nullptr) << k.what;
        EXPECT_EQ(wed.GetDoorCount(), 0) << k.what;
        EXPECT_TRUE(LoggedOneLine(log, {"AR0100.wed ", k.fault})) << k.what;
    }
    Owned<CResWED> wrong;
    wrong.m_pName = "AR0100";
    wrong.m_nType = 1001;
    LogCapture log;
    // Only the version differs from the intact file, so nothing else can be the cause of the
    // refusal.
    EXPECT_FALSE(Demands(wrong, "WED V1.2" + good.substr(8)));
    EXPECT_EQ(wrong.GetOverlay(0), nullptr);
    EXPECT_TRUE(LoggedOneLine(log, {"AR0100.wed refused: not a \"WED V1.3\" file (starts \"WED V1.2\""}));
    // Cleared so that the empty log below speaks for the intact file alone.
    log.Clear();
    Owned<CResWED> sound;
    ASSERT_TRUE(Demands(sound, good));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(CResWEDTest, WallTablesAreReadOnlyWithinTheData)
{
    datakit::WedWalls walls;
    walls.polygons = {{0x1, {{10, 20}, {30, 20}, {30, 5}}}, {0x2, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}}};
    // Groups list polygon numbers, stored one after another as 1, 0, 1. Group 1 therefore starts
    // at entry 1 with count 2, and entry 2 names polygon 1.
    walls.groups = {{1}, {0, 1}};
    Owned<CResWED> wed;
    ASSERT_TRUE(Demands(wed, datakit::WedFile({{1, 1}}, {}, walls)));

    int start = -1, count = -1;
    ASSERT_TRUE(wed.GetWallGroup(1, start, count));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(wed.GetPolygonLookupEntry(2), 1);
    const uint8_t* polygon = wed.GetWallPolygon(1);
    ASSERT_NE(polygon, nullptr);
    // Polygon 0 uses vertices 0 to 2, so polygon 1 begins at 3.
    EXPECT_EQ(FirstU16(polygon), 3);       // first vertex
    EXPECT_EQ(FirstU16(polygon + 4), 4);   // vertex count
    EXPECT_EQ(polygon[8], 0x2);
    EXPECT_EQ(FirstU16(polygon + 10), 1);  // box: minimum x, maximum x, minimum y, maximum y
    EXPECT_EQ(FirstU16(polygon + 12), 7);
    EXPECT_EQ(FirstU16(polygon + 14), 2);
    EXPECT_EQ(FirstU16(polygon + 16), 8);
    const uint8_t* vertices = wed.GetWallVertices(3, 4);
    ASSERT_NE(vertices, nullptr);
    // A vertex takes 4 bytes, x before y, so byte 12 is the x of the fourth one, {7, 8}.
    EXPECT_EQ(FirstU16(vertices + 12), 7);

    // Whatever a damaged file names, nothing is read past its end.
    EXPECT_FALSE(wed.GetWallGroup(500, start, count));
    EXPECT_FALSE(wed.GetWallGroup(-1, start, count));
    EXPECT_EQ(wed.GetPolygonLookupEntry(500), -1);
    EXPECT_EQ(wed.GetPolygonLookupEntry(-1), -1);
    EXPECT_EQ(wed.GetWallPolygon(500), nullptr);
    EXPECT_EQ(wed.GetWallPolygon(-1), nullptr);
    EXPECT_EQ(wed.GetWallVertices(3, 500), nullptr);
    // In 32 bits, 0xFFFFFFFF + 2 wraps to 1, so comparing the sum of start and count with the
    // table size would let this through.
    EXPECT_EQ(wed.GetWallVertices(0xFFFFFFFFu, 2), nullptr);
    EXPECT_EQ(wed.GetWallVertices(0, 0xFFFFFFFFu), nullptr);
    // A count of 0 gives null even though vertex 0 exists, so null does not always mean a damaged
    // file.
    EXPECT_EQ(wed.GetWallVertices(0, 0), nullptr);

    // A map without walls has a two-byte lookup and no room for a group.
    Owned<CResWED> bare;
    ASSERT_TRUE(Demands(bare, datakit::WedFile({{1, 1}}, 0)));
    EXPECT_FALSE(bare.GetWallGroup(0, start, count));
    // The entry is returned as stored, although this map has no polygon 7. The range check comes
    // with GetWallPolygon, so its result must be tested for null.
    EXPECT_EQ(bare.GetPolygonLookupEntry(0), 7);
    Owned<CResWED> unparsed;
    EXPECT_FALSE(unparsed.GetWallGroup(0, start, count));
    EXPECT_EQ(unparsed.GetWallVertices(0, 1), nullptr);
}

TEST(CResItemTest, AbilityEffectsAndEquipEffectsStayInTheirRanges)
{
    Owned<CResItem> item;
    // -1 means that nothing was parsed, which differs from a file with 0 equip effects.
    EXPECT_EQ(item.GetEquipEffectCount(), -1);
    // Each ability is given as its effect count and first effect: {2, 3} has effects 3 and 4 of
    // the table's 5, so the effect at index 1 is number 4.
    ASSERT_TRUE(Demands(item, datakit::AbilityFile("ITM ", 56, {{0, 0}, {2, 3}}, 5, 3)));
    EXPECT_EQ(item.GetAbilityEffect(0, 0), nullptr);  // first ability has no effects
    EXPECT_EQ(item.GetAbilityEffectCount(1), 2);
    EXPECT_EQ(FirstU16(item.GetAbilityEffect(1, 1)), 4);
    EXPECT_EQ(item.GetAbilityEffect(1, 2), nullptr);
    EXPECT_EQ(item.GetAbility(2), nullptr);
    EXPECT_EQ(item.GetAbilityEffectCount(7), 0);
    EXPECT_EQ(item.GetEquipEffectCount(), 3);
    // Equip effects are numbered from 0 in their own right, apart from the ability effects.
    EXPECT_EQ(FirstU16(item.GetEquipEffect(2)), 2);
    EXPECT_EQ(item.GetEquipEffect(3), nullptr);

    // An ability whose effects run past the table gives null, not a read
    // outside the data.
    Owned<CResItem> broken;
    // The file is accepted although its ability claims effects 4 to 6 of 5. The range is checked
    // at each access: effect 4 is returned, and 5 gives null.
    ASSERT_TRUE(Demands(broken, datakit::AbilityFile("ITM ", 56, {{3, 4}}, 5, 0)));
    EXPECT_NE(broken.GetAbilityEffect(0, 0), nullptr);
    EXPECT_EQ(broken.GetAbilityEffect(0, 1), nullptr);
}

TEST(CResSpellTest, UsesTheShorterAbilityRecordAndCastEffects)
{
    Owned<CResSpell> spell;
    ASSERT_TRUE(Demands(spell, datakit::AbilityFile("SPL ", 40, {{1, 2}, {1, 0}}, 3, 1)));
    EXPECT_EQ(FirstU16(spell.GetAbilityEffect(0, 0)), 2);
    // Reaching the second ability depends on the 40-byte record. With the item's 56 bytes, the
    // getter would read its count and first effect from the wrong place.
    EXPECT_EQ(FirstU16(spell.GetAbilityEffect(1, 0)), 0);
    EXPECT_EQ(spell.GetCastEffectCount(), 1);
    EXPECT_EQ(spell.GetCastEffect(1), nullptr);

    Owned<CResSpell> itemFile;
    EXPECT_FALSE(Demands(itemFile, datakit::AbilityFile("ITM ", 40, {{1, 0}}, 1, 0)));
    EXPECT_EQ(itemFile.GetCastEffectCount(), -1);
}

TEST(CResItemTest, DamagedItemsAndSpellsAreRefusedWithOneLine)
{
    const std::string item = datakit::AbilityFile("ITM ", 56, {{1, 0}}, 1, 0);
    const std::string spell = datakit::AbilityFile("SPL ", 40, {{1, 0}}, 1, 0);
    std::string itemV2 = item;
    // Byte 5 is the digit in "ITM V1  ", so only the version changes.
    itemV2[5] = '2';
    struct Case {
        const char* what;
        bool isSpell;
        std::string data;
        const char* fault;
    };
    // The signature is checked before the length: four bytes are reported as a wrong signature,
    // while 100 bytes with a good one are reported as shorter than the 114-byte header.
    const Case cases[] = {
        {"an item file as a spell", true, datakit::AbilityFile("ITM ", 40, {{1, 0}}, 1, 0),
         "SPWI101.spl refused: not a \"SPL V1  \" file (starts \"ITM V1  \""},
        {"item version 2", false, itemV2, "SW1H01.itm refused: not a \"ITM V1  \" file (starts \"ITM V2  \""},
        {"item header cut", false, item.substr(0, 100), "SW1H01.itm refused: 100 bytes is shorter than the 114-byte"},
        {"spell header cut", true, spell.substr(0, 60), "SPWI101.spl refused: 60 bytes is shorter than the 114-byte"},
        {"four bytes", false, "ITM ", "SW1H01.itm refused: not a \"ITM V1  \" file (starts \"ITM \", 4 bytes)"},
    };
    for (const Case& k : cases) {
        // Both branches are cast to CRes*, because the conditional operator finds no common type
        // for two unrelated Owned pointers.
        std::unique_ptr<CRes> res(k.isSpell ? static_cast<CRes*>(new Owned<CResSpell>)
                                            : static_cast<CRes*>(new Owned<CResItem>));
        res->m_pName = k.isSpell ? "SPWI101" : "SW1H01";
        res->m_nType = k.isSpell ? 1006 : 1005;
        LogCapture log;
        EXPECT_FALSE(Demands(*res, k.data)) << k.what;
        EXPECT_TRUE(LoggedOneLine(log, {k.fault})) << k.what;
    }
}
