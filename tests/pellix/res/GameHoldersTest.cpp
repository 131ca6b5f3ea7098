#include "pellix/res/CResGameFiles.h"
#include "pellix/res/CResTables.h"
#include "tools/datakit/GameFileWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Resources are never destroyed in the program; a test's own objects free
// their data when they go.
template <class T>
struct Owned : T {
    ~Owned() override { this->DropData(); }
};

// Gives the resource the bytes as its data and demands it.
bool Demands(CRes& res, const std::string& bytes)
{
    res.SetData(const_cast<char*>(bytes.data()), int(bytes.size()), false, true);
    return res.Demand() != nullptr;
}

uint16_t FirstU16(const uint8_t* record)
{
    return uint16_t(record[0] | record[1] << 8);
}

} // namespace

TEST(GameFileSignatureTest, AcceptsOnlyTheListedSignaturesAndVersions)
{
    struct Case {
        std::function<CRes*()> make;
        const char* signature;
        const char* version;
        bool accepted;
    };
    // A signed area file this short (24 bytes) lacks its 284-byte header.
    const Case cases[] = {
        {[] { return new Owned<CResCRE>; }, "CRE ", "V1.0", true},   {[] { return new Owned<CResCRE>; }, "CRE ", "V2.0", false},
        {[] { return new Owned<CResCHR>; }, "CHR ", "V1.0", true},   {[] { return new Owned<CResCHR>; }, "CHR ", "V2.0", true},
        {[] { return new Owned<CResCHR>; }, "CHR ", "V2.1", true},   {[] { return new Owned<CResCHR>; }, "CHR ", "V2.2", false},
        {[] { return new Owned<CResArea>; }, "AREA", "V1.0", false},  {[] { return new Owned<CResArea>; }, "AREA", "V9.1", false},
        {[] { return new Owned<CResGame>; }, "GAME", "V1.1", true},  {[] { return new Owned<CResGame>; }, "GAME", "V2.0", true},
        {[] { return new Owned<CResGame>; }, "GAME", "V2.1", true},  {[] { return new Owned<CResGame>; }, "GAME", "V1.0", false},
        {[] { return new Owned<CResStore>; }, "STOR", "V1.0", true}, {[] { return new Owned<CResStore>; }, "STOO", "V1.0", true},
        {[] { return new Owned<CResStore>; }, "STOO", "V1.1", false}, {[] { return new Owned<CResDLG>; }, "DLG ", "V1.0", true},
        {[] { return new Owned<CResWorldMap>; }, "WMAP", "V1.0", true}, {[] { return new Owned<CResEffect>; }, "EFF ", "V2.0", true},
        {[] { return new Owned<CResEffect>; }, "EFF ", "V1.0", false}, {[] { return new Owned<CResCRE>; }, "AREA", "V1.0", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CRes> res(c.make());
        EXPECT_EQ(Demands(*res, datakit::SignedFile(c.signature, c.version)), c.accepted)
            << c.signature << c.version;
    }
    Owned<CResGame> shortGame;
    EXPECT_FALSE(Demands(shortGame, "GAMEV1."));
    Owned<CResBIO> bio;
    EXPECT_TRUE(Demands(bio, "any text at all"));
    EXPECT_EQ(bio.m_bText, 0);
}

TEST(CResWEDTest, OverlaysTileMapsAndDoorsAreReachedOnlyInRange)
{
    Owned<CResWED> wed;
    EXPECT_EQ(wed.GetDoorCount(), 0);
    EXPECT_EQ(wed.GetOverlay(0), nullptr);
    ASSERT_TRUE(Demands(wed, datakit::WedFile({{3, 2}, {1, 1}}, 4)));

    ASSERT_NE(wed.GetOverlay(1), nullptr);
    EXPECT_EQ(wed.GetOverlay(2), nullptr);
    EXPECT_EQ(wed.GetOverlay(-1), nullptr);
    EXPECT_EQ(FirstU16(wed.GetTileMapEntry(0, 2, 1)), 5);  // x + y * width
    EXPECT_EQ(wed.GetTileMapEntry(0, 3, 0), nullptr);
    EXPECT_EQ(wed.GetTileMapEntry(0, 0, 2), nullptr);
    EXPECT_EQ(wed.GetTileMapEntry(0, -1, 0), nullptr);
    EXPECT_EQ(FirstU16(wed.GetTileMapEntryByIndex(0, 4)), 4);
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

TEST(CResWEDTest, CountsThatPointPastTheDataGiveNull)
{
    std::string bytes = datakit::WedFile({{2, 2}}, 1);
    bytes[12] = char(200);  // door count 200, only one door present
    bytes[8] = char(9);     // nine overlays, only one present
    Owned<CResWED> wed;
    ASSERT_TRUE(Demands(wed, bytes));
    EXPECT_NE(wed.GetDoor(0), nullptr);
    EXPECT_EQ(wed.GetDoor(150), nullptr);
    EXPECT_EQ(wed.GetOverlay(8), nullptr);
    // Callers walk the doors by count: a damaged count gives no more doors
    // than the data can hold.
    EXPECT_GE(wed.GetDoorCount(), 1);
    EXPECT_LE(int64_t(wed.GetDoorCount()) * 26, int64_t(bytes.size()));
    bytes[12] = bytes[13] = bytes[14] = bytes[15] = char(0xFF);
    Owned<CResWED> huge;
    ASSERT_TRUE(Demands(huge, bytes));
    EXPECT_LE(int64_t(huge.GetDoorCount()) * 26, int64_t(bytes.size()));

    Owned<CResWED> wrong;
    EXPECT_FALSE(Demands(wrong, "WED V1.2" + bytes.substr(8)));
    EXPECT_EQ(wrong.GetOverlay(0), nullptr);
}

TEST(CResWEDTest, WallTablesAreReadOnlyWithinTheData)
{
    datakit::WedWalls walls;
    walls.polygons = {{0x1, {{10, 20}, {30, 20}, {30, 5}}}, {0x2, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}}};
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
    EXPECT_EQ(FirstU16(polygon), 3);       // first vertex
    EXPECT_EQ(FirstU16(polygon + 4), 4);   // vertex count
    EXPECT_EQ(polygon[8], 0x2);
    EXPECT_EQ(FirstU16(polygon + 10), 1);  // box: minimum x, maximum x, minimum y, maximum y
    EXPECT_EQ(FirstU16(polygon + 12), 7);
    EXPECT_EQ(FirstU16(polygon + 14), 2);
    EXPECT_EQ(FirstU16(polygon + 16), 8);
    const uint8_t* vertices = wed.GetWallVertices(3, 4);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(FirstU16(vertices + 12), 7);

    // Whatever a damaged file names, nothing is read past its end.
    EXPECT_FALSE(wed.GetWallGroup(500, start, count));
    EXPECT_FALSE(wed.GetWallGroup(-1, start, count));
    EXPECT_EQ(wed.GetPolygonLookupEntry(500), -1);
    EXPECT_EQ(wed.GetPolygonLookupEntry(-1), -1);
    EXPECT_EQ(wed.GetWallPolygon(500), nullptr);
    EXPECT_EQ(wed.GetWallPolygon(-1), nullptr);
    EXPECT_EQ(wed.GetWallVertices(3, 500), nullptr);
    EXPECT_EQ(wed.GetWallVertices(0xFFFFFFFFu, 2), nullptr);
    EXPECT_EQ(wed.GetWallVertices(0, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(wed.GetWallVertices(0, 0), nullptr);

    // A map without walls has a two-byte lookup and no room for a group.
    Owned<CResWED> bare;
    ASSERT_TRUE(Demands(bare, datakit::WedFile({{1, 1}}, 0)));
    EXPECT_FALSE(bare.GetWallGroup(0, start, count));
    EXPECT_EQ(bare.GetPolygonLookupEntry(0), 7);
    Owned<CResWED> unparsed;
    EXPECT_FALSE(unparsed.GetWallGroup(0, start, count));
    EXPECT_EQ(unparsed.GetWallVertices(0, 1), nullptr);
}

TEST(CResItemTest, AbilityEffectsAndEquipEffectsStayInTheirRanges)
{
    Owned<CResItem> item;
    EXPECT_EQ(item.GetEquipEffectCount(), -1);
    ASSERT_TRUE(Demands(item, datakit::AbilityFile("ITM ", 56, {{0, 0}, {2, 3}}, 5, 3)));
    EXPECT_EQ(item.GetAbilityEffect(0, 0), nullptr);  // first ability has no effects
    EXPECT_EQ(item.GetAbilityEffectCount(1), 2);
    EXPECT_EQ(FirstU16(item.GetAbilityEffect(1, 1)), 4);
    EXPECT_EQ(item.GetAbilityEffect(1, 2), nullptr);
    EXPECT_EQ(item.GetAbility(2), nullptr);
    EXPECT_EQ(item.GetAbilityEffectCount(7), 0);
    EXPECT_EQ(item.GetEquipEffectCount(), 3);
    EXPECT_EQ(FirstU16(item.GetEquipEffect(2)), 2);
    EXPECT_EQ(item.GetEquipEffect(3), nullptr);

    // An ability whose effects run past the table gives null, not a read
    // outside the data.
    Owned<CResItem> broken;
    ASSERT_TRUE(Demands(broken, datakit::AbilityFile("ITM ", 56, {{3, 4}}, 5, 0)));
    EXPECT_NE(broken.GetAbilityEffect(0, 0), nullptr);
    EXPECT_EQ(broken.GetAbilityEffect(0, 1), nullptr);
}

TEST(CResSpellTest, UsesTheShorterAbilityRecordAndCastEffects)
{
    Owned<CResSpell> spell;
    ASSERT_TRUE(Demands(spell, datakit::AbilityFile("SPL ", 40, {{1, 2}, {1, 0}}, 3, 1)));
    EXPECT_EQ(FirstU16(spell.GetAbilityEffect(0, 0)), 2);
    EXPECT_EQ(FirstU16(spell.GetAbilityEffect(1, 0)), 0);
    EXPECT_EQ(spell.GetCastEffectCount(), 1);
    EXPECT_EQ(spell.GetCastEffect(1), nullptr);

    Owned<CResSpell> itemFile;
    EXPECT_FALSE(Demands(itemFile, datakit::AbilityFile("ITM ", 40, {{1, 0}}, 1, 0)));
    EXPECT_EQ(itemFile.GetCastEffectCount(), -1);
}
