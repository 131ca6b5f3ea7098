// The ground's texture binds, counted on the recording fake GL: the view
// groups the ground's tiles by texture, so a frame binds each tile's texture
// once however the tiles alternate across the view.

#include "tarvon/area/CAreaView.h"

#include "pellix/res/CResTables.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidScreen.h"
#include "pellix/video/VidSeams.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CAreaTileSet.h"
#include "tarvon/area/CGameArea.h"
#include "tests/support/FakeGL.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"

#include <map>
#include <memory>

namespace {

// Gives the same trivial source for each shader asked for, so the draw layer can start on the fake
// GL without shader files.
bool StubShader(const char*, std::string& text)
{
    text = "void main() {}\n";
    return true;
}

} // namespace

class CAreaViewGroundBindsTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_gl = std::make_unique<FakeGL>();
        VidSetShaderLoader(StubShader);
        ASSERT_TRUE(DrawInit());
        VidSetVirtualScreenSize(256, 256);
        VidSetDrawableSize(256, 256);
        DrawSetScreenSize(256, 256);
        DrawResetState();
        m_cache.Init();
        CAreaView::ComputeZoomLimits(256, 256);
    }
    void TearDown() override
    {
        // The area goes first because its view was handed m_cache, and the cache goes before
        // DrawShutdown because its slots hold draw layer textures.
        m_area.reset();
        m_cache.Release();
        DrawShutdown();
        VidSetShaderLoader(nullptr);
        m_gl.reset();
        TarvonAppTest::TearDown();
    }

    std::unique_ptr<FakeGL> m_gl;
    CAreaTileCache m_cache;
    std::unique_ptr<CGameArea> m_area;
    CVidDisplay m_display;
};

TEST_F(CAreaViewGroundBindsTest, AFrameBindsEachGroundTextureOnce)
{
    std::vector<datakit::TisTile> tiles(2);
    for (int i = 0; i < 2; ++i) {
        tiles[i].palette.assign(256, 0);
        tiles[i].palette[0] = i ? 0xC00000u : 0x00C000u;
        tiles[i].pixels.assign(64 * 64, 0);
    }
    Override("BINDS.tis", datakit::WriteTisTiles(tiles));
    // A 4 x 4 checkerboard of the two tiles.
    datakit::WedOverlay ground{4, 4, "BINDS"};
    // Adding the row number i / 4 shifts each row by one: row 0 is 0 1 0 1, row 1 is 1 0 1 0.
    // Drawn in plain row order this pattern would need 13 texture binds.
    for (int i = 0; i < 16; ++i)
        ground.entries.push_back(datakit::WedTileEntry{uint16_t((i + i / 4) % 2), 1});
    ground.lookup = {0, 1};
    Override("BINDS.wed", datakit::WedFile({ground}, 0));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    m_area = std::make_unique<CGameArea>(0);
    CAreaView& view = m_area->m_view;
    auto* map = dynamic_cast<CResWED*>(dimmGetResByName("BINDS", 1001, 0));
    ASSERT_NE(map, nullptr);
    view.SetTileCache(&m_cache);
    ASSERT_EQ(view.LoadTileSets(map, 0, 0), 1);
    ASSERT_EQ(view.InitViewport(CRect(0, 0, 256, 256)), 1);
    view.m_viewPosition = CPoint(0, 0);

    // Clearing the recording first makes the counts cover one frame only, and DrawFlush sends out
    // what is still batched before they are read. A failed ASSERT in here leaves just the lambda,
    // not the test.
    const auto frame = [&] {
        m_gl->Clear();
        DrawResetState();
        ASSERT_EQ(view.Render(&m_display), 1);
        DrawFlush();
    };
    // The first frame converts both tiles into their slots' textures.
    frame();
    // Either call can carry a tile's pixels, so the two counts are summed.
    EXPECT_EQ(m_gl->Count("TexImage2D") + m_gl->Count("TexSubImage2D"), 2u);
    const int slots[2] = {view.GetTileSet(0)->GetRecord(0)->m_nCacheSlot,
                          view.GetTileSet(0)->GetRecord(1)->m_nCacheSlot};
    ASSERT_NE(slots[0], -1);
    ASSERT_NE(slots[1], -1);

    frame();
    EXPECT_EQ(m_gl->Count("TexImage2D") + m_gl->Count("TexSubImage2D"), 0u);
    std::map<long long, int> binds;
    // Argument 1 of glBindTexture is the texture name; argument 0 is the target.
    for (const FakeGLCall& call : m_gl->Named("BindTexture"))
        ++binds[call.args[1]];
    // Only the two ground textures are judged, so binds of other textures do not matter. A texture
    // that was never bound gets 0 from binds[name] and fails the check below.
    std::map<long long, int> tileBinds;
    for (int slot : slots) {
        const long long name = DrawGetTextureInfo(m_cache.GetTexture(slot)).name;
        tileBinds[name] = binds[name];
    }
    // Two slots sharing one texture would collapse into a single key here and make the bind count
    // meaningless.
    ASSERT_EQ(tileBinds.size(), 2u);
    for (const auto& [name, count] : tileBinds)
        EXPECT_EQ(count, 1) << name;
}
