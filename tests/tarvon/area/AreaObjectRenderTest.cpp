// Door and container outlines drawn into the area's view on a real GL
// context through the application's display and read back.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/AreaObjectShapes.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/game/CGameOptions.h"
#include "pellix/video/VidImageSeams.h"
#include "tools/datakit/CevWriter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TestFonts.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/screens/CScreenMap.h"
#include "tests/tarvon/area/AreaObjectFixture.h"

#include <memory>

namespace {

// The clear colour 0.25 in one byte per channel: 0.25 * 255 is about 64, or 0x40.
constexpr uint32_t kGrey = 0x404040;

// The translucent fill (alpha 0x40) of a colour over the grey screen.
uint32_t Filled(uint32_t color)
{
    // Mixes channel by channel. For 0xFFFF00 a full channel gives 64 + 191 * 64 / 255 = 111 and an
    // empty one 64 - 64 * 64 / 255 = 48, so the fill shows as 0x6F6F30.
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int g = int(kGrey >> shift & 0xFF), c = int(color >> shift & 0xFF);
        out |= uint32_t(g + (c - g) * 0x40 / 255) << shift;
    }
    return out;
}

// Pixels read back are 0xAABBGGRR; colours are 0xBBGGRR words, red low.
bool Shows(uint32_t pixel, uint32_t color)
{
    // Allows 8 steps per channel for rounding in blending and ignores alpha. The tolerance must
    // stay below 16, the smallest change a fill makes to a grey channel, or a fill could pass for
    // the bare screen.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(pixel >> shift & 0xFF) - int(color >> shift & 0xFF)) > 8)
            return false;
    return true;
}

// Puts a door, a door without outlines and a chest into an area whose view starts at the world's
// origin, so world coordinates are also pixel coordinates until a test scrolls. The closed door
// and the chest use the same four vertices, which lets the same two pixels judge both.
class AreaObjectRenderTest : public AreaObjectTest {
protected:
    // Override files, records and application come first, then the GL context, then the draw layer
    // that needs it, and last the objects. A test that needs more files or sections must fill
    // m_files, m_itemFiles or m_sections before calling this, because Start writes them out.
    void StartGL()
    {
        datakit::AreaRecord door = areaobjects::DoorRecord("Door A", "DOOR01", 0x2);
        // The open outline takes four vertices from index 0 and the closed one four from index 4.
        // The door is not flagged open, so the closed outline, x 40 to 100 and y 70 to 80, is the
        // one drawn.
        door.U32(0x2C, 0).U16(0x30, 4).U16(0x32, 4).U32(0x34, 4);
        door.I16(0x38, 40).I16(0x3A, 20).I16(0x3C, 48).I16(0x3E, 80);
        door.I16(0x40, 40).I16(0x42, 70).I16(0x44, 100).I16(0x46, 80);
        door.I16(0x90, 10).I16(0x92, 100).I16(0x94, 200).I16(0x96, 100);
        datakit::AreaRecord chest = datakit::AreaSectionRecord(datakit::AreaSection::Containers);
        chest.Text(0, "Chest", 32).I16(0x20, 70).I16(0x22, 80).U16(0x24, 2).U32(0x50, 4).U16(0x54, 4);
        chest.I16(0x38, 40).I16(0x3A, 70).I16(0x3C, 100).I16(0x3E, 80).U32(0x28, 0x1);
        // The second door names no vertices, so its outline stays empty.
        Start({door, areaobjects::DoorRecord("Bare", "NONE", 0)}, {chest});
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        ASSERT_NE(g_pPellix->GetDisplay(), nullptr);
        m_area->m_view.m_viewRect = CRect(0, 0, 256, 256);
        m_area->m_view.m_lastRenderPosition = CPoint(0, 0);
        m_door = CGameDoor::Create(m_area, m_reader->m_doors[0], m_vertices.data(), uint32_t(m_vertices.size()));
        m_bare = CGameDoor::Create(m_area, m_reader->m_doors[1], m_vertices.data(), uint32_t(m_vertices.size()));
        m_chest = CGameContainer::Create(m_area, m_reader->m_containers[0], m_vertices.data(),
                                         uint32_t(m_vertices.size()), nullptr, 0);
        ASSERT_TRUE(m_door && m_bare && m_chest);
        m_leader = Member(0);
    }
    void TearDown() override
    {
        // The draw layer is shut down while its context still exists, and the application goes
        // last. Without a context, as when StartGL stopped early, there is nothing to shut down.
        if (m_gl) {
            DrawShutdown();
            m_gl.reset();
        }
        AreaObjectTest::TearDown();
    }
    // Renders one object over a grey screen; the pixel on the closed
    // outline's top edge and one inside it.
    std::pair<uint32_t, uint32_t> Draw(CGameObject* object)
    {
        // Starts from a clean screen and fresh draw state, so nothing from an earlier case can
        // show in this one.
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        object->Render();
        // Pending drawing has to reach the screen before the pixels are read.
        DrawFlush();
        return {m_gl->PixelAt(70, 70), m_gl->PixelAt(70, 75)};
    }

    // A line's pixel lies within one of its coordinate.
    bool Edge(int x, int y, uint32_t color)
    {
        // Looks one pixel to the left and right but not up or down, so it suits upright edges.
        return Shows(m_gl->PixelAt(x - 1, y), color) || Shows(m_gl->PixelAt(x, y), color)
               || Shows(m_gl->PixelAt(x + 1, y), color);
    }

    std::unique_ptr<GLContext> m_gl;
    CGameDoor* m_door = nullptr;
    CGameDoor* m_bare = nullptr;
    CGameContainer* m_chest = nullptr;
    CGameSprite* m_leader = nullptr;
};

TEST_F(AreaObjectRenderTest, DoorOutlinesByPointerModeAndHighlight)
{
    StartGL();
    const uint32_t grey = 0x404040;
    // Flag 0x2 is the lock and 0x80 marks a secret door, so 0x82 is both. Hovering needs a group
    // to show cyan; mode 2 with button 12 shows green just on a locked door. A running highlight
    // needs neither pointer nor group: red for a trapped door, magenta otherwise.
    const struct {
        const char* name;
        bool hovered;
        bool grouped;
        int16_t mode;
        uint8_t button;
        uint32_t flags;
        int16_t highlight;
        uint16_t trapped;
        uint32_t color;
    } cases[] = {
        {"hovered with a group", true, true, 0, 255, 0x2, 0, 0, 0xFFFF00},
        {"hovered alone", true, false, 0, 255, 0x2, 0, 0, grey},
        {"force on a lock", true, true, 2, 12, 0x2, 0, 0, 0x00FF00},
        {"force, no lock", true, true, 2, 12, 0x0, 0, 0, grey},
        {"secret door hovered", true, true, 0, 255, 0x82, 0, 0, grey},
        {"found trap", false, false, 0, 255, 0x0, 400, 1, 0x0000FF},
        {"found secret", false, false, 0, 255, 0x0, 400, 0, 0xFF00FF},
        {"nothing", false, true, 0, 255, 0x0, 0, 0, grey},
    };
    // The cases share one door and one game, so each sets the whole state, including an empty
    // group, and does not depend on the row before.
    for (const auto& c : cases) {
        m_area->m_hoverObjectId = c.hovered ? m_door->m_id : -1;
        m_game->m_group.RemoveAll();
        if (c.grouped)
            m_game->m_group.Add(m_leader->m_id);
        m_game->m_nActionMode = c.mode;
        m_game->m_nCursorNumber = c.button;
        m_door->m_flags = c.flags;
        m_door->m_highlightTime = c.highlight;
        m_door->m_trapped = c.trapped;
        const auto [edge, inside] = Draw(m_door);
        EXPECT_TRUE(Shows(edge, c.color)) << c.name << std::hex << " " << edge;
        // A door that draws nothing leaves its inside plain grey; otherwise the inside is the
        // outline colour mixed into the grey.
        EXPECT_TRUE(Shows(inside, c.color == grey ? grey : Filled(c.color))) << c.name << std::hex << " " << inside;
    }
    // Fewer than two outline points draw nothing.
    m_area->m_hoverObjectId = m_bare->m_id;
    // Pointer, mode and group are now those of the first case, which drew an outline, so the
    // missing points are what keeps the screen grey.
    m_game->m_nActionMode = 0;
    m_game->m_group.Add(m_leader->m_id);
    EXPECT_TRUE(m_bare->m_closedOutline.empty());
    EXPECT_TRUE(Shows(Draw(m_bare).first, grey));
}

} // namespace

namespace {

TEST_F(AreaObjectRenderTest, HighlightOfObjectsShowsExploredDoorsAndContainers)
{
    StartGL();
    const uint32_t grey = 0x404040;
    m_app->SelectEngine(m_app->m_pScreenWorld);
    m_app->m_pScreenWorld->m_nHighlightObjects = 1;
    // A freshly set up map has nothing explored, so the door stays hidden although highlighting is
    // on.
    m_area->m_visibility.Init(256, 256);
    m_door->m_flags = 0;
    EXPECT_TRUE(Shows(Draw(m_door).first, grey)) << "not explored yet";
    // Exploring the spot of one approach point is enough for the outline to show.
    m_area->m_visibility.SetExplored(m_door->m_approachPoints[1]);
    EXPECT_TRUE(Shows(Draw(m_door).first, 0xFF00FF));
    m_door->m_trapped = m_door->m_trapDetected = 1;
    EXPECT_TRUE(Shows(Draw(m_door).first, 0x0000FF));
    // The secret flag wins over the found trap, which is still set from the step above.
    m_door->m_flags = CGameDoor::kSecret;
    EXPECT_TRUE(Shows(Draw(m_door).first, grey)) << "a hidden door shows nothing";
    // The secret flag is cleared together with the switch, so the switch alone explains the grey.
    m_app->m_pScreenWorld->m_nHighlightObjects = 0;
    m_door->m_flags = 0;
    EXPECT_TRUE(Shows(Draw(m_door).first, grey));
}

} // namespace

namespace {

TEST_F(AreaObjectRenderTest, ContainerOutlinesWhenHoveredOrHighlighted)
{
    StartGL();
    const uint32_t grey = 0x404040;
    m_game->m_group.Add(m_leader->m_id);
    EXPECT_TRUE(Shows(Draw(m_chest).first, grey));
    m_area->m_hoverObjectId = m_chest->m_id;
    EXPECT_TRUE(Shows(Draw(m_chest).first, 0xFFFF00));
    // The chest's record carries the lock flag 0x1 from StartGL, and the pointer is still over it,
    // so the action mode changes the colour from cyan to green.
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 12;
    EXPECT_TRUE(Shows(Draw(m_chest).first, 0x00FF00)) << "a locked chest offered to the force button";
    // With the pointer gone the highlight time alone draws the outline. Mode 2 is still set but
    // has no effect without hovering.
    m_area->m_hoverObjectId = -1;
    m_chest->m_highlightTime = 400;
    EXPECT_TRUE(Shows(Draw(m_chest).first, 0x0000FF));
    // Hovered again and still locked in the force mode, which drew green before; the type alone
    // now suppresses the outline.
    m_chest->m_containerType = CGameContainer::kTypePile;
    m_area->m_hoverObjectId = m_chest->m_id;
    m_chest->m_highlightTime = 0;
    EXPECT_TRUE(Shows(Draw(m_chest).first, grey)) << "piles draw icons, not outlines";
}

} // namespace

namespace {

// A "CURSORS" cell whose sequences 26, 30, 32, 38 and 42 are 8-pixel squares of
// their own colours, centred on their middle; the others are empty.
std::string Cursors()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[0] = 0x00FF00;
    const std::pair<int, uint32_t> marks[] = {{26, 0xFF0000}, {30, 0x00FF00}, {32, 0x0000FF}, {38, 0xFFFFFF},
                                              {42, 0xFF00FF}};
    // 43 sequences, so that 42 is a valid index; those without a mark stay empty and draw nothing.
    cev.cycles.assign(43, {});
    for (const auto& [sequence, rgb] : marks) {
        // The sequence number doubles as palette index: the frame's 64 pixels hold that number,
        // and the entry holds the mark's colour.
        cev.palette[size_t(sequence)] = rgb;
        datakit::CevV1Frame frame;
        frame.width = frame.height = 8;
        frame.centerX = frame.centerY = 4;
        frame.data.assign(64, char(sequence));
        // Taken before the push, the size is the index the new frame is about to get; swapping the
        // two lines would point one frame too far.
        cev.cycles[size_t(sequence)] = {uint16_t(cev.frames.size())};
        cev.frames.push_back(frame);
    }
    return datakit::WriteCevV1(cev);
}

// Read-back words (0xBBGGRR) of the marks above.
constexpr uint32_t kLockedMark = 0x0000FF, kDoorMark = 0x00FF00, kContainerMark = 0xFF0000, kTrapMark = 0xFFFFFF;
// Magenta reads the same in both byte orders. The marks of sequences 26 and 32 swap red and blue
// between the palette above and the pixels read back.
constexpr uint32_t kTravelMark = 0xFF00FF;

TEST_F(AreaObjectRenderTest, FillsCoverTheInsideOfConcaveOutlinesAndFollowTheView)
{
    StartGL();
    // An L: the notch at (150, 150) lies outside it.
    const std::vector<CPoint> l = {{100, 100}, {180, 100}, {180, 120}, {120, 120}, {120, 180}, {100, 180}};
    // Draws the points directly, without a door or region, so colour, fill and clipping are tested
    // apart from the rules that choose them.
    const auto draw = [&] {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        EXPECT_TRUE(AreaObjectDrawOutline(*m_area, l, 0xFFFF00));
        DrawFlush();
    };
    draw();
    // One point in each arm of the L: x 100 to 120 going down, and y 100 to 120 going right.
    EXPECT_TRUE(Shows(m_gl->PixelAt(110, 150), Filled(0xFFFF00)));
    EXPECT_TRUE(Shows(m_gl->PixelAt(150, 110), Filled(0xFFFF00)));
    // The notch is inside the bounding box of 100 to 180, so a fill of the whole box would colour
    // it.
    EXPECT_TRUE(Shows(m_gl->PixelAt(150, 150), kGrey));
    EXPECT_TRUE(Edge(120, 150, 0xFFFF00)) << "the inner edge";
    // The view scrolled 50 pixels right: the world's x 110 shows at 60.
    m_area->m_view.m_lastRenderPosition = CPoint(50, 0);
    draw();
    EXPECT_TRUE(Shows(m_gl->PixelAt(60, 150), Filled(0xFFFF00)));
    // Pixel 110 now shows the world's x 160, which lies in the notch at this height.
    EXPECT_TRUE(Shows(m_gl->PixelAt(110, 150), kGrey));
    EXPECT_TRUE(Edge(70, 150, 0xFFFF00));
    // A fill stops at the view's edge.
    m_area->m_view.m_viewRect = CRect(0, 0, 128, 256);
    draw();
    EXPECT_TRUE(Shows(m_gl->PixelAt(100, 110), Filled(0xFFFF00)));
    // With the view still scrolled by 50, pixel 128 is the world's x 178 and inside the L, which
    // reaches 180. It stays grey because the view's right edge is exclusive; pixel 100, at the
    // world's x 150, is filled.
    EXPECT_TRUE(Shows(m_gl->PixelAt(128, 110), kGrey));
}

TEST_F(AreaObjectRenderTest, IconsMarkDoorsAndContainersWhileTriggersShow)
{
    // Has to be set before StartGL, which writes the override files.
    m_files = {{"CURSORS.cev", Cursors()}};
    StartGL();
    m_app->SelectEngine(m_app->m_pScreenWorld);
    m_app->m_pScreenWorld->m_nHighlightObjects = 1;
    m_game->GetOptions()->m_bShowTriggersOnTab = 1;
    m_area->m_visibility.Init(256, 256);
    m_area->m_visibility.SetExplored(m_door->m_position);
    m_area->m_visibility.SetExplored(m_chest->m_position);
    // The closed door's box centre (70, 75), moved 4 right and 12 up; the
    // chest's, 4 right and 4 down.
    const CPoint doorIcon(74, 63), chestIcon(74, 79);
    // Like Draw, but reads back one chosen pixel. The door's icon point lies above its outline, so
    // grey there speaks of the icon alone; the chest's lies inside its outline, so grey there
    // means no fill either.
    const auto icon = [&](CGameObject* object, const CPoint& at) {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        object->Render();
        DrawFlush();
        return m_gl->PixelAt(at.x, at.y);
    };
    // A found trap takes precedence over the lock, and the secret flag hides the icon even with a
    // found trap.
    const struct {
        const char* name;
        uint32_t flags;
        uint16_t trapped;
        uint32_t mark;
    } doors[] = {
        {"closed and locked", 0x2, 0, kLockedMark},
        {"closed", 0x0, 0, kDoorMark},
        {"trapped and found", 0x2, 1, kTrapMark},
        {"hidden secret door", 0x80, 1, kGrey},
    };
    for (const auto& c : doors) {
        m_door->m_flags = c.flags;
        m_door->m_trapped = m_door->m_trapDetected = c.trapped;
        EXPECT_TRUE(Shows(icon(m_door, doorIcon), c.mark)) << c.name;
    }
    m_door->m_flags = 0;
    m_door->m_trapped = 0;
    // The door is back to plain closed, which showed the door mark above, so the option alone
    // hides the icon.
    m_game->GetOptions()->m_bShowTriggersOnTab = 0;
    EXPECT_TRUE(Shows(icon(m_door, doorIcon), kGrey)) << "option off";
    m_game->GetOptions()->m_bShowTriggersOnTab = 1;

    EXPECT_TRUE(Shows(icon(m_chest, chestIcon), kLockedMark));
    // With the lock flag from StartGL cleared, the mark changes from the locked one to the
    // container's own.
    m_chest->m_flags = 0;
    EXPECT_TRUE(Shows(icon(m_chest, chestIcon), kContainerMark));
    m_chest->m_flags = CGameContainer::kHidden;
    EXPECT_TRUE(Shows(icon(m_chest, chestIcon), kGrey));
    m_chest->m_flags = 0;
    m_chest->m_containerType = CGameContainer::kTypePile;
    EXPECT_TRUE(Shows(icon(m_chest, chestIcon), kGrey)) << "piles show their items instead";
}

TEST_F(AreaObjectRenderTest, PilesShowTheirItemsLitAndDimmedOutOfSight)
{
    // The item names its ground icon, and the cell file of that name holds a single 10 by 10 white
    // square centred on its middle. White pixels take on the light they are drawn with, so the
    // colour read back is the light itself.
    datakit::ItemFileData gem;
    gem.groundIcon = "GICON";
    m_itemFiles = {{"GEM", gem}};
    datakit::CevV1 cell;
    cell.palette.assign(256, 0);
    cell.palette[0] = 0x00FF00;
    cell.palette[7] = 0xFFFFFF;
    datakit::CevV1Frame frame;
    frame.width = frame.height = 10;
    frame.centerX = frame.centerY = 5;
    frame.data.assign(100, char(7));
    cell.frames.push_back(frame);
    cell.cycles.push_back({0});
    m_files = {{"GICON.cev", datakit::WriteCevV1(cell)}};
    StartGL();
    CGameContainer* pile = CGameContainer::CreatePile(m_area, CRect(192, 180, 208, 192));
    ASSERT_NE(pile, nullptr);
    // The item goes straight into the list, so the pile's icons have to be brought up to date
    // before it can draw.
    pile->m_items.AddTail(new CItem(CResRef("GEM")));
    pile->UpdatePileIcons();
    ASSERT_EQ(pile->m_nPileIcons, 1);
    // The area's render pass hands the view its display before objects
    // draw; images decode through the display the video installed.
    CVidDisplay& display = g_pPellix->GetDisplay()->m_vid;
    m_area->m_view.m_pDisplay = &display;
    // The image display is shared beyond this test, so the previous one is kept and put back at
    // the end.
    CVidDisplay* installed = VidGetImageDisplay();
    VidSetImageDisplay(&display);
    const CPoint at = pile->m_position;
    const auto drawn = [&] {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        pile->Render();
        DrawFlush();
        return m_gl->PixelAt(at.x + m_area->m_view.m_viewRect.left, at.y);
    };
    m_area->m_visibility.Init(256, 256);
    EXPECT_TRUE(Shows(drawn(), kGrey)) << "not explored";
    // The viewer makes the point visible and explored. Removing it later takes away the sight but
    // leaves the point explored, which is the dimmed case.
    m_area->m_visibility.AddViewer(at, 1, nullptr, 2);
    ASSERT_TRUE(m_area->m_visibility.IsVisible(at));
    // White icons show the ground's light colour there, red low in the
    // read-back word as in the light word.
    const uint32_t light = m_area->GetLightingAt(at, pile->GetListType()) & 0xFFFFFF;
    EXPECT_TRUE(Shows(drawn(), light)) << std::hex << drawn() << " " << light;
    m_area->m_visibility.RemoveViewer(at, 1, 2, 1);
    ASSERT_FALSE(m_area->m_visibility.IsVisible(at));
    ASSERT_TRUE(m_area->m_visibility.IsExplored(at));
    // Out of sight each channel is halved. The shift moves the lowest bit of a channel into the
    // top of the next one, and the mask clears it: 0x010000 shifted is 0x008000 and masks to 0.
    EXPECT_TRUE(Shows(drawn(), (light >> 1) & 0x7F7F7F)) << std::hex << drawn();
    VidSetImageDisplay(installed);
}

} // namespace

namespace {

// Regions over the closed door's outline (x 40..100, y 70..80): a trap and
// an exit whose record cursor 30 is kept as 42.
class RegionRenderTest : public AreaObjectRenderTest {
protected:
    // Both regions use the closed door's four vertices, so Draw's two pixels fit them as well. The
    // files and the region section are set before StartGL, because the area image is built there.
    void StartRegions()
    {
        m_files = {{"CURSORS.cev", Cursors()}};
        datakit::AreaRecord trap = datakit::AreaSectionRecord(datakit::AreaSection::Regions);
        trap.Text(0, "Pit", 32).U16(0x20, 0).I16(0x22, 40).I16(0x24, 70).I16(0x26, 100).I16(0x28, 80);
        trap.U16(0x2A, 4).U32(0x2C, 4).U16(0x6C, 1);
        // The exit is a copy of the trap's record with another name, type and cursor and no trap,
        // so its box and outline are the same.
        datakit::AreaRecord exit = trap;
        exit.Text(0, "Exit", 32).U16(0x20, 2).U32(0x34, 30).U16(0x6C, 0);
        m_sections.push_back({datakit::AreaSection::Regions, {trap, exit}});
        StartGL();
        m_trap = CGameTrigger::Create(m_area, m_reader->m_regions[0], m_vertices.data(), uint32_t(m_vertices.size()));
        m_exit = CGameTrigger::Create(m_area, m_reader->m_regions[1], m_vertices.data(), uint32_t(m_vertices.size()));
        ASSERT_TRUE(m_trap && m_exit);
        // Hovering counts while a group is selected, so the leader joins once for the cases that
        // need it.
        m_game->m_group.Add(m_leader->m_id);
    }
    CGameTrigger* m_trap = nullptr;
    CGameTrigger* m_exit = nullptr;
};

TEST_F(RegionRenderTest, OutlineColoursFollowTheirOrder)
{
    StartRegions();
    // The rows set several conditions at once to show which wins: aiming at a found trap, then the
    // highlight, then the toggle, then hovering. Hovering draws an exit with flag 0x1000 and is
    // stopped by 0x100 or by mode 2; the trap stays grey under the same flag. The toggle ignores
    // 0x800, and cursor 2 turns its blue into cyan.
    const struct {
        const char* name;
        bool exit;
        bool hovered;
        int16_t mode;
        uint8_t button;
        uint32_t flags;
        int16_t detected;
        int16_t highlight;
        int32_t toggle;
        int32_t cursor;
        uint32_t color;
    } cases[] = {
        {"trap aimed at", false, true, 2, 36, 0, 1, 400, 1, 0, 0x00FF00},
        {"trap aimed at, not found", false, true, 2, 36, 0, 0, 400, 1, 0, 0x0000FF},
        {"trap highlighted", false, false, 0, 255, 0, 1, 1, 1, 0, 0x0000FF},
        {"trap under the toggle", false, false, 0, 255, 0, 0, 0, 1, 0, 0xFF0000},
        {"trap, nothing", false, true, 0, 255, 0x1000, 0, 0, 0, 0, kGrey},
        {"exit under the toggle", true, false, 0, 255, 0, 0, 0, 1, 42, 0xFF0000},
        {"exit with cursor 2", true, false, 0, 255, 0, 0, 0, 1, 2, 0xFFFF00},
        {"exit hovered", true, true, 0, 255, 0x1000, 0, 0, 0, 42, 0xFF0000},
        {"exit hovered, no outline flag", true, true, 0, 255, 0, 0, 0, 0, 42, kGrey},
        {"exit hovered, deactivated", true, true, 0, 255, 0x1100, 0, 0, 0, 42, kGrey},
        {"exit hovered in pick mode", true, true, 2, 255, 0x1000, 0, 0, 0, 42, kGrey},
        {"inactive exit under the toggle", true, false, 0, 255, 0x800, 0, 0, 1, 42, 0xFF0000},
    };
    for (const auto& c : cases) {
        CGameTrigger* region = c.exit ? m_exit : m_trap;
        m_area->m_hoverObjectId = c.hovered ? region->m_id : -1;
        m_game->m_nActionMode = c.mode;
        m_game->m_nCursorNumber = c.button;
        m_game->m_bHighlightToggle = c.toggle;
        region->m_flags = c.flags;
        region->m_trapDetected = c.detected;
        region->m_highlightTime = c.highlight;
        // The trap rows carry 0 as a filler, so the cursor is set for the exit alone.
        if (c.exit)
            region->m_cursorType = c.cursor;
        const auto [edge, inside] = Draw(region);
        EXPECT_TRUE(Shows(edge, c.color)) << c.name << std::hex << " " << edge;
        EXPECT_TRUE(Shows(inside, c.color == kGrey ? kGrey : Filled(c.color))) << c.name << std::hex << " " << inside;
    }
    m_game->m_bHighlightToggle = 0;
    m_game->m_nActionMode = 0;
}

TEST_F(RegionRenderTest, IconsMarkArmedAndExitRegionsWhileTriggersShow)
{
    StartRegions();
    m_app->SelectEngine(m_app->m_pScreenWorld);
    m_app->m_pScreenWorld->m_nHighlightObjects = 1;
    m_game->GetOptions()->m_bShowTriggersOnTab = 1;
    m_area->m_visibility.Init(256, 256);
    // Trap and exit share their box, so exploring the trap's position serves both regions.
    m_area->m_visibility.SetExplored(m_trap->m_position);
    // The box centre (70, 75) moved 4 right and 4 down; cursor 42 30 more.
    const CPoint mark(74, 79), lowered(74, 109);
    const auto icon = [&](CGameObject* object, const CPoint& at) {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        object->Render();
        DrawFlush();
        return m_gl->PixelAt(at.x, at.y);
    };
    EXPECT_TRUE(Shows(icon(m_exit, lowered), kTravelMark));
    // The mark is 8 pixels high and drawn 30 lower, so it cannot reach this point. The point lies
    // inside the outline, so the region draws no fill here either.
    EXPECT_TRUE(Shows(icon(m_exit, mark), kGrey));
    m_exit->m_flags = 0x100;
    EXPECT_TRUE(Shows(icon(m_exit, lowered), kGrey)) << "inactive";
    m_exit->m_flags = 0x8;
    EXPECT_TRUE(Shows(icon(m_exit, lowered), kGrey)) << "unarmed with 0x8";
    m_exit->m_flags = 0;

    // A found trap shows the trap mark whatever its cursor; one not yet found shows the sequence
    // of its own cursor. Cursor 0 shows nothing, and sequence 0 of the test's cell is empty as
    // well. The 30 is set on the object directly, so it does not go through the record rule that
    // reads 30 as 42.
    const struct {
        const char* name;
        int16_t trapped, detected;
        int32_t cursor;
        uint32_t color;
    } traps[] = {
        {"found", 1, 1, 0, kTrapMark},
        {"armed, not found, cursor 0", 1, 0, 0, kGrey},
        {"armed, not found, its cursor", 1, 0, 30, kDoorMark},
        {"unarmed", 0, 0, 30, kGrey},
    };
    for (const auto& t : traps) {
        m_trap->m_trapped = t.trapped;
        m_trap->m_trapDetected = t.detected;
        m_trap->m_cursorType = t.cursor;
        EXPECT_TRUE(Shows(icon(m_trap, mark), t.color)) << t.name;
    }
    // Not explored, or the option off: no icon.
    m_trap->m_trapped = m_trap->m_trapDetected = 1;
    // Armed and found, the trap drew its mark in the first row, so the option is what removes it.
    m_game->GetOptions()->m_bShowTriggersOnTab = 0;
    EXPECT_TRUE(Shows(icon(m_trap, mark), kGrey));
}

} // namespace

namespace {

// Floating texts in the "FLOATTXT" font over a grey screen, drawn by the
// area's overlay pass.
class FloatingTextRenderTest : public AreaObjectRenderTest {
protected:
    // The font is written as an override file before the application starts. The screen rectangle
    // is made equal to the view, so text positions can be compared with pixels directly.
    void StartText()
    {
        m_files = {{"FLOATTXT.ttf", std::string(DejaVuBytes().begin(), DejaVuBytes().end())}};
        StartGL();
        m_area->m_view.m_screenRect = m_area->m_view.m_viewRect;
    }
    // The white pixels of one overlay pass: how many, and their middle.
    struct Lit {
        int count = 0;
        int x = 0, y = 0;
    };
    // Draws in two steps, as the text needs. Outside the overlay pass Render just adds the text to
    // the area's overlay list; with m_bDrawingOverlays set, the same call draws it. The text is
    // queued even when its point is out of view, so whether it shows is decided in the second
    // step.
    Lit DrawOverlays(CGameText* text)
    {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        m_area->m_overlayList.RemoveAll();
        text->Render();
        EXPECT_EQ(m_area->m_overlayList.GetCount(), 1);
        m_area->m_bDrawingOverlays = 1;
        for (POSITION at = m_area->m_overlayList.GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            // The list holds object ids stored as pointers, not the objects themselves, so each is
            // looked up in the registry and skipped if it is not found.
            m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(m_area->m_overlayList.GetNext(at))),
                                               &object);
            if (object)
                object->Render();
        }
        // Cleared again so that the next Render queues the text instead of drawing it.
        m_area->m_bDrawingOverlays = 0;
        m_area->m_overlayList.RemoveAll();
        DrawFlush();
        Lit lit;
        long sx = 0, sy = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint32_t p = m_gl->PixelAt(x, y);
                // All three channels must be bright, which leaves out the grey screen at 64 and
                // the faint edges of the letters.
                if ((p & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p >> 16 & 0xFF) > 200) {
                    ++lit.count;
                    sx += x;
                    sy += y;
                }
            }
        // Without lit pixels there is no middle to work out; the guard avoids a division by zero
        // and leaves 0, 0.
        if (lit.count) {
            lit.x = int(sx / lit.count);
            lit.y = int(sy / lit.count);
        }
        return lit;
    }
};

TEST_F(FloatingTextRenderTest, DrawsWhiteOverItsPointOnlyWhereTheViewShowsThePoint)
{
    StartText();
    CGameText* text = CGameText::Create(m_area, CPoint(128, 100), 0, 30, 0, "Beware", 1, -1);
    ASSERT_NE(text, nullptr);
    ASSERT_GT(text->m_wrapWidth, 10);
    const Lit centred = DrawOverlays(text);
    ASSERT_GT(centred.count, 20);
    EXPECT_NEAR(centred.x, 128, 4);
    EXPECT_NEAR(centred.y, 100, 6);

    // The view scrolled: the text moves with the world.
    m_area->m_view.m_lastRenderPosition = CPoint(40, 30);
    const Lit scrolled = DrawOverlays(text);
    // The view moved by (40, 30), so the text shows at 128 - 40 = 88 and 100 - 30 = 70.
    EXPECT_NEAR(scrolled.x, 88, 4);
    EXPECT_NEAR(scrolled.y, 70, 6);
    m_area->m_view.m_lastRenderPosition = CPoint(0, 0);

    // A point just below the view, though the top of the text would show.
    text->m_position = CPoint(128, 258);
    EXPECT_EQ(DrawOverlays(text).count, 0);
    text->m_position = CPoint(128, 250);
    // The point at 250 is within the 256 rows, so the text shows again; this rules out that the
    // text had simply stopped drawing.
    EXPECT_GT(DrawOverlays(text).count, 0);

    // Lifted by half its height or more, the text no longer covers its
    // point; less, it does.
    const int textHeight = text->m_pFont->GetStringHeight("Beware", text->m_wrapWidth);
    // Keeps the smaller lift below, half the height less 2, from going negative.
    ASSERT_GT(textHeight, 4);
    text->m_position = CPoint(128, 100);
    // The text is centred on its point, so at a height of 20 it reaches 10 below it. Lifted by 11
    // it ends 1 above the point and is not drawn; lifted by 8 it still reaches 2 below and is.
    text->m_height = textHeight / 2 + 1;
    EXPECT_EQ(DrawOverlays(text).count, 0);
    text->m_height = textHeight / 2 - 2;
    const Lit lifted = DrawOverlays(text);
    EXPECT_GT(lifted.count, 0);
    // Rows count downwards, so a smaller y is higher on the screen.
    EXPECT_LT(lifted.y, centred.y);
    text->m_height = 0;

    // Nothing while the map screen is up.
    ASSERT_NE(m_app->m_pScreenMap, nullptr);
    m_app->SelectEngine(m_app->m_pScreenMap);
    EXPECT_EQ(DrawOverlays(text).count, 0);
    // Going back to the world screen shows that the text was held back, not removed.
    m_app->SelectEngine(m_app->m_pScreenWorld);
    EXPECT_GT(DrawOverlays(text).count, 0);
}

// A text whose point lies near an edge of the view is drawn whole, moved in
// from that edge, not cut off where the view ends.
TEST_F(FloatingTextRenderTest, ANearEdgeTextIsMovedInsideTheViewWhole)
{
    StartText();
    CGameText* text = CGameText::Create(m_area, CPoint(128, 100), 0, 30, 0, "A clearing by the well", 1, -1);
    ASSERT_NE(text, nullptr);
    const int width = text->m_pFont->GetStringWidth(text->m_text.GetString(), text->m_wrapWidth);
    // Wide enough that half of it does not fit beside a point 4 or 6 pixels from an edge, yet
    // narrow enough to fit into the 256 pixels once moved.
    ASSERT_GT(width, 80);
    ASSERT_LT(width, 250);
    const Lit whole = DrawOverlays(text);
    ASSERT_GT(whole.count, 100);
    const struct {
        CPoint at;
        const char* edge;
    } cases[] = {
        {CPoint(250, 100), "right"},
        {CPoint(4, 100), "left"},
        {CPoint(128, 2), "top"},
        {CPoint(128, 253), "bottom"},
    };
    for (const auto& c : cases) {
        text->m_position = c.at;
        const Lit moved = DrawOverlays(text);
        // A text cut at the edge would lose close to half its pixels, far more than the tenth
        // allowed here; one moved in whole keeps nearly the same number.
        EXPECT_NEAR(moved.count, whole.count, whole.count / 10) << c.edge;
    }
}

TEST_F(FloatingTextRenderTest, WrapsAtTheViewAndLastsByItsMeasuredLines)
{
    StartText();
    // Narrowed before the texts are created, because creating them sets the wrap width and the
    // duration checked below.
    m_area->m_view.m_viewRect = m_area->m_view.m_screenRect = CRect(0, 0, 60, 256);
    CGameText* shortText = CGameText::Create(m_area, CPoint(30, 100), 0, 30, 0, "Hi", 0, -1);
    CGameText* longText =
        CGameText::Create(m_area, CPoint(30, 100), 0, 30, 0, "a long warning about the old well", 0, -1);
    ASSERT_TRUE(shortText && longText);
    EXPECT_LT(shortText->m_wrapWidth, 60);
    EXPECT_EQ(longText->m_wrapWidth, 60);
    // One line lasts the duration of 30 twice: 30 * (1 + 1) = 60.
    EXPECT_EQ(shortText->m_nRemaining, 60);
    // Wrapped at 60 pixels the long text takes several lines, each adding
    // the duration once more.
    const int lines = longText->m_pFont->GetStringHeight(longText->m_text.GetString(), 60)
                      / longText->m_pFont->GetLineHeight();
    ASSERT_GE(lines, 3);
    EXPECT_EQ(longText->m_nRemaining, 30 * (lines + 1));

    // A text with a height stands higher by the lift.
    CGameText* high = CGameText::Create(m_area, CPoint(30, 100), 40, 30, 0, "Hi", 0, -1);
    const int lineHeight = high->m_pFont->GetLineHeight();
    const int textHeight = high->m_pFont->GetStringHeight("Hi", high->m_wrapWidth);
    // The division drops the remainder. With a line height and a text height of 12, the lift is
    // 144 / 40 = 3 plus 12, so the text would stand at 100 - 15 = 85.
    EXPECT_EQ(high->m_position.y, 100 - (lineHeight * textHeight / 40 + lineHeight));
}

} // namespace
