// Door and container outlines drawn into the area's view on a real GL
// context through the application's display and read back.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/tarvon/area/AreaObjectFixture.h"

#include <memory>

namespace {

// Pixels read back are 0xAABBGGRR; colours are 0xBBGGRR words, red low.
bool Shows(uint32_t pixel, uint32_t color)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(pixel >> shift & 0xFF) - int(color >> shift & 0xFF)) > 8)
            return false;
    return true;
}

class AreaObjectRenderTest : public AreaObjectTest {
protected:
    void StartGL()
    {
        datakit::AreaRecord door = areaobjects::DoorRecord("Door A", "DOOR01", 0x2);
        door.U32(0x2C, 0).U16(0x30, 4).U16(0x32, 4).U32(0x34, 4);
        door.I16(0x38, 40).I16(0x3A, 20).I16(0x3C, 48).I16(0x3E, 80);
        door.I16(0x40, 40).I16(0x42, 70).I16(0x44, 100).I16(0x46, 80);
        door.I16(0x90, 10).I16(0x92, 100).I16(0x94, 200).I16(0x96, 100);
        datakit::AreaRecord chest = datakit::AreaSectionRecord(datakit::AreaSection::Containers);
        chest.Text(0, "Chest", 32).I16(0x20, 70).I16(0x22, 80).U16(0x24, 2).U32(0x50, 4).U16(0x54, 4);
        chest.I16(0x38, 40).I16(0x3A, 70).I16(0x3C, 100).I16(0x3E, 80).U32(0x28, 0x1);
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
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        object->Render();
        DrawFlush();
        return {m_gl->PixelAt(70, 70), m_gl->PixelAt(70, 75)};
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
        EXPECT_TRUE(Shows(inside, grey)) << c.name;
    }
    // Fewer than two outline points draw nothing.
    m_area->m_hoverObjectId = m_bare->m_id;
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
    m_area->m_visibility.Init(256, 256);
    m_door->m_flags = 0;
    EXPECT_TRUE(Shows(Draw(m_door).first, grey)) << "not explored yet";
    m_area->m_visibility.SetExplored(m_door->m_approachPoints[1]);
    EXPECT_TRUE(Shows(Draw(m_door).first, 0xFF00FF));
    m_door->m_trapped = m_door->m_trapDetected = 1;
    EXPECT_TRUE(Shows(Draw(m_door).first, 0x0000FF));
    m_door->m_flags = CGameDoor::kSecret;
    EXPECT_TRUE(Shows(Draw(m_door).first, grey)) << "a hidden door shows nothing";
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
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 12;
    EXPECT_TRUE(Shows(Draw(m_chest).first, 0x00FF00)) << "a locked chest offered to the force button";
    m_area->m_hoverObjectId = -1;
    m_chest->m_highlightTime = 400;
    EXPECT_TRUE(Shows(Draw(m_chest).first, 0x0000FF));
    m_chest->m_containerType = CGameContainer::kTypePile;
    m_area->m_hoverObjectId = m_chest->m_id;
    m_chest->m_highlightTime = 0;
    EXPECT_TRUE(Shows(Draw(m_chest).first, grey)) << "piles draw icons, not outlines";
}

} // namespace
