// Beams drawn on a real GL context through the area view's effect buffer:
// the frame repeated along the line from the caster's hand to the target,
// raised toward the target's height a pixel a segment, mirrored by its
// facing, and cut off at the first segment in fog.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/VidImageSeams.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/tarvon/projectiles/ConeFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace beamrender {

const CPoint kHand(400, 360);
const CPoint kCorner(kHand.x - 100, kHand.y - 100);
constexpr uint32_t kGrey = 0x404040;
constexpr uint32_t kWhite = 0xFFFFFF;
// The red half lands added onto the grey ground.
constexpr uint32_t kRed = 0x4040FF;

// A read-back pixel (red low) as white, red, the grey background or itself.
uint32_t Seen(uint32_t pixel)
{
    const int r = int(pixel & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel >> 16 & 0xFF);
    auto near = [](int v, int want) { return v >= want - 8 && v <= want + 8; };
    if (near(r, 0xFF) && near(g, 0xFF) && near(b, 0xFF))
        return kWhite;
    if (near(r, 0xFF) && near(g, 0x40) && near(b, 0x40))
        return kRed;
    if (near(r, 0x40) && near(g, 0x40) && near(b, 0x40))
        return kGrey;
    return pixel & 0xFFFFFF;
}

// Sixteen sequences of one 8 x 8 frame centred on its middle: white on the
// left half, red on the right.
std::string BeamHalves()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[4] = 0xFFFFFF;
    cev.palette[5] = 0xFF0000;
    for (int sequence = 0; sequence < 16; ++sequence) {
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

class CProjectileBeamRenderTest : public ConeTest {
protected:
    void SetUp() override
    {
        ConeTest::SetUp();
        StartCones({{"BEAMHALF.cev", BeamHalves()}});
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
        ConeTest::TearDown();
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
            out.push_back(Seen(m_gl->PixelAt(p.x - kCorner.x, p.y - kCorner.y)));
        return out;
    }
    void SeenAround(CPoint at)
    {
        for (int dy = -8; dy <= 8; dy += 4)
            for (int dx = -8; dx <= 8; dx += 4)
                m_area->m_visibility.SetCellAt(at + CPoint(dx, dy), 0x8004);
    }
    // A beam of segments of the length from the hand to a target `reach`
    // pixels along x (negative: west), aimed once.
    CProjectileScorcher* Aimed(int32_t reach, int32_t targetHeight, int16_t length = 20)
    {
        CGameContainer* caster = Launcher(CPoint(5, 700), kHand);
        CGameSprite* target = Put(Creature(), kHand + CPoint(reach, 0));
        target->m_height = targetHeight;
        auto* beam = new CProjectileScorcher("BEAMHALF");
        beam->m_speed = length;
        beam->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
        beam->AIUpdate();
        return beam;
    }
    std::unique_ptr<GLContext> m_gl;
    CVidDisplay* m_installed = nullptr;
};

TEST_F(CProjectileBeamRenderTest, SegmentsFollowTheLineRisingTowardTheTargetMirroredByFacing)
{
    for (const int32_t way : {1, -1}) {
        SCOPED_TRACE(way);
        CProjectileScorcher* beam = Aimed(60 * way, 2);
        ASSERT_EQ(beam->m_segmentCount, 3);
        // East (facing 12) shows its sequence mirrored: red on the left.
        const uint32_t left = way > 0 ? kRed : kWhite;
        const uint32_t right = way > 0 ? kWhite : kRed;
        std::vector<CPoint> points;
        std::vector<uint32_t> expected;
        for (int32_t i = 0; i < 3; ++i) {
            const CPoint at = kHand + CPoint(20 * i * way, -i);  // a pixel up a segment
            SeenAround(at);
            // The frame's top row, and the ground just below its bottom row.
            points.insert(points.end(), {at + CPoint(-2, -4), at + CPoint(2, 0), at + CPoint(-2, 4)});
            expected.insert(expected.end(), {left, right, kGrey});
        }
        SeenAround(kHand + CPoint(60 * way, 0));
        points.push_back(kHand + CPoint(60 * way, 0));  // no segment at the target
        expected.push_back(kGrey);
        EXPECT_EQ(Drawn(*beam, points), expected);
        Gone(beam);
        for (int dy = -16; dy <= 16; dy += 4)
            for (int dx = -80; dx <= 80; dx += 4)
                m_area->m_visibility.SetCellAt(kHand + CPoint(dx, dy), 0);
    }
}

TEST_F(CProjectileBeamRenderTest, DrawingStopsAtTheFirstSegmentInFog)
{
    // Segments of 32 pixels: one a visibility cell.
    CProjectileScorcher* beam = Aimed(96, 0, 32);
    ASSERT_EQ(beam->m_segmentCount, 3);
    const std::vector<CPoint> points{kHand + CPoint(-2, 0), kHand + CPoint(30, 0), kHand + CPoint(62, 0)};
    SeenAround(kHand);
    SeenAround(kHand + CPoint(64, 0));
    // The middle segment lies in fog: the last one is not drawn either.
    EXPECT_EQ(Drawn(*beam, points), (std::vector<uint32_t>{kRed, kGrey, kGrey}));
    SeenAround(kHand + CPoint(32, 0));
    EXPECT_EQ(Drawn(*beam, points), (std::vector<uint32_t>{kRed, kRed, kRed}));
}

} // namespace beamrender
