/*
 * Checks how tile sets share a fixed pool of cache slots by counting references. Loading a set
 * only builds its records; the first reference to a tile takes a slot, later ones raise the count,
 * and dropping the last gives the slot back. Record and slot point at each other, so both sides
 * are checked after each change. The uploaded bit lives in the record, which is why it has to be
 * reset when a slot changes hands. The last test needs a GL context, because there the slots get
 * real textures.
 */
#include "tarvon/area/CAreaTileSet.h"

#include "tarvon/area/CAreaTileCache.h"
#include "tests/support/GLContext.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/tarvon/area/SearchMapFixture.h"
#include "tools/datakit/TisWriter.h"

#include <vector>

// Tile sets written by the data kit into the override folder and found
// through the real resource manager.
class CAreaTileSetTest : public SearchMapTest {
protected:
    void WriteTileSet(const std::string& name, int tiles)
    {
        std::vector<datakit::TisPageRef> refs(static_cast<size_t>(tiles));
        // Pages run -1, 1, 2, -1, 1, 2 and so on, so page 0 is not used.
        for (int i = 0; i < tiles; ++i)
            refs[size_t(i)].page = i % 3 == 0 ? -1 : i % 3;
        m_install.WriteFile("override/" + name + ".tis", datakit::WriteTisPages(refs));
        // The override list has to be rebuilt after the write, so that the new file can be found
        // by name.
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
};

TEST_F(CAreaTileSetTest, LoadBuildsARecordPerTileWithTheAlternate)
{
    WriteTileSet("WTGRND", 6);
    WriteTileSet("WTGRNDR", 6);
    CAreaTileCache cache;
    // Declared after the cache it points to, so it is destroyed first.
    CAreaTileSet set(&cache);
    EXPECT_FALSE(set.Load("MISSING", nullptr));
    EXPECT_EQ(set.m_nTiles, 0);
    ASSERT_TRUE(set.Load("WTGRND", "WTGRNDR"));
    EXPECT_EQ(set.m_nTiles, 6);
    EXPECT_EQ(set.m_nTileSize, CVidTile::kPageTileSize);
    const CAreaTileSet::CTileRecord* record = set.GetRecord(4);
    ASSERT_NE(record, nullptr);
    // Loading takes no slot; that waits for the first reference.
    EXPECT_EQ(record->m_nCacheSlot, -1);
    EXPECT_EQ(record->m_image.m_nTile, 4);
    EXPECT_TRUE(record->m_bHasAlternate);
    EXPECT_EQ(record->m_alternate.m_pTileSet, set.m_pAlternateRes);
    // A missing alternate does not fail the load, and loading again over a filled set replaces its
    // records.
    ASSERT_TRUE(set.Load("WTGRND", "NORAIN"));
    EXPECT_FALSE(set.GetRecord(0)->m_bHasAlternate);
    EXPECT_EQ(set.GetRecord(6), nullptr);
}

TEST_F(CAreaTileSetTest, ReferencesShareOneSlotUntilTheLastIsDropped)
{
    // Twelve tiles more than the 128 slots, so that the pool can run out.
    WriteTileSet("WTREF", 140);
    CAreaTileCache cache;
    cache.Init();
    ASSERT_EQ(cache.GetSlotCount(), 128);
    CAreaTileSet noCache(nullptr);
    ASSERT_TRUE(noCache.Load("WTREF", nullptr));
    // A set without a cache answers -1, the same as for a tile number out of range.
    EXPECT_EQ(noCache.AddTileRef(0), -1);

    CAreaTileSet set(&cache);
    ASSERT_TRUE(set.Load("WTREF", nullptr));
    struct Case {
        int32_t tile;
        int32_t result;
    } bad[] = {{-1, -1}, {140, -1}, {100000, -1}};
    for (const Case& c : bad) {
        EXPECT_EQ(set.AddTileRef(c.tile), c.result) << c.tile;
        EXPECT_EQ(set.ReleaseTileRef(c.tile), -1) << c.tile;
    }
    EXPECT_EQ(set.ReleaseTileRef(5), -1);  // holds no slot
    EXPECT_EQ(set.AddTileRef(5), 1);
    const int32_t slot = set.GetRecord(5)->m_nCacheSlot;
    ASSERT_NE(slot, -1);
    EXPECT_EQ(cache.GetSlot(slot)->m_nTile, 5);
    EXPECT_EQ(cache.GetSlot(slot)->m_pOwner, &set);
    EXPECT_EQ(set.AddTileRef(5), 2);
    // Set by hand in place of a real upload, to show below that the bit does not outlive the slot.
    set.GetRecord(5)->m_nFlags |= CAreaTileSet::TILE_UPLOADED;
    EXPECT_EQ(set.ReleaseTileRef(5), 1);
    EXPECT_EQ(set.ReleaseTileRef(5), 0);
    EXPECT_EQ(set.GetRecord(5)->m_nCacheSlot, -1);
    EXPECT_EQ(cache.GetSlot(slot)->m_nTile, -1);
    EXPECT_EQ(cache.GetTileCount(), 0);
    // Taken again: a fresh slot, to be uploaded again.
    EXPECT_EQ(set.AddTileRef(5), 1);
    EXPECT_EQ(set.GetRecord(5)->m_nFlags & CAreaTileSet::TILE_UPLOADED, 0);

    // With every slot taken a further tile gets none.
    for (int32_t tile = 0; tile < 128; ++tile)
        if (tile != 5) {
            EXPECT_EQ(set.AddTileRef(tile), 1) << tile;
        }
    // Tile 5 already held a slot, so the 127 others fill the pool exactly.
    EXPECT_EQ(cache.GetTileCount(), 128);
    // A valid tile that finds no free slot gives 0, not -1, and its record stays without one.
    EXPECT_EQ(set.AddTileRef(130), 0);
    EXPECT_EQ(set.GetRecord(130)->m_nCacheSlot, -1);
    EXPECT_EQ(set.AddTileRef(7), 2);  // a tile that holds a slot still counts

    // Cleared flags: only tiles that hold a slot lose their uploaded bit.
    set.GetRecord(7)->m_nFlags |= CAreaTileSet::TILE_UPLOADED;
    // Tile 131 holds no slot, so the cache cannot reach its record; only the set's own
    // InvalidateTiles clears this bit.
    set.GetRecord(131)->m_nFlags |= CAreaTileSet::TILE_UPLOADED;
    cache.ClearTileFlags();
    EXPECT_EQ(set.GetRecord(7)->m_nFlags & CAreaTileSet::TILE_UPLOADED, 0);
    EXPECT_EQ(set.GetRecord(131)->m_nFlags & CAreaTileSet::TILE_UPLOADED, CAreaTileSet::TILE_UPLOADED);
    set.InvalidateTiles();
    EXPECT_EQ(set.GetRecord(131)->m_nFlags & CAreaTileSet::TILE_UPLOADED, 0);

    // FreeAll empties every slot but keeps them; Release drops the array.
    cache.FreeAll();
    EXPECT_EQ(cache.GetSlotCount(), 128);
    EXPECT_EQ(cache.GetTileCount(), 0);
    EXPECT_EQ(set.GetRecord(7)->m_nCacheSlot, -1);
    // Slots run from 0 to 127, so 128 is the first number past the end.
    EXPECT_EQ(cache.FreeSlot(128), 0);
    EXPECT_EQ(cache.FreeSlot(-1), 0);
    cache.Release();
    EXPECT_EQ(cache.GetSlotCount(), 0);
    // A released cache acts like a full one: the result is 0, not the -1 of a set that has no
    // cache.
    EXPECT_EQ(set.AddTileRef(1), 0);
}

class CAreaTileCacheGLTest : public GLTest {
protected:
    void TearDown() override
    {
        VidSetShaderLoader(nullptr);
        GLTest::TearDown();
    }
};

TEST_F(CAreaTileCacheGLTest, TexturesAreMadeOnFirstUseAndGoWithTheirSlot)
{
    ASSERT_TRUE(StartDrawLayer(256, 256, m_gl->Width(), m_gl->Height()));
    CAreaTileCache cache;
    cache.Init(2);
    // A slot can be taken without an owning set.
    const int32_t slot = cache.AllocSlot(nullptr, 3);
    ASSERT_EQ(slot, 0);
    const int32_t texture = cache.GetTexture(slot);
    EXPECT_GT(texture, 0);
    EXPECT_EQ(cache.GetTexture(slot), texture);
    // Only slots 0 and 1 exist here; a number past them gives texture 0, which stands for none.
    EXPECT_EQ(cache.GetTexture(5), 0);
    EXPECT_EQ(cache.FreeSlot(slot), 1);
    EXPECT_EQ(cache.GetSlot(slot)->m_nTexture, 0);
    // The slot taken again makes a texture of its own.
    EXPECT_EQ(cache.AllocSlot(nullptr, 4), 0);
    EXPECT_GT(cache.GetTexture(0), 0);
    cache.Release();
}
