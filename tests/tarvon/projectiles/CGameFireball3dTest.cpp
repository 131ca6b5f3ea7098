// The expanding blast ring in a real area: its geometry by the effects
// density, the points' walls, the visit grid, cones, the kinds the
// projectile configures, the quality switch, saving and its end.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/VidImageSeams.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/tarvon/projectiles/BlastRingFixture.h"

#include <cmath>
#include <memory>

namespace {

using CGameFireball3dTest = BlastRingTest;

// Degrees of the vector from the centre to the point, y down as drawn.
double AngleFromCentre(const CPoint& point)
{
    return std::atan2(double(point.y - blastring::kCentre.y), double(point.x - blastring::kCentre.x)) * 180.0 /
           3.14159265358979;
}

TEST_F(CGameFireball3dTest, TheEffectsDensityScalesTheStepAndTheGrid)
{
    StartRing();
    const struct {
        uint16_t density;
        uint16_t step;
        int32_t grid;
    } cases[] = {{100, 144, 3}, {200, 72, 5}, {25, 576, 1}};
    for (const auto& c : cases) {
        m_game->GetOptions()->m_nAreaEffectsDensity = c.density;
        CGameFireball3d* ring = Ring(3);
        EXPECT_EQ(ring->m_step, c.step) << c.density;
        EXPECT_EQ(ring->m_gridW, c.grid) << c.density;
        EXPECT_EQ(ring->m_life, 30) << c.density;
        EXPECT_EQ(ring->m_visits.size(), size_t((2 * c.grid + 1) * (2 * c.grid + 1)));
        // Four mirrored blocks: the first near point flies straight down
        // (its left-hand copies repeat it), the first far point straight right.
        const int32_t block = ring->m_nearCount + ring->m_farCount;
        ASSERT_EQ(ring->GetPointCount(), 4 * block);
        const CGameFireball3d::Point down = ring->m_points[0], right = ring->m_points[size_t(ring->m_nearCount)];
        EXPECT_EQ(down.vx, 0);
        EXPECT_EQ(down.vy, 10240);
        EXPECT_EQ(right.vx, 10240);
        EXPECT_EQ(right.vy, 0);
        EXPECT_EQ(ring->m_points[size_t(block)].vy, -10240);
        EXPECT_EQ(ring->m_states[size_t(2 * block)], CGameFireball3d::kPointStopped);
        EXPECT_EQ(ring->m_states[size_t(3 * block + ring->m_nearCount)], CGameFireball3d::kPointStopped);
        EXPECT_EQ(ring->m_states[size_t(block)], CGameFireball3d::kPointMoving);
        // Every point flies at the ring's speed.
        for (const CGameFireball3d::Point& p : ring->m_points)
            EXPECT_NEAR(std::hypot(double(p.vx), double(p.vy)), 10240.0, 30.0);
        // The central temporal: the ring id, at the centre, for twice the
        // life, in the back list by the kind's temporal option.
        const std::vector<CGameTemporal*> central = Temporals();
        ASSERT_EQ(central.size(), 1u);
        EXPECT_EQ(central[0]->m_animationId, 0x610);
        EXPECT_EQ(central[0]->m_position, blastring::kCentre);
        EXPECT_EQ(central[0]->m_duration, 60);
        EXPECT_EQ(central[0]->GetListType(), DRAW_LIST_BACK);
        central[0]->RemoveFromArea();
        ring->RemoveFromArea();
    }
    // Without speed the ring lives one tick.
    EXPECT_EQ(CGameFireball3d(3, 0, nullptr, 300, 0, 0, 0, 0, 0, CPoint()).m_life, 1);
}

TEST_F(CGameFireball3dTest, PointsStopAtAWallInModeOneAndBounceInModeZero)
{
    StartRing();
    for (uint8_t mode : {CGameFireball3d::kModeStop, CGameFireball3d::kModeBounce}) {
        CGameFireball3d* ring = Ring(12, mode, 0, 0, CPoint(), "LONGCELL");
        const int32_t id = ring->m_id;
        const size_t right = size_t(ring->m_nearCount);
        // The wall starts 160 pixels right of the centre: 16 updates.
        EXPECT_EQ(RunRing(id, 20), 20);
        ASSERT_TRUE(Alive(id));
        const CGameFireball3d::Point p = ring->m_points[right];
        if (mode == CGameFireball3d::kModeStop) {
            EXPECT_EQ(ring->m_states[right], CGameFireball3d::kPointStopped);
            EXPECT_EQ(p.x, 16 * 10240) << "it stays where it met the wall";
        } else {
            EXPECT_EQ(p.vx, -10240);
            EXPECT_EQ(p.vy, 0);
            // Met at update 16, put back by twice its step, four more back.
            EXPECT_EQ(p.x, 10 * 10240);
        }
        for (CGameTemporal* temporal : Temporals())
            EXPECT_LT(temporal->m_position.x, 640) << "mode " << int(mode);
        ring->RemoveFromArea();
        for (CGameTemporal* temporal : Temporals())
            temporal->RemoveFromArea();
    }
}

TEST_F(CGameFireball3dTest, TheVisitGridLetsOneRingTemporalPerCellAndUpdate)
{
    StartRing();
    // Density 25 makes the step 96: for twenty pixels all points share
    // the four grid cells around the centre. Rolls of 0 let every point
    // that may emit do so.
    m_game->GetOptions()->m_nAreaEffectsDensity = 25;
    const int zero[] = {0};
    PellixScriptRand(zero, 1);
    CGameFireball3d* ring = Ring(10);
    ASSERT_GT(ring->GetPointCount(), 16);
    std::set<int32_t> seen;
    EXPECT_TRUE(NewTemporals(seen).empty()) << "random mode makes no central temporal";
    ring->AIUpdate();
    const int32_t life = ring->m_life;
    int ringMade = 0, cellMade = 0;
    std::set<std::pair<int32_t, int32_t>> ringVelocities;
    for (CGameTemporal* temporal : NewTemporals(seen)) {
        // Ring temporals last life - 2 with a roll of 0, cell temporals the life.
        if (temporal->m_duration == life - 2) {
            ++ringMade;
            ringVelocities.insert({temporal->m_velocity.x, temporal->m_velocity.y});
        } else {
            EXPECT_EQ(temporal->m_duration, life);
            ++cellMade;
        }
        EXPECT_EQ(temporal->m_animationId, 0xB03);
        EXPECT_EQ(temporal->m_projectileNumber, 77);
    }
    EXPECT_EQ(ringMade, 4);
    EXPECT_EQ(cellMade, 4);
    // The first point flies straight down: 10240 in the square scale is 7680
    // on the screen, halved by k = 1 + (29 & 1) with no random share.
    EXPECT_EQ(ringVelocities.count({0, 3840}), 1u);
    // The grid is cleared each update: four ring temporals again, but the
    // first point of each cell has made its cell temporal and keeps the
    // others of its cell from theirs.
    ring->AIUpdate();
    ringMade = cellMade = 0;
    for (CGameTemporal* temporal : NewTemporals(seen))
        ++(temporal->m_duration == ring->m_life - 2 ? ringMade : cellMade);
    EXPECT_EQ(ringMade, 4);
    EXPECT_EQ(cellMade, 0);
}

TEST_F(CGameFireball3dTest, ACarriesTemporalsOnlyInsideItsConeOrOutsideTheOppositeOne)
{
    StartRing();
    const struct {
        uint16_t width;
        double centre;
        bool inside;
    } cases[] = {
        // 90 degrees toward the right: only within 45 degrees of it.
        {90, 0.0, true},
        // 270 degrees: anything but the 90 degrees behind, to the left.
        {270, 180.0, false},
    };
    for (const auto& c : cases) {
        CGameFireball3d* ring = Ring(12, 0, 1u << 16, c.width, CPoint(580, 360), "LONGCELL");
        ASSERT_TRUE(ring->m_bCone);
        RunRing(ring->m_id, 25);
        int made = 0;
        for (CGameTemporal* temporal : Temporals()) {
            const CPoint at = temporal->m_position;
            // The central temporal is made before any cone.
            if (std::abs(at.x - blastring::kCentre.x) + std::abs(at.y - blastring::kCentre.y) < 3)
                continue;
            double off = std::fabs(AngleFromCentre(at) - c.centre);
            off = std::min(off, 360.0 - off);
            if (c.inside)
                EXPECT_LE(off, 46.0) << c.width << " at " << at.x << "," << at.y;
            else
                EXPECT_GE(off, 44.0) << c.width << " at " << at.x << "," << at.y;
            ++made;
        }
        EXPECT_GT(made, 4) << c.width;
        ring->RemoveFromArea();
        for (CGameTemporal* temporal : Temporals())
            temporal->RemoveFromArea();
    }
}

TEST_F(CGameFireball3dTest, OnlyAKeptRingAndItsEndlessTemporalsLetTheGameBeSaved)
{
    StartRing();
    CGameFireball3d* ring = Ring(12, 0, 0, 0, CPoint(), "LONGCELL");
    uint32_t strref = 0;
    EXPECT_FALSE(ring->CanSaveGame(strref));
    EXPECT_EQ(strref, 0xF00378u);
    std::vector<CGameTemporal*> central = Temporals();
    ASSERT_EQ(central.size(), 1u);
    EXPECT_EQ(central[0]->m_duration, 2 * 30) << "base 0 + twice the life";
    EXPECT_EQ(central[0]->m_renderBit, 0x40u);
    EXPECT_FALSE(central[0]->CanSaveGame(strref));
    EXPECT_EQ(strref, 0xF00078u);
    // The projectile's keep flag: ring temporals made from now on last.
    ring->m_bKeep = 1;
    EXPECT_TRUE(ring->CanSaveGame(strref));
    EXPECT_EQ(strref, uint32_t(-1));
    std::set<int32_t> seen{central[0]->m_id};
    RunRing(ring->m_id, 25);
    int kept = 0;
    for (CGameTemporal* temporal : NewTemporals(seen)) {
        if (temporal->m_animationId != ring->m_ringTemporalId)
            continue;
        EXPECT_TRUE(temporal->IsPermanent());
        EXPECT_TRUE(temporal->CanSaveGame(strref));
        ++kept;
    }
    EXPECT_GT(kept, 0);
}

TEST_F(CGameFireball3dTest, TheCustomKindEmitsOnlyWhatTheProjectileNames)
{
    StartRing();
    // Bare: no central temporal and none from its points.
    CGameFireball3d* bare = Ring(CGameFireball3d::kKindCustom, 0, 0, 0, CPoint(), "LONGCELL");
    EXPECT_TRUE(Temporals().empty());
    RunRing(bare->m_id, 25);
    EXPECT_TRUE(Temporals().empty());
    bare->RemoveFromArea();
    // Named after the add: ring temporals 0xF01 + 0x10 and cell temporals
    // 0xF00 from the points.
    CGameFireball3d* named = Ring(CGameFireball3d::kKindCustom, 0, 0, 0, CPoint(), "LONGCELL");
    named->SetFlags(CGameFireball3d::kFlagCustomRingTemporal | CGameFireball3d::kFlagRenderA);
    named->m_ringCustomCell = "MYRING";
    named->m_bRingEmission = 1;
    named->m_ringTemporalId = 0xF11;
    named->m_cellCustomCell = "MYCELL";
    named->m_bCellEmission = 1;
    named->m_cellTemporalId = 0xF00;
    RunRing(named->m_id, 25);
    std::set<uint16_t> ids;
    for (CGameTemporal* temporal : Temporals())
        ids.insert(temporal->m_animationId);
    EXPECT_EQ(ids, (std::set<uint16_t>{0xF00, 0xF11}));
}

TEST_F(CGameFireball3dTest, WithoutEffectQualityTheFlashKindsShowTheBoomAndPlainTemporals)
{
    StartRing();
    const struct {
        uint8_t kind;
        int32_t quality;
        const char* cell;
        bool centralTemporal;
        uint16_t id;
        int32_t paletteBitmap;
    } cases[] = {
        {0, 1, "SPFIREPI", false, 0x1, 0}, {0, 0, "SPBOOM", true, 0, 0},
        {17, 1, "SPFIREPI", false, 0x3, 1}, {17, 0, "SPBOOM", true, 0, 0},
    };
    for (const auto& c : cases) {
        m_game->m_bEffectQuality = c.quality;
        CGameFireball3d* ring = Ring(c.kind);
        const std::string name = ring->m_cellName.GetString();
        EXPECT_EQ(name, c.cell) << int(c.kind) << " quality " << c.quality;
        EXPECT_EQ(ring->m_bPaletteBitmap, c.paletteBitmap);
        EXPECT_EQ(ring->m_bRenderB, c.quality) << int(c.kind);
        EXPECT_EQ(ring->m_baseDuration, 0u);
        EXPECT_EQ(Temporals().size(), c.centralTemporal ? 1u : 0u) << int(c.kind) << " quality " << c.quality;
        ring->AIUpdate();
        ASSERT_FALSE(Temporals().empty());
        for (CGameTemporal* temporal : Temporals()) {
            EXPECT_EQ(temporal->m_animationId, c.id) << int(c.kind) << " quality " << c.quality;
            temporal->RemoveFromArea();
        }
        ring->RemoveFromArea();
    }
    m_game->m_bEffectQuality = 1;
}

TEST_F(CGameFireball3dTest, AMissingCellEndsTheRingOnceItsPointsAreDone)
{
    StartRing();
    ASSERT_TRUE(m_area->m_searchMap.Load(m_area, "BOXSR"));
    // Walled in, every point of a mode-1 ring stops within seven updates.
    struct {
        const char* cell;
        bool aliveAfterPoints;
    } cases[] = {{nullptr, false}, {"LONGCELL", true}};
    for (const auto& c : cases) {
        CGameFireball3d* ring = Ring(12, CGameFireball3d::kModeStop, 0, 0, CPoint(), c.cell);
        const int32_t id = ring->m_id;
        const int ran = RunRing(id, 10);
        EXPECT_EQ(Alive(id), c.aliveAfterPoints) << (c.cell ? c.cell : "no cell") << " after " << ran;
        if (c.aliveAfterPoints) {
            EXPECT_TRUE(ring->PointsDone());
            // It plays its sixty frames out and then goes.
            EXPECT_LT(RunRing(id, 100), 60);
            EXPECT_FALSE(Alive(id));
        } else {
            EXPECT_LT(ran, 10) << "gone before its life of 30 ran out";
        }
    }
}

TEST_F(CGameFireball3dTest, NothingMovesWhileTimeStands)
{
    StartRing();
    CGameFireball3d* ring = Ring(12);
    m_game->m_bTimeStop = 1;
    m_game->m_nTimeStopCaster = 12345;
    ring->AIUpdate();
    EXPECT_EQ(ring->m_life, 30);
    EXPECT_EQ(ring->m_points[0].y, 0);
    m_game->m_bTimeStop = 0;
    ring->AIUpdate();
    EXPECT_EQ(ring->m_life, 29);
    EXPECT_EQ(ring->m_points[0].y, 10240);
}

// A palette bitmap whose entry 4 (the test cells' colour) is green.
std::string GreenEntryFour()
{
    datakit::BmpImage image;
    image.width = image.height = 4;
    image.bits = 8;
    image.palette.assign(256, 0);
    image.palette[4] = 0x00FF00;
    image.pixels.assign(16, 0);
    return datakit::WriteBmp(image);
}

class CGameFireball3dRenderTest : public BlastRingTest {
protected:
    void SetUp() override
    {
        BlastRingTest::SetUp();
        StartRing({{"SPBOOM.cev", blastring::WhiteCell(3)},
                   {"SPFIREPI.cev", blastring::WhiteCell(3)},
                   {"SPFIREPB.bmp", GreenEntryFour()}});
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        CVidDisplay& display = g_pPellix->GetDisplay()->m_vid;
        // The view's corner lies 100 pixels up and left of the centre.
        m_area->m_view.m_viewRect = CRect(0, 0, 256, 256);
        m_area->m_view.m_lastRenderPosition = CPoint(blastring::kCentre.x - 100, blastring::kCentre.y - 100);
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
        BlastRingTest::TearDown();
    }
    // The pixel at the centre after drawing the ring over grey.
    uint32_t Drawn(CGameFireball3d* ring)
    {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        ring->Render();
        DrawFlush();
        return m_gl->PixelAt(100, 100) & 0xFFFFFF;
    }
    std::unique_ptr<GLContext> m_gl;
    CVidDisplay* m_installed = nullptr;
};

TEST_F(CGameFireball3dRenderTest, TheCentralCellShowsOnlyWhereAViewerSees)
{
    CGameFireball3d* ring = Ring(3);
    ASSERT_NE(ring->m_cell->GetRes(), nullptr);
    m_area->m_visibility.SetCellAt(blastring::kCentre, 0x8000);
    EXPECT_EQ(Drawn(ring), 0x404040u) << "explored but seen by nobody";
    m_area->m_visibility.SetCellAt(blastring::kCentre, 0x8004);
    // Added in the ring's palette: red from its first colour byte's
    // gradient row (pixels read back red low).
    const uint32_t shown = Drawn(ring);
    EXPECT_GT(int(shown & 0xFF), 0x80) << std::hex << shown;
    EXPECT_NEAR(int(shown >> 16 & 0xFF), 0x40, 4) << std::hex << shown;
    // A ring without a central cell draws nothing, seen or not.
    CGameFireball3d* plain = Ring(12);
    EXPECT_EQ(Drawn(plain), 0x404040u);
}

TEST_F(CGameFireball3dRenderTest, TheRenderSwitchesChooseTheBufferFlags)
{
    CGameFireball3d* ring = Ring(CGameFireball3d::kKindCustom);
    const struct {
        uint32_t bits;
        uint32_t flags;
    } cases[] = {{0x6000, 648}, {0x4000, 640}, {0x2000, 137}, {0x0, 1}};
    for (const auto& c : cases) {
        ring->SetFlags(c.bits);
        EXPECT_EQ(ring->GetRenderFlags(), c.flags) << std::hex << c.bits;
    }
    // Whatever the flags, the projectile's cell is drawn through them.
    ring->SetCell("SPBOOM", 1);
    m_area->m_visibility.SetCellAt(blastring::kCentre, 0x8001);
    EXPECT_NE(Drawn(ring), 0x404040u);
}

} // namespace

namespace {

// The cell of a kind with a palette bitmap draws in the bitmap's colours:
// the entries it is given must outlive the call that hands them over.
TEST_F(CGameFireball3dRenderTest, APaletteBitmapsColoursReachTheDrawnCell)
{
    m_game->m_bEffectQuality = 1;
    CGameFireball3d* ring = Ring(17);
    ASSERT_NE(ring->m_cell->GetRes(), nullptr);
    m_area->m_visibility.SetCellAt(blastring::kCentre, 0x8004);
    const uint32_t shown = Drawn(ring);
    EXPECT_GT(int(shown >> 8 & 0xFF), 0x80) << std::hex << shown;
    EXPECT_LT(int(shown & 0xFF), 0x80) << std::hex << shown;
}

} // namespace
