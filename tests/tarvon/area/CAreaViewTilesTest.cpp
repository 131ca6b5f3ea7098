/*
 * Checks how an area view binds the tile sets named by a tile map and counts references to the
 * tiles its cells show. The helpers write map and tile set files into the override folder, rescan,
 * and fetch the map through the resource manager. A test then loads the map into the view,
 * attaches the shared cache and passes rectangles of cells to UpdateHeldTiles. Results are read
 * from the cache as a total tile count, or per tile through Refs. The last test runs the same path
 * over the sample install instead of generated files.
 */
#include "tarvon/area/CAreaView.h"

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/res/CResTables.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CAreaTileSet.h"
#include "tests/support/GameProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/area/SearchMapFixture.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"

#include <string>
#include <vector>

// A 4 x 3 ground layer over tile set "GRND" (tile i at lookup i) with
// overlays 1 to 4, all written by the data kit and found through the real
// resource manager.
class CAreaViewTilesTest : public SearchMapTest {
protected:
    void SetUp() override
    {
        SearchMapTest::SetUp();
        m_cache.Init();
    }
    void TearDown() override
    {
        // The view lets go of its tiles before the resources go.
        m_view.ReleaseTileSets();
        SearchMapTest::TearDown();
    }
    void Write(const std::string& file, const std::string& bytes) { m_install.WriteFile("override/" + file, bytes); }
    // Only writes the file. The rescan that makes it findable happens in TileMap, so tile sets are
    // written before the map that names them.
    void TileSet(const std::string& name, int tiles)
    {
        std::vector<datakit::TisPageRef> refs(static_cast<size_t>(tiles));
        Write(name + ".tis", datakit::WriteTisPages(refs));
    }
    // The ground cells: (1, 0) animates over tiles 1 and 2, (2, 0) shows its
    // secondary tile 9, (3, 0) shows overlays 1 and 2 (mask 6), (0, 1)
    // overlay 2 (mask 4), (1, 1) overlay 3, (2, 1) overlay 4, (3, 1) has no
    // ground image; row 2 plain.
    CResWED* TileMap(const std::string& name, const std::string& ground, const std::vector<std::string>& overlays)
    {
        datakit::WedOverlay layer0{4, 3, ground};
        // Cells are numbered row by row, y * 4 + x, so entries[5] below is cell (1, 1) and
        // entries[7] is cell (3, 1).
        for (uint16_t i = 0; i < 12; ++i) {
            datakit::WedTileEntry e;
            e.lookupStart = i;
            layer0.lookup.push_back(i);
            layer0.entries.push_back(e);
        }
        // No cell's entry starts at tile 12, so it stays unreferenced until a test switches a cell
        // to it.
        layer0.lookup.push_back(12);
        // Start 1 with count 2 covers lookups 1 and 2, so the cell needs tiles 1 and 2 at once.
        layer0.entries[1].tileCount = 2;
        layer0.entries[2].secondary = 9;
        layer0.entries[2].stateFlags = 0x2;
        // Bit n of the mask selects layer n: 6 is bits 1 and 2, and the 4, 8 and 16 below are
        // layers 2, 3 and 4.
        layer0.entries[3].overlayMask = 6;
        layer0.entries[4].overlayMask = 4;
        layer0.entries[5].overlayMask = 8;
        layer0.entries[6].overlayMask = 16;
        // Bit 0 would be the ground layer itself; here it marks the cell without a ground image,
        // which is expected to hold nothing.
        layer0.entries[7].overlayMask = 1;
        std::vector<datakit::WedOverlay> layers{layer0};
        // Layer 0 is already in the list, so overlays[i] becomes layer i + 1, matching the mask
        // bits above.
        for (size_t i = 0; i < overlays.size(); ++i) {
            // Each overlay: two cells, tiles 0 and 1 of its own set.
            datakit::WedOverlay o{2, 1, overlays[i]};
            o.entries = {datakit::WedTileEntry{0, 1}, datakit::WedTileEntry{1, 1}};
            o.lookup = {0, 1};
            layers.push_back(o);
        }
        Write(name + ".wed", datakit::WedFile(layers, 0));
        // The rescan has to follow the write, or the lookup below would not know the new files.
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        // Type 1001 is the tile map; tile sets are looked up as 1003. The cast yields null when
        // the lookup finds nothing or finds another type.
        return dynamic_cast<CResWED*>(dimmGetResByName(name.c_str(), 1001, 0));
    }
    // The references a tile of a layer holds (0 without a slot).
    int32_t Refs(int32_t layer, int32_t tile)
    {
        const CAreaTileSet* set = m_view.GetTileSet(layer);
        const CAreaTileSet::CTileRecord* record = set ? set->GetRecord(tile) : nullptr;
        const CAreaTileCache::Slot* slot = record ? m_cache.GetSlot(record->m_nCacheSlot) : nullptr;
        // Zero can mean a missing set, record or slot as well as an unused tile, so tests pair it
        // with GetTileCount to show the cache is empty.
        return slot ? slot->m_nRefs : 0;
    }
    void Standard()
    {
        TileSet("GRND", 13);
        for (const char* name : {"OVONE", "OVTWO", "OVTHREE", "OVFOUR"})
            TileSet(name, 2);
        CResWED* map = TileMap("AR0100", "GRND", {"OVONE", "OVTWO", "OVTHREE", "OVFOUR"});
        // A fatal assertion leaves only this helper, not the test that called it, and it needs the
        // helper to return void.
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(m_view.LoadTileSets(map, 0, 0), 1);
        m_view.SetTileCache(&m_cache);
    }

    // Declared before the view that keeps its address, so it is destroyed after the view.
    CAreaTileCache m_cache;
    CAreaView m_view;
};

TEST_F(CAreaViewTilesTest, TileSetsBindTheLayersAndTheAreaSize)
{
    LogCapture log;
    TileSet("GRND", 13);
    TileSet("WATER", 2);
    TileSet("WATERR", 2);
    TileSet("LAVA", 2);
    CResWED* map = TileMap("AR0200", "GRND", {"WATER", "LAVA", "NOSET"});
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(m_view.LoadTileSets(nullptr, 0, 0), 0);
    ASSERT_EQ(m_view.LoadTileSets(map, CAreaView::AREA_WEATHER, 0), 1);
    EXPECT_EQ(m_view.m_nAreaTilesAcross, 4);
    // Three rows of 64-pixel tiles: 3 * 64 = 192.
    EXPECT_EQ(m_view.m_nAreaHeight, 192);
    EXPECT_EQ(m_view.InitViewport(CRect(0, 0, 1024, 768)), 1);
    // In a weather area the rain variant is the alternate, or the overlay
    // itself when it has none; a missing overlay set stays empty, silently.
    EXPECT_EQ(m_view.GetTileSet(1)->m_pAlternateRes, dimmGetResByName("WATERR", 1003, 0));
    EXPECT_EQ(m_view.GetTileSet(2)->m_pAlternateRes, m_view.GetTileSet(2)->m_pRes);
    EXPECT_EQ(m_view.GetTileSet(3)->m_pRes, nullptr);
    EXPECT_TRUE(log.Lines().empty() || !log.Contains("Tile set"));
    // Outside weather areas no alternate is loaded.
    ASSERT_EQ(m_view.LoadTileSets(map, 0, 0), 1);
    EXPECT_EQ(m_view.GetTileSet(1)->m_pAlternateRes, nullptr);

    // A missing ground set is logged, unlike a missing overlay, yet the load still succeeds. The
    // set object then exists without a resource, whereas after ReleaseTileSets there is no set
    // object at all.
    CResWED* bare = TileMap("AR0300", "NOGRND", {});
    ASSERT_EQ(m_view.LoadTileSets(bare, 0, 0), 1);
    EXPECT_TRUE(log.Contains("Tile set NOGRND not found"));
    EXPECT_EQ(m_view.GetTileSet(0)->m_pRes, nullptr);
    m_view.ReleaseTileSets();
    EXPECT_EQ(m_view.GetTileSet(0), nullptr);
    EXPECT_EQ(m_view.InitViewport(CRect(0, 0, 1024, 768)), 0);
}

TEST_F(CAreaViewTilesTest, CellsReferenceTheirTiles)
{
    Standard();
    struct Case {
        CPoint cell;
        std::vector<std::pair<int32_t, int32_t>> held;  // layer, tile
    } cases[] = {
        {{0, 0}, {{0, 0}}},
        {{1, 0}, {{0, 1}, {0, 2}}},        // every animation frame
        {{2, 0}, {{0, 9}}},                // the secondary tile only
        {{3, 0}, {{0, 3}, {1, 0}, {1, 1}}},  // mask 6: overlay 1 only
        {{0, 1}, {{0, 4}, {2, 0}, {2, 1}}},
        {{1, 1}, {{0, 5}, {3, 0}, {3, 1}}},
        {{2, 1}, {{0, 6}, {4, 0}, {4, 1}}},
        {{3, 1}, {}},                      // no ground image
    };
    for (const Case& c : cases) {
        // The rectangle counts cells and includes its right and bottom edges, so equal corners
        // mean one cell.
        m_view.UpdateHeldTiles(CRect(c.cell.x, c.cell.y, c.cell.x, c.cell.y));
        // The exact total, together with one reference on each listed tile, rules out any unlisted
        // tile. An overlay cell in the table brings in both tiles of its overlay, not just one.
        EXPECT_EQ(m_cache.GetTileCount(), int32_t(c.held.size())) << c.cell.x << "," << c.cell.y;
        for (const auto& [layer, tile] : c.held)
            EXPECT_EQ(Refs(layer, tile), 1) << c.cell.x << "," << c.cell.y << " layer " << layer << " tile " << tile;
        m_view.ReleaseHeldTiles();
        EXPECT_EQ(m_cache.GetTileCount(), 0);
    }
}

TEST_F(CAreaViewTilesTest, ScrollingMovesTheHeldColumn)
{
    Standard();
    m_view.UpdateHeldTiles(CRect(0, 2, 1, 2));
    EXPECT_EQ(Refs(0, 8), 1);
    EXPECT_EQ(Refs(0, 9), 1);
    // Column 1 is in both rectangles, so tile 9 (2 * 4 + 1) must stay at one reference while 8 is
    // dropped and 10 is taken.
    m_view.UpdateHeldTiles(CRect(1, 2, 2, 2));
    EXPECT_EQ(Refs(0, 8), 0);
    EXPECT_EQ(Refs(0, 9), 1);
    EXPECT_EQ(Refs(0, 10), 1);
    // Out of the map the rectangle is clamped.
    m_view.UpdateHeldTiles(CRect(2, 2, 9, 9));
    EXPECT_EQ(m_view.m_heldTiles, CRect(2, 2, 3, 2));
    EXPECT_EQ(Refs(0, 9), 0);
    EXPECT_EQ(Refs(0, 11), 1);

    // A cell switching tiles moves its reference and key.
    m_view.ReleaseHeldTiles();
    m_view.UpdateHeldTiles(CRect(0, 0, 0, 0));
    CAreaTileSet* ground = m_view.GetTileSet(0);
    // A marker byte in the old tile's key, to be found again in the new tile's record after the
    // switch.
    ground->GetRecord(0)->m_key[2] = 0x5A;
    m_view.ReplaceTile(0, 12);
    EXPECT_EQ(Refs(0, 0), 0);
    EXPECT_EQ(Refs(0, 12), 1);
    EXPECT_EQ(ground->GetRecord(12)->m_key[2], 0x5A);
    // A tile that holds nothing moves nothing.
    m_view.ReplaceTile(3, 4);
    EXPECT_EQ(Refs(0, 4), 0);
    // Tile 12 is still held here, so the release itself has to give its reference back.
    m_view.ReleaseTileSets();
    // Releasing the tile sets leaves no slot behind.
    EXPECT_EQ(m_cache.GetTileCount(), 0);
}

TEST_F(CAreaViewTilesTest, LookupsOutsideTheDataAreNoTile)
{
    TileSet("GRND", 13);
    datakit::WedOverlay layer0{1, 1, "GRND"};
    // The three lookups from 40000 lie far past the single entry. The start is also above 32767,
    // so reading it as a signed 16-bit number would give -25536.
    layer0.entries = {datakit::WedTileEntry{40000, 3}};
    layer0.lookup = {0};
    Write("AR0400.wed", datakit::WedFile({layer0}, 0));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    auto* map = dynamic_cast<CResWED*>(dimmGetResByName("AR0400", 1001, 0));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(m_view.LoadTileSets(map, 0, 0), 1);
    m_view.SetTileCache(&m_cache);
    EXPECT_EQ(map->GetTileLookupEntry(0, 40000), -1);
    EXPECT_EQ(map->GetTileLookupEntry(0, 0), 0);
    // Each failed lookup must be skipped without taking a cache slot.
    m_view.UpdateHeldTiles(CRect(0, 0, 0, 0));
    EXPECT_EQ(m_cache.GetTileCount(), 0);
}

TEST_F(CAreaViewTilesTest, NightTileMapSwapsKeepReferencesBalanced)
{
    TileSet("GRND", 13);
    TileSet("GRNDN", 13);
    CResWED* day = TileMap("AR0100", "GRND", {});
    ASSERT_NE(TileMap("AR0100N", "GRNDN", {}), nullptr);
    ASSERT_EQ(m_view.LoadTileSets(day, CAreaView::AREA_EXTENDED_NIGHT, 0), 1);
    m_view.SetTileCache(&m_cache);
    EXPECT_EQ(m_view.SwapNightTileMap(0), 0);  // already day
    // The values alternate because asking for the map already loaded returns 0, as checked above.
    for (int32_t night : {1, 0, 1, 0}) {
        // Holding the whole map first gives the swap references to release. The rectangle is the
        // same on each pass, so after a swap it must take its tiles afresh.
        m_view.UpdateHeldTiles(CRect(0, 0, 3, 2));
        EXPECT_GT(m_cache.GetTileCount(), 0);
        ASSERT_EQ(m_view.SwapNightTileMap(night), 1) << night;
        EXPECT_EQ(m_cache.GetTileCount(), 0) << night;
        EXPECT_STREQ(m_view.m_pTileMap->GetResRef().GetResRefStr().GetString(), night ? "AR0100N" : "AR0100");
        EXPECT_STREQ(m_view.GetTileSet(0)->m_pRes->GetResRef().GetResRefStr().GetString(), night ? "GRNDN" : "GRND");
        EXPECT_EQ(m_view.m_bNightLoaded, night);
    }
    m_view.UpdateHeldTiles(CRect(0, 0, 3, 2));
    m_view.ReleaseHeldTiles();
    EXPECT_EQ(m_cache.GetTileCount(), 0);
    // Areas without a night map never swap.
    ASSERT_EQ(m_view.LoadTileSets(day, 0, 0), 1);
    EXPECT_EQ(m_view.SwapNightTileMap(1), 0);
}

TEST_F(CAreaViewTilesTest, TheSampleInstallAreaBindsItsTileSets)
{
    // Drops the resources of the generated install before the root paths move to the sample one.
    dimmResetAll();
    dimmSetRootPaths(GameProcess::SampleInstallRoot().c_str(), m_home.Path().c_str());
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    auto* map = dynamic_cast<CResWED*>(dimmGetResByName("AR0100", 1001, 0));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(m_view.LoadTileSets(map, 0, 0), 1);
    m_view.SetTileCache(&m_cache);
    EXPECT_EQ(m_view.m_nAreaTilesAcross, 10);
    EXPECT_EQ(m_view.m_nAreaTilesDown, 6);
    EXPECT_EQ(m_view.m_nAreaWidth, 640);
    EXPECT_EQ(m_view.m_nAreaHeight, 384);
    ASSERT_NE(m_view.GetTileSet(0)->m_pRes, nullptr);
    EXPECT_EQ(m_view.GetTileSet(0)->m_nTileSize, CVidTile::kPaletteTileSize);
    ASSERT_NE(m_view.GetTileSet(1)->m_pRes, nullptr);
    EXPECT_EQ(m_view.GetTileSet(1)->m_nTileSize, CVidTile::kPageTileSize);
    EXPECT_NE(m_view.GetTileSet(1)->GetRecord(3)->m_image.m_pPage, nullptr);
    // A pond tile references the water overlay's tiles; grass does not.
    m_view.UpdateHeldTiles(CRect(1, 4, 1, 4));
    // The one pond cell holds overlay tiles 0 and 3 besides its own ground tile, 4 * 10 + 1 = 41.
    EXPECT_EQ(Refs(1, 0), 1);
    EXPECT_EQ(Refs(1, 3), 1);
    EXPECT_EQ(Refs(0, 41), 1);
    m_view.ReleaseHeldTiles();
    m_view.UpdateHeldTiles(CRect(5, 1, 5, 1));
    EXPECT_EQ(Refs(1, 0), 0);
    // Row 1, column 5 of a map ten tiles across: 1 * 10 + 5 = 15.
    EXPECT_EQ(Refs(0, 15), 1);
}
