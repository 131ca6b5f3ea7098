// Object frames drawn through the view's effect-buffer steps inside the real
// application on a real GL context: wall masks from tile maps written by the
// data kit, tones and tints read back from the buffer's pixels, blits and
// the ground glow read back from the screen.

#include "tarvon/area/CAreaView.h"

#include "pellix/base/PellixClock.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidImageSeams.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using datakit::WedWallPolygon;

constexpr uint32_t kGround = 0x203040;     // 0x00RRGGBB, as palettes hold it
constexpr uint32_t kBackground = 0xFF404040u;

// A pixel as GL reads it back and as the buffer holds it: 0xAABBGGRR.
uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | b << 16 | g << 8 | r;
}

bool Near(uint32_t a, uint32_t b, int tolerance = 3)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// A rectangle wall (no base line unless flagged) from x0..x1, y0..y1; with a
// base line its first two points are the bottom edge, left to right.
WedWallPolygon Box(int x0, int y0, int x1, int y1, uint8_t flags = 0)
{
    WedWallPolygon p;
    p.flags = flags;
    const auto u = [](int v) { return uint16_t(v); };
    p.points = {{u(x0), u(y1)}, {u(x1), u(y1)}, {u(x1), u(y0)}, {u(x0), u(y0)}};
    return p;
}

WedWallPolygon Points(std::vector<datakit::WedWallPoint> points, uint8_t flags)
{
    WedWallPolygon p;
    p.flags = flags;
    p.points = std::move(points);
    return p;
}

// One sequence of frames, each a solid square of palette entry 100 (white
// unless given) centred on its middle; entry 0 is transparent.
std::string SquareCell(const std::vector<int>& sizes, uint32_t rgb = 0xFFFFFF)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[0] = 0x00FF00;
    cev.palette[100] = rgb;
    std::vector<uint16_t> cycle;
    for (int size : sizes) {
        datakit::CevV1Frame frame;
        frame.width = frame.height = uint16_t(size);
        frame.centerX = frame.centerY = int16_t(size / 2);
        frame.data.assign(size_t(size) * size_t(size), char(100));
        cycle.push_back(uint16_t(cev.frames.size()));
        cev.frames.push_back(frame);
    }
    cev.cycles.push_back(cycle);
    return datakit::WriteCevV1(cev);
}

} // namespace

class CAreaViewEffectsTest : public TarvonAppTest {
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
        m_previousImageDisplay = VidGetImageDisplay();
        VidSetImageDisplay(&m_display);
        m_cache.Init();
        CAreaView::ComputeZoomLimits(256, 256);
        PellixFreezeTicks(1000);
        // The glow's frames grow by 4 pixels: frame k is 4 + 4k across.
        Override("GRNDGLOW.cev", SquareCell({4, 8, 12, 16, 20, 24, 28, 32}));
        Override("SPRITE.cev", SquareCell({40}, 0x00C000));
        std::vector<datakit::TisTile> tiles(1);
        tiles[0].palette.assign(256, 0);
        tiles[0].palette[0] = kGround;
        tiles[0].pixels.assign(64 * 64, 0);
        Override("PGRND.tis", datakit::WriteTisTiles(tiles));
        Rescan();
        m_area = std::make_unique<CGameArea>(0);
        m_view = &m_area->m_view;
    }
    void TearDown() override
    {
        m_area.reset();
        m_cache.Release();
        VidSetImageDisplay(m_previousImageDisplay);
        PellixUnfreezeTicks();
        DrawShutdown();
        m_gl.reset();
        TarvonAppTest::TearDown();
    }
    static void Rescan()
    {
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    // A 20 x 16 tile area (1280 x 1024: 2 x 3 wall blocks) with the walls,
    // shown at 0, 0 over the 256 x 256 screen.
    void Bind(const std::string& name, const datakit::WedWalls& walls)
    {
        BindBytes(name, datakit::WedFile({Ground()}, {}, walls));
    }
    void BindBytes(const std::string& name, const std::string& bytes)
    {
        Override(name + ".wed", bytes);
        Rescan();
        auto* map = dynamic_cast<CResWED*>(dimmGetResByName(name.c_str(), 1001, 0));
        ASSERT_NE(map, nullptr);
        m_view->SetTileCache(&m_cache);
        ASSERT_EQ(m_view->LoadTileSets(map, 0, 0), 1);
        ASSERT_EQ(m_view->InitViewport(CRect(0, 0, 256, 256)), 1);
        m_view->m_viewPosition = CPoint(0, 0);
        Frame();
    }
    static datakit::WedOverlay Ground()
    {
        datakit::WedOverlay ground{20, 16, "PGRND"};
        ground.entries.assign(20 * 16, datakit::WedTileEntry{0, 1});
        ground.lookup = {0};
        return ground;
    }
    // Every group of the 2 x 3 blocks lists the same polygons.
    static datakit::WedWalls Everywhere(std::vector<WedWallPolygon> polygons)
    {
        datakit::WedWalls walls{std::move(polygons)};
        std::vector<uint16_t> all;
        for (size_t i = 0; i < walls.polygons.size(); ++i)
            all.push_back(uint16_t(i));
        walls.groups.assign(6, all);
        return walls;
    }
    // Draws the ground; the frame's objects draw after it.
    void Frame()
    {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        ASSERT_EQ(m_view->Render(&m_display), 1);
    }
    // Begins the buffer for the rectangle and fills it with opaque white.
    void OpaqueBuffer(const CRect& rect)
    {
        ASSERT_EQ(m_view->BeginEffectBuffer(rect, 0), 1);
        for (int y = 0; y < rect.Height(); ++y)
            for (int x = 0; x < rect.Width(); ++x)
                BufferAt(x, y) = 0xFFFFFFFFu;
    }
    uint32_t& BufferAt(int x, int y)
    {
        auto* pixels = reinterpret_cast<uint32_t*>(m_display.GetEffectPixels());
        return pixels[size_t(y) * size_t(DrawStreamPitch()) / 4 + size_t(x)];
    }
    uint32_t At(int x, int y) const { return m_gl->PixelAt(x, y); }

    std::unique_ptr<GLContext> m_gl;
    CVasGame* m_game = nullptr;
    CAreaTileCache m_cache;
    std::unique_ptr<CGameArea> m_area;
    CAreaView* m_view = nullptr;
    CVidDisplay m_display;
    CVidDisplay* m_previousImageDisplay = nullptr;
};

TEST_F(CAreaViewEffectsTest, WallsMaskOnlyObjectsBehindThem)
{
    const uint8_t base = CAreaView::WALL_BASE_LINE;
    struct Case {
        const char* what;
        WedWallPolygon wall;
        CPoint foot;
        uint32_t flags;
        int32_t masked;
    } cases[] = {
        {"north of a level base line", Box(100, 100, 300, 200, base), {200, 150}, 0, 1},
        {"south of a level base line", Box(100, 100, 300, 200, base), {200, 250}, 0, 0},
        {"on a level base line", Box(100, 100, 300, 200, base), {200, 200}, 0, 0},
        {"vertical base line", Points({{200, 300}, {200, 100}, {260, 100}, {260, 300}}, base), {150, 150}, 0, 0},
        {"hovering wall", Box(100, 100, 300, 200, CAreaView::WALL_HOVERING), {200, 150}, 0, 0},
        {"above a sloped base line", Points({{100, 300}, {300, 200}, {300, 50}, {100, 50}}, base), {200, 200}, 0, 1},
        {"below a sloped base line", Points({{100, 300}, {300, 200}, {300, 50}, {100, 50}}, base), {200, 300}, 0, 0},
        {"base line given right to left", Points({{300, 200}, {100, 300}, {100, 50}, {300, 50}}, base), {200, 200}, 0, 1},
        {"base lines ignored", Box(100, 100, 300, 200, base), {200, 150}, CAreaView::FX_IGNORE_BASE_LINES, 0},
        {"plain wall with base lines ignored", Box(100, 100, 300, 200), {200, 250}, CAreaView::FX_IGNORE_BASE_LINES, 1},
        {"box not reached", Box(400, 100, 500, 200), {200, 250}, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        Bind("WALL" + std::to_string(n++), Everywhere({c.wall}));
        const CRect o(c.foot.x - 50, c.foot.y - 80, c.foot.x + 50, c.foot.y + 20);
        OpaqueBuffer(o);
        EXPECT_EQ(m_view->DrawWallMask(c.foot, 0, CPoint(50, 80), o, 0, c.flags), c.masked) << c.what;
        // The buffer shows what was masked: the wall's pixels are cleared.
        bool cleared = false;
        for (int y = 0; y < o.Height(); ++y)
            for (int x = 0; x < o.Width(); ++x)
                cleared = cleared || BufferAt(x, y) == 0;
        EXPECT_EQ(cleared, c.masked == 1) << c.what;
    }

    // No tile map: nothing to mask with.
    CGameArea bare(1);
    bare.m_view.Render(&m_display);
    EXPECT_EQ(bare.m_view.DrawWallMask(CPoint(10, 10), 0, CPoint(0, 0), CRect(0, 0, 20, 20), 0, 0), 0);
}

TEST_F(CAreaViewEffectsTest, MasksFollowTheModeMirrorsAndBlocks)
{
    // A wall over the left quarter of a 40 x 40 rectangle at (100, 100).
    const CRect o(100, 100, 140, 140);
    const CPoint foot(120, 139);
    datakit::WedWalls walls{{Box(0, 0, 109, 200)}};
    // Listed by blocks (0, 0) and (1, 0): a rectangle spanning both meets it
    // twice.
    walls.groups = {{0}, {0}, {}, {}, {}, {}};
    Bind("MODES", walls);
    struct Case {
        uint32_t flags;
        int32_t secondMode;
        int maskedX, keptX;   // a buffer column inside and outside the mask
        uint32_t alpha;       // of the masked column
    } cases[] = {
        {0, 0, 0, 39, 0x00},
        {CAreaView::FX_MIRROR_X, 0, 39, 0, 0x00},
        {0, 1, 0, 39, 0x7F},  // the second mode halves
        {CAreaView::FX_MIRROR_Y, 0, 0, 39, 0x00},
    };
    for (const Case& c : cases) {
        OpaqueBuffer(o);
        ASSERT_EQ(m_view->DrawWallMask(foot, 0, CPoint(20, 39), o, c.secondMode, c.flags), 1);
        EXPECT_EQ(BufferAt(c.maskedX, 20) >> 24, c.alpha) << c.flags << " " << c.secondMode;
        EXPECT_EQ(BufferAt(c.keptX, 20), 0xFFFFFFFFu) << c.flags << " " << c.secondMode;
    }

    // Across the block edge at x 640 the wall is listed twice and halves
    // twice.
    datakit::WedWalls shared{{Box(600, 100, 700, 200)}};
    shared.groups = {{0}, {0}, {}, {}, {}, {}};
    Bind("TWICE", shared);
    const CRect across(620, 120, 660, 160);
    OpaqueBuffer(across);
    ASSERT_EQ(m_view->DrawWallMask(CPoint(640, 159), 0, CPoint(20, 39), across, 1, 0), 1);
    EXPECT_EQ(BufferAt(20, 20) >> 24, 0x3Fu);
    // Within one block it halves once.
    const CRect inside(600, 120, 630, 160);
    OpaqueBuffer(inside);
    ASSERT_EQ(m_view->DrawWallMask(CPoint(615, 159), 0, CPoint(15, 39), inside, 1, 0), 1);
    EXPECT_EQ(BufferAt(20, 20) >> 24, 0x7Fu);

    // A wall's second-mode flag halves even in the first mode.
    datakit::WedWalls flagged{{Box(100, 100, 139, 139, CAreaView::WALL_SECOND_MODE)}};
    flagged.groups.assign(6, {0});
    Bind("SECOND", flagged);
    OpaqueBuffer(o);
    ASSERT_EQ(m_view->DrawWallMask(CPoint(120, 200), 0, CPoint(20, 39), o, 0, 0), 1);
    EXPECT_EQ(BufferAt(20, 20) >> 24, 0x7Fu);

    // The square's outline has a fifth point on its left side; without its
    // first two points it is the triangle (139, 100), (100, 100), (100, 130).
    const auto triangle = [&](uint8_t flags) {
        datakit::WedWalls walls{{Points({{100, 139}, {139, 139}, {139, 100}, {100, 100}, {100, 130}}, flags)}};
        walls.groups.assign(6, {0});
        return walls;
    };
    Bind("OUTLINE", triangle(0));
    OpaqueBuffer(o);
    ASSERT_EQ(m_view->DrawWallMask(CPoint(120, 200), 0, CPoint(20, 39), o, 0, 0), 1);
    EXPECT_EQ(BufferAt(2, 37), 0u);
    Bind("TRIANGLE", triangle(CAreaView::WALL_NO_BASE_OUTLINE));
    OpaqueBuffer(o);
    ASSERT_EQ(m_view->DrawWallMask(CPoint(120, 200), 0, CPoint(20, 39), o, 0, 0), 1);
    EXPECT_EQ(BufferAt(2, 37), 0xFFFFFFFFu);
    EXPECT_EQ(BufferAt(2, 2), 0u);
}

TEST_F(CAreaViewEffectsTest, DamagedWallTablesAreSkipped)
{
    // Polygon 1 claims vertices far past the data and the lookup names a
    // polygon that does not exist; polygon 0 still masks.
    datakit::WedWalls walls{{Box(100, 100, 300, 200), Box(100, 100, 300, 200)}};
    walls.groups = {{1, 9, 0}, {}, {}, {}, {}, {}};
    std::string bytes = datakit::WedFile({Ground()}, {}, walls);
    const auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8
            | uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    const size_t second = u32(20);
    const size_t polygon1 = u32(second + 4) + 18;
    bytes[polygon1 + 4] = bytes[polygon1 + 5] = bytes[polygon1 + 6] = char(0xFF);
    bytes[polygon1 + 7] = char(0x7F);
    BindBytes("DAMAGED", bytes);
    LogCapture log;
    const CRect o(150, 100, 250, 230);
    OpaqueBuffer(o);
    EXPECT_EQ(m_view->DrawWallMask(CPoint(200, 229), 0, CPoint(50, 129), o, 0, 0), 1);
    EXPECT_EQ(BufferAt(50, 50), 0u);
    // Reported once for the map, not once a frame.
    EXPECT_EQ(m_view->DrawWallMask(CPoint(200, 229), 0, CPoint(50, 129), o, 0, 0), 1);
    EXPECT_EQ(log.Count("outside its data"), 1u);

    // An object raised past the area's top reaches block rows above it, one
    // past the far corner blocks beyond the grid (whose group numbers would
    // read the lookup as groups): both are skipped.
    const CRect raised(150, -500, 250, 230);
    ASSERT_EQ(m_view->BeginEffectBuffer(raised, 0), 1);
    EXPECT_EQ(m_view->DrawWallMask(CPoint(200, 229), 0, CPoint(50, 729), raised, 0, 0), 1);
    const CRect beyond(1300, 1100, 1400, 1200);
    ASSERT_EQ(m_view->BeginEffectBuffer(beyond, 0), 1);
    EXPECT_EQ(m_view->DrawWallMask(CPoint(1350, 1199), 0, CPoint(50, 99), beyond, 0, 0), 0);
}

TEST_F(CAreaViewEffectsTest, AFrameBehindAWallShowsOnlyItsLowerHalf)
{
    // The wall covers everything above y 121; the 40 x 40 frame stands
    // with its centre at (128, 121), so rows 101 to 120 lie behind it.
    Bind("HALF", Everywhere({Box(0, 0, 255, 120)}));
    CVidCell sprite("SPRITE");
    const CPoint foot(128, 121);
    const CPoint center(20, 20);
    const CRect frame(108, 101, 148, 141);
    EXPECT_EQ(m_view->EffectBufferNoOp(frame, 0, foot), 1);
    ASSERT_EQ(m_view->BeginEffectBuffer(frame, 0), 1);
    ASSERT_EQ(m_view->DrawCellToEffectBuffer(sprite, center.x, center.y, 0, 0), 1);
    EXPECT_EQ(m_view->DrawWallMask(foot, 0, center, frame, 0, 0), 1);
    EXPECT_EQ(m_view->FillEffectBufferRect(0, nullptr, CPoint(0, 0)), 1);
    ASSERT_EQ(m_view->BlitEffectBuffer(frame, foot.x, foot.y, center.x, center.y, 0), 1);
    DrawFlush();

    const uint32_t ground = Pixel(0x20, 0x30, 0x40);
    EXPECT_TRUE(Near(At(128, 110), ground)) << std::hex << At(128, 110);
    EXPECT_TRUE(Near(At(128, 119), ground));
    EXPECT_TRUE(Near(At(128, 122), Pixel(0, 0xC0, 0))) << std::hex << At(128, 122);
    EXPECT_TRUE(Near(At(110, 139), Pixel(0, 0xC0, 0)));
    EXPECT_TRUE(Near(At(128, 145), ground));
}

TEST_F(CAreaViewEffectsTest, EveryStepDrawsNothingWhileFadedOut)
{
    Bind("FADED", Everywhere({Box(0, 0, 255, 255)}));
    CVidCell sprite("SPRITE");
    m_display.m_nFadeLevel = 0;
    const CRect frame(108, 101, 148, 141);
    const CRect everything(0, 0, 256, 256);
    EXPECT_EQ(m_view->EffectBufferNoOp(frame, 0, CPoint(128, 121)), 1);
    EXPECT_EQ(m_view->BeginEffectBuffer(frame, 0), 1);
    EXPECT_EQ(m_display.GetEffectPixels(), nullptr);
    EXPECT_EQ(m_view->DrawCellToEffectBuffer(sprite, 20, 20, 0, 0), 1);
    EXPECT_EQ(m_view->DrawCellToEffectBufferPlain(sprite, 20, 20, 0, 0), 1);
    EXPECT_EQ(m_view->DrawWallMask(CPoint(128, 121), 0, CPoint(20, 20), frame, 0, 0), 1);
    EXPECT_EQ(m_view->FillEffectBufferRect(0, &everything, CPoint(0, 0)), 1);
    EXPECT_EQ(m_view->BlitEffectBuffer(frame, 128, 121, 20, 20, 0), 1);
    EXPECT_EQ(m_view->BlitEffectBufferClipped(frame, 128, 121, 20, 20, 0, everything), 1);
    EXPECT_EQ(m_view->DrawGroundGlow(frame, CPoint(128, 121), 28, 0xC8, 0xFFFFFF, 0), 1);
    EXPECT_EQ(m_display.GetEffectPixels(), nullptr);
    DrawFlush();
    EXPECT_TRUE(Near(At(128, 121), Pixel(0x20, 0x30, 0x40)));
}

TEST_F(CAreaViewEffectsTest, CellsTakeTheGameToneAndTheirTint)
{
    Bind("TONES", Everywhere({}));
    CVidCell white("GRNDGLOW");
    white.SequenceSet(0);
    white.FrameSet(0);
    struct Case {
        uint8_t greyscale, sepia;
        uint32_t flags;
        uint32_t pixel;   // (r, g, b) of the white cell tinted 0x306090
    } cases[] = {
        {0, 0, 0, Pixel(0x90, 0x60, 0x30)},
        // The tone comes first: white greys to 3 x 255 / 4 = 191, then the
        // grey tint (144 + 96 + 48) / 4 = 72 scales it to 191 x 72 / 256.
        {1, 0, 0, Pixel(53, 53, 53)},
        {1, 0, CAreaView::FX_NO_GREYSCALE, Pixel(0x90, 0x60, 0x30)},
        {1, 0, CAreaView::FX_KEEP_TINT, Pixel(191, 191, 191)},
        // Sepia white (191 + 21, 191, 191 - 32) under the cell's own tint.
        {0, 1, 0, Pixel(119, 71, 29)},
        {0, 1, CAreaView::FX_NO_SEPIA, Pixel(0x90, 0x60, 0x30)},
        {1, 1, 0, Pixel(53, 53, 53)},
    };
    for (const Case& c : cases) {
        m_game->m_bGreyscale = c.greyscale;
        m_game->m_bSepia = c.sepia;
        white.SetTintColor(0x306090);
        ASSERT_EQ(m_view->BeginEffectBuffer(CRect(0, 0, 8, 8), 0), 1);
        ASSERT_EQ(m_view->DrawCellToEffectBuffer(white, 2, 2, 0 | c.flags, -1), 1);
        EXPECT_TRUE(Near(BufferAt(2, 2), c.pixel)) << std::hex << BufferAt(2, 2) << " " << c.flags;
        EXPECT_EQ(white.GetTintColor(), 0x306090u);
    }
    // The plain form leaves tone and tint to the caller.
    m_game->m_bGreyscale = 1;
    ASSERT_EQ(m_view->BeginEffectBuffer(CRect(0, 0, 8, 8), 0), 1);
    ASSERT_EQ(m_view->DrawCellToEffectBufferPlain(white, 2, 2, 0, -1), 1);
    EXPECT_TRUE(Near(BufferAt(2, 2), Pixel(255, 255, 255)));
    m_game->m_bGreyscale = 0;
}

TEST_F(CAreaViewEffectsTest, BlitsPlaceTheHotSpotAtTheWorldPoint)
{
    Bind("BLIT", Everywhere({}));
    // A 100 x 10 frame, red in its first ten columns, the rest blue.
    const CRect frame(0, 0, 100, 10);
    const auto compose = [&] {
        ASSERT_EQ(m_view->BeginEffectBuffer(frame, CAreaView::FX_NEAREST), 1);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 100; ++x)
                BufferAt(x, y) = x < 10 ? Pixel(255, 0, 0) : Pixel(0, 0, 255);
    };
    compose();
    ASSERT_EQ(m_view->BlitEffectBuffer(frame, 150, 20, 30, 0, 0), 1);
    DrawFlush();
    compose();
    // Mirrored, the hot-spot 30 becomes 70: the red end lies at 80 + 90.
    ASSERT_EQ(m_view->BlitEffectBuffer(frame, 150, 40, 30, 0, CAreaView::FX_MIRROR_X), 1);
    DrawFlush();
    EXPECT_TRUE(Near(At(120, 25), Pixel(255, 0, 0)));
    EXPECT_TRUE(Near(At(131, 25), Pixel(0, 0, 255)));
    EXPECT_TRUE(Near(At(80, 45), Pixel(0, 0, 255)));
    EXPECT_TRUE(Near(At(175, 45), Pixel(255, 0, 0)));
    EXPECT_TRUE(Near(At(181, 45), Pixel(0x20, 0x30, 0x40)));

    // The last render position places it: a view moved by 10 since.
    m_view->m_lastRenderPosition = CPoint(10, 0);
    compose();
    ASSERT_EQ(m_view->BlitEffectBuffer(frame, 150, 60, 30, 0, 0), 1);
    // Clipped to columns 5 .. 14 of the image (relative to its top-left).
    compose();
    ASSERT_EQ(m_view->BlitEffectBufferClipped(frame, 150, 80, 30, 0, 0, CRect(5, 0, 15, 10)), 1);
    DrawFlush();
    EXPECT_TRUE(Near(At(110, 65), Pixel(255, 0, 0)));
    EXPECT_TRUE(Near(At(121, 65), Pixel(0, 0, 255)));
    m_view->m_lastRenderPosition = CPoint(0, 0);
    EXPECT_TRUE(Near(At(119, 85), Pixel(0x20, 0x30, 0x40)));
}

TEST_F(CAreaViewEffectsTest, GroundGlowDrawsTheFrameForItsRadiusInTheGlowColour)
{
    Bind("GLOW", Everywhere({}));
    const CPoint p(128, 128);
    const CRect object(100, 100, 140, 120);
    struct Case {
        uint32_t glow, tint, world;
        int red;  // the glow's red channel; 0: no glow
    } cases[] = {
        {0x0000C8, 0xFFFFFF, 0xFFFFFF, 200},
        // A grey world tint darkens the tint: 127 - 63 added, capped.
        {0x0000C8, 0xFFFFFF, 0x808080, 255},
        // Every channel at 64 or less: no glow.
        {0x0A0A0A, 0xFFFFFF, 0xFFFFFF, 0},
        {0, 0x000000, 0xFFFFFF, 0},
    };
    for (const Case& c : cases) {
        Frame();
        m_display.m_tintColor = c.world;
        // The glow's frame for radius 28 is frame 5: 24 x 24 around p.
        EXPECT_EQ(m_view->DrawGroundGlow(object, p, 28, c.glow, c.tint, 0), 1);
        // The object's own frame is begun afterwards.
        ASSERT_NE(m_display.GetEffectPixels(), nullptr);
        EXPECT_EQ(m_display.m_rEffect, CRect(0, 0, 40, 20));
        DrawFlush();
        // The glow lights the ground (destination colour added), so only
        // the red channel rises.
        const uint32_t ground = Pixel(0x20, 0x30, 0x40);
        const uint32_t lit = Pixel(0x20 + 0x20 * c.red / 255, 0x30, 0x40);
        EXPECT_TRUE(Near(At(p.x, p.y), lit)) << std::hex << At(p.x, p.y) << " " << c.glow;
        EXPECT_TRUE(Near(At(p.x - 12, p.y - 12), lit));
        EXPECT_TRUE(Near(At(p.x + 11, p.y + 11), lit));
        EXPECT_TRUE(Near(At(p.x - 13, p.y), ground));
        EXPECT_TRUE(Near(At(p.x + 12, p.y), ground));
    }
}
