// Strike columns drawn on a real GL context through the area view's effect
// buffer: sequences one above the other from the ground up, cut at the
// first place in fog and where the view ends.
#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/VidImageSeams.h"
#include "tarvon/projectiles/CProjectileChain.h"
#include "tarvon/projectiles/CProjectileStrike.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/tarvon/projectiles/ProjectileCellFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Each test puts one object in the area, renders it alone over a grey background and compares the
// colours at a few heights above its foot with a list worked out from the frame heights.
// ColumnCell builds cells whose sequences alternate white and red, so the colour at a height tells
// which sequence covers it. The fixture sets up cells, GL context, draw layer, view and
// visibility, and the tests then move the view, change fog or set members between calls to Drawn.
// The corner puts an object at kCentre 100 pixels in from the view's left and top.
const CPoint kStrikeCorner(blastring::kCentre.x - 100, blastring::kCentre.y - 100);
constexpr uint32_t kStrikeGrey = 0x404040;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;
// Red added to the grey background.
constexpr uint32_t kRedOnGrey = 0x4040FE;

// Sorts a pixel, red in its low byte, into a named colour with 8 steps of slack in each channel.
// Anything else comes back as read, so kRedOnGrey has no slack and must match exactly: its green
// and blue of 0x40 are too far from 0 to count as red.
uint32_t StrikeKind(uint32_t pixel)
{
    const int r = int(pixel & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel >> 16 & 0xFF);
    auto near = [](int v, int want) { return v >= want - 8 && v <= want + 8; };
    if (near(r, 0xFF) && near(g, 0xFF) && near(b, 0xFF))
        return kWhite;
    if (near(r, 0xFF) && near(g, 0) && near(b, 0))
        return kRed;
    if (near(r, 0x40) && near(g, 0x40) && near(b, 0x40))
        return kStrikeGrey;
    return pixel & 0xFFFFFF;
}

// One 8-wide frame a sequence, of the given heights, standing on its centre
// (the centre is its bottom middle); even sequences white, odd ones red.
std::string ColumnCell(const std::vector<int>& heights)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[4] = 0xFFFFFF;
    // Palette entries hold red in the high byte, the reverse of the pixels read back, so this
    // 0xFF0000 is seen on screen as kRed, 0x0000FF.
    cev.palette[5] = 0xFF0000;
    for (size_t i = 0; i < heights.size(); ++i) {
        datakit::CevV1Frame frame;
        frame.width = 8;
        frame.height = uint16_t(heights[i]);
        frame.centerX = 4;
        frame.centerY = int16_t(heights[i]);
        frame.data.assign(size_t(8 * heights[i]), char(i % 2 == 0 ? 4 : 5));
        // The cycle takes the index the frame is about to get, so this must run before the frame
        // is pushed. Sequence i then shows just frame i.
        cev.cycles.push_back({uint16_t(cev.frames.size())});
        cev.frames.push_back(frame);
    }
    return datakit::WriteCevV1(cev);
}

class CProjectileStrikeRenderTest : public ProjectileCellTest {
protected:
    // The GL context has to exist before the draw layer starts on it. HLYMITE has four sequences
    // of different heights, 104 pixels in all, and PROCOL has nine of 10 pixels each. The display
    // installed before is kept so that TearDown can put it back.
    void SetUp() override
    {
        ProjectileCellTest::SetUp();
        StartCells({{"HLYMITE.cev", ColumnCell({20, 24, 28, 32})},
                    {"PROCOL.cev", ColumnCell(std::vector<int>(9, 10))}});
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        CVidDisplay& display = g_pPellix->GetDisplay()->m_vid;
        m_area->m_view.m_viewRect = CRect(0, 0, 256, 256);
        m_area->m_view.m_lastRenderPosition = kStrikeCorner;
        m_area->m_view.m_pDisplay = &display;
        m_installed = VidGetImageDisplay();
        VidSetImageDisplay(&display);
        // Everything seen, from the top of the view to the bottom.
        for (int y = 0; y < 720; y += 32)
            m_area->m_visibility.SetCellAt(CPoint(blastring::kCentre.x, y), 0x8004);
    }
    void TearDown() override
    {
        // This undoes SetUp in reverse: the display pointers are taken back first, then the draw
        // layer shuts down while its GL context still exists, and the base fixture goes last. The
        // area is checked because a SetUp that stopped early may have left none.
        VidSetImageDisplay(m_installed);
        if (m_area)
            m_area->m_view.m_pDisplay = nullptr;
        DrawShutdown();
        m_gl.reset();
        ProjectileCellTest::TearDown();
    }
    // The colours at the points above the object's foot, by their offsets.
    std::vector<uint32_t> Drawn(CGameObject& object, const std::vector<int>& above)
    {
        // A clear of 0.25 gives 64, or 0x40, in each channel, which is kStrikeGrey. Clearing on
        // each call keeps one drawing from showing through in the next, and the flush comes before
        // any pixel is read.
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        object.Render();
        DrawFlush();
        std::vector<uint32_t> out;
        // The view's position is read at each call because tests move it. A point 10 above a foot
        // at y 360, with the view's top at 260, is read at row 90.
        const CPoint view = m_area->m_view.m_lastRenderPosition;
        for (int dy : above)
            out.push_back(StrikeKind(m_gl->PixelAt(object.m_position.x - view.x, object.m_position.y - dy - view.y)));
        return out;
    }
    std::unique_ptr<GLContext> m_gl;
    CVidDisplay* m_installed = nullptr;
};

TEST_F(CProjectileStrikeRenderTest, TheColumnStandsFromTheGroundUpUntilFogOrTheViewsEdge)
{
    // The frames stand at 360 (20 high), 340 (24), 316 (28) and 288 (32);
    // the view shows 200 to 455.
    m_area->m_view.m_lastRenderPosition = CPoint(kStrikeCorner.x, 200);
    // One point falls inside each frame and one above them all: 350 lies in 340 to 360, 328 in 316
    // to 340, 302 in 288 to 316 and 272 in 256 to 288, while 230 is above the column's top at 256.
    const std::vector<int> above{10, 32, 58, 88, 130};
    std::unique_ptr<CProjectileSkyStrike> strike(
        new CProjectileSkyStrike(CResRef("HLYMITE"), CResRef(), CProjectileSkyStrike::kNoGradient, 0, 30));
    strike->AddToArea(m_area, blastring::kCentre, 0, DRAW_LIST_FRONT);
    EXPECT_EQ(Drawn(*strike, above), (std::vector<uint32_t>{kWhite, kRed, kWhite, kRed, kStrikeGrey}));
    // Drawing walks through all four sequences, yet the cell must be back on its first one
    // afterwards, or the next Render would start the column higher up in the cell.
    EXPECT_EQ(strike->m_cell.m_nCurrentSequence, 0);
    // Bright, the column adds its light to what lies under it.
    strike->m_bright = 1;
    // White stays white because its channels are already full, so only the red frames show the
    // grey added to them.
    EXPECT_EQ(Drawn(*strike, above), (std::vector<uint32_t>{kWhite, kRedOnGrey, kWhite, kRedOnGrey, kStrikeGrey}));
    strike->m_bright = 0;
    // The third frame starts at 316, in the fogged cell of 288..319: it and
    // all above it stay undrawn.
    m_area->m_visibility.SetCellAt(CPoint(blastring::kCentre.x, 300), 0);
    // The second frame stands at 340, in the cell of 320 to 351, and is still drawn. The fourth
    // stands at 288, which is in the fogged cell as well.
    EXPECT_EQ(Drawn(*strike, above), (std::vector<uint32_t>{kWhite, kRed, kStrikeGrey, kStrikeGrey, kStrikeGrey}));
    m_area->m_visibility.SetCellAt(CPoint(blastring::kCentre.x, 300), 0x8004);
    // With the view's top at 320 the third frame lies wholly above it.
    m_area->m_view.m_lastRenderPosition = CPoint(kStrikeCorner.x, 320);
    // The second frame reaches from 340 up to 316, across the view's top, and its visible part
    // must still be drawn. Only two points are read, since 58 above the foot would be y 302,
    // outside the view.
    EXPECT_EQ(Drawn(*strike, {10, 32}), (std::vector<uint32_t>{kWhite, kRed}));
}

TEST_F(CProjectileStrikeRenderTest, UnderNearestNeighbourScalingBothColumnsFillTheirBufferUnfiltered)
{
    CVidDisplay& display = g_pPellix->GetDisplay()->m_vid;
    std::unique_ptr<CProjectileSkyStrike> strike(
        new CProjectileSkyStrike(CResRef("HLYMITE"), CResRef(), CProjectileSkyStrike::kNoGradient, 1, 30));
    strike->AddToArea(m_area, blastring::kCentre, 0, DRAW_LIST_FRONT);
    datakit::ProjectileFileData data;
    data.kind = 2;
    data.cell = "PROCOL";
    const std::string bytes = Data(data);
    std::unique_ptr<CProjectileSkyStrikeCell> column(
        new CProjectileSkyStrikeCell(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size())));
    column->AddToArea(m_area, CPoint(blastring::kCentre.x, blastring::kCentre.y + 60), 0, DRAW_LIST_FRONT);
    // The filter is read after a draw because rendering is what sets it. Going from 1 to 0 leaves
    // GL_LINEAR behind after the first object, so the second must switch to GL_NEAREST by itself
    // to pass.
    for (CGameObject* object : {static_cast<CGameObject*>(strike.get()), static_cast<CGameObject*>(column.get())})
        for (const int32_t nearest : {1, 0}) {
            m_game->GetOptions()->m_bNearestNeighbourScaling = nearest;
            Drawn(*object, {10});
            EXPECT_EQ(display.GetEffectFilter(), nearest ? uint32_t(GL_NEAREST) : uint32_t(GL_LINEAR)) << nearest;
        }
}

TEST_F(CProjectileStrikeRenderTest, AChainIsNeverDrawnWhereItsCellWouldShow)
{
    const std::vector<int> above{10, 32};
    // The plain cell is the control: it shows that HLYMITE loads and is visible at this spot, with
    // one sequence of 20 pixels and nothing at 32. The chain's empty result would prove little
    // without it.
    CProjectileCell cell("HLYMITE");
    cell.AddToArea(m_area, blastring::kCentre, 0, DRAW_LIST_FRONT);
    EXPECT_EQ(Drawn(cell, above), (std::vector<uint32_t>{kWhite, kStrikeGrey}));
    cell.RemoveFromArea();
    std::unique_ptr<CProjectileChain> chain(new CProjectileChain(0, "HLYMITE", 1, 0, 1, CAIObjectType()));
    chain->AddToArea(m_area, blastring::kCentre, 0, DRAW_LIST_FRONT);
    EXPECT_EQ(Drawn(*chain, above), (std::vector<uint32_t>{kStrikeGrey, kStrikeGrey}));
}

TEST_F(CProjectileStrikeRenderTest, TheResourceColumnStartsAtItsSequenceAndDrawsAThirdWithThreePhases)
{
    // With three phases a column draws nine / 3 = 3 sequences from its start: 0 to 2 in the first
    // row, 3 to 5 in the second. The second row shows that the third is taken of all nine, as the
    // six left from sequence 3 would give only two. Without phases the column runs to the cell's
    // end, so a start at 7 draws 7 and 8.
    const struct {
        uint32_t extended;
        int sequence;
        int16_t duration;
        std::vector<uint32_t> colours;  // 5, 15, 25 and 35 above the foot
    } rows[] = {
        {ProjectileFile::kExtSkyStrike | ProjectileFile::kExtThreePhase, 0, 45, {kWhite, kRed, kWhite, kStrikeGrey}},
        {ProjectileFile::kExtSkyStrike | ProjectileFile::kExtThreePhase, 3, 45, {kRed, kWhite, kRed, kStrikeGrey}},
        {ProjectileFile::kExtSkyStrike, 7, 0, {kRed, kWhite, kStrikeGrey, kStrikeGrey}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sequence);
        datakit::ProjectileFileData data;
        data.kind = 2;
        data.cell = "PROCOL";
        data.cellSequence = uint8_t(row.sequence);
        data.extendedFlags = row.extended;
        const std::string bytes = Data(data);
        std::unique_ptr<CProjectileSkyStrikeCell> column(
            new CProjectileSkyStrikeCell(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size())));
        // The duration is already set by the constructor, before the column enters an area: 45
        // with the three-phase flag and 0 without it in these rows.
        EXPECT_EQ(column->m_duration, row.duration);
        column->AddToArea(m_area, blastring::kCentre, 0, DRAW_LIST_FRONT);
        EXPECT_EQ(Drawn(*column, {5, 15, 25, 35}), row.colours);
        EXPECT_EQ(column->m_cell->m_nCurrentSequence, row.sequence);
    }
}

} // namespace
