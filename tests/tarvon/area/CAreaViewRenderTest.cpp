// The area's tiles drawn by the view inside the real application on a real
// GL context and read back: solid-colour palette tiles tell which tile was
// drawn where.

#include "tarvon/area/CAreaView.h"

#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundAppWiring.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CAreaTileSet.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/MenuTextWriter.h"
#include "tools/datakit/TisWriter.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// Tile colours as the palette holds them (0x00RRGGBB) and as pixels read
// back (0xAABBGGRR).
const uint32_t kColours[] = {0xC00000, 0x00C0C0, 0x0000C0, 0xC0C000, 0xC000C0, 0x808080, 0x4080C0, 0xC08040};

// Swaps red and blue and sets full alpha, so 0xC08040 becomes 0xFF4080C0.
uint32_t Pixel(uint32_t rgb)
{
    return 0xFF000000u | (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

// Lets red, green and blue each differ by up to 3 to absorb rounding in drawing and read back. The
// loop stops before bit 24, so alpha is ignored.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 3)
            return false;
    return true;
}

// A 64 x 64 tile whose pixels all use palette index 0, so that one entry sets the whole tile's
// colour.
datakit::TisTile Solid(uint32_t rgb)
{
    datakit::TisTile tile;
    tile.palette.assign(256, 0);
    tile.palette[0] = rgb;
    tile.pixels.assign(64 * 64, 0);
    return tile;
}

} // namespace

// Runs the view on a 256 x 256 screen, which shows 4 x 4 cells of 64 pixels. A test writes its
// tiles with TileSet, loads a map with Bind, draws with Frame and reads pixels with At. Screen
// pixel (x, y) falls in cell (x / 64, y / 64) while the view stands at 0, 0.
class CAreaViewRenderTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        m_game = m_app->m_pGame;
        ASSERT_NE(m_game, nullptr);
        m_cache.Init();
        m_area = std::make_unique<CGameArea>(0);
        m_view = &m_area->m_view;
        CAreaView::ComputeZoomLimits(256, 256);
        // With the clock frozen, message expiry depends only on the ticks a test adds itself.
        PellixFreezeTicks(1000);
    }
    void TearDown() override
    {
        // The scripted random values and the static message fields below are not owned by the
        // fixture's objects, so they are reset by hand or they would leak into the next test.
        PellixScriptRand(nullptr, 0);
        PellixUnfreezeTicks();
        // Same order as the dependencies: the area's view uses the cache, the cache holds
        // textures, and the textures need the draw layer and its GL context.
        m_area.reset();
        m_cache.Release();
        CAreaView::s_bMessagePending = 0;
        CAreaView::s_nMessageExpiry = -1;
        DrawShutdown();
        m_gl.reset();
        TarvonAppTest::TearDown();
    }
    // Call this before Bind: Bind rescans the override files and then loads the tile sets that the
    // map names.
    void TileSet(const std::string& name, const std::vector<uint32_t>& colours)
    {
        std::vector<datakit::TisTile> tiles;
        for (uint32_t c : colours)
            tiles.push_back(Solid(c));
        Override(name + ".tis", datakit::WriteTisTiles(tiles));
    }
    // Loads the map into the view over a 256 x 256 screen at position 0, 0.
    void Bind(const std::string& name, const std::vector<datakit::WedOverlay>& layers, uint32_t areaType = 0)
    {
        Override(name + ".wed", datakit::WedFile(layers, 0));
        // The rescan has to follow the write above, or the lookup by name would not find the new
        // map.
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        auto* map = dynamic_cast<CResWED*>(dimmGetResByName(name.c_str(), 1001, 0));
        ASSERT_NE(map, nullptr);
        m_view->SetTileCache(&m_cache);
        ASSERT_EQ(m_view->LoadTileSets(map, areaType, 0), 1);
        m_view->SetTileCache(&m_cache);
        ASSERT_EQ(m_view->InitViewport(CRect(0, 0, 256, 256)), 1);
        m_view->m_viewPosition = CPoint(0, 0);
    }
    // A ground layer of w x h cells over "PGRND", cell i showing tile i.
    static datakit::WedOverlay Ground(uint16_t w, uint16_t h)
    {
        datakit::WedOverlay ground{w, h, "PGRND"};
        for (uint16_t i = 0; i < w * h; ++i) {
            datakit::WedTileEntry e;
            e.lookupStart = i;
            ground.entries.push_back(e);
            // The lookup wraps after eight tiles, so cell 9 shows tile 1 and a map of any size
            // needs only the eight colours of kColours.
            ground.lookup.push_back(uint16_t(i % 8));
        }
        return ground;
    }
    // The game time passed in selects the animation frame. The clear to a quarter grey leaves a
    // known colour wherever the view draws nothing.
    void Frame(uint32_t gameTime = 0)
    {
        m_game->m_worldTime.m_gameTime = gameTime;
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        ASSERT_EQ(m_view->Render(&m_display), 1);
        DrawFlush();
    }
    uint32_t At(int x, int y) const { return m_gl->PixelAt(x, y); }

    std::unique_ptr<GLContext> m_gl;
    CVasGame* m_game = nullptr;
    CAreaTileCache m_cache;
    std::unique_ptr<CGameArea> m_area;
    // Points into m_area and is not owned, so it is valid only as long as that area lives.
    CAreaView* m_view = nullptr;
    CVidDisplay m_display;
    // The clear colour of Frame as read back: 0.25 x 255 rounds to 64, which is 0x40. Tests
    // compare it exactly, since an untouched pixel goes through no drawing.
    const uint32_t kBackground = 0xFF404040u;
};

TEST_F(CAreaViewRenderTest, TheGridFollowsTheViewPosition)
{
    // The two pointers select the vector's range constructor, so this passes all eight colours
    // rather than a list of two values.
    TileSet("PGRND", {kColours, kColours + 8});
    Bind("GRID", {Ground(40, 40)});
    // The view is made wider than the 256 pixel GL surface to check the column arithmetic; the
    // pixel checks below stay inside the first 256 columns.
    ASSERT_EQ(m_view->InitViewport(CRect(0, 0, 1024, 256)), 1);
    struct Case {
        int32_t x;
        int32_t firstColumn, partial, across;
    } cases[] = {{-10, -1, 10, 18}, {128, 2, 64, 17}, {100, 1, 28, 18}, {0, 0, 64, 17}};
    // The partial width is what remains of the first column: at x 100 the view starts 36 pixels
    // into column 1, leaving 28. At x -10 the first column rounds down to -1, not towards 0. The
    // expected count is one more than the columns touched: an aligned view touches 16 and expects
    // 17, an unaligned one touches 17 and expects 18.
    for (const Case& c : cases) {
        m_view->m_viewPosition = CPoint(c.x, 0);
        Frame();
        EXPECT_EQ(m_view->m_firstTile.x, c.firstColumn) << c.x;
        EXPECT_EQ(m_view->m_nPartialX, c.partial) << c.x;
        EXPECT_EQ(m_view->m_nTilesInViewAcross, c.across) << c.x;
        EXPECT_EQ(m_view->m_lastRenderPosition, CPoint(c.x, 0));
    }
    // A cell's left edge on the screen: view left + partial - 64 + 64 x
    // (column - first). At x 100, column 2 (tile 2) starts at 28.
    m_view->m_viewPosition = CPoint(100, 0);
    Frame();
    EXPECT_TRUE(Near(At(27, 10), Pixel(kColours[1])));
    EXPECT_TRUE(Near(At(29, 10), Pixel(kColours[2])));
    // Left of the area nothing is drawn.
    m_view->m_viewPosition = CPoint(-10, 0);
    Frame();
    // With the view at -10, column 0 starts at screen x 10, so pixel 5 lies outside the area and
    // pixel 12 lies in tile 0.
    EXPECT_EQ(At(5, 10), kBackground);
    EXPECT_TRUE(Near(At(12, 10), Pixel(kColours[0])));

    // No display, or an inactive view, renders nothing.
    EXPECT_EQ(m_view->Render(nullptr), 0);
    m_view->m_bViewActive = 0;
    EXPECT_EQ(m_view->Render(&m_display), 0);
}

TEST_F(CAreaViewRenderTest, GroundCellsDrawTheirTileSecondaryOrBlack)
{
    TileSet("PGRND", {kColours, kColours + 8});
    TileSet("POVER", {0x30A030});
    datakit::WedOverlay ground = Ground(4, 2);
    // Bit 0 of the mask suppresses the ground tile, and bit n asks for overlay layer n. With no
    // overlay bit set the cell is filled with the dark colour instead.
    ground.entries[1].overlayMask = 1;          // no ground image: black
    ground.entries[2].secondary = 5;            // state bit 1: the secondary
    // Without this state bit the cell would show its own tile 2 instead of tile 5.
    ground.entries[2].stateFlags = 0x2;
    // The frame is time / 3 modulo 4: time 11 gives 3 and time 12 wraps to 0.
    ground.entries[3].lookupStart = 0;          // four frames, divisor 3
    ground.entries[3].tileCount = 4;
    ground.entries[3].animationDivisor = 3;
    ground.entries[4].overlayMask = 1 | 2;      // overlay 1 only
    // A divisor of 0 must not be divided by; the frame is then time modulo 4, so time 6 shows tile
    // 2 here while cell 3 also shows 2 from 6 / 3.
    ground.entries[5].lookupStart = 0;          // four frames, divisor 0
    ground.entries[5].tileCount = 4;
    datakit::WedOverlay overlay{1, 1, "POVER"};
    overlay.entries = {datakit::WedTileEntry{0, 1}};
    overlay.lookup = {0};
    Bind("GROUND", {ground, overlay});

    struct Case {
        uint32_t time;
        uint32_t animated;   // tile of cell (3, 0)
        uint32_t undivided;  // tile of cell (1, 1)
    } cases[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 3}, {6, 2, 2}, {11, 3, 3}, {12, 0, 0}};
    for (const Case& c : cases) {
        Frame(c.time);
        EXPECT_TRUE(Near(At(32, 32), Pixel(kColours[0])));
        // The fog's dark colour (3, 1, 3).
        EXPECT_TRUE(Near(At(96, 32), Pixel(0x030103))) << std::hex << At(96, 32);
        // Two opposite corners of the cell, which spans x 64 to 127 and y 0 to 63, show that the
        // dark fill covers all of it and not just its middle.
        EXPECT_TRUE(Near(At(66, 2), Pixel(0x030103)));
        EXPECT_TRUE(Near(At(126, 62), Pixel(0x030103)));
        EXPECT_TRUE(Near(At(160, 32), Pixel(kColours[5])));
        EXPECT_TRUE(Near(At(224, 32), Pixel(kColours[c.animated]))) << c.time;
        EXPECT_TRUE(Near(At(32, 96), Pixel(0x30A030)));
        EXPECT_TRUE(Near(At(96, 96), Pixel(kColours[c.undivided]))) << c.time;
    }
    // While time is stopped the animation stands at its first frame.
    m_game->m_bTimeStop = 1;
    // At time 11 a running clock would show tile 3, so tile 0 can only come from the stop.
    Frame(11);
    EXPECT_TRUE(Near(At(224, 32), Pixel(kColours[0])));
    m_game->m_bTimeStop = 0;
}

TEST_F(CAreaViewRenderTest, OverlaysAnimateAndSkipFlaggedOrEmptyLayers)
{
    TileSet("PGRND", {kColours, kColours + 8});
    TileSet("POVER", {kColours, kColours + 8});
    datakit::WedOverlay ground = Ground(2, 1);
    ground.entries[0].overlayMask = 1 | 2;
    // Bit 2 selects layer 2, the one without tiles, while bit 0 still suppresses the ground.
    // Nothing is left to draw in this cell.
    ground.entries[1].overlayMask = 1 | 4;
    datakit::WedOverlay eight{1, 1, "POVER"};
    eight.entries = {datakit::WedTileEntry{0, 8}};
    eight.lookup = {0, 1, 2, 3, 4, 5, 6, 7};
    datakit::WedOverlay empty{1, 1, "POVER"};
    empty.entries = {datakit::WedTileEntry{0, 0}};
    // If the empty entry were drawn by mistake through its lookup, tile 3's colour would appear
    // instead of the background.
    empty.lookup = {3};
    Bind("OVERLAY", {ground, eight, empty});
    for (uint32_t t : {0u, 1u, 2u, 5u, 15u, 16u}) {
        Frame(t);
        // Overlays step once every two time units: time 5 shows tile 2, time 15 shows tile 7 and
        // time 16 wraps to tile 0.
        EXPECT_TRUE(Near(At(32, 32), Pixel(kColours[(t / 2) % 8]))) << t;
        // An overlay whose first entry has no tiles is not drawn.
        EXPECT_EQ(At(96, 32), kBackground);
    }
    // While time is stopped the overlay stands at its first frame.
    m_game->m_bTimeStop = 1;
    Frame(5);
    EXPECT_TRUE(Near(At(32, 32), Pixel(kColours[0])));
    m_game->m_bTimeStop = 0;

    // Layer flag bit 0 hides the overlay.
    eight.layerFlags = 1;
    Bind("OVERLAY2", {ground, eight, empty});
    Frame(0);
    // The ground stays suppressed although its overlay is hidden, and the cell is not filled dark
    // either: the dark fill belongs to a mask without overlay bits.
    EXPECT_EQ(At(32, 32), kBackground);
}

TEST_F(CAreaViewRenderTest, PaletteTilesAreConvertedOnceUntilTheirKeyChanges)
{
    TileSet("PGRND", {kColours, kColours + 8});
    Bind("KEYS", {Ground(4, 4)});
    Frame();
    CAreaTileSet* set = m_view->GetTileSet(0);
    CAreaTileSet::CTileRecord* record = set->GetRecord(0);
    // A slot of -1 means that no texture is held, so the overwriting below needs a real slot from
    // the first frame.
    ASSERT_NE(record->m_nCacheSlot, -1);
    EXPECT_TRUE(record->m_nFlags & CAreaTileSet::TILE_UPLOADED);

    // Overwriting the slot's texture shows whether the next draw converts
    // the tile again.
    const auto overwrite = [&] {
        // The array is zero-filled despite its name. It only has to differ clearly from tile 0's
        // colour.
        const uint32_t white[64 * 64] = {};
        DrawBindTexture(m_cache.GetTexture(record->m_nCacheSlot));
        DrawTexImage(64, 64, white, 0);
    };
    overwrite();
    // This key has to match the one the view used in Frame. A match keeps the overwritten texture
    // in use, which is why tile 0's colour must be missing below.
    const uint8_t key[4] = {1, 0, 0, 0};
    DrawResetState();
    set->Render(0, -1, CRect(0, 0, 256, 256), 0, 0, key, 0, 0);
    DrawFlush();
    EXPECT_FALSE(Near(At(32, 32), Pixel(kColours[0])));
    // A different key forces a new conversion from the palette, which brings the tile's colour
    // back.
    const uint8_t other[4] = {9, 9, 9, 9};
    set->Render(0, -1, CRect(0, 0, 256, 256), 0, 0, other, 0, 0);
    DrawFlush();
    EXPECT_TRUE(Near(At(32, 32), Pixel(kColours[0])));
    overwrite();
    // The key is unchanged here, so only the cleared flags can cause the new conversion.
    m_cache.ClearTileFlags();
    set->Render(0, -1, CRect(0, 0, 256, 256), 0, 0, other, 0, 0);
    DrawFlush();
    EXPECT_TRUE(Near(At(32, 32), Pixel(kColours[0])));

    // Out of range, or wholly outside the view rectangle.
    EXPECT_EQ(set->Render(99, -1, CRect(0, 0, 256, 256), 0, 0, key, 0, 0), 0);
    EXPECT_EQ(set->Render(99, -1, CRect(0, 0, 256, 256), 300, 0, key, 0, 0), 1);
}

TEST_F(CAreaViewRenderTest, TilesStillShowWithEveryCacheSlotTaken)
{
    TileSet("PGRND", {kColours, kColours + 8});
    Bind("FULL", {Ground(4, 4)});
    // Rebuilds the cache with a single slot for the eight tiles in view, so most of them must be
    // drawn without a slot of their own.
    m_cache.Release();
    m_cache.Init(1);
    // The slots given out before Release are gone, so the view is told to refresh its tiles before
    // it draws again.
    m_view->m_bRefreshTiles = 1;
    Frame();
    EXPECT_TRUE(Near(At(32, 32), Pixel(kColours[0])));
    EXPECT_TRUE(Near(At(96, 32), Pixel(kColours[1])));
    EXPECT_TRUE(Near(At(160, 96), Pixel(kColours[6])));
}

TEST_F(CAreaViewRenderTest, TonesFollowTheGameState)
{
    TileSet("PGRND", {kColours, kColours + 8});
    Bind("TONES", {Ground(4, 4)});
    // Grey means that green and blue each lie within 3 of red. Tile 0 is pure red, far from grey,
    // so any toning shows clearly.
    const auto grey = [](uint32_t p) {
        return std::abs(int(p & 0xFF) - int(p >> 8 & 0xFF)) <= 3 && std::abs(int(p & 0xFF) - int(p >> 16 & 0xFF)) <= 3;
    };
    // Greyscale wins when sepia is set too, and a pause turns the picture grey only with the
    // option on. The last case repeats the first to show that no tone stays behind once its flag
    // is cleared.
    struct Case {
        uint8_t greyscale, sepia;
        int32_t paused, option;
        const char* tone;
    } cases[] = {
        {0, 0, 0, 0, "none"}, {1, 0, 0, 0, "grey"}, {0, 0, 1, 1, "grey"}, {0, 0, 1, 0, "none"},
        {0, 1, 0, 0, "sepia"}, {1, 1, 0, 0, "grey"}, {0, 0, 0, 0, "none"},
    };
    for (const Case& c : cases) {
        m_game->m_bGreyscale = c.greyscale;
        m_game->m_bSepia = c.sepia;
        m_app->m_pScreenWorld->m_bPaused = c.paused;
        m_game->GetOptions()->m_bGreyscaleOnPause = c.option;
        Frame();
        const uint32_t p = At(32, 32);
        const std::string tone(c.tone);
        if (tone == "none")
            EXPECT_TRUE(Near(p, Pixel(kColours[0]))) << std::hex << p;
        else if (tone == "grey")
            EXPECT_TRUE(grey(p)) << std::hex << p;
        else
            EXPECT_TRUE(!grey(p) && !Near(p, Pixel(kColours[0]))) << std::hex << p;
    }
}

TEST_F(CAreaViewRenderTest, ScreenShakeDecaysAndRestoresTheView)
{
    TileSet("PGRND", {kColours, kColours + 8});
    Bind("SHAKE", {Ground(40, 40)});
    m_view->SetViewPosition(500, 500, true);
    // The shake advances only while the world clock is active.
    m_game->m_worldTime.m_active = 1;
    const int noFlip[] = {0x4000};
    // A scripted random value makes the offsets below repeatable.
    PellixScriptRand(noFlip, 1);
    m_view->StartScreenShake(1, 5, 10, 0);
    // The offset changes sign every frame while its size falls in steps from 10 to 2. The shake
    // ends after these 17 frames.
    const int32_t expected[] = {10, -8, 8, -6, 6, -6, 6, -6, 6, -4, 4, -2, 2, -2, 2, -2, 2};
    uint32_t t = 0;
    for (int32_t offset : expected) {
        ASSERT_TRUE(m_view->m_bShakeActive) << t;
        Frame(t++);
        // The shake shows only in the position used for drawing. GetViewPosition must give 500,
        // 500 again after each frame, or the offsets would add up and the view would drift.
        EXPECT_EQ(m_view->m_lastRenderPosition.x - 500, offset) << t;
        EXPECT_EQ(m_view->m_lastRenderPosition.y, 500);
        EXPECT_EQ(m_view->GetViewPosition(), CPoint(500, 500));
    }
    EXPECT_FALSE(m_view->m_bShakeActive);
    Frame(t);
    EXPECT_EQ(m_view->m_lastRenderPosition, CPoint(500, 500));

    // A stopped clock holds the shake.
    m_view->StartScreenShake(1, 5, 10, 0);
    m_game->m_worldTime.m_active = 0;
    Frame(0);
    EXPECT_EQ(m_view->m_lastRenderPosition, CPoint(500, 500));
    // The size is kept in 1024ths of a pixel. It still has its full starting value, so the stopped
    // frame neither drew an offset nor used up any of the shake.
    EXPECT_EQ(m_view->m_nShakeX, 10 * 1024);
}

TEST_F(CAreaViewRenderTest, TintTakesTheDarkerOfWeatherAndDayNightPlusTheFlash)
{
    struct Case {
        uint32_t weather, dayNight, flash;
        int32_t nightMap;
        uint32_t tint;
    } cases[] = {
        {0xFFC8C8, 0xC86464, 0x3C3C3C, 0, 0xFFA0A0},
        {0xFFC8C8, 0xC86464, 0x3C3C3C, 1, 0xFFFFFF},
        {0xFFC8C8, 0xC86464, 0, 1, 0xFFC8C8},
        {0xFFFFFF, 0xFFFFFF, 0x808080, 0, 0xFFFFFF},
        {0x102030, 0xFFFFFF, 0xF0F0F0, 0, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        m_view->m_weatherColor = c.weather;
        m_view->m_dayNightColor = c.dayNight;
        m_view->m_flashColor = c.flash;
        EXPECT_EQ(m_view->ComputeTintColor(c.nightMap), c.tint) << std::hex << c.tint;
    }
}

TEST_F(CAreaViewRenderTest, DayAndNightColoursFollowTheLevel)
{
    m_view->m_nAreaType = CAreaView::AREA_DAY_NIGHT;
    // Red sits in the lowest byte here, the reverse of the palette colours at the top.
    const auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; };
    struct Case {
        const char* call;
        uint8_t level;
        uint32_t dayNight, normal;
    } cases[] = {
        {"night", 0, rgb(100, 100, 200), rgb(70, 70, 90)},     {"day", 255, rgb(255, 255, 255), rgb(110, 110, 110)},
        {"dawn", 127, rgb(179, 199, 254), rgb(89, 89, 99)},    {"dawn", 128, rgb(180, 200, 255), rgb(90, 90, 100)},
        {"dawn", 255, rgb(254, 254, 255), rgb(109, 109, 109)}, {"dusk", 255, rgb(255, 254, 254), rgb(109, 109, 109)},
        {"dusk", 127, rgb(253, 199, 200), rgb(89, 89, 99)},
    };
    for (const Case& c : cases) {
        const std::string call(c.call);
        if (call == "night")
            m_view->SetNight();
        else if (call == "day")
            m_view->SetDay();
        else if (call == "dawn")
            m_view->SetDawnLevel(c.level, 0);
        else
            m_view->SetDuskLevel(c.level, 0);
        EXPECT_EQ(m_view->m_nDayNightLevel, c.level) << c.call;
        EXPECT_EQ(m_view->m_dayNightColor, c.dayNight) << c.call << " " << int(c.level);
        EXPECT_EQ(m_view->m_normalLightColor, c.normal) << c.call << " " << int(c.level);
    }

    // Without a day-night cycle the colours stay.
    CGameArea plain(1);
    plain.m_view.SetNight();
    plain.m_view.SetDawnLevel(40, 1);
    // Both are the values the area started with; 0x6E is 110, the same as the full day light
    // above.
    EXPECT_EQ(plain.m_view.m_dayNightColor, 0xFFFFFFu);
    EXPECT_EQ(plain.m_view.m_normalLightColor, 0x6E6E6Eu);
}

TEST_F(CAreaViewRenderTest, DawnInAnExtendedNightAreaSwitchesAtHalfLevel)
{
    m_view->m_nAreaType = CAreaView::AREA_DAY_NIGHT | CAreaView::AREA_EXTENDED_NIGHT;
    CScreenWorld* world = m_app->m_pScreenWorld;
    // The switch is left to the movie only when the change is live, the world screen is active, no
    // cut scene runs and the movie can be found. The middle three cases each break one of the
    // first three conditions, and the first case lacks the movie.
    struct Case {
        bool live, worldActive, cutScene, movie;
        uint8_t wanted;   // after dawn 128
        bool moviePlayed;
    } cases[] = {
        {true, true, false, false, CAreaView::STATE_DAY, false},
        {false, true, false, true, CAreaView::STATE_DAY, false},
        {true, false, false, true, CAreaView::STATE_DAY, false},
        {true, true, true, true, CAreaView::STATE_DAY, false},
        {true, true, false, true, CAreaView::STATE_NIGHT, true},
    };
    for (const Case& c : cases) {
        // Only found, never played (the first case runs before it exists).
        if (c.movie)
            Override("NITEDAY.wbm", "not a real movie");
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        // The casts give both branches the common base type that the conditional operator needs.
        m_app->SelectEngine(c.worldActive ? static_cast<CWarp*>(world) : static_cast<CWarp*>(m_app->m_pScreenStart));
        m_game->SetGameInputState(c.cutScene ? CVasGame::kInputCutScene : CVasGame::kInputNormal);
        // The world and the view are shared by all cases, so the movie flag and the night state
        // are set back before each one.
        world->m_bDawnMovie = 0;
        m_view->SetNight();
        // Level 127 is still in the night half and must change nothing; 128 is the first level of
        // the day half.
        m_view->SetDawnLevel(127, c.live);
        EXPECT_EQ(m_view->m_nNightWanted, CAreaView::STATE_NIGHT);
        m_view->SetDawnLevel(128, c.live);
        EXPECT_EQ(m_view->m_nNightWanted, c.wanted) << c.live << c.worldActive << c.cutScene << c.movie;
        EXPECT_EQ(world->m_bDawnMovie != 0, c.moviePlayed);
    }
    m_game->SetGameInputState(CVasGame::kInputNormal);
}

// Dusk plays the movie it goes on to show: with only the dawn movie
// installed it switches directly, with its own it leaves the switch to it.
TEST_F(CAreaViewRenderTest, DuskInAnExtendedNightAreaPlaysOnlyItsOwnMovie)
{
    m_view->m_nAreaType = CAreaView::AREA_DAY_NIGHT | CAreaView::AREA_EXTENDED_NIGHT;
    CScreenWorld* world = m_app->m_pScreenWorld;
    m_app->SelectEngine(world);
    m_game->SetGameInputState(CVasGame::kInputNormal);
    // Overrides add up: the first pass has only the dawn movie, the second has both.
    for (const char* installed : {"NITEDAY", "DAYNITE"}) {
        Override(std::string(installed) + ".wbm", "not a real movie");
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        world->m_bDuskMovie = 0;
        m_view->SetDay();
        m_view->m_nRememberedState = CAreaView::STATE_DAY;
        // Dusk counts downwards, so 127 is the first level past the half.
        m_view->SetDuskLevel(127, 1);
        const bool own = std::string(installed) == "DAYNITE";
        EXPECT_EQ(world->m_bDuskMovie != 0, own) << installed;
        // When its own movie is flagged, the wanted state stays at day for now; otherwise dusk
        // switches to night at once.
        EXPECT_EQ(m_view->m_nNightWanted, own ? CAreaView::STATE_DAY : CAreaView::STATE_NIGHT) << installed;
    }
}

TEST_F(CAreaViewRenderTest, TheRenderSwapsToTheNightTileMap)
{
    TileSet("PGRND", {kColours, kColours + 8});
    TileSet("PNITE", {0x202060});
    datakit::WedOverlay night = Ground(4, 4);
    night.tileSet = "PNITE";
    for (auto& e : night.entries)
        e.lookupStart = 0;
    // The night set has a single tile, so the lookups taken over from Ground, which reach 7, must
    // all become 0.
    night.lookup.assign(16, 0);
    // The night map carries the day map's name with an N added. It is written before Bind so that
    // the same rescan finds both.
    Override("SWAPN.wed", datakit::WedFile({night}, 0));
    Bind("SWAP", {Ground(4, 4)}, CAreaView::AREA_DAY_NIGHT | CAreaView::AREA_EXTENDED_NIGHT);
    m_view->SetNight();
    Frame();
    EXPECT_TRUE(Near(At(32, 32), Pixel(0x202060)));
    m_view->SetDay();
    Frame();
    EXPECT_TRUE(Near(At(32, 32), Pixel(kColours[0])));
    // Only the eight day tiles are counted after swapping back; a night tile left behind would
    // make it nine.
    EXPECT_EQ(m_cache.GetTileCount(), 8);
}

TEST_F(CAreaViewRenderTest, MessageScreenShowsUntilClearedOrExpired)
{
    datakit::MenuTextWriter w;
    w.Open("menu").Line("name 'MESSAGE_SCREEN'").Open("button").Line("area 0 0 10 10").Line("text \"m\"").Close().Close();
    // The menu must exist before the view can put it on the stack, so a minimal one is loaded from
    // text.
    uiLoadMenuText(w.Str().data(), int(w.Str().size()));
    TileSet("PGRND", {kColours, kColours + 8});
    Bind("MSG", {Ground(4, 4)});

    // This only requests the message; the next frame puts the menu up. A duration of -1 means no
    // expiry, which is why it survives 100000 ticks below.
    m_view->ShowMessage("MSGBACK", 1234, -1);
    Frame();
    EXPECT_TRUE(uiIsMenuOnStack("MESSAGE_SCREEN"));
    lua_State* L = PellixGetLua();
    lua_getglobal(L, "messageScreenText");
    EXPECT_EQ(lua_tointeger(L, -1), 1234);
    // Takes the value that lua_getglobal pushed off again, keeping the shared Lua stack balanced.
    lua_pop(L, 1);
    EXPECT_EQ(m_view->ShowMessageScreen(), 2);
    PellixAdvanceTicks(100000);
    m_view->AIUpdate();
    EXPECT_TRUE(uiIsMenuOnStack("MESSAGE_SCREEN"));
    // A message without text clears it.
    m_view->ShowMessage("", -1, -1);
    Frame();
    EXPECT_FALSE(uiIsMenuOnStack("MESSAGE_SCREEN"));
    EXPECT_EQ(CAreaView::s_bMessagePending, 0);

    // With a duration the update pops it once the clock passes the expiry.
    m_view->ShowMessage("MSGBACK", 7, 500);
    Frame();
    EXPECT_TRUE(uiIsMenuOnStack("MESSAGE_SCREEN"));
    // Exactly 500 ticks after the request the message still stands. It goes only when the clock is
    // past the expiry, one tick later.
    PellixAdvanceTicks(500);
    m_view->AIUpdate();
    EXPECT_TRUE(uiIsMenuOnStack("MESSAGE_SCREEN"));
    PellixAdvanceTicks(1);
    m_view->AIUpdate();
    EXPECT_FALSE(uiIsMenuOnStack("MESSAGE_SCREEN"));
}

TEST_F(CAreaViewRenderTest, UpdateStepsTheFadeLevel)
{
    TileSet("PGRND", {kColours, kColours + 8});
    Bind("FADE", {Ground(4, 4)});
    // AIUpdate takes no display, and Render is where this test hands m_display to the view, so a
    // frame has to come before the updates.
    Frame();
    m_display.m_nFadeLevel = 2;
    m_display.m_bFadeDirection = true;
    // A true direction counts down. The second 0 checks that the level holds there, since one more
    // step would wrap the unsigned byte to 255.
    for (uint8_t expected : {1, 0, 0}) {
        m_view->AIUpdate();
        EXPECT_EQ(m_display.m_nFadeLevel, expected);
    }
    m_display.m_bFadeDirection = false;
    // Starting one below the end, two updates show that the level reaches s_nFadeLength and then
    // stays.
    m_display.m_nFadeLevel = uint8_t(CVidDisplay::s_nFadeLength - 1);
    m_view->AIUpdate();
    m_view->AIUpdate();
    EXPECT_EQ(m_display.m_nFadeLevel, CVidDisplay::s_nFadeLength);
}

TEST_F(CAreaViewRenderTest, UpdatePlacesTheSoundListenerOncePerViewMove)
{
    TileSet("PGRND", {kColours, kColours + 8});
    Bind("LISTEN", {Ground(40, 40)});
    // The program's mixer, as the application's sound start installs it.
    CSoundMixer* mixer = SoundGetProgramMixer();
    ASSERT_NE(mixer, nullptr);
    const auto listener = [&] {
        int x = 0, y = 0, z = 0;
        mixer->GetListenPosition(&x, &y, &z);
        return CPoint(x, y);
    };
    // Without a fog map the whole area counts as explored: the listener
    // goes to the view's centre after a move, and only then.
    m_view->SetViewPosition(100, 50, true);
    m_view->AIUpdate();
    // The centre is the view position plus half of 256 each way: 100 + 128 and 50 + 128.
    EXPECT_EQ(listener(), CPoint(228, 178));
    // A made-up position shows whether the next update touches the listener; without a new move it
    // must stay.
    mixer->SetListenPosition(5, 5, 0);
    m_view->AIUpdate();
    EXPECT_EQ(listener(), CPoint(5, 5));

    // With a fog map: nothing explored leaves the listener nowhere; a cell
    // explored on the view's row through the centre is enough.
    m_area->m_visibility.Init(40 * 64, 40 * 64);
    m_view->SetViewPosition(300, 300, true);
    m_view->AIUpdate();
    EXPECT_EQ(listener(), CPoint(-1, -1));
    // The point is 476, 428. Its y is the view's middle row, 300 + 128, and its x lies inside the
    // view, away from the centre. The listener still goes to the centre and not to this cell.
    m_area->m_visibility.SetExplored(CPoint(300 + 16 + 32 * 5, 428));
    // Exploring a cell does not count as a move. Setting the same position again does, so the
    // update places the listener anew.
    m_view->SetViewPosition(300, 300, true);
    m_view->AIUpdate();
    EXPECT_EQ(listener(), CPoint(428, 428));
}

// The world screen draws the visible area through the area's frame render
// and hands it the taps no menu took.
TEST_F(CAreaViewRenderTest, TheWorldScreenDrawsTheVisibleAreaAndRoutesTaps)
{
    TileSet("PGRND", {kColours, kColours + 8});
    Bind("WORLD", {Ground(8, 8)});
    // The game's area table takes the pointer for now, and the test deletes the area itself at the
    // end.
    CGameArea* area = m_area.release();
    m_game->m_gameAreas[0] = area;
    m_game->SetVisibleAreaIndex(0);
    area->m_loaded = 1;
    // The world screen draws with the game's own tile cache, so the view is switched over from
    // m_cache and told to refresh its tiles.
    area->m_view.SetTileCache(m_game->GetTileCache());
    area->m_view.m_bRefreshTiles = 1;
    CScreenWorld* world = m_app->m_pScreenWorld;
    m_app->SelectEngine(world);

    glClearColor(0.25f, 0.25f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawResetState();
    world->OnRender();
    DrawFlush();
    EXPECT_TRUE(Near(At(32, 32), Pixel(kColours[0])));
    // The point lies in cell (1, 1), which is cell 9 of an eight-wide map and so shows tile 1.
    EXPECT_TRUE(Near(At(96, 96), Pixel(kColours[9 % 8])));

    // The group needs a member for a tap on the ground to become a move order.
    m_game->m_group.Add(77);
    // Pressing and releasing at one point makes a tap rather than a drag. The view stands at 0, 0,
    // so the order's point equals the screen point.
    world->OnLeftButtonDown(CPoint(150, 120));
    world->OnLeftButtonUp(CPoint(150, 120));
    ASSERT_FALSE(m_game->m_group.m_orders.empty());
    EXPECT_EQ(m_game->m_group.m_orders.back().m_kind, CSelectionGroup::COrder::kMoveToPoint);
    EXPECT_EQ(m_game->m_group.m_orders.back().m_point, CPoint(150, 120));
    // The slot is emptied before the delete so that the game keeps no pointer to a destroyed area.
    m_game->m_gameAreas[0] = nullptr;
    delete area;
}
