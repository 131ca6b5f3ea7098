// The area's whole frame (RenderWithOverlays) on a real GL context, read
// back: the draw lists around the tiles, the borders, the travel arrows,
// the area map's passable ground and outline, and the view's polygons. The
// area, its tiles and search map come from the data kit's writers through
// the real loader.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "tarvon/anim/CGameAnimationTypeEffect.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/objects/CGameTemporal.h"
#include "tarvon/projectiles/CProjectileCell.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/area/CAreaFileRef.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GameProcess.h"
#include "tests/support/GLContext.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/MenuTextWriter.h"
#include "tools/datakit/TisWriter.h"
#include "tools/mkinstall/SampleSmokeBolt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 256;
// Colours are 0xBBGGRR words, red low, as pixels read back (0xAABBGGRR).
constexpr uint32_t kGround = 0x800000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;

bool Shows(uint32_t pixel, uint32_t colour, int tolerance = 8)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(pixel >> shift & 0xFF) - int(colour >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

int Channel(uint32_t pixel, int index)
{
    return int(pixel >> (8 * index) & 0xFF);
}

// The colour c at alpha a over the background b.
uint32_t Over(uint32_t b, uint32_t c, int a)
{
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i)
        out |= uint32_t(Channel(b, i) + (Channel(c, i) - Channel(b, i)) * a / 255) << (8 * i);
    return out;
}

// An object of the plain object base that fills its 60-pixel square (from
// its position) in its colour, at its view position.
class Square : public CGameObject {
public:
    explicit Square(uint32_t colour) : m_colour(colour) { m_type = kTypeContainer; }
    void Render() override
    {
        const CAreaView& view = m_area->m_view;
        const int x = m_position.x - view.m_lastRenderPosition.x + view.m_viewRect.left;
        const int y = m_position.y - view.m_lastRenderPosition.y + view.m_viewRect.top;
        DrawDisable(GL_TEXTURE_2D);
        DrawColor(0xFF000000u | m_colour);
        DrawRectQuad(CRect(x, y, x + m_nSize, y + m_nSize), view.m_viewRect);
    }
    uint32_t m_colour;
    int m_nSize = 60;
};

std::string SearchMap(int width, int height, const std::vector<std::pair<CPoint, uint8_t>>& cells)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = 4;
    image.palette.assign(16, 0x808080);
    image.pixels.assign(size_t(width) * size_t(height), 1);
    for (const auto& [cell, terrain] : cells)
        image.pixels[size_t(cell.y) * size_t(width) + size_t(cell.x)] = terrain;
    return datakit::WriteBmp(image);
}

} // namespace

class CGameAreaRenderTest : public TarvonAppTest {
protected:
    // A 3 x 3 tile area (192 pixels square) of one ground colour; its search
    // map (12 x 16 cells) open but for the given cells.
    void Start(const std::vector<std::pair<CPoint, uint8_t>>& searchCells = {})
    {
        Override("AR7700.wed", datakit::WedFile({datakit::UniformGround(3, 3, "AR7700")}, 0));
        // Palettes hold 0x00RRGGBB.
        const uint32_t rgb = (kGround & 0xFF) << 16 | (kGround & 0xFF00) | (kGround >> 16 & 0xFF);
        Override("AR7700.tis", datakit::WriteTisTiles({datakit::SolidTile(rgb)}));
        Override("AR7700SR.bmp", SearchMap(12, 16, searchCells));
        datakit::BmpImage light;
        light.width = light.height = 8;
        light.bits = 8;
        light.palette.assign(256, 0x808080);
        light.pixels.assign(64, 1);
        Override("AR7700LM.bmp", datakit::WriteBmp(light));
        // The travel arrow: an 8-pixel white square on its bottom centre.
        Override("CURSORS.cev", datakit::WriteSolidBodyCell(8, kWhite, 3));
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_gl = std::make_unique<GLContext>(kWidth, kHeight);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(kWidth, kHeight, kWidth, kHeight));
        m_app->GetDisplay()->m_vid.Install();
        PellixFreezeTicks(1000);
        m_area = new CGameArea(0);
        m_area->m_resourceName = "AR7700";
        m_game->m_gameAreas[0] = m_area;
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7700", 8).Text(0x94, "AR7700", 8);
        m_image = writer.Image();
        ASSERT_TRUE(m_area->LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0));
        m_game->SetVisibleAreaIndex(0);
        ASSERT_EQ(m_area->m_view.InitViewport(CRect(0, 0, kWidth, kHeight)), 1);
        m_area->m_view.m_viewPosition = CPoint(0, 0);
        m_game->GetOptions()->m_bShowBlackSpace = 0;
        m_game->GetOptions()->m_bRenderTravelRegions = 0;
        // Explored and in sight everywhere.
        for (int32_t y = 0; y < m_area->m_visibility.GetHeight(); ++y)
            for (int32_t x = 0; x < m_area->m_visibility.GetWidth(); ++x)
                m_area->m_visibility.SetCellAt(CPoint(x * 32, y * 32), 0x8001);
    }
    // The sample install's area, through the resource manager from its root.
    void StartSample()
    {
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_gl = std::make_unique<GLContext>(kWidth, kHeight);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(kWidth, kHeight, kWidth, kHeight));
        m_app->GetDisplay()->m_vid.Install();
        dimmResetAll();
        dimmSetRootPaths(GameProcess::SampleInstallRoot().c_str(), m_home.Path().c_str());
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        CAreaFileRef file;
        file.SetResRef("AR0100");
        const void* image = file.Demand();
        ASSERT_NE(image, nullptr);
        m_image.assign(static_cast<const char*>(image), file.GetDataSize());
        m_area = new CGameArea(0);
        m_area->m_resourceName = "AR0100";
        m_game->m_gameAreas[0] = m_area;
        ASSERT_TRUE(m_area->LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0));
        m_game->SetVisibleAreaIndex(0);
        ASSERT_EQ(m_area->m_view.InitViewport(CRect(0, 0, kWidth, kHeight)), 1);
        m_area->m_view.m_viewPosition = CPoint(0, 0);
    }
    // The objects of the kind in the area's draw lists.
    template <class T>
    std::vector<T*> InArea()
    {
        std::vector<T*> out;
        m_area->SortDrawLists();
        for (CPtrList* list : {&m_area->m_frontList, &m_area->m_backList, &m_area->m_flightList})
            for (POSITION at = list->GetHeadPosition(); at;) {
                CGameObject* object = nullptr;
                const auto id = uint32_t(reinterpret_cast<uintptr_t>(list->GetNext(at)));
                if (m_game->m_objectRegistry.GetShared(id, &object) == CGameObjectRegistry::kSuccess)
                    if (T* wanted = dynamic_cast<T*>(object))
                        out.push_back(wanted);
            }
        return out;
    }
    void TearDown() override
    {
        PellixUnfreezeTicks();
        if (m_gl) {
            DrawShutdown();
            m_gl.reset();
        }
        TarvonAppTest::TearDown();
    }
    Square* Put(uint32_t colour, const CPoint& at, uint8_t list)
    {
        auto* square = new Square(colour);
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, square, 0), CGameObjectRegistry::kSuccess);
        square->m_id = int32_t(id);
        square->AddToArea(m_area, at, 0, list);
        m_area->SortDrawLists();
        return square;
    }
    void Frame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        m_area->RenderWithOverlays();
        DrawFlush();
    }
    uint32_t At(int x, int y) const { return m_gl->PixelAt(x, y); }

    std::unique_ptr<GLContext> m_gl;
    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    std::string m_image;
};

// Squares of the four lists over one spot show, taken away from the top one
// by one, the order under, tiles, back, front, flight; the fog lies over
// every list.
TEST_F(CGameAreaRenderTest, TheListsAreDrawnAroundTheTilesUnderTheFog)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // From (150, 150): inside the area up to 192, outside beyond it.
    Put(kRed, CPoint(150, 150), DRAW_LIST_UNDER);
    Square* back = Put(kGreen, CPoint(150, 150), DRAW_LIST_BACK);
    Square* front = Put(kBlue, CPoint(150, 150), DRAW_LIST_FRONT);
    Square* flight = Put(kWhite, CPoint(150, 150), DRAW_LIST_FLIGHT);
    // A square in the never explored top-left tile.
    Put(kWhite, CPoint(4, 4), DRAW_LIST_FLIGHT);
    for (int y = 0; y < 64; y += 32)
        for (int x = 0; x < 64; x += 32)
            m_area->m_visibility.SetCellAt(CPoint(x, y), 0);

    const CPoint inside(170, 170), outside(200, 200);
    const struct {
        Square* removed;
        uint32_t inside, outside;
    } steps[] = {
        {nullptr, kWhite, kWhite},
        {flight, kBlue, kBlue},
        {front, kGreen, kGreen},
        {back, kGround, kRed},
    };
    for (const auto& step : steps) {
        if (step.removed) {
            step.removed->RemoveFromArea();
            m_area->SortDrawLists();
        }
        Frame();
        EXPECT_TRUE(Shows(At(inside.x, inside.y), step.inside)) << std::hex << At(inside.x, inside.y);
        EXPECT_TRUE(Shows(At(outside.x, outside.y), step.outside)) << std::hex << At(outside.x, outside.y);
    }
    EXPECT_TRUE(Shows(At(32, 32), 0x000000, 24)) << "under the fog: " << std::hex << At(32, 32);
}

// With the area map showing the explored map only, the open ground is
// tinted and the closed cell outlined; the map outlines the world screen's
// viewport around its remembered centre. On the world screen neither shows.
TEST_F(CGameAreaRenderTest, TheAreaMapShowsThePassableGroundAndTheWorldView)
{
    ASSERT_NO_FATAL_FAILURE(Start({{CPoint(6, 8), 0}}));
    CScreenWorld* world = m_app->m_pScreenWorld;
    world->m_rememberedViewCentre = CPoint(0, 0);
    m_app->SelectEngine(world);
    Frame();
    EXPECT_TRUE(Shows(At(40, 40), kGround));
    EXPECT_FALSE(Shows(At(kWidth / 2 - 1, 60), kGreen)) << "no outline on the world screen";

    m_app->SelectEngine(m_app->m_pScreenMap);
    m_app->m_pScreenMap->m_bDisplayExploredMap = 1;
    Frame();
    // Samples lie 16 pixels apart across and 12 down: the closed one at
    // (96, 96).
    const uint32_t tinted = Over(kGround, 0x8F8716, 0xA0);
    EXPECT_TRUE(Shows(At(40, 40), tinted)) << std::hex << At(40, 40);
    EXPECT_TRUE(Shows(At(96, 96), kGround)) << "the closed sample stays clear " << std::hex << At(96, 96);
    int contour = 0;
    for (int y = 82; y <= 110; ++y)
        for (int x = 76; x <= 116; ++x)
            contour += Shows(At(x, y), Over(kGround, 0xFFF700, 0xC0), 12) ? 1 : 0;
    EXPECT_GT(contour, 8) << "the closed cell's contour";
    // The viewport (the whole screen) centred on world (0, 0): its right
    // edge at half the width, its bottom at half the height (the outline's
    // last column and row).
    EXPECT_TRUE(Shows(At(kWidth / 2 - 1, 60), kGreen)) << std::hex << At(kWidth / 2 - 1, 60);
    EXPECT_TRUE(Shows(At(60, kHeight / 2 - 1), kGreen)) << std::hex << At(60, kHeight / 2 - 1);

    m_app->m_pScreenMap->m_bDisplayExploredMap = 0;
    Frame();
    EXPECT_TRUE(Shows(At(40, 40), kGround)) << "the whole map: no ground overlay";

    // A search map of one row has no squares.
    Override("AR7701SR.bmp", SearchMap(12, 1, {}));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    CAreaSearchMap flat;
    ASSERT_TRUE(flat.Load(m_area, "AR7701SR"));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawResetState();
    flat.DrawPassableGround(CRect(0, 0, 192, 192));
    DrawFlush();
    EXPECT_TRUE(Shows(At(40, 0), 0x000000));
    EXPECT_TRUE(Shows(At(100, 100), 0x000000));
    // Loading for the area made it the area's sight map: the area's own
    // map takes that place again before this one goes.
    m_area->m_visibility.m_pSearchMap = &m_area->m_searchMap;
}

// The black bands: with "Show Black Space" off and the action bar shown
// only the bottom one; with it on, all four.
TEST_F(CGameAreaRenderTest, BlackBandsLineTheAreaEdges)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    datakit::MenuTextWriter w;
    w.Open("menu").Line("name 'WORLD_ACTIONBAR'").Open("label").Line("area 0 700 1024 60").Close().Close();
    uiLoadMenuText(w.Str().data(), int(w.Str().size()));
    uiPushMenu("WORLD_ACTIONBAR");
    const auto dark = [&](int x, int y) { return Channel(At(x, y), 2) < 0x40; };
    Frame();
    EXPECT_TRUE(dark(100, 190)) << "bottom edge";
    EXPECT_TRUE(Shows(At(100, 170), kGround)) << "above the band";
    EXPECT_FALSE(dark(100, 1)) << "top";
    EXPECT_FALSE(dark(1, 100)) << "left";
    EXPECT_FALSE(dark(190, 100)) << "right";

    m_game->GetOptions()->m_bShowBlackSpace = 1;
    Frame();
    EXPECT_TRUE(dark(100, 1));
    EXPECT_TRUE(dark(1, 100));
    EXPECT_TRUE(dark(190, 100));
    EXPECT_TRUE(Shows(At(100, 100), kGround)) << "the middle stays clear";
    // Opaque at the edge, fading inwards.
    EXPECT_LT(Channel(At(100, 1), 2), Channel(At(100, 12), 2));
}

// A run of travel cells along the top edge gets its arrow at the run's
// middle cell, and the corner cell of that run, a run of one along the right
// edge, gets one there; arrows show only with "Render Travel Regions" and
// the world screen's highlight.
TEST_F(CGameAreaRenderTest, TravelArrowsMarkTheMiddleOfEachRunAlongAnEdge)
{
    ASSERT_NO_FATAL_FAILURE(Start({{CPoint(8, 0), 14}, {CPoint(9, 0), 14}, {CPoint(10, 0), 14}, {CPoint(11, 0), 14}}));
    // The area's top edge 32 pixels down the screen, the view 32 pixels in.
    m_area->m_view.m_viewPosition = CPoint(32, -32);
    CScreenWorld* world = m_app->m_pScreenWorld;
    m_app->SelectEngine(world);
    // The white pixels' count and centre between two columns.
    const auto arrow = [&](int from, int to, CPoint& centre) {
        int count = 0, sx = 0, sy = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = from; x < to; ++x)
                if (Shows(At(x, y), kWhite)) {
                    ++count;
                    sx += x;
                    sy += y;
                }
        centre = count ? CPoint(sx / count, sy / count) : CPoint(-1, -1);
        return count;
    };
    CPoint centre;
    Frame();
    EXPECT_EQ(arrow(0, kWidth, centre), 0) << "the option off";
    m_game->GetOptions()->m_bRenderTravelRegions = 1;
    Frame();
    EXPECT_EQ(arrow(0, kWidth, centre), 0) << "no highlight";
    world->m_nHighlightObjects = 1;
    Frame();
    // Top: x = 9 x 16 - 32, standing on the area's top edge at y = 32. The
    // arrow is an 8-pixel square on its bottom centre.
    EXPECT_EQ(arrow(100, 116, centre), 64);
    EXPECT_EQ(centre, CPoint(9 * 16 - 32 - 1, 32 - 4));
    // Right: 40 pixels in from the area's right edge (192 - 40 - 32), at
    // the middle of its run of cell row 0.
    EXPECT_EQ(arrow(116, 132, centre), 64);
    EXPECT_EQ(centre, CPoint(192 - 40 - 32 - 1, 32 - 4));
    EXPECT_EQ(arrow(0, kWidth, centre), 128) << "no other arrow";
}

// Polygons in world pixels: none below two points; a convex one filled
// directly at alpha 0x40 with its outline; a crossed one wider than the
// largest frame filled tile by tile, inside only.
TEST_F(CGameAreaRenderTest, PolygonsFillDirectlyOrThroughTheEffectBuffer)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CAreaView& view = m_area->m_view;
    view.m_pDisplay = &m_app->GetDisplay()->m_vid;
    view.m_lastRenderPosition = CPoint(0, 0);
    const CRect bounds(0, 0, kWidth, kHeight);
    const auto draw = [&](const std::vector<CPoint>& points, uint32_t colour) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        const int32_t result = view.DrawPolygon(points.data(), int32_t(points.size()), bounds, colour);
        DrawFlush();
        return result;
    };
    EXPECT_EQ(draw({{10, 10}}, kRed), 0);
    EXPECT_TRUE(Shows(At(10, 10), 0x000000));

    EXPECT_EQ(draw({{20, 20}, {60, 20}, {60, 60}, {20, 60}}, kRed), 1);
    EXPECT_TRUE(Shows(At(40, 40), Over(0, kRed, 0x40))) << std::hex << At(40, 40);
    EXPECT_TRUE(Shows(At(40, 20), kRed) || Shows(At(40, 21), kRed)) << "its outline";

    // A bow tie across 620 pixels: two tiles of 512.
    EXPECT_EQ(draw({{10, 10}, {630, 240}, {630, 10}, {10, 240}}, kGreen), 1);
    const uint32_t filled = Over(0, kGreen, 0x40);
    EXPECT_TRUE(Shows(At(60, 125), filled)) << std::hex << At(60, 125);
    EXPECT_TRUE(Shows(At(600, 125), filled)) << "beyond the first tile " << std::hex << At(600, 125);
    EXPECT_TRUE(Shows(At(320, 40), 0x000000)) << "between the lobes, above";
    EXPECT_TRUE(Shows(At(320, 210), 0x000000)) << "between the lobes, below";
}

// The sample install's area, loaded from its files, shows its tiles where
// its explored bitmap says the party has been, and the fog's dark beyond.
TEST_F(CGameAreaRenderTest, TheSampleAreaShowsItsTilesUnderItsFog)
{
    ASSERT_NO_FATAL_FAILURE(StartSample());
    CAreaView& view = m_area->m_view;
    // The tile layers alone, for comparison.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawResetState();
    ASSERT_EQ(view.Render(&m_app->GetDisplay()->m_vid), 1);
    DrawFlush();
    const CPoint explored[] = {{40, 40}, {150, 100}, {250, 200}};
    const CPoint unexplored[] = {{450, 40}, {600, 200}};
    uint32_t tiles[3];
    for (int i = 0; i < 3; ++i) {
        tiles[i] = At(explored[i].x, explored[i].y);
        EXPECT_FALSE(Shows(tiles[i], 0x000000, 16)) << "a tile is drawn there";
    }
    for (const CPoint& p : unexplored)
        EXPECT_FALSE(Shows(At(p.x, p.y), 0x000000, 16));

    // The left half explored and in sight.
    for (int32_t y = 0; y < m_area->m_visibility.GetHeight(); ++y)
        for (int32_t x = 0; x < 10; ++x)
            m_area->m_visibility.SetCellAt(CPoint(x * 32, y * 32), 0x8001);
    Frame();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Shows(At(explored[i].x, explored[i].y), tiles[i], 12))
            << std::hex << At(explored[i].x, explored[i].y) << " " << tiles[i];
    for (const CPoint& p : unexplored)
        EXPECT_TRUE(Shows(At(p.x, p.y), 0x000000, 12)) << std::hex << At(p.x, p.y);
}

// The sample's smoke bolt, cast by the villager of the sample area from
// the spell, projectile, cell and projectile list of the sample install:
// the bolt flies west and on every second step of its own (the area steps
// its objects on every other update) leaves three puffs of the translucent
// puff body (0x0300) behind it, at the bolt's height. The
// trail moves on with the bolt while each puff stays where it was left
// (the bolt gives its puffs no velocity); a puff draws at level 128 over
// the ground, and once its last ticks fade it, at level 192. Then the bolt
// arrives, the puffs run out, and nothing of it is left in the area.
TEST_F(CGameAreaRenderTest, TheSampleSmokeBoltLeavesTranslucentPuffsAlongItsFlight)
{
    ASSERT_NO_FATAL_FAILURE(StartSample());
    for (int32_t y = 0; y < m_area->m_visibility.GetHeight(); ++y)
        for (int32_t x = 0; x < m_area->m_visibility.GetWidth(); ++x)
            m_area->m_visibility.SetCellAt(CPoint(x * 32, y * 32), 0x8001);
    // The rule tables were read before the resource manager was pointed
    // at the sample root.
    m_game->m_ruleTables.m_idsProjectl.LoadList(CResRef("PROJECTL"), 0);
    auto* villager = dynamic_cast<CGameSprite*>(m_area->FindScriptingName("VILLAGER"));
    ASSERT_NE(villager, nullptr);
    const CPoint target(300, villager->m_position.y);
    m_game->m_worldTime.m_active = 1;
    ASSERT_EQ(villager->FireSpellAtPoint(CResRef(mkinstall::kSmokeBoltName), target),
              CGameAIBase::STEP_FINISHED);

    const auto bolts = [&] { return InArea<CProjectileCell>(); };
    const auto puffs = [&] { return InArea<CGameTemporal>(); };
    ASSERT_EQ(bolts().size(), 1u) << "the bolt flies";
    ASSERT_TRUE(puffs().empty());

    // Where a puff draws its centre: at its point, lifted by its height.
    const auto drawn = [](const CGameTemporal& puff) {
        return CPoint(puff.m_position.x, puff.m_position.y + puff.m_height);
    };
    // A puff whose centre pixel no other puff and not the bolt covers.
    const auto alone = [&](const CGameTemporal& puff) {
        const CPoint at = drawn(puff);
        for (const CGameTemporal* other : puffs())
            if (other != &puff && std::abs(drawn(*other).x - at.x) <= mkinstall::kSmokePuffSide / 2 &&
                std::abs(drawn(*other).y - at.y) <= mkinstall::kSmokePuffSide / 2)
                return false;
        for (const CProjectileCell* bolt : bolts())
            if (std::abs(bolt->m_position.x - at.x) <= 8)
                return false;
        return true;
    };

    std::map<int32_t, CPoint> leftAt;     // each puff's point when first seen
    std::vector<int32_t> trail;           // the x of each new trio
    int32_t checked = -1;                 // the puff whose pixels were read
    uint32_t ground = 0, opaque = 0;
    bool faded = false;
    int ticks = 0;
    for (; ticks < 120 && (!bolts().empty() || !puffs().empty()); ++ticks) {
        std::vector<int32_t> boltX;
        for (const CProjectileCell* bolt : bolts())
            boltX.push_back(bolt->m_position.x);
        ++m_app->m_nUpdateCount;
        m_area->AIUpdate();
        int32_t newest = -1, made = 0;
        for (CGameTemporal* puff : puffs()) {
            ASSERT_EQ(puff->m_animationId, mkinstall::kSmokePuffAnimation);
            const auto [known, fresh] = leftAt.emplace(puff->m_id, puff->m_position);
            EXPECT_EQ(puff->m_position, known->second) << "a puff stays where the bolt left it";
            if (!fresh)
                continue;
            ++made;
            ASSERT_EQ(boltX.size(), 1u);
            EXPECT_GT(puff->m_position.x, boltX[0]) << "left behind the bolt";
            EXPECT_LT(puff->m_height, 0) << "at the bolt's height";
            newest = std::max(newest, puff->m_position.x);
        }
        if (made != 0) {
            EXPECT_EQ(made, 3);
            trail.push_back(newest);
        }

        // One isolated puff's centre, read back: hidden, drawn opaque,
        // drawn as it is.
        CGameTemporal* puff = nullptr;
        for (CGameTemporal* p : puffs())
            if (checked == -1 ? p->m_duration >= p->m_fadeStart && alone(*p) : p->m_id == checked)
                puff = p;
        if (puff == nullptr || (checked != -1 && (faded || puff->m_duration >= puff->m_fadeStart || !alone(*puff))))
            continue;
        auto* body = dynamic_cast<CGameAnimationTypeEffect*>(puff->m_animation.get());
        ASSERT_NE(body, nullptr);
        EXPECT_STREQ(body->m_cell.GetResRef(), "SPSMPUFF");
        ASSERT_NE(body->m_cell.GetRes(), nullptr) << "the puff cell comes from the sample";
        const CPoint at = drawn(*puff);
        if (checked == -1) {
            puff->m_bMoving = 0;
            Frame();
            ground = At(at.x, at.y);
            puff->m_bMoving = 1;
            const uint8_t own = body->m_translucent;
            body->m_translucent = 0;
            Frame();
            opaque = At(at.x, at.y);
            body->m_translucent = own;
            EXPECT_FALSE(Shows(opaque, ground, 40)) << std::hex << opaque << " " << ground;
            Frame();
            EXPECT_TRUE(Shows(At(at.x, at.y), Over(ground, opaque, 127), 6))
                << std::hex << At(at.x, at.y) << " " << Over(ground, opaque, 127);
            checked = puff->m_id;
        } else {
            Frame();
            EXPECT_TRUE(Shows(At(at.x, at.y), Over(ground, opaque, 63), 6))
                << std::hex << At(at.x, at.y) << " " << Over(ground, opaque, 63);
            faded = true;
        }
    }
    EXPECT_NE(checked, -1) << "a puff was read back";
    EXPECT_TRUE(faded) << "and read back once fading";
    // The trail follows the bolt west, a trio at a time.
    ASSERT_GE(trail.size(), 3u);
    for (size_t i = 1; i < trail.size(); ++i)
        EXPECT_LT(trail[i], trail[i - 1]);
    EXPECT_EQ(leftAt.size(), 3 * trail.size());
    EXPECT_LT(ticks, 120);
    EXPECT_TRUE(bolts().empty());
    EXPECT_TRUE(puffs().empty());
    for (const auto& [id, at] : leftAt) {
        CGameObject* object = nullptr;
        EXPECT_NE(m_game->m_objectRegistry.GetShared(uint32_t(id), &object), CGameObjectRegistry::kSuccess);
    }
    uint32_t reason = 0;
    EXPECT_TRUE(m_area->CanSaveGame(reason, false, false)) << "nothing of the bolt blocks saving";
    m_app->m_router.DiscardMessages();
}

// The play's numbered copy of the smoke bolt (the console's
// ReallyForceSpell by its number) throws the slower bolt of its own (a
// projectile number the program leaves to the data) at the creature
// named, which leaves its puffs closer together: those of one trio
// overlap.
TEST_F(CGameAreaRenderTest, TheNumberedSmokeBoltCastAtACreatureLeavesOverlappingPuffs)
{
    ASSERT_NO_FATAL_FAILURE(StartSample());
    m_game->m_ruleTables.m_idsProjectl.LoadList(CResRef("PROJECTL"), 0);
    auto* villager = dynamic_cast<CGameSprite*>(m_area->FindScriptingName("VILLAGER"));
    auto* pilgrim = dynamic_cast<CGameSprite*>(m_area->FindScriptingName("PILGRIM"));
    ASSERT_NE(villager, nullptr);
    ASSERT_NE(pilgrim, nullptr);
    m_game->m_worldTime.m_active = 1;
    CAIObjectType at;
    at.m_instance = pilgrim->m_id;
    villager->SetCurrentAction(CAIAction(181, at, 2973, 0, 0));
    EXPECT_EQ(villager->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    // The fire message is for the other players.
    m_app->m_router.DiscardMessages();
    ASSERT_EQ(InArea<CProjectileCell>().size(), 1u) << "the bolt flies";
    EXPECT_TRUE(InArea<CProjectileCell>()[0]->m_bSmoke);
    size_t most = 0;
    bool overlap = false;
    for (int tick = 0; tick < 120 && !InArea<CProjectileCell>().empty(); ++tick) {
        ++m_app->m_nUpdateCount;
        m_area->AIUpdate();
        m_app->m_router.DiscardMessages();
        const std::vector<CGameTemporal*> puffs = InArea<CGameTemporal>();
        most = std::max(most, puffs.size());
        for (const CGameTemporal* a : puffs)
            for (const CGameTemporal* b : puffs)
                overlap = overlap || (a != b && std::abs(a->m_position.x - b->m_position.x) < mkinstall::kSmokePuffSide &&
                                      std::abs(a->m_position.y - b->m_position.y) < mkinstall::kSmokePuffSide);
    }
    EXPECT_GE(most, 6u);
    EXPECT_TRUE(overlap);
    m_app->m_router.DiscardMessages();
}

// The first frame after a load takes the area's overlay transparency for
// the water overlays (0 read as 128), lets the clock run unless the world
// screen holds the game paused, and ends the settling; later frames leave
// the alpha alone.
TEST_F(CGameAreaRenderTest, TheFirstFrameAfterALoadSettlesTheArea)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CScreenWorld* world = m_app->m_pScreenWorld;
    const struct {
        uint8_t transparency;
        int32_t paused;
        int32_t alpha;
        bool running;
    } cases[] = {{0, 0, 128, true}, {200, 1, 200, false}};
    for (const auto& c : cases) {
        m_area->m_settleCountdown = 8;
        m_area->m_overlayTransparency = c.transparency;
        world->m_bPaused = c.paused;
        m_game->GetWorldTimer()->m_active = 0;
        CAreaView::s_nOverlayAlpha = 7;
        // A slot no tile of this area owns: only emptying the cache frees it.
        CAreaTileCache* cache = m_game->GetTileCache();
        ASSERT_NE(cache, nullptr);
        const int32_t stale = cache->AllocSlot(nullptr, 1000);
        ASSERT_GE(stale, 0);
        Frame();
        EXPECT_NE(cache->GetSlot(stale)->m_nTile, 1000) << "the first frame empties the tile cache";
        EXPECT_EQ(CAreaView::s_nOverlayAlpha, c.alpha);
        EXPECT_EQ(m_game->GetWorldTimer()->m_active != 0, c.running);
        EXPECT_EQ(m_area->m_settleCountdown, 0);
        CAreaView::s_nOverlayAlpha = 7;
        const int32_t kept = cache->AllocSlot(nullptr, 1000);
        ASSERT_GE(kept, 0);
        Frame();
        EXPECT_EQ(CAreaView::s_nOverlayAlpha, 7);
        EXPECT_EQ(cache->GetSlot(kept)->m_nTile, 1000) << "later frames keep the cache";
        cache->FreeSlot(kept);
    }
    world->m_bPaused = 0;
}

// Drag feedback: a drag of 8 pixels each way draws nothing; 9 by 1 draws
// its rectangle in green, a far corner beyond the view kept on its last
// column and row; placing a formation (pick mode 3) draws the ellipse
// around the press instead.
TEST_F(CGameAreaRenderTest, DragsBeyondTheClickDistanceShowTheirFeedback)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto drag = [&](int left, int top, int right, int bottom) {
        m_area->m_dragLeft = left;
        m_area->m_dragTop = top;
        m_area->m_dragRight = right;
        m_area->m_dragBottom = bottom;
        Frame();
    };
    // Green drawn opaque, or the ellipse's translucent green band.
    const auto greens = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                count += Channel(At(x, y), 1) > 0x80 && Channel(At(x, y), 0) < 0x40 ? 1 : 0;
        return count;
    };
    drag(40, 40, 48, 48);
    EXPECT_EQ(greens(0, 0, kWidth - 1, kHeight - 1), 0);
    drag(40, 40, 49, 41);
    EXPECT_GT(greens(40, 40, 49, 41), 8);
    EXPECT_TRUE(Shows(At(40, 40), kGreen));
    // Clamped to the view's last column and row (639, 255), which the
    // outline's far edges lie just inside of.
    drag(100, 100, 2000, 1000);
    EXPECT_GT(greens(kWidth - 2, 110, kWidth - 2, 200), 60) << "the view's last column";
    EXPECT_GT(greens(300, kHeight - 2, 400, kHeight - 2), 60) << "the view's last row";

    // d = sqrt(30^2 + (4 x 30 / 3)^2) = 50: an ellipse of radii 50 and 37.
    m_game->m_nActionMode = 3;
    m_area->m_formationAnchor = CPoint(100, 100);
    drag(100, 100, 130, 130);
    EXPECT_GT(greens(145, 95, 155, 105), 0) << "its right end";
    EXPECT_GT(greens(95, 58, 105, 68), 0) << "its top";
    EXPECT_EQ(greens(100, 128, 118, 131), 0) << "no rectangle along its bottom";
    m_game->m_nActionMode = 0;
}
