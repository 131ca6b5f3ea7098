// Travelling projectiles drawn on a real GL context through the area view's
// effect buffer: the frame at its point raised by its height, only where a
// viewer sees, lit by the area's light map when it asks for it.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/VidImageSeams.h"
#include "tarvon/area/CAreaLoadedData.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tarvon/projectiles/CProjectileSpellHit.h"
#include "tests/tarvon/projectiles/ProjectileCellFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace projectilerender {

const CPoint kCorner(blastring::kCentre.x - 100, blastring::kCentre.y - 100);
constexpr uint32_t kGrey = 0x404040;

// A read-back pixel (red low) as white, red, the grey background or itself.
uint32_t Kind(uint32_t pixel)
{
    const int r = int(pixel & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel >> 16 & 0xFF);
    auto near = [](int v, int want) { return v >= want - 8 && v <= want + 8; };
    if (near(r, 0xFF) && near(g, 0xFF) && near(b, 0xFF))
        return 0xFFFFFF;
    if (near(r, 0xFF) && near(g, 0) && near(b, 0))
        return 0x0000FF;
    if (near(r, 0x40) && near(g, 0x40) && near(b, 0x40))
        return kGrey;
    return pixel & 0xFFFFFF;
}

// A 2 x 2 light map lighting everything in red.
std::string RedLightMap()
{
    datakit::BmpImage image;
    image.width = image.height = 2;
    image.bits = 24;
    for (int pixel = 0; pixel < 4; ++pixel)
        image.pixels.insert(image.pixels.end(), {0, 0, 0xFF});
    return datakit::WriteBmp(image);
}

// Nine sequences of one 8 x 8 frame centred on its middle: white on the
// left half, red on the right.
std::string HalvesCell()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[4] = 0xFFFFFF;
    cev.palette[5] = 0xFF0000;
    for (int sequence = 0; sequence < 9; ++sequence) {
        datakit::CevV1Frame frame;
        frame.width = frame.height = 8;
        frame.centerX = frame.centerY = 4;
        for (int y = 0; y < 8; ++y)
            frame.data += std::string(4, char(4)) + std::string(4, char(5));
        cev.cycles.push_back({uint16_t(cev.frames.size())});
        cev.frames.push_back(frame);
    }
    return datakit::WriteCevV1(cev);
}

// A palette bitmap that swaps the halves' colours: entry 4 red, 5 white.
std::string SwappedPalette()
{
    datakit::BmpImage image;
    image.width = image.height = 1;
    image.palette.assign(256, 0);
    image.palette[4] = 0xFF0000;
    image.palette[5] = 0xFFFFFF;
    image.pixels = {0};
    return datakit::WriteBmp(image);
}

// One 4 x 4 frame of red: a shadow that tells itself from the white frame.
std::string RedShadowCell()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[4] = 0xFF0000;
    datakit::CevV1Frame frame;
    frame.width = frame.height = 4;
    frame.centerX = frame.centerY = 2;
    frame.data.assign(16, char(4));
    cev.cycles.push_back({0});
    cev.frames.push_back(frame);
    return datakit::WriteCevV1(cev);
}

// The view's ground glow: square white frames growing by 4 pixels, the
// view picking the one for the spot's radius.
std::string GlowCell()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[100] = 0xFFFFFF;
    std::vector<uint16_t> cycle;
    for (int size = 4; size <= 32; size += 4) {
        datakit::CevV1Frame frame;
        frame.width = frame.height = uint16_t(size);
        frame.centerX = frame.centerY = int16_t(size / 2);
        frame.data.assign(size_t(size * size), char(100));
        cycle.push_back(uint16_t(cev.frames.size()));
        cev.frames.push_back(frame);
    }
    cev.cycles.push_back(cycle);
    return datakit::WriteCevV1(cev);
}

class CProjectileCellRenderTest : public ProjectileCellTest {
protected:
    void SetUp() override
    {
        ProjectileCellTest::SetUp();
        StartCells({{"WHITE.cev", visualeffects::Cell(1, 30)}, {"TINTLM.bmp", RedLightMap()},
                    {"HALVES.cev", HalvesCell()}, {"SWAPPAL.bmp", SwappedPalette()},
                    {"SHADOW.cev", RedShadowCell()}, {"GRNDGLOW.cev", GlowCell()}});
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        CVidDisplay& display = g_pPellix->GetDisplay()->m_vid;
        m_area->m_view.m_viewRect = CRect(0, 0, 256, 256);
        m_area->m_view.m_lastRenderPosition = kCorner;
        m_area->m_view.m_pDisplay = &display;
        m_installed = VidGetImageDisplay();
        VidSetImageDisplay(&display);
    }
    void TearDown() override
    {
        VidSetImageDisplay(m_installed);
        if (m_area)
            m_area->m_view.m_pDisplay = nullptr;
        DrawShutdown();
        m_gl.reset();
        ProjectileCellTest::TearDown();
    }
    std::vector<uint32_t> Drawn(CGameObject& object, const std::vector<CPoint>& points)
    {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        object.Render();
        DrawFlush();
        std::vector<uint32_t> out;
        for (const CPoint& p : points)
            out.push_back(Kind(m_gl->PixelAt(p.x - kCorner.x, p.y - kCorner.y)));
        return out;
    }
    std::unique_ptr<CProjectileCell> Missile(uint32_t cellFlags, CPoint at, int32_t height, const char* cell = "WHITE",
                                             uint8_t granularity = 1, datakit::ProjectileFileData data = {})
    {
        data.kind = 2;
        data.cell = cell;
        data.faceGranularity = granularity;
        data.cellFlags = cellFlags;
        std::unique_ptr<CProjectileCell> missile(MakeCell(data));
        missile->AddToArea(m_area, at, height, DRAW_LIST_FRONT);
        return missile;
    }
    std::unique_ptr<GLContext> m_gl;
    CVidDisplay* m_installed = nullptr;
};

TEST_F(CProjectileCellRenderTest, AMissileShowsItsFrameRaisedByItsHeightWhereItIsSeen)
{
    const CPoint at = blastring::kCentre;
    auto missile = Missile(0, at, 20);
    const std::vector<CPoint> points{CPoint(at.x, at.y - 20), at};
    // In fog nothing shows.
    EXPECT_EQ(Drawn(*missile, points), (std::vector<uint32_t>{kGrey, kGrey}));
    m_area->m_visibility.SetCellAt(at, 0x8004);
    m_area->m_visibility.SetCellAt(CPoint(at.x, at.y - 20), 0x8004);
    EXPECT_EQ(Drawn(*missile, points), (std::vector<uint32_t>{0xFFFFFF, kGrey}));
    // A resource without a cell name flies undrawn.
    missile->m_bVisible = 0;
    EXPECT_EQ(Drawn(*missile, points), (std::vector<uint32_t>{kGrey, kGrey}));
}

TEST_F(CProjectileCellRenderTest, TheAreaLightTintsOnlyMissilesThatAskForIt)
{
    const CPoint at = blastring::kCentre;
    m_area->m_visibility.SetCellAt(at, 0x8004);
    m_area->m_pLoadedData = new CAreaLoadedData;
    m_area->m_pLoadedData->m_lightMap.SetResRef(CResRef("TINTLM"));
    {
        auto plain = Missile(0, at, 0);
        EXPECT_EQ(Drawn(*plain, {at}), (std::vector<uint32_t>{0xFFFFFF}));
        auto lit = Missile(ProjectileFile::kCellAreaTint, at, 0);
        EXPECT_EQ(Drawn(*lit, {at}), (std::vector<uint32_t>{0x0000FF}));
    }
    delete m_area->m_pLoadedData;
    m_area->m_pLoadedData = nullptr;
}

TEST_F(CProjectileCellRenderTest, DirectionsNineToFifteenShowTheirSequenceMirrored)
{
    const CPoint at = blastring::kCentre;
    m_area->m_visibility.SetCellAt(at, 0x8004);
    auto missile = Missile(0, at, 0, "HALVES", 9);
    const std::vector<CPoint> points{CPoint(at.x - 2, at.y), CPoint(at.x + 2, at.y)};
    const struct {
        int16_t direction;
        int sequence;
        std::vector<uint32_t> colours; // left of the point, right of it
    } cases[] = {
        {4, 4, {0xFFFFFF, 0x0000FF}},
        {12, 4, {0x0000FF, 0xFFFFFF}},
        {7, 7, {0xFFFFFF, 0x0000FF}},
        {9, 7, {0x0000FF, 0xFFFFFF}},
    };
    for (const auto& k : cases) {
        missile->m_direction = k.direction;
        EXPECT_EQ(Drawn(*missile, points), k.colours) << k.direction;
        EXPECT_EQ(missile->m_cell->m_nCurrentSequence, k.sequence) << k.direction;
    }
}

TEST_F(CProjectileCellRenderTest, AOneShotDrawsWithItsPaletteBitmapAndItsFlagsWhereItIsSeen)
{
    const CPoint at = blastring::kCentre;
    const std::vector<CPoint> points{CPoint(at.x - 2, at.y), CPoint(at.x + 2, at.y)};
    const struct {
        const char* palette;
        int32_t drawFlags;
        std::vector<uint32_t> colours; // left of the point, right of it
    } cases[] = {
        {"", 0, {0xFFFFFF, 0x0000FF}},
        // A bitmap that names no resource leaves the cell's own colours.
        {"NOPAL", 0, {0xFFFFFF, 0x0000FF}},
        {"SWAPPAL", 0, {0x0000FF, 0xFFFFFF}},
        // The builder's flags reach the drawing: 0x10 mirrors it.
        {"", 0x10, {0x0000FF, 0xFFFFFF}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.palette);
        CProjectileSpellHit hit(CResRef("HALVES"), CResRef(), CResRef(k.palette), k.drawFlags, 0);
        hit.AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        m_area->m_visibility.SetCellAt(at, 0);
        EXPECT_EQ(Drawn(hit, points), (std::vector<uint32_t>{kGrey, kGrey}));
        m_area->m_visibility.SetCellAt(at, 0x8004);
        EXPECT_EQ(Drawn(hit, points), k.colours) << k.drawFlags;
        hit.RemoveFromArea();
    }
}

// The shadow lies on the ground at the point, the frame above it by the
// height; seen from nowhere neither shows.
TEST_F(CProjectileCellRenderTest, AMissileCastsItsShadowUnderItsRaisedFrame)
{
    const CPoint at = blastring::kCentre;
    datakit::ProjectileFileData data;
    data.shadowCell = "SHADOW";
    auto missile = Missile(ProjectileFile::kCellShadow, at, 20, "WHITE", 1, data);
    ASSERT_EQ(missile->m_bShadow, 1);
    const std::vector<CPoint> points{CPoint(at.x, at.y - 20), at, CPoint(at.x, at.y - 10)};
    EXPECT_EQ(Drawn(*missile, points), (std::vector<uint32_t>{kGrey, kGrey, kGrey}));
    m_area->m_visibility.SetCellAt(at, 0x8004);
    EXPECT_EQ(Drawn(*missile, points), (std::vector<uint32_t>{0xFFFFFF, 0x0000FF, kGrey}));
    // Without its shadow cell the flag falls away and the frame flies alone.
    datakit::ProjectileFileData bare;
    auto plain = Missile(ProjectileFile::kCellShadow, at, 20, "WHITE", 1, bare);
    EXPECT_EQ(plain->m_bShadow, 0);
    EXPECT_EQ(Drawn(*plain, points), (std::vector<uint32_t>{0xFFFFFF, kGrey, kGrey}));
}

// The light spot glows on the ground around the frame, in the complement of
// the area's light there (the red light map leaves green and blue).
TEST_F(CProjectileCellRenderTest, ALightSpotGlowsUnderTheFrameLitByTheArea)
{
    const CPoint at = blastring::kCentre;
    m_area->m_visibility.SetCellAt(at, 0x8004);
    datakit::ProjectileFileData data;
    data.lightWidth = data.lightHeight = 28; // the glow's 24 x 24 frame
    data.lightIntensity = 200;
    auto missile = Missile(ProjectileFile::kCellLightSpot, at, 0, "WHITE", 1, data);
    const std::vector<CPoint> points{at, CPoint(at.x + 8, at.y), CPoint(at.x + 20, at.y)};
    auto channel = [](uint32_t pixel, int c) { return int(pixel >> (8 * c) & 0xFF); };

    std::vector<uint32_t> shown = Drawn(*missile, points);
    EXPECT_EQ(shown[0], 0xFFFFFFu) << "the frame lies over the spot";
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(channel(shown[1], c), 0x40 + 16) << std::hex << shown[1];
    EXPECT_EQ(shown[2], kGrey) << "outside the spot's radius";

    m_area->m_pLoadedData = new CAreaLoadedData;
    m_area->m_pLoadedData->m_lightMap.SetResRef(CResRef("TINTLM"));
    shown = Drawn(*missile, points);
    EXPECT_GT(channel(shown[1], 1), channel(shown[1], 0) + 8) << std::hex << shown[1];
    EXPECT_GT(channel(shown[1], 2), channel(shown[1], 0) + 8) << std::hex << shown[1];
    delete m_area->m_pLoadedData;
    m_area->m_pLoadedData = nullptr;

    // In fog neither the frame nor its spot shows.
    m_area->m_visibility.SetCellAt(at, 0);
    EXPECT_EQ(Drawn(*missile, points), (std::vector<uint32_t>{kGrey, kGrey, kGrey}));
}

} // namespace projectilerender
