// Effect cells drawn on a real GL context through the area view's effect
// buffer, and a visual effect from real files seen and heard: its cells
// read back as pixels on the updates that place them.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/VidImageSeams.h"
#include "tarvon/area/CAreaLoadedData.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/tarvon/projectiles/VisualEffectFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The view's corner lies 100 pixels up and left of the blast centre.
const CPoint kCorner(blastring::kCentre.x - 100, blastring::kCentre.y - 100);
// The clear colour of 0.25 per channel comes to about 64 of 255, which is 0x40.
constexpr uint32_t kGrey = 0x404040;

// A read-back pixel (red low) as the colour it shows: white, red, green,
// the grey background, or itself when it is none of them.
uint32_t Kind(uint32_t pixel)
{
    const int r = int(pixel & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel >> 16 & 0xFF);
    // Each channel may be off by 8, so 247 to 255 counts as full and 0 to 8 as none. Rounding in
    // the drawing then does not upset exact comparisons.
    auto near = [](int v, int want) { return v >= want - 8 && v <= want + 8; };
    if (near(r, 0xFF) && near(g, 0xFF) && near(b, 0xFF))
        return 0xFFFFFF;
    if (near(r, 0xFF) && near(g, 0) && near(b, 0))
        return 0x0000FF;
    if (near(r, 0) && near(g, 0xFF) && near(b, 0))
        return 0x00FF00;
    if (near(r, 0x40) && near(g, 0x40) && near(b, 0x40))
        return kGrey;
    return pixel & 0xFFFFFF;
}

// One 8 x 8 frame filled with entry 4, in red.
std::string RedCell()
{
    // The palette is written with red in the high byte, 0xFF0000, while Kind reports the same red
    // as 0x0000FF. With its centre at 4, the frame covers 4 pixels before the point and 3 after
    // it.
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[4] = 0xFF0000;
    datakit::CevV1Frame frame;
    frame.width = frame.height = 8;
    frame.centerX = frame.centerY = 4;
    frame.data.assign(64, char(4));
    cev.frames.push_back(frame);
    cev.cycles.push_back({0});
    return datakit::WriteCevV1(cev);
}

// A bitmap whose palette makes entry 4 green.
std::string GreenPalette()
{
    // The pixels all use entry 0, since only the palette matters here. The test that puts this
    // palette on the WHITE cell expects green, so that cell's pixels have to use entry 4.
    datakit::BmpImage image;
    image.width = image.height = 4;
    image.bits = 8;
    image.palette.assign(256, 0);
    image.palette[4] = 0x00FF00;
    image.pixels.assign(16, 0);
    return datakit::WriteBmp(image);
}

// Each test calls Start first, because Placed, Seen and Drawn use the area, the view and the GL
// context it sets up. A cell from Placed belongs to the test, which deletes it before placing
// another or finishing.
class CVEFVidCellRenderTest : public VisualEffectTest {
protected:
    // The list is taken by value because the three shared files are added to the caller's own. The
    // function returns void, as ASSERT_TRUE requires.
    void Start(std::vector<std::pair<std::string, std::string>> files)
    {
        files.push_back({"WHITE.cev", visualeffects::Cell(1, 30)});
        files.push_back({"RED.cev", RedCell()});
        files.push_back({"GREENPAL.bmp", GreenPalette()});
        StartEffects(files);
        // The context has to exist before the draw layer is started on it; TearDown takes the two
        // away in the opposite order.
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        CVidDisplay& display = g_pPellix->GetDisplay()->m_vid;
        m_area->m_view.m_viewRect = CRect(0, 0, 256, 256);
        // With the view's corner here, world point p lands on pixel p - kCorner, so the blast
        // centre is pixel (100, 100). Drawn uses the same subtraction.
        m_area->m_view.m_lastRenderPosition = kCorner;
        m_area->m_view.m_pDisplay = &display;
        // The display in use is remembered before it is replaced, so that TearDown can put it
        // back.
        m_installed = VidGetImageDisplay();
        VidSetImageDisplay(&display);
    }
    void TearDown() override
    {
        VidSetImageDisplay(m_installed);
        if (m_area)
            m_area->m_view.m_pDisplay = nullptr;
        // The draw layer shuts down while its GL context still exists, and the base fixture is
        // torn down last, after the area has let go of the display.
        DrawShutdown();
        m_gl.reset();
        VisualEffectTest::TearDown();
    }
    // Draws the object over grey; the colours at the world points.
    std::vector<uint32_t> Drawn(CGameObject& object, const std::vector<CPoint>& points)
    {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        object.Render();
        // The flush comes before the pixels are read, since drawing may still be waiting in the
        // draw layer.
        DrawFlush();
        std::vector<uint32_t> out;
        for (const CPoint& p : points)
            out.push_back(Kind(m_gl->PixelAt(p.x - kCorner.x, p.y - kCorner.y)));
        return out;
    }
    CVEFVidCell* Placed(const datakit::VvcFileData& data, CPoint at, int32_t height = 0)
    {
        // Every call stores its data under the same name, DRAWN, so a later call replaces what an
        // earlier one wrote.
        CRes* res = dimmGetResByName("DRAWN", VvcFile::kResourceType, DIMM_CREATE);
        const std::string bytes = datakit::WriteVvcFile(data);
        res->SetData(const_cast<char*>(bytes.data()), int(bytes.size()), false, true);
        CVEFVidCell* cell = FromVVC("DRAWN");
        // ASSERT_NE cannot be used in a function that returns a value, so a failed expectation is
        // followed by an explicit return.
        EXPECT_NE(cell, nullptr);
        if (cell == nullptr)
            return nullptr;
        EXPECT_TRUE(cell->AddToArea(m_area, at, height, DRAW_LIST_FRONT, 0));
        return cell;
    }
    // The "unseen" case below writes 0x8000, so it is the 0x0004 bit that lets a cell at this
    // point be drawn.
    void Seen(CPoint at) { m_area->m_visibility.SetCellAt(at, 0x8004); }

    std::unique_ptr<GLContext> m_gl;
    CVidDisplay* m_installed = nullptr;
};

TEST_F(CVEFVidCellRenderTest, ACellShowsItsFrameAtItsPointRaisedByItsHeightWhereItMayBeSeen)
{
    Start({});
    datakit::VvcFileData data;
    data.animation = "WHITE";
    const CPoint at = blastring::kCentre;
    Seen(at);
    CVEFVidCell* cell = Placed(data, at, 20);
    // Height is taken off y: at height 20 the frame is centred on pixel (100, 80), and the point
    // itself, pixel (100, 100), stays grey.
    const CPoint raised(at.x, at.y - 20);
    EXPECT_EQ(Drawn(*cell, {raised, at}), (std::vector<uint32_t>{0xFFFFFF, kGrey}));

    // Each case breaks one condition on the same cell and then restores it. Setting the area width
    // to at.x puts the point just outside, as valid columns end at at.x - 1.
    const struct {
        const char* what;
        std::function<void()> set, reset;
    } hidden[] = {
        {"unseen", [&] { m_area->m_visibility.SetCellAt(at, 0x8000); }, [&] { Seen(at); }},
        {"not visible", [&] { cell->m_sequenceFlags &= ~VvcFile::kSequenceVisible; },
         [&] { cell->m_sequenceFlags |= VvcFile::kSequenceVisible; }},
        {"cells switched off", [&] { m_game->GetOptions()->m_bDisableVEFVidCells = 1; },
         [&] { m_game->GetOptions()->m_bDisableVEFVidCells = 0; }},
        {"outside the area", [&] { m_area->m_view.m_nAreaWidth = at.x; },
         [&] { m_area->m_view.m_nAreaWidth = 960; }},
    };
    for (const auto& h : hidden) {
        h.set();
        EXPECT_EQ(Drawn(*cell, {raised}), (std::vector<uint32_t>{kGrey})) << h.what;
        h.reset();
        // Seeing white again shows that the reset worked, so the next case starts from a visible
        // cell and its grey has a single cause.
        EXPECT_EQ(Drawn(*cell, {raised}), (std::vector<uint32_t>{0xFFFFFF})) << h.what;
    }
    delete cell;

    // On the wall column's blocked search cells nothing is drawn.
    const CPoint wall(648, at.y);
    m_area->m_view.m_lastRenderPosition = CPoint(wall.x - 100, kCorner.y);
    // The point is marked as seen so that visibility cannot be the reason why nothing appears.
    Seen(wall);
    CVEFVidCell* blocked = Placed(data, wall);
    // Drawn subtracts kCorner, but the view has moved to put the wall point at pixel (100, 100).
    // The drawing steps are therefore repeated here and that pixel is read directly.
    glClearColor(0.25f, 0.25f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawResetState();
    blocked->Render();
    DrawFlush();
    EXPECT_EQ(Kind(m_gl->PixelAt(100, 100)), kGrey);
    delete blocked;
}

TEST_F(CVEFVidCellRenderTest, TheUnderlayLiesUnderTheMainFrameAndTheBitmapGivesItsColours)
{
    Start({});
    const CPoint at = blastring::kCentre;
    Seen(at);
    datakit::VvcFileData data;
    data.animation = "WHITE";
    data.underlayAnimation = "RED";
    data.displayFlags = VvcFile::kDisplayUnderlay;
    // White reaches from -2 to +1 around the point and red from -4 to +3. The probes at 0, -3 and
    // +6 therefore meet white, red and bare ground.
    CVEFVidCell* cell = Placed(data, at);
    // White 4 x 4 over red 8 x 8, both centred on the point.
    EXPECT_EQ(Drawn(*cell, {at, CPoint(at.x - 3, at.y - 3), CPoint(at.x + 6, at.y)}),
              (std::vector<uint32_t>{0xFFFFFF, 0x0000FF, kGrey}));
    delete cell;

    data.underlayAnimation.clear();
    data.displayFlags = 0;
    data.paletteBitmap = "GREENPAL";
    CVEFVidCell* tinted = Placed(data, at);
    // The test sets only the bitmap's name; the cell must have raised this flag itself.
    EXPECT_NE(tinted->m_sequenceFlags & VvcFile::kSequencePalette, 0u);
    EXPECT_EQ(Drawn(*tinted, {at}), (std::vector<uint32_t>{0x00FF00}));
    delete tinted;
}

// The area's tile map with one wall whose base line runs below the blast
// centre: a cell standing at the centre is behind it.
std::string WalledTileMap()
{
    // The polygon spans 20 pixels to either side of the centre and from 40 above it to 10 below,
    // so it covers the pixel the test reads. Its first two points form the lower edge.
    datakit::WedOverlay ground{4, 2, "GRND"};
    datakit::WedWallPolygon wall;
    wall.flags = CAreaView::WALL_BASE_LINE;
    const CPoint c = blastring::kCentre;
    // Braces do not allow an int to narrow to uint16_t, so each coordinate is converted
    // explicitly.
    const auto u = [](int v) { return uint16_t(v); };
    wall.points = {{u(c.x - 20), u(c.y + 10)}, {u(c.x + 20), u(c.y + 10)}, {u(c.x + 20), u(c.y - 40)},
                   {u(c.x - 20), u(c.y - 40)}};
    datakit::WedWalls walls{{wall}, {{0}, {0}, {0}, {0}}};
    return datakit::WedFile({ground}, {}, walls);
}

// Square frames growing by 4 pixels (4 x 4, 8 x 8, ...) of white: the view's
// ground glow picks the frame for its radius.
std::string GroundGlowCell()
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
        // The frame's index is taken before the frame is added, which makes the cycle 0 to 7. The
        // 24 x 24 frame is number 5.
        cycle.push_back(uint16_t(cev.frames.size()));
        cev.frames.push_back(frame);
    }
    cev.cycles.push_back(cycle);
    return datakit::WriteCevV1(cev);
}

// A 2 x 2 light map lighting everything in red.
std::string RedLightMap()
{
    // At 24 bits the pixels carry their colours directly, three bytes each, so no palette is
    // filled in.
    datakit::BmpImage image;
    image.width = image.height = 2;
    image.bits = 24;
    for (int pixel = 0; pixel < 4; ++pixel)
        image.pixels.insert(image.pixels.end(), {0, 0, 0xFF}); // blue, green, red
    return datakit::WriteBmp(image);
}

TEST_F(CVEFVidCellRenderTest, TheLightSpotLightsTheGroundUnderTheFrame)
{
    Start({{"GRNDGLOW.cev", GroundGlowCell()}});
    const CPoint at = blastring::kCentre;
    Seen(at);
    datakit::VvcFileData data;
    data.animation = "WHITE";
    // This assignment replaces the default flags, so the visible flag has to be named again or the
    // cell would not be drawn.
    data.sequenceFlags = VvcFile::kSequenceVisible | VvcFile::kSequenceLightSpot;
    data.lightWidth = data.lightHeight = 28; // the glow's 24 x 24 frame
    data.lightIntensity = 200;
    CVEFVidCell* cell = Placed(data, at);
    // The 24 x 24 glow reaches about 12 pixels from the point: +8 is inside it but clear of the
    // white frame, and +20 is beyond it. Kind passes the lit ground through unchanged, as it
    // matches none of its colours.
    const std::vector<uint32_t> shown = Drawn(*cell, {at, CPoint(at.x + 8, at.y), CPoint(at.x + 20, at.y)});
    EXPECT_EQ(shown[0], 0xFFFFFFu) << "the frame lies over the spot";
    // Around the frame the grey ground is lit in every channel.
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(int(shown[1] >> (8 * c) & 0xFF), 0x40 + 16) << std::hex << shown[1];
    EXPECT_EQ(shown[2], kGrey) << "outside the spot's radius";

    // The light is changed on the placed cell itself. The frame stays white, so the intensity
    // governs the spot alone.
    cell->m_lightIntensity = 0;
    EXPECT_EQ(Drawn(*cell, {CPoint(at.x + 8, at.y), at}), (std::vector<uint32_t>{kGrey, 0xFFFFFF}))
        << "a spot without light leaves the ground";
    delete cell;
}

TEST_F(CVEFVidCellRenderTest, TheAreaLightTintsOnlyCellsThatAskForIt)
{
    Start({{"TINTLM.bmp", RedLightMap()}});
    const CPoint at = blastring::kCentre;
    Seen(at);
    m_area->m_pLoadedData = new CAreaLoadedData;
    m_area->m_pLoadedData->m_lightMap.SetResRef(CResRef("TINTLM"));
    datakit::VvcFileData data;
    data.animation = "WHITE";
    // This cell is drawn under the same light map without the flag, which shows that the map alone
    // changes nothing.
    CVEFVidCell* plain = Placed(data, at);
    EXPECT_EQ(Drawn(*plain, {at}), (std::vector<uint32_t>{0xFFFFFF}));
    delete plain;

    data.displayFlags = VvcFile::kDisplayAreaTint;
    CVEFVidCell* tinted = Placed(data, at);
    // White under a pure red light keeps its red channel and loses green and blue.
    EXPECT_EQ(Drawn(*tinted, {at}), (std::vector<uint32_t>{0x0000FF}));
    delete tinted;
    // The test allocated this data, so it frees it and clears the area's pointer before TearDown
    // deals with the area.
    delete m_area->m_pLoadedData;
    m_area->m_pLoadedData = nullptr;
}

TEST_F(CVEFVidCellRenderTest, AWallInFrontHidesTheCellUnlessItIgnoresWalls)
{
    // The walled tile map replaces the area's own before the game starts.
    Start({{"TESTAR.wed", WalledTileMap()}});
    // These checks make a tile map that did not load fail here, rather than as a puzzling colour
    // below.
    ASSERT_NE(m_area->m_view.m_pTileMap, nullptr);
    ASSERT_NE(m_area->m_view.m_pTileMap->GetPolygonIndexTable(), nullptr);
    const CPoint at = blastring::kCentre;
    Seen(at);
    datakit::VvcFileData data;
    data.animation = "WHITE";
    // The cell stands at the centre's y and the wall's base line is 10 pixels further down the
    // screen, which puts the wall in front.
    CVEFVidCell* behind = Placed(data, at);
    EXPECT_EQ(Drawn(*behind, {at}), (std::vector<uint32_t>{kGrey}));
    delete behind;

    // The flag is added to the defaults, so the cell stays visible and differs from the first one
    // only in ignoring walls.
    data.sequenceFlags |= VvcFile::kSequenceNoWallMask;
    CVEFVidCell* over = Placed(data, at);
    EXPECT_EQ(Drawn(*over, {at}), (std::vector<uint32_t>{0xFFFFFF}));
    delete over;
}

TEST_F(CVEFVidCellRenderTest, AVisualEffectFromFilesIsSeenAndHeardAndLeavesWhenItsLastCellEnds)
{
    datakit::VvcFileData first;
    first.animation = "SHORTW";
    first.frameRate = 30;
    first.startSound = "BOOM";
    // Copying keeps the frame rate of 30. The sound is cleared afterwards, so BOOM can come only
    // from the first cell and the final count of one holds.
    datakit::VvcFileData second = first;
    second.animation = "SHORTR";
    second.startSound.clear();
    datakit::VefFileData vef;
    vef.components = {{0, 0, 1, "FIRSTV", 0}};
    // The 10 holds SECONDV back: FIRSTV shows from update 1, SECONDV on update 11. The gap leaves
    // updates with no cell to see.
    vef.extraComponents = {{10, 0, 1, "SECONDV", 0}};
    Start({{"SHORTW.cev", visualeffects::Cell(1, 3)},
           {"SHORTR.cev", RedCell()},
           {"BOOM.wav", visualeffects::Wave('b')},
           Vvc("FIRSTV", first),
           Vvc("SECONDV", second),
           Vef("TWOVVC", vef)});
    const CPoint at = blastring::kCentre;
    Seen(at);
    const int32_t id = CVisualEffect::StartByResRef(CResRef("TWOVVC"), m_area, at, -1, CPoint(-1, -1), 0, 0, -1);
    ASSERT_NE(id, -1);
    std::vector<uint32_t> shown;
    int update = 0;
    // The effect is looked up by id each time because an update may remove it. The limit of 30
    // ends the loop if it never leaves, and lies well above the 12 updates expected.
    while (Find(id) != nullptr && update < 30) {
        Find(id)->AIUpdate();
        ++update;
        // Grey stands for an update on which there is no cell or the effect has just gone, so
        // shown gets one entry per update.
        uint32_t colour = kGrey;
        if (CVisualEffect* effect = Find<CVisualEffect>(id))
            for (CVEFVidCell* cell : CellsOf(*effect))
                colour = Drawn(*cell, {at})[0];
        shown.push_back(colour);
    }
    // White on updates 1 to 3, red on 11 (one frame: it ends on 12).
    std::vector<uint32_t> expected(12, kGrey);
    // Entry n stands for update n + 1, so entry 10 is update 11. The last entry stays grey for
    // update 12, on which the effect removes itself.
    expected[0] = expected[1] = expected[2] = 0xFFFFFF;
    expected[10] = 0x0000FF;
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(update, 12);
    EXPECT_EQ(Find(id), nullptr) << "the effect has left the registry";
    EXPECT_EQ(Plays('b'), 1);
}

} // namespace
