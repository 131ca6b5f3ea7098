// The world map screen over a started game: a party of two in AR0100, a
// world map written by the data kit, its picture and icons, the engine
// strings naming themselves. The journeys load their areas from files.

#include "tarvon/screens/CScreenWorldMap.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidResTextures.h"
#include "pellix/res/ResTextureHooks.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/CVoice.h"
#include "pellix/sound/SoundServices.h"
#include "tests/support/FakeAL.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/support/SessionMachines.h"
#include "tests/support/TestFonts.h"
#include "tests/tarvon/game/GameSessionFixture.h"
#include "tests/tarvon/game/GameStartFiles.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/MosWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/WorldMapWriter.h"
#include "tools/datakit/WorldMessageWriter.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kTimeText = 0xF004FD;
constexpr uint32_t kNoRouteText = 0xF004FE;
constexpr uint32_t kEncounterText = 0xF004C5;

// One area of a test map: its name, flags, position, caption and its links
// by group (0x50 first), each a target, a distance and the link's fields.
struct MapLink {
    explicit MapLink(uint32_t to, uint32_t length = 1, uint32_t side = 0) : target(to), distance(length), flags(side) {}
    uint32_t target;
    uint32_t distance;
    uint32_t flags;
    std::string entrance;
    std::vector<std::string> encounters;
    uint32_t chance = 0;
};
struct MapArea {
    MapArea(std::string resRef, uint32_t state = 0x5, int32_t left = 0, int32_t top = 0, uint32_t strref = 0xFFFFFFFF,
            std::vector<MapLink> first = {})
        : name(std::move(resRef)), flags(state), x(left), y(top), caption(strref)
    {
        groups[0] = std::move(first);
    }
    std::string name;
    uint32_t flags;
    int32_t x, y;
    uint32_t caption;
    std::vector<MapLink> groups[4];
};

datakit::WorldMapFile MapFile(const std::vector<MapArea>& areas, uint32_t mapFlags = 0)
{
    datakit::WorldMapMap map;
    map.mosaic = "WMPIC";
    map.iconCell = "WMICONS";
    map.flags = mapFlags;
    for (const MapArea& a : areas) {
        datakit::WorldMapArea area;
        area.name = a.name;
        area.flags = a.flags;
        area.x = a.x;
        area.y = a.y;
        area.caption = a.caption;
        for (int g = 0; g < 4; ++g) {
            area.groups[g][0] = uint32_t(map.links.size());
            area.groups[g][1] = uint32_t(a.groups[g].size());
            for (const MapLink& l : a.groups[g]) {
                datakit::WorldMapLink link;
                link.target = l.target;
                link.travelTime = l.distance;
                link.flags = l.flags;
                link.entrance = l.entrance;
                for (size_t e = 0; e < l.encounters.size() && e < 5; ++e)
                    link.encounters[e] = l.encounters[e];
                link.encounterChance = l.chance;
                map.links.push_back(link);
            }
        }
        map.areas.push_back(area);
    }
    datakit::WorldMapFile file;
    file.maps.push_back(map);
    return file;
}

// Icons: one sequence of six frames, frame n of (10 + n) x 8 pixels with
// its centre in the middle; every pixel index 1.
std::string IconCell(int frames)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0x00FFFFFF);
    std::vector<uint16_t> cycle;
    for (int n = 0; n < frames; ++n) {
        datakit::CevV1Frame frame;
        frame.width = uint16_t(10 + n);
        frame.height = 8;
        frame.centerX = int16_t((10 + n) / 2);
        frame.centerY = 4;
        frame.data.assign(size_t(frame.width) * frame.height, '\x01');
        cev.frames.push_back(frame);
        cycle.push_back(uint16_t(n));
    }
    cev.cycles.push_back(cycle);
    return datakit::WriteCevV1(cev);
}

std::string Picture(int width, int height, uint32_t colour)
{
    datakit::MosV1 mos;
    mos.width = uint16_t(width);
    mos.height = uint16_t(height);
    mos.columns = uint16_t((width + 63) / 64);
    mos.rows = uint16_t((height + 63) / 64);
    for (int r = 0; r < mos.rows; ++r)
        for (int c = 0; c < mos.columns; ++c) {
            const int w = std::min(64, width - c * 64), h = std::min(64, height - r * 64);
            mos.palettes.push_back(std::vector<uint32_t>(256, colour));
            mos.pixels.push_back(std::vector<uint8_t>(size_t(w) * h, 1));
        }
    return datakit::WriteMosV1(mos);
}

// A wide area (AR0300 and the encounter areas): 24 x 24 open cells, an
// entrance "Gate" at (200, 150) facing 6.
std::string WideArea(const char* name)
{
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "ARWIDE", 8).Text(0x94, name, 8);
    datakit::AreaRecord record = datakit::AreaSectionRecord(datakit::AreaSection::Entrances);
    record.Text(0x00, "Gate", 32).U16(0x20, 200).U16(0x22, 150).I32(0x24, 6);
    writer.Section(datakit::AreaSection::Entrances, {record});
    return writer.Image();
}

class CScreenWorldMapTest : public GameSessionFixture {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        // The encounter text speaks; the second campaign's autosave has a
        // name of its own.
        WriteSelfNamingStrings(m_install, {kTimeText, kNoRouteText, kEncounterText}, 64,
                               {{1, "Home"}, {2, "Town"}, {3, "Far"}, {5, "Auto-Save"}, {6, "Second-Save"}},
                               {{kEncounterText, "WMENCTR"}});
        Override("SAVENAME.2DA", datakit::TwoDAWriter("*")
                                     .Columns({"STRREF"})
                                     .Row("0", {"5"})
                                     .Row("1", {"5"})
                                     .Row("2", {"5"})
                                     .Row("3", {"6"})
                                     .Build());
        for (const char* name : {"AR0300", "AREN01", "AREN02"})
            Override(std::string(name) + ".ARE", WideArea(name));
        Override("ARWIDE.WED", datakit::WedFile({datakit::WedOverlay{6, 5, "ARBASE"}}, 0));
        Override("ARWIDELM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARWIDEHT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARWIDESR.BMP", datakit::WriteUniformBmp(24, 27, 4));
        Override("FLOATTXT.ttf", std::string(DejaVuBytes().begin(), DejaVuBytes().end()));
        Override("WMICONS.CEV", IconCell(6));
        Override("WMDAG.CEV", IconCell(1));
        Override("WMPIC.MOS", Picture(800, 400, 0x204060));
        Override("WORLDMAP.WMP", datakit::WriteWorldMap(MapFile(Line())));
        Start();
        ASSERT_EQ(m_game->StartNewGame(), 1);
        ASSERT_NE(Character(0), nullptr);
        ASSERT_NE(Character(0)->m_area, nullptr);
        m_game->m_currentArea = "AR0100";
        m_game->m_nCurrentAreaValue = -1;
        m_map = m_app->m_pScreenWorldMap;
        m_app->SelectEngine(m_app->m_pScreenWorld);
        // The clock steps back a tick whenever an area is shown; the
        // journeys count it exactly.
        m_app->m_pScreenWorld->m_bKeepClockOnAreaActivation = 1;
    }
    // Home (AR0100) - 1 - Town (AR0200) - 3 - Far (AR0300), the links both
    // ways in group 0x50 and the way on in 0x58.
    static std::vector<MapArea> Line()
    {
        MapArea home{"AR0100", 0xD, 100, 100, 1};
        home.groups[0] = {MapLink{1, 1}};
        MapArea town{"AR0200", 0x5, 300, 100, 2};
        town.groups[0] = {MapLink{0, 1}};
        town.groups[1] = {MapLink{2, 3, 0x4}};
        MapArea far{"AR0300", 0x5, 500, 300, 3};
        far.groups[0] = {MapLink{1, 3}};
        return {home, town, far};
    }
    // Replaces the game's world map by one of these areas.
    void UseMap(const std::vector<MapArea>& areas, uint32_t mapFlags = 0)
    {
        Override("WORLDMAP.WMP", datakit::WriteWorldMap(MapFile(areas, mapFlags)));
        Rescan();
        if (CRes* res = dimmGetResByName("WORLDMAP", 1015, 0))
            res->DropData();
        m_game->m_worldMap.Load(CResRef("WORLDMAP"));
        ASSERT_EQ(m_game->m_worldMap.GetAreaCount(0), areas.size());
    }
    // The line of areas, with the party in AR0200 by no link.
    void UseLineFromItsMiddle()
    {
        UseMap(Line());
        m_game->m_currentArea = "AR0200";
        m_game->m_nCurrentAreaValue = -1;
    }
    void Rescan()
    {
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    uint32_t Flags(uint32_t area) { return m_game->m_worldMap.GetArea(0, area)->m_flags; }
    // Opens the map for a journey as the creature action does.
    void OpenForTravel(int32_t direction = 8)
    {
        m_map->StartWorldMap(CScreenWorldMap::kModeTravel, direction, 1);
        m_app->SelectEngine(m_map);
        m_map->StartWorldMap(CScreenWorldMap::kModeTravel, direction, 1);
    }

    CScreenWorldMap* m_map = nullptr;
};

// Opening the map for a journey reveals the areas behind the side the party
// left by: each direction its own group, only revealable areas not yet
// visited, and other directions nothing.
TEST_F(CScreenWorldMapTest, TravelModeRevealsTheGroupBehindTheSideLeft)
{
    // Home's four groups lead to AR1..AR4 (revealable), group 0x50 also to
    // a visited revealable area and to an area that is not revealable.
    auto areas = [] {
        MapArea home{"AR0100", 0xD, 100, 100};
        for (int g = 0; g < 4; ++g)
            home.groups[g] = {MapLink{uint32_t(1 + g)}};
        home.groups[0].push_back(MapLink{5});
        home.groups[0].push_back(MapLink{6});
        std::vector<MapArea> all{home};
        for (int g = 0; g < 4; ++g)
            all.push_back(MapArea{"AR" + std::to_string(g + 1), 0x2});
        all.push_back(MapArea{"AR5", 0xA});
        all.push_back(MapArea{"AR6", 0x0});
        return all;
    };
    const struct {
        int32_t direction;
        int32_t mode;
        int revealed; // area index, 0 none
    } rows[] = {{0, 1, 3}, {4, 1, 2}, {8, 1, 1}, {12, 1, 4}, {2, 1, 0}, {10, 1, 0}, {8, 0, 0}};
    for (const auto& row : rows) {
        UseMap(areas());
        m_map->StartWorldMap(row.mode, row.direction, 1);
        for (uint32_t i = 1; i <= 4; ++i)
            EXPECT_EQ(Flags(i), int(i) == row.revealed ? 0x7u : 0x2u) << "direction " << row.direction << " area " << i;
        EXPECT_EQ(Flags(5), 0xAu) << row.direction;
        EXPECT_EQ(Flags(6), 0x0u) << row.direction;
    }
    // On a link the party is at no area: nothing is revealed.
    UseMap(areas());
    m_game->m_nCurrentAreaValue = 0;
    m_map->StartWorldMap(1, 8, 1);
    EXPECT_EQ(Flags(1), 0x2u);
}

// The icon frame follows the area's state, a pressed or hovered area only
// while the map takes input; the label holds the caption and the time.
TEST_F(CScreenWorldMapTest, LayoutPicksFramesAndLabelsCarryTheTravelTime)
{
    UseMap({MapArea{"AR0100", 0xD, 100, 100, 1, {MapLink{1}, MapLink{2}}}, MapArea{"AR0200", 0x5, 300, 100, 2},
            MapArea{"AR0300", 0x3, 500, 100, 3}, MapArea{"AR0400", 0x1, 500, 300, 0xFFFFFFFF}});
    OpenForTravel(2);
    ASSERT_EQ(m_map->m_labelRects.size(), 4u);
    const int frames[] = {1, 0, 2, 2};
    for (int i = 0; i < 4; ++i) {
        m_map->LayoutArea(i);
        EXPECT_EQ(m_map->m_areaIcons.m_nCurrentFrame, frames[i]) << i;
    }
    // Frame n is (10 + n) pixels wide, centred on the map position.
    EXPECT_EQ(m_map->m_iconRects[1], CRect(300 - 5, 100 - 4, 300 + 5, 100 + 4));
    EXPECT_EQ(m_map->m_iconRects[2], CRect(500 - 6, 100 - 4, 500 + 6, 100 + 4));
    // A label widens its rectangle to the text and lengthens it under the
    // icon; an area without a caption keeps the icon's rectangle.
    EXPECT_EQ(std::string(m_map->LabelText(1).GetString()), "Town\n" + SelfName(kTimeText) + ": 4");
    // Routes lead only to reachable areas.
    EXPECT_EQ(std::string(m_map->LabelText(2).GetString()), "Far\n" + SelfName(kNoRouteText));
    EXPECT_EQ(std::string(m_map->LabelText(0).GetString()), "Home\n" + SelfName(kTimeText) + ": 0");
    EXPECT_GT(m_map->m_labelRects[1].Width(), m_map->m_iconRects[1].Width());
    EXPECT_GT(m_map->m_labelRects[1].bottom, m_map->m_iconRects[1].bottom + 2);
    EXPECT_EQ(m_map->m_labelRects[1].top, m_map->m_iconRects[1].top);
    EXPECT_EQ(m_map->m_labelRects[3], m_map->m_iconRects[3]);
    // An area with no route says so.
    UseMap({MapArea{"AR0100", 0xD, 100, 100, 1}, MapArea{"AR0200", 0x5, 300, 100, 2}});
    OpenForTravel(2);
    EXPECT_EQ(std::string(m_map->LabelText(1).GetString()), "Town\n" + SelfName(kNoRouteText));
    EXPECT_EQ(m_map->GetTravelTime(1), -1);

    // Pressed: frame 3; hovered with nothing selected: frame 4 onward by
    // the frame counter; neither in viewing mode.
    UseMap({MapArea{"AR0100", 0xD, 100, 100, 1, {MapLink{1}}}, MapArea{"AR0200", 0x5, 300, 100, 2}});
    OpenForTravel(2);
    m_map->OnMapMouseDown(300 - m_map->m_scroll.x, 100 - m_map->m_scroll.y);
    EXPECT_EQ(m_map->m_nSelectedArea, 1);
    EXPECT_TRUE(m_map->m_bPressed);
    m_map->LayoutArea(1);
    EXPECT_EQ(m_map->m_areaIcons.m_nCurrentFrame, 3);
    m_map->m_nSelectedArea = -1;
    m_map->m_nHoveredArea = 1;
    for (int counter : {0, 1, 5}) {
        m_app->m_nUpdateCount = counter;
        m_map->LayoutArea(1);
        EXPECT_EQ(m_map->m_areaIcons.m_nCurrentFrame, 4 + counter % 2) << counter;
    }
    m_map->m_nMode = CScreenWorldMap::kModeView;
    m_map->LayoutArea(1);
    EXPECT_EQ(m_map->m_areaIcons.m_nCurrentFrame, 0);
}

// Overlapping labels: a shown and reachable area wins over any earlier one,
// the later of two reachable ones wins, and an unreachable later one does
// not take the place of an earlier one.
TEST_F(CScreenWorldMapTest, HitTestPrefersShownReachableAreasAndTheLaterOne)
{
    UseMap({MapArea{"AR0100", 0xD, 100, 100, 1, {MapLink{1}, MapLink{2}, MapLink{3}}},
            MapArea{"AR0200", 0x1, 200, 100}, MapArea{"AR0300", 0x5, 202, 100}, MapArea{"AR0400", 0x5, 204, 100},
            MapArea{"AR0500", 0x1, 206, 100}});
    OpenForTravel(2);
    const CPoint point(203 - m_map->m_scroll.x, 100 - m_map->m_scroll.y);
    EXPECT_EQ(m_map->HitTestArea(point), 3);
    // Left and top inclusive, right and bottom exclusive.
    const CRect r = m_map->m_labelRects[0];
    EXPECT_EQ(m_map->HitTestArea(CPoint(r.left - m_map->m_scroll.x, r.top - m_map->m_scroll.y)), 0);
    EXPECT_EQ(m_map->HitTestArea(CPoint(r.right - m_map->m_scroll.x, r.top - m_map->m_scroll.y)), -1);
    EXPECT_EQ(m_map->HitTestArea(CPoint(r.left - m_map->m_scroll.x, r.bottom - m_map->m_scroll.y)), -1);
    // A press on an area that is not reachable selects nothing.
    m_map->OnMapMouseDown(200 - 4 - m_map->m_scroll.x, 100 - m_map->m_scroll.y);
    EXPECT_EQ(m_map->m_nSelectedArea, -1);
    EXPECT_FALSE(m_map->IsTravelButtonClickable());
}

// A small map is centred in the window; a larger one scrolls to the marker
// within its edges; dragging starts past 5 pixels across or 4 down.
TEST_F(CScreenWorldMapTest, ScrollingCentresSmallMapsAndDragsPastTheThreshold)
{
    OpenForTravel(2);
    EXPECT_EQ(m_map->m_scroll, CPoint(-100, -82));
    m_map->m_nViewWidth = 400;
    m_map->m_nViewHeight = 200;
    m_map->CenterMarker();
    // Home's icon centre (100, 100) would scroll to (-100, 0): clamped.
    EXPECT_EQ(m_map->m_scroll, CPoint(0, 0));
    m_map->ScrollTo(900, 900);
    EXPECT_EQ(m_map->m_scroll, CPoint(400, 200));

    // In viewing mode a press only starts a drag.
    m_map->StartWorldMap(CScreenWorldMap::kModeView, 8, 0);
    m_map->ScrollTo(100, 100);
    m_map->OnMapMouseDown(50, 50);
    EXPECT_EQ(m_map->m_nSelectedArea, -1);
    m_map->OnMapMouseMove(55, 54);
    EXPECT_FALSE(m_map->m_bDragging);
    EXPECT_EQ(m_map->m_scroll, CPoint(100, 100));
    m_map->OnMapMouseMove(56, 50);
    EXPECT_TRUE(m_map->m_bDragging);
    EXPECT_EQ(m_map->m_scroll, CPoint(94, 100));
    m_map->OnMapMouseDown(50, 50);
    m_map->OnMapMouseMove(50, 55);
    EXPECT_EQ(m_map->m_scroll, CPoint(94, 95));
}

// The marker: at an area the centre of its icon, "AR2626" when the area is
// not on the map, the origin when neither is; on a link halfway between
// the link's two areas.
TEST_F(CScreenWorldMapTest, TheMarkerStandsAtTheAreaOrHalfwayAlongTheLink)
{
    const struct {
        const char* area;
        int32_t link;
        CPoint marker;
    } rows[] = {{"AR0100", -1, CPoint(100, 100)}, {"AR0200", -1, CPoint(300, 100)},
                {"ARNONE", -1, CPoint(500, 300)}, {"AR0100", 2, CPoint(400, 200)}, {"AR0100", 0, CPoint(200, 100)}};
    for (const auto& row : rows) {
        std::vector<MapArea> areas = Line();
        areas[2].name = "AR2626";
        UseMap(areas);
        m_game->m_currentArea = row.area;
        m_game->m_nCurrentAreaValue = row.link;
        m_map->StartWorldMap(CScreenWorldMap::kModeView, 8, 0);
        EXPECT_EQ(m_map->GetMarkerPosition(), row.marker) << row.area << " " << row.link;
    }
    UseMap(Line());
    m_game->m_currentArea = "ARNONE";
    m_game->m_nCurrentAreaValue = -1;
    m_map->StartWorldMap(CScreenWorldMap::kModeView, 8, 0);
    EXPECT_EQ(m_map->GetMarkerPosition(), CPoint(0, 0));
}

// Viewing mode: no travel button, a press selects nothing and Escape goes
// back to the area map. Travel mode: Escape goes to the world; a client
// waiting for its host leaves nothing.
TEST_F(CScreenWorldMapTest, ModesDecideWhatThePlayerMayDoAndWhereEscapeLeads)
{
    m_map->StartWorldMap(CScreenWorldMap::kModeView, 8, 0);
    m_app->SelectEngine(m_map);
    EXPECT_FALSE(m_map->IsTravelButtonVisible());
    m_map->OnMapMouseDown(300 - m_map->m_scroll.x, 100 - m_map->m_scroll.y);
    EXPECT_EQ(m_map->m_nSelectedArea, -1);
    m_map->GetKeyBuffer()[0] = SDLK_ESCAPE;
    m_map->OnKeyDown(1);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenMap));
    EXPECT_EQ(m_map->GetEngineState(), CScreenWorldMap::kModeNone);

    OpenForTravel();
    EXPECT_TRUE(m_map->IsTravelButtonVisible());
    m_map->m_bWaitingForHost = 1;
    m_map->OnCancelButtonClick();
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_map));
    m_map->m_bWaitingForHost = 0;
    m_map->GetKeyBuffer()[0] = SDLK_RETURN;
    m_map->OnKeyDown(1);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld));
}

// The campaign table's cells set the labels' shadow and colour when a
// campaign is in force; "*" keeps the defaults.
TEST_F(CScreenWorldMapTest, CampaignCellsOverrideTheShadowAndTheLabelColour)
{
    const struct {
        const char* shadow;
        const char* colour;
        int32_t wantShadow;
        uint32_t wantColour;
    } rows[] = {{"0", "FF8000", 0, 0xFF8000}, {"*", "*", 1, 0xFFFFFF}};
    for (const auto& row : rows) {
        const std::string table = datakit::TwoDAWriter("*")
                                      .Columns({"MAP_DROPSHADOW", "MAP_FONTCOLOR"})
                                      .Row("CAMP1", {row.shadow, row.colour})
                                      .Build();
        m_game->m_ruleTables.m_tabCAMPAIGN.LoadText(table.data(), table.size());
        m_game->m_bCampaignSet = 1;
        m_game->m_sCampaign = "CAMP1";
        m_map->m_nLabelColour = 0xFFFFFF;
        OpenForTravel();
        EXPECT_EQ(m_map->m_bDropShadow, row.wantShadow) << row.shadow;
        EXPECT_EQ(m_map->m_nLabelColour, row.wantColour) << row.colour;
        m_app->SelectEngine(m_app->m_pScreenWorld);
    }
    m_game->m_bCampaignSet = 0;
}

// The icon palette by its formula, with and without the gradient; the same
// colour twice builds nothing.
TEST_F(CScreenWorldMapTest, TheIconPaletteFollowsItsFormulaAndIsBuiltOncePerColour)
{
    m_map->BuildIconPalette(0x320019, true);
    // R' = (0x46 - 0x32) * 100 / 256 = 7, G' = 0xB4 * 100 / 256 = 70,
    // B' = (0xE6 - 0x19) * 100 / 256 = 80; entry i = (c * 150 + (i + 1) *
    // c') / 150, as the cell palette's 0xAARRGGBB words.
    auto entry = [&](int i) { return m_map->m_iconPalette[i]; };
    EXPECT_EQ(entry(0), 0xFF320019u);
    EXPECT_EQ(entry(149), 0xFF394669u);
    EXPECT_EQ((entry(255) >> 16) & 0xFF, uint32_t((0x32 * 150 + 256 * 7) / 150));
    EXPECT_EQ((entry(255) >> 8) & 0xFF, uint32_t((256 * 70) / 150));
    EXPECT_EQ(entry(255) & 0xFF, uint32_t((0x19 * 150 + 256 * 80) / 150));
    m_map->m_iconPalette[0] = 0;
    m_map->BuildIconPalette(0x320019, true);
    EXPECT_EQ(entry(0), 0u) << "the same colour is not built again";
    m_map->BuildIconPalette(0x143264, false);
    for (int i : {0, 128, 255})
        EXPECT_EQ(entry(i), 0xFF143264u) << i;
}

class CScreenWorldMapJourneyTest : public CScreenWorldMapTest {
protected:
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        CScreenWorldMapTest::TearDown();
    }
    uint32_t Now() const { return m_game->m_worldTime.GetCurrentTime(); }
    // Picks the area on the open map as the player does.
    void Pick(int32_t area)
    {
        const CWorldMapArea* record = m_game->m_worldMap.GetArea(0, uint32_t(area));
        ASSERT_NE(record, nullptr);
        m_map->OnMapMouseDown(record->m_x - m_map->m_scroll.x, record->m_y - m_map->m_scroll.y);
        ASSERT_EQ(m_map->m_nSelectedArea, area);
        m_map->TravelToSelected();
    }
};

// The time of a journey: each link its distance in units of 18000 ticks;
// an encounter half its link and the end of the route; a party on a link
// starts with half of it, and going back to the link's own source takes
// only that half.
TEST_F(CScreenWorldMapJourneyTest, TheJourneyTakesItsRoutesTime)
{
    const struct {
        const char* what;
        const char* from;
        int32_t link;
        int32_t dest;
        uint32_t chance;
        std::vector<int> rolls;
        uint32_t time;
        const char* arrivedIn;
    } rows[] = {
        {"a link of distance 3", "AR0200", -1, 2, 0, {}, 54000, "AR0300"},
        {"an encounter on it", "AR0200", -1, 2, 100, {0, 1}, 27000, "AREN02"},
        {"a roll of 100 against 100", "AR0200", -1, 2, 100, {100}, 54000, "AR0300"},
        {"two links", "AR0100", -1, 2, 0, {}, 72000, "AR0300"},
        {"on a distance-2 link back to its source", "AR0100", 4, 0, 0, {}, 18000, "AR0100"},
    };
    for (const auto& row : rows) {
        std::vector<MapArea> areas = Line();
        areas[1].groups[1][0].encounters = {"AREN01", "AREN02"};
        areas[1].groups[1][0].chance = row.chance;
        // Link 4: Far's second link, to Home over a distance of 2.
        areas[2].groups[1] = {MapLink{0, 2}};
        UseMap(areas);
        m_game->m_currentArea = row.from;
        m_game->m_nCurrentAreaValue = row.link;
        PellixScriptRand(row.rolls.data(), row.rolls.size());
        OpenForTravel(2);
        const uint32_t before = Now();
        Pick(row.dest);
        PellixScriptRand(nullptr, 0);
        EXPECT_EQ(Now() - before, row.time) << row.what;
        ASSERT_NE(Character(0)->m_area, nullptr) << row.what;
        EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef(row.arrivedIn)) << row.what;
        EXPECT_EQ(Character(1)->m_area, Character(0)->m_area) << row.what;
        EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld)) << row.what;
    }
}

// Picking the area the party stands in closes the map with no journey: no
// time passes, nobody moves, nothing is saved or told.
TEST_F(CScreenWorldMapJourneyTest, PickingTheCurrentAreaClosesTheMapWithNoJourney)
{
    UseLineFromItsMiddle();
    m_game->m_sLastSaveName = CString();
    CGameArea* standing = Character(0)->m_area;
    OpenForTravel(2);
    const uint32_t before = Now();
    Pick(1);
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(m_map->GetEngineState(), CScreenWorldMap::kModeNone);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld));
    EXPECT_EQ(Character(0)->m_area, standing);
    EXPECT_EQ(Character(1)->m_area, standing);
    EXPECT_EQ(m_game->m_currentArea, CResRef("AR0200"));
    EXPECT_EQ(m_game->m_nCurrentAreaValue, -1);
    EXPECT_TRUE(m_game->m_sLastSaveName.IsEmpty());
}

// In the second engine mode a press on a reachable area starts the journey
// at once; a client waiting for its host takes no press; a dead member that
// lies down arrives without turning and unselected.
TEST_F(CScreenWorldMapJourneyTest, SecondModePressTravelsAndTheWaitingMapTakesNoPress)
{
    UseLineFromItsMiddle();
    OpenForTravel(2);
    m_map->m_bWaitingForHost = 1;
    m_map->OnMapMouseDown(500 - m_map->m_scroll.x, 300 - m_map->m_scroll.y);
    EXPECT_EQ(m_map->m_nSelectedArea, -1);
    m_map->m_bWaitingForHost = 0;

    CGameSprite* dead = Character(1);
    dead->m_baseStats.m_generalState |= CGameSprite::kStateDead;
    dead->m_nDirection = 4;
    g_engineIdentity.engineMode = 2;
    m_map->OnMapMouseDown(500 - m_map->m_scroll.x, 300 - m_map->m_scroll.y);
    g_engineIdentity.engineMode = 0;
    EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef("AR0300"));
    EXPECT_EQ(dead->m_area, Character(0)->m_area);
    EXPECT_EQ(dead->m_nDirection, 4) << "not turned";
    EXPECT_EQ(Character(0)->m_nDirection, 8);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld));
}

// A certain encounter (150) happens once and then has its chance lowered by
// 100; a chance of 0 never rolls an encounter; areas loaded now are never
// candidates, and a link without candidates does not roll at all.
TEST_F(CScreenWorldMapJourneyTest, EncounterChancesAndCandidates)
{
    const struct {
        const char* what;
        uint32_t chance;
        std::vector<std::string> names;
        int roll;
        const char* arrivedIn;
        uint32_t chanceAfter;
        uint32_t positionLink;
    } rows[] = {
        {"150 always meets one", 150, {"AREN01"}, 100, "AREN01", 50, 2},
        {"0 never", 0, {"AREN01"}, 0, "AR0300", 0, uint32_t(-1)},
        {"a loaded area is no candidate", 100, {"AR0100"}, 0, "AR0300", 100, uint32_t(-1)},
    };
    for (const auto& row : rows) {
        std::vector<MapArea> areas = Line();
        areas[1].groups[1][0].encounters = row.names;
        areas[1].groups[1][0].chance = row.chance;
        UseMap(areas);
        m_game->m_currentArea = "AR0200";
        m_game->m_nCurrentAreaValue = -1;
        // The roll first, then the candidate; a further value shows whether
        // the link rolled at all.
        const int rolls[] = {row.roll, 0, 77};
        PellixScriptRand(rolls, 3);
        OpenForTravel(2);
        Pick(2);
        EXPECT_EQ(m_game->m_worldMap.GetLink(0, 2)->m_nEncounterChance, row.chanceAfter) << row.what;
        EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef(row.arrivedIn)) << row.what;
        EXPECT_EQ(m_game->m_currentArea, CResRef(row.arrivedIn)) << row.what;
        EXPECT_EQ(uint32_t(m_game->m_nCurrentAreaValue), row.positionLink) << row.what;
        PellixScriptRand(nullptr, 0);
    }
}

// Where the party enters: by the side of the last link, a named entrance,
// or the centre; the members stand in formation around that cell facing
// the direction, the familiars in the slots after them.
TEST_F(CScreenWorldMapJourneyTest, ThePartyEntersAtItsSideInFormation)
{
    const struct {
        uint32_t flags;
        const char* entrance;
        int16_t facing;
    } rows[] = {{0x1, "", 0}, {0x2, "", 4}, {0x4, "", 8}, {0x8, "", 12}, {0x4, "Gate", 6}};
    for (const auto& row : rows) {
        std::vector<MapArea> areas = Line();
        areas[1].groups[1][0].flags = row.flags;
        areas[1].groups[1][0].entrance = row.entrance;
        UseMap(areas);
        m_game->m_currentArea = "AR0200";
        m_game->m_nCurrentAreaValue = -1;
        // A familiar of the party's.
        CGameSprite* familiar = nullptr;
        {
            const std::string image = datakit::WriteCreatureFile(datakit::CreatureFile());
            familiar =
                CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
            familiar->AddToArea(Character(0)->m_area, CPoint(60, 60), 0, 0);
            familiar->MakeGlobal(0);
            m_game->AddFamiliar(familiar->m_id);
        }
        OpenForTravel(2);
        Pick(2);
        CGameArea* area = Character(0)->m_area;
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(area->m_resourceName, CResRef("AR0300"));
        const int32_t w = area->m_view.m_nAreaWidth, h = area->m_view.m_nAreaHeight;
        CPoint entry;
        switch (row.facing) {
        case 0: entry = CPoint(w / 2, 120); break;
        case 4: entry = CPoint(w - 161, h / 2); break;
        case 8: entry = CPoint(w / 2, h - 121); break;
        case 12: entry = CPoint(160, h / 2); break;
        default: entry = CPoint(200, 150); break;
        }
        const CPoint cell(entry.x / 16, entry.y / 12);
        EXPECT_EQ(m_map->m_entryCell, cell) << row.flags << row.entrance;
        const int32_t heading = ((row.facing * 360 + 2880) / 16) % 360;
        std::unique_ptr<CPoint[]> offsets(m_game->m_group.GetFormationOffsets(m_game->m_nCurrentFormation, heading, 1));
        ASSERT_TRUE(offsets);
        CGameSprite* travellers[] = {Character(0), Character(1), familiar};
        for (int i = 0; i < 3; ++i) {
            const CPoint at(cell.x + offsets[i].x / 1000, cell.y + offsets[i].y / 1000);
            EXPECT_EQ(travellers[i]->m_area, area) << i;
            EXPECT_EQ(travellers[i]->m_position, CPoint(at.x * 16 + 8, at.y * 12 + 6))
                << "traveller " << i << " facing " << row.facing;
            EXPECT_EQ(travellers[i]->m_nDirection, row.facing) << i;
        }
        m_game->RemoveFamiliar(familiar->m_id);
        familiar->RemoveFromArea();
    }
}

// A journey's autosave: outside a session from an area that may be saved;
// never from an area with flag bit 0.
TEST_F(CScreenWorldMapJourneyTest, AJourneySavesFirstUnlessTheAreaForbidsIt)
{
    for (uint32_t flags : {0u, 1u}) {
        UseLineFromItsMiddle();
        m_game->m_sLastSaveName = CString();
        CGameArea* visible = m_game->GetVisibleArea();
        ASSERT_NE(visible, nullptr);
        visible->m_areaRecord[CGameArea::kAreaFlagsOffset] = uint8_t(flags);
        OpenForTravel(2);
        Pick(2);
        EXPECT_EQ(!m_game->m_sLastSaveName.IsEmpty(), flags == 0) << flags;
        visible->m_areaRecord[CGameArea::kAreaFlagsOffset] = 0;
    }
}

// A pending forced encounter takes the journey over: no time passes, the
// party goes to the forced area's entrance and the encounter is gone.
TEST_F(CScreenWorldMapJourneyTest, AForcedEncounterTakesNoTimeAndIsUsedUp)
{
    UseMap(Line());
    m_game->m_currentArea = "AR0100";
    m_map->m_destinationArea = "AREN01";
    m_map->m_sDestinationEntrance = "Gate";
    OpenForTravel(2);
    const uint32_t before = Now();
    Pick(1);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef("AREN01"));
    EXPECT_EQ(m_map->m_entryCell, CPoint(200 / 16, 150 / 12));
    EXPECT_TRUE(m_map->IsForcedEncounterArea(CString()));
    // The party is on the link it took.
    EXPECT_EQ(m_game->m_nCurrentAreaValue, 0);
}

// Fatigue: a journey never takes a member past 30 hours since its rest; a
// member already past them gains nothing more.
TEST_F(CScreenWorldMapJourneyTest, ALongJourneyStopsFatigueAtTheThreshold)
{
    std::vector<MapArea> areas = Line();
    areas[1].groups[1][0].distance = 10;
    UseMap(areas);
    m_game->m_currentArea = "AR0200";
    m_game->m_nCurrentAreaValue = -1;
    OpenForTravel(2);
    const uint32_t start = Now() + 1000000;
    m_game->m_worldTime.m_gameTime = start;
    Character(0)->m_nLastRestTime = start;
    Character(1)->m_nLastRestTime = start - 200000;
    Pick(2);
    EXPECT_EQ(Now(), start + 180000);
    EXPECT_EQ(Now() - Character(0)->m_nLastRestTime, CScreenWorldMap::kFatigueTicks);
    EXPECT_EQ(Now() - Character(1)->m_nLastRestTime, 200000u);
}

// A member walled off from the first placed member is put near the first
// instead of at its formation slot.
TEST_F(CScreenWorldMapJourneyTest, AMemberWalledOffFromTheFirstStandsNearIt)
{
    // AR0300 is 384 x 320 pixels: from the south side the party enters at
    // (192, 199), cell (12, 16).
    const CPoint entry(12, 16);
    const int32_t heading = ((8 * 360 + 2880) / 16) % 360;
    std::unique_ptr<CPoint[]> offsets(m_game->m_group.GetFormationOffsets(m_game->m_nCurrentFormation, heading, 1));
    ASSERT_TRUE(offsets);
    const CPoint first(entry.x + offsets[0].x / 1000, entry.y + offsets[0].y / 1000);
    const CPoint slot(entry.x + offsets[1].x / 1000, entry.y + offsets[1].y / 1000);
    // The second slot sealed in a ring of blocked cells.
    datakit::BmpImage image;
    image.width = 24;
    image.height = 27;
    image.bits = 4;
    image.palette.assign(16, 0x808080);
    image.pixels.assign(size_t(24 * 27), 1);
    for (int y = slot.y - 1; y <= slot.y + 1; ++y)
        for (int x = slot.x - 1; x <= slot.x + 1; ++x)
            if (CPoint(x, y) != slot) {
                ASSERT_NE(CPoint(x, y), first) << "the ring must leave the first member's cell open";
                image.pixels[size_t(y * 24 + x)] = 0;
            }
    Override("ARWIDESR.BMP", datakit::WriteBmp(image));
    Rescan();
    UseLineFromItsMiddle();
    OpenForTravel(2);
    Pick(2);
    ASSERT_EQ(m_map->m_entryCell, entry);
    CGameArea* area = Character(0)->m_area;
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(SearchCellOfPoint(Character(0)->m_position), first);
    const CPoint second = SearchCellOfPoint(Character(1)->m_position);
    EXPECT_NE(second, slot);
    EXPECT_LE(std::max(std::abs(second.x - first.x), std::abs(second.y - first.y)), 2) << second.x << "," << second.y;
    EXPECT_TRUE(area->HasLineOfSight(Character(0)->m_position, Character(1)->m_position,
                                     Character(1)->GetVisibleTerrainTable(), 0, 0));
}

} // namespace

namespace {

// Pixels read back as 0xAABBGGRR.
uint32_t MapPixel(uint32_t rgb)
{
    return 0xFF000000u | (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

bool MapNear(uint32_t a, uint32_t b, int tolerance = 6)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// The map drawn by the menus on a real GL context: a "WORLD_MAP" menu whose
// map item of kind 2 covers the 256 x 256 screen; a 128 x 128 grey picture
// centred in it, so that map point (x, y) is screen point (x + 64, y + 64).
class CScreenWorldMapDrawTest : public CScreenWorldMapTest {
protected:
    void SetUp() override
    {
        CScreenWorldMapTest::SetUp();
        Override("WMPIC.MOS", Picture(128, 128, 0xC0C0C0));
        // The marker: one 6 x 6 frame of green.
        datakit::CevV1 marker;
        marker.palette.assign(256, 0x0000FF00);
        datakit::CevV1Frame frame;
        frame.width = frame.height = 6;
        frame.centerX = frame.centerY = 3;
        frame.data.assign(36, '\x01');
        marker.frames.push_back(frame);
        marker.cycles.push_back({0});
        Override("WMDAG.CEV", datakit::WriteCevV1(marker));
        Rescan();
        for (const char* name : {"WMPIC", "WMDAG"})
            if (CRes* res = dimmGetResByName(name, name[2] == 'P' ? 1004 : 1000, 0))
                res->DropData();
        m_virtual = CPoint(VidVirtualWidth(), VidVirtualHeight());
        m_drawable = CPoint(VidDrawableWidth(), VidDrawableHeight());
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        // Pictures take their textures on this context.
        m_savedHooks = ResGetTextureHooks();
        VidInstallResTextureHooks(nullptr);
        const std::string menu = "menu { name 'WORLD_MAP' map { area 0 0 256 256 worldmap } }";
        uiLoadMenuText(menu.data(), int(menu.size()));
    }
    void TearDown() override
    {
        ResSetTextureHooks(m_savedHooks);
        // The menu loaded here is no other test's.
        uiClearMenus();
        DrawShutdown();
        m_gl.reset();
        VidSetVirtualScreenSize(m_virtual.x, m_virtual.y);
        VidSetDrawableSize(m_drawable.x, m_drawable.y);
        CScreenWorldMapTest::TearDown();
    }
    void Frame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        uiRender();
        DrawFlush();
    }
    // Pixels near the colour in a rectangle of the screen.
    int Count(int left, int top, int right, int bottom, uint32_t rgb, int tolerance = 24)
    {
        int found = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                found += MapNear(m_gl->PixelAt(x, y), MapPixel(rgb), tolerance) ? 1 : 0;
        return found;
    }
    // Home (20, 20) visited, Town (100, 20) reachable, Far (60, 90) shown
    // only; the party on the link from Home to Town.
    void OpenMap(uint32_t mapFlags)
    {
        std::vector<MapArea> areas{MapArea{"AR0100", 0xD, 20, 20, 1, {MapLink{1}}}, MapArea{"AR0200", 0x5, 100, 20, 2},
                                   MapArea{"AR0300", 0x1, 60, 90, 3}};
        UseMap(areas, mapFlags);
        m_game->m_nCurrentAreaValue = 0;
        m_map->m_nViewWidth = m_map->m_nViewHeight = 256;
        m_map->StartWorldMap(CScreenWorldMap::kModeView, 8, 0);
        m_app->SelectEngine(m_map);
        ASSERT_EQ(m_map->m_scroll, CPoint(-64, -64));
    }

    std::unique_ptr<GLContext> m_gl;
    ResTextureHooks m_savedHooks;
    CPoint m_virtual, m_drawable;
};

// The picture, each icon in the colour of its state through the palette the
// formula builds, the labels in the colours of their states under the
// icons, and the marker halfway along the link.
TEST_F(CScreenWorldMapDrawTest, PictureIconsLabelsAndMarkerInTheirColours)
{
    OpenMap(0);
    Frame();
    EXPECT_TRUE(MapNear(m_gl->PixelAt(70, 180), MapPixel(0xC0C0C0))) << std::hex << m_gl->PixelAt(70, 180);
    EXPECT_TRUE(MapNear(m_gl->PixelAt(30, 30), 0xFF000000u)) << "outside the picture";
    // Palette entry 1 of each icon colour: (c * 150 + 2 * c') / 150.
    const struct {
        CPoint centre;
        uint32_t icon;
        uint32_t label;
    } rows[] = {{CPoint(84, 84), 0x000001, 0xE6FFE6}, {CPoint(164, 84), 0x320019, 0xFFA3A3},
                {CPoint(124, 154), 0x143264, 0xFFFFFF}};
    for (const auto& row : rows) {
        const uint32_t r = row.icon >> 16, g = row.icon >> 8 & 0xFF, b = row.icon & 0xFF;
        const uint32_t want = ((r * 150 + 2 * ((0x46 - int(r)) * 100 / 256)) / 150) << 16
                              | ((g * 150 + 2 * ((0xB4 - int(g)) * 100 / 256)) / 150) << 8
                              | ((b * 150 + 2 * ((0xE6 - int(b)) * 100 / 256)) / 150);
        EXPECT_TRUE(MapNear(m_gl->PixelAt(row.centre.x, row.centre.y), MapPixel(want)))
            << std::hex << m_gl->PixelAt(row.centre.x, row.centre.y) << " for " << want;
        EXPECT_GT(Count(row.centre.x - 30, row.centre.y + 4, row.centre.x + 30, row.centre.y + 40, row.label), 5)
            << std::hex << row.label;
    }
    EXPECT_TRUE(MapNear(m_gl->PixelAt(124, 84), MapPixel(0x00FF00))) << "the marker";

    // The labels' drop shadow: black, a pixel or two right of and below the
    // text, on the grey picture; none once the shadow is off. (The first two
    // labels lie wholly on the picture, below their icons.)
    const auto shadowPixels = [&] {
        int dark = 0;
        for (const auto& row : {rows[0], rows[1]})
            dark += Count(row.centre.x - 20, row.centre.y + 6, row.centre.x + 20, row.centre.y + 40, 0x000000, 64);
        return dark;
    };
    const int shadowed = shadowPixels();
    m_map->m_bDropShadow = 0;
    Frame();
    const int plain = shadowPixels();
    EXPECT_GT(shadowed, 10);
    EXPECT_EQ(plain, 0);
    EXPECT_GT(Count(rows[0].centre.x - 30, rows[0].centre.y + 4, rows[0].centre.x + 30, rows[0].centre.y + 40,
                    rows[0].label),
              5)
        << "the label itself is still drawn";

    // A map whose icons keep their own colours: the icon file's white.
    OpenMap(0x2);
    Frame();
    EXPECT_TRUE(MapNear(m_gl->PixelAt(164, 84), MapPixel(0xFFFFFF))) << std::hex << m_gl->PixelAt(164, 84);

    // Closed, the map draws nothing.
    m_map->EndWorldMap(0);
    EXPECT_EQ(m_map->DrawMap(CRect(0, 0, 256, 256)), 0);
}

} // namespace

namespace {

std::string JourneyBytes(const std::string& area, int32_t link, const std::string& entry, int16_t direction,
                         uint8_t encounter, uint32_t time)
{
    return datakit::WorldMapJourneyPayload(area, link, entry, direction, encounter, int32_t(time));
}

// Three machines of a session over the harness; the party's two members
// belong to this machine's player.
class CScreenWorldMapSessionTest : public CScreenWorldMapJourneyTest {
protected:
    void JoinAs(int machine)
    {
        Connect(machine);
        // A wait that goes wrong ends soon.
        m_app->m_messenger.m_nClientTimeout = 31;
        for (int slot = 0; slot < 3; ++slot)
            m_game->m_multiplayerSettings.m_playerIds[slot] = slot + 1;
        const uint32_t player = uint32_t(machine + 1);
        for (int slot = 0; slot < 2; ++slot) {
            CGameSprite* member = Character(slot);
            ASSERT_NE(member, nullptr);
            m_game->m_remoteObjects.Add(player, uint32_t(70 + slot), uint32_t(member->m_id), 1);
            member->m_controllerPlayer = int32_t(player);
            member->m_controllerObjectId = 70 + slot;
            m_game->m_multiplayerSettings.m_characterControllers[slot] = int32_t(player);
        }
        for (int i = 0; i < 3; ++i)
            if (i != machine) {
                m_messengers[i] = std::make_shared<CGameMessenger>();
                m_messengers[i]->SetNetwork(m_peers[i].get());
            }
    }
    // A client peer that signals 'S','3' on its turn and answers signal
    // requests.
    void ScriptClient(int machine)
    {
        auto messenger = m_messengers[machine];
        auto done = std::make_shared<bool>(false);
        m_harness->SetTurn(machine, [this, machine, messenger, done] {
            int slot = -1;
            uint32_t length = 0;
            while (uint8_t* request = messenger->FetchMessageFromAnyPlayer('S', 'R', &slot, &length)) {
                messenger->OnSignalRequest(slot, request, length);
                delete[] request;
            }
            if (*done)
                return;
            *done = true;
            messenger->SendSignal('S', '3');
            m_peers[machine]->PumpMessages();
        });
    }
    // The scripted host releases this client once it signalled.
    void ScriptHost()
    {
        auto host = m_messengers[0];
        m_harness->SetTurn(0, [this, host] {
            m_peers[0]->PumpMessages();
            host->ServeResourceRequests();
            uint32_t length = 0;
            if (uint8_t* frame = m_peers[0]->FetchSpecificMessage("player2", 'S', 'S', &length)) {
                if (length == 5 && frame[3] == 'S' && frame[4] == '3')
                    host->SendSignal('C', '4');
                delete[] frame;
            }
            m_peers[0]->PumpMessages();
        });
    }
    void SendFrom(int machine, uint32_t to, char minor, const std::string& payload)
    {
        m_peers[machine]->SendPacket(to, 'm', uint8_t(minor), reinterpret_cast<const uint8_t*>(payload.data()),
                                     uint32_t(payload.size()));
        m_peers[machine]->PumpMessages();
    }
    std::shared_ptr<CGameMessenger> m_messengers[3];
};

// A client's request to open the map ('m','r') opens it on every machine
// with travel for the asker, or waits while the game is busy; a player who
// may not travel, an argument the map cannot hold or a map already open is
// refused with a line.
TEST_F(CScreenWorldMapSessionTest, AClientsRequestOpensTheMapForEveryoneOrWaits)
{
    JoinAs(0);
    UseLineFromItsMiddle();
    const auto argument = [](int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    CSessionSettings& settings = m_game->m_multiplayerSettings;
    settings.SetPermission(1, PERMISSION_TRAVEL, 1, 0);
    settings.SetPermission(2, PERMISSION_TRAVEL, 0, 0);
    CScreenWorld* world = m_app->m_pScreenWorld;
    {
        LogCapture log;
        SendFrom(2, 1, 'r', argument(8));
        SendFrom(1, 1, 'r', argument(70000));
        SendFrom(1, 1, 'r', "\x08");
        Receive();
        EXPECT_TRUE(log.Contains("Refused packet 'm','r' from slot 2: the player may not travel"));
        EXPECT_TRUE(log.Contains("argument 70000 out of range"));
        EXPECT_EQ(log.Count("Refused packet 'm','r'"), 3u);
        EXPECT_NE(m_app->GetActiveEngine(), static_cast<CWarp*>(m_map));
        EXPECT_EQ(world->m_bWorldMapRequest, 0);
    }
    // Busy: the dialog lock is held; the request waits.
    settings.m_dialogActive = 1;
    SendFrom(1, 1, 'r', argument(8));
    Receive();
    EXPECT_EQ(world->m_bWorldMapRequest, 1);
    EXPECT_EQ(world->m_nWorldMapRequestPlayer, 2);
    EXPECT_NE(m_app->GetActiveEngine(), static_cast<CWarp*>(m_map));
    settings.m_dialogActive = 0;
    world->m_bWorldMapRequest = 0;

    SendFrom(1, 1, 'r', argument(8));
    Receive();
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_map));
    m_app->m_network.PumpMessages();
    EXPECT_FALSE(Frames(1, 2, 'm', 's').empty()) << "every machine is told the map is open";
    LogCapture log;
    SendFrom(1, 1, 'r', argument(8));
    Receive();
    EXPECT_TRUE(log.Contains("the world map is already open"));
}

// A client's journey goes to the host as 'm','Q' and waits; the host's
// 'm','a' then carries it out here, and the client signals and is released.
TEST_F(CScreenWorldMapSessionTest, AClientAsksTheHostAndFollowsItsJourney)
{
    JoinAs(1);
    UseLineFromItsMiddle();
    OpenForTravel(2);
    const uint32_t before = Now();
    Pick(2);
    m_app->m_network.PumpMessages();
    const std::vector<std::string> requests = Frames(2, 1, 'm', 'Q');
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].substr(3), JourneyBytes("AR0300", -1, "", 8, 0, 54000));
    EXPECT_TRUE(m_map->m_bWaitingForHost);
    EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef("AR0100")) << "nothing moves before the host says";
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_map));

    // The host's journey arrives: every machine carries it out.
    ScriptHost();
    SendFrom(0, 0, 'a', JourneyBytes("AR0300", -1, "", 8, 0, 54000));
    Receive();
    EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef("AR0300"));
    EXPECT_EQ(Character(1)->m_area, Character(0)->m_area);
    EXPECT_FALSE(m_map->m_bWaitingForHost);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld));
    EXPECT_FALSE(Frames(2, 1, 'S', 'S').empty()) << "the client signalled its arrival";
    EXPECT_EQ(m_game->m_currentArea, CResRef("AR0300"));
    // The host keeps the clock: a client asks for no change of its own.
    EXPECT_EQ(Now(), before);
}

// The host carries out a journey asked by the player who opened the map:
// it tells every machine ('m','a') and releases them all once they
// signalled. Another player's request, or one to a place off the map, is
// refused with a line.
TEST_F(CScreenWorldMapSessionTest, TheHostTakesTheOpenersJourneyOnly)
{
    JoinAs(0);
    ScriptClient(1);
    ScriptClient(2);
    UseLineFromItsMiddle();
    m_map->StartWorldMap(CScreenWorldMap::kModeTravel, 8, 0);
    m_app->SelectEngine(m_map);
    m_app->m_messenger.SendWorldMapStatus(1, 2, 8);
    m_app->m_network.PumpMessages();
    EXPECT_EQ(Frames(1, 2, 'm', 's').size(), 1u);
    {
        LogCapture log;
        SendFrom(2, 1, 'Q', JourneyBytes("AR0300", -1, "", 8, 0, 54000));
        SendFrom(1, 1, 'Q', JourneyBytes("ARNOWHER", -1, "", 8, 0, 54000));
        for (int i = 0; i < 4; ++i)
            Receive();
        EXPECT_TRUE(log.Contains("World map journey request from player 3 refused")) << "not the opener";
        EXPECT_TRUE(log.Contains("World map journey request to ARNOWHER refused"));
        // The refused player hears that the map is closed.
        m_app->m_network.PumpMessages();
        const std::vector<std::string> told = Frames(1, 3, 'm', 's');
        ASSERT_EQ(told.size(), 2u) << "the open status, then the refusal";
        EXPECT_EQ(told[1].substr(3), std::string(9, '\0'));
        EXPECT_TRUE(Frames(1, 2, 'm', 'a').empty());
        EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef("AR0100"));
    }
    // The opener's own request with a time of its making or a link off the
    // map is refused too, each with its line.
    const struct {
        int32_t link;
        uint32_t time;
        const char* line;
    } lies[] = {
        {-1, uint32_t(-1), "refused: time -1 is not within the route's 54000"},
        {-1, 54001, "refused: time 54001 is not within the route's 54000"},
        {99, 54000, "refused: link 99 is not on the map"},
        {-2, 54000, "refused: link -2 is not on the map"},
    };
    for (const auto& lie : lies) {
        LogCapture log;
        SendFrom(1, 1, 'Q', JourneyBytes("AR0300", lie.link, "", 8, 0, lie.time));
        Receive();
        EXPECT_TRUE(log.Contains(lie.line)) << lie.line;
        EXPECT_TRUE(Frames(1, 2, 'm', 'a').empty()) << lie.line;
        EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef("AR0100")) << lie.line;
    }
    const uint32_t before = Now();
    SendFrom(1, 1, 'Q', JourneyBytes("AR0300", -1, "", 8, 0, 54000));
    Receive();
    m_app->m_network.PumpMessages();
    for (uint32_t to : {2u, 3u}) {
        const std::vector<std::string> journeys = Frames(1, to, 'm', 'a');
        ASSERT_EQ(journeys.size(), 1u) << to;
        EXPECT_EQ(journeys[0].substr(3), JourneyBytes("AR0300", -1, "", 8, 0, 54000));
        bool released = false;
        for (const std::string& frame : Frames(1, to, 'S', 'S'))
            released = released || frame == std::string("\xFFSSC4", 5);
        EXPECT_TRUE(released) << to;
    }
    EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef("AR0300"));
    // The clock steps back a tick when the host saves (it pauses).
    EXPECT_GE(Now() - before, 54000u - 1);
    EXPECT_LE(Now() - before, 54000u);
    EXPECT_EQ(m_app->m_pScreenWorldMap->GetEngineState(), CScreenWorldMap::kModeNone);

    // The map closed with the journey: the opener's next request is
    // refused and nobody travels again.
    LogCapture log;
    SendFrom(1, 1, 'Q', JourneyBytes("AR0200", -1, "", 8, 0, 54000));
    Receive();
    m_app->m_network.PumpMessages();
    EXPECT_TRUE(log.Contains("World map journey request from player 2 refused"));
    EXPECT_EQ(Frames(1, 2, 'm', 'a').size(), 1u);
    EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef("AR0300"));
}

// The host saves before the opener's journey: the second campaign under
// save kind 3, any other under kind 0; the save is written, not only named.
TEST_F(CScreenWorldMapSessionTest, TheHostSavesBeforeTheOpenersJourneyUnderItsCampaignsKind)
{
    const struct {
        int32_t secondCampaign;
        const char* saveName;
        const char* to;
        uint32_t time;
    } rows[] = {{0, "Auto-Save", "AR0300", 54000}, {1, "Second-Save", "AR0100", 18000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.saveName);
        m_harness.reset();
        JoinAs(0);
        ScriptClient(1);
        ScriptClient(2);
        UseLineFromItsMiddle();
        m_game->m_bExpansionCampaign = row.secondCampaign;
        m_game->m_sLastSaveName = CString();
        m_map->StartWorldMap(CScreenWorldMap::kModeTravel, 8, 0);
        m_app->SelectEngine(m_map);
        m_app->m_messenger.SendWorldMapStatus(1, 2, 8);
        SendFrom(1, 1, 'Q', JourneyBytes(row.to, -1, "", 8, 0, row.time));
        Receive();
        EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef(row.to));
        EXPECT_STREQ(m_game->m_sLastSaveName.GetString(), row.saveName);
        // A session's saves go to its own folder.
        EXPECT_TRUE(m_game->SaveGameExists(CString(row.saveName), 2));
    }
}

// A host's journey to an encounter puts the encounter text in this
// client's message box and speaks it on channel 5, as on the host; a
// journey without one shows and plays nothing.
TEST_F(CScreenWorldMapSessionTest, AnEncounterJourneyShowsAndSpeaksItsTextOnTheClient)
{
    FakeAL al;
    CSoundMixer mixer;
    struct MixerInUse {
        explicit MixerInUse(CSoundMixer* in) { SoundSetMixer(in); }
        ~MixerInUse() { SoundSetMixer(nullptr); }
    } inUse(&mixer);
    mixer.Initialize(8, 21);
    const std::string speech(4410, '\x5C');
    Override("WMENCTR.wav",
             datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", speech}}));
    Rescan();
    JoinAs(1);
    UseLineFromItsMiddle();
    ScriptHost();
    lua_State* L = PellixGetLua();
    for (const uint8_t encounter : {0, 1}) {
        SCOPED_TRACE(int(encounter));
        ASSERT_EQ(luaL_dostring(L, "worldMessageBoxText = ''"), LUA_OK);
        SendFrom(0, 0, 'a', encounter ? JourneyBytes("AREN01", 0, "Gate", 8, 1, 27000)
                                      : JourneyBytes("AR0300", -1, "", 8, 0, 54000));
        Receive();
        EXPECT_EQ(m_game->m_currentArea, CResRef(encounter ? "AREN01" : "AR0300"));
        EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld));
        lua_getglobal(L, "worldMessageBoxText");
        const std::string box = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        EXPECT_EQ(box.find(SelfName(kEncounterText)) != std::string::npos, encounter == 1) << box;
        int spoken = 0;
        for (int v = 0; v < mixer.GetVoiceCount(); ++v) {
            const CVoice* voice = mixer.GetVoice(v);
            const auto source = al.sources.find(voice->GetSourceId());
            if (voice->GetChannel() == 5 && source != al.sources.end() && source->second.state == AL_PLAYING
                && al.buffers[ALuint(source->second.buffer)].data == speech)
                ++spoken;
        }
        EXPECT_EQ(spoken, encounter) << "voices: " << mixer.GetVoiceCount();
    }
}

// A client whose journey the host refused hears the map closed and stops
// waiting; a request that could not go out is not waited for.
TEST_F(CScreenWorldMapSessionTest, ARefusedClientStopsWaiting)
{
    JoinAs(1);
    UseLineFromItsMiddle();
    OpenForTravel(2);
    Pick(2);
    m_app->m_network.PumpMessages();
    ASSERT_TRUE(m_map->m_bWaitingForHost);
    SendFrom(0, 2, 's', std::string(9, '\0'));
    Receive();
    EXPECT_FALSE(m_map->m_bWaitingForHost);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld));
    EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef("AR0100"));

    // With the host gone the request cannot go out.
    m_game->m_currentArea = "AR0200";
    OpenForTravel(2);
    SetSessionSlot(m_app->m_network, m_app->m_network.GetHostSlot(), 0, "");
    Pick(2);
    EXPECT_FALSE(m_map->m_bWaitingForHost);
}

// When the player who opened the map leaves, the host takes the map over
// and may pick the journey itself.
TEST_F(CScreenWorldMapSessionTest, TheHostTakesTheMapOverWhenItsOpenerLeaves)
{
    JoinAs(0);
    ScriptClient(1);
    ScriptClient(2);
    UseLineFromItsMiddle();
    m_map->StartWorldMap(CScreenWorldMap::kModeTravel, 2, 0);
    m_app->SelectEngine(m_map);
    m_app->m_messenger.SendWorldMapStatus(1, 2, 2);
    EXPECT_EQ(m_app->m_pScreenWorld->m_nWorldMapPlayerId, 2);
    m_game->m_multiplayerSettings.OnPlayerLeft(2);
    EXPECT_EQ(m_app->m_messenger.m_nWorldMapOpener, 1u);
    EXPECT_TRUE(m_map->m_bTravelAllowed);
    Pick(2);
    EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef("AR0300"));
}

// Only the player who opened the map closes it; another's close is refused
// with a line and the map stays open.
TEST_F(CScreenWorldMapSessionTest, OnlyTheOpenerClosesTheMap)
{
    JoinAs(0);
    UseLineFromItsMiddle();
    m_map->StartWorldMap(CScreenWorldMap::kModeTravel, 8, 0);
    m_app->SelectEngine(m_map);
    m_app->m_messenger.SendWorldMapStatus(1, 2, 8);
    m_app->m_network.PumpMessages();
    {
        LogCapture log;
        SendFrom(2, 1, 'c', std::string());
        Receive();
        EXPECT_TRUE(log.Contains("World map close from player 3 refused"));
        EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_map));
    }
    SendFrom(1, 1, 'c', std::string());
    Receive();
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld));
}

// Every 'm' reader refuses a frame cut short, with a line naming it.
TEST_F(CScreenWorldMapSessionTest, ShortWorldMapFramesAreRefusedWithALine)
{
    const struct {
        int machine; // the machine this program plays
        char minor;
        std::string payload;
        const char* line;
    } rows[] = {
        {0, 'Q', std::string("\x06AR03", 5), "'m','Q'"},
        {0, 'Q', JourneyBytes("AR0300", -1, "", 8, 0, 1).substr(0, 14), "'m','Q'"},
        {0, 'Q', std::string("\x09AR0300xxx", 10) + std::string(13, '\0'), "'m','Q'"},
        {1, 'a', JourneyBytes("AR0300", -1, "Gate", 8, 0, 1).substr(0, 16), "'m','a'"},
        {1, 's', std::string("\x01\x02\0\0\0", 5), "'m','s'"},
    };
    for (const auto& row : rows) {
        m_harness.reset();
        JoinAs(row.machine);
        LogCapture log;
        const uint32_t to = uint32_t(row.machine + 1);
        SendFrom(row.machine == 0 ? 1 : 0, to, row.minor, row.payload);
        Receive();
        bool named = false;
        for (const std::string& line : log.Lines())
            named = named || line.find(row.line) != std::string::npos;
        EXPECT_TRUE(named) << row.line << " of " << row.payload.size() << " bytes";
        EXPECT_EQ(Character(0)->m_area->m_resourceName, CResRef("AR0100"));
    }
}

} // namespace

namespace world_map_machines_test {

// Two whole machines of a session, each with a started game of two
// members: the first member the host's, the second the client's, and a
// world map of a road of distance 1 from AR0100 to AR0200.
class CScreenWorldMapMachinesTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::AreaFileWriter area;
        area.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
        Override("AR0100.ARE", area.Image());
        Override("AR0200.ARE", area.Image());
        Override("AREN01.ARE", WideArea("AREN01"));
        Override("ARWIDE.WED", datakit::WedFile({datakit::WedOverlay{6, 5, "ARBASE"}}, 0));
        Override("ARWIDELM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARWIDEHT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARWIDESR.BMP", datakit::WriteUniformBmp(24, 27, 4));
        for (const auto& [name, bytes] : BaseAreaFiles())
            Override(name, bytes);
        Override("STARTARE.2DA", StartAreaTable());
        Override("STARTPOS.2DA", StartPositionsTable({{40, 44}, {60, 64}}));
        Override("SAVENAME.2DA", datakit::TwoDAWriter("*").Columns({"STRREF"}).Row("0", {"5"}).Row("3", {"5"}).Build());
        WriteSelfNamingStrings(m_install, {kTimeText}, 64, {{5, "Auto-Save"}});
        datakit::GameFileContent game;
        game.seconds = 2;
        for (int i = 0; i < 2; ++i) {
            datakit::CreatureFile creature;
            creature.scriptName = i == 0 ? "Aldo" : "Brin";
            creature.alignment = 0x11;
            creature.ea = 2;
            Override("MEMBER" + std::to_string(i + 1) + ".CRE", datakit::WriteCreatureFile(creature));
            datakit::GameFileCreature member;
            member.resRef = "MEMBER" + std::to_string(i + 1);
            member.portraitSlot = int16_t(i);
            member.flags = 0x8000;
            member.area = "NO_AREA";
            game.party.push_back(member);
        }
        Override("TARVON.GAM", datakit::WriteGameFile(game));
        MapArea home{"AR0100", 0xD, 100, 100, 1};
        home.groups[0] = {MapLink{1, 1}};
        MapArea town{"AR0200", 0x5, 300, 100, 2};
        town.groups[0] = {MapLink{0, 1}};
        Override("WMICONS.CEV", IconCell(6));
        Override("WMPIC.MOS", Picture(800, 400, 0x204060));
        Override("WORLDMAP.WMP", datakit::WriteWorldMap(MapFile({home, town})));

        StartMachines(2);
        for (int i = 0; i < m_count; ++i) {
            Use(i);
            CVasGame& g = *m_apps[i]->m_pGame;
            ASSERT_EQ(m_started[i], 1) << "machine " << i;
            g.m_currentArea = "AR0100";
            g.m_nCurrentAreaValue = -1;
            m_apps[i]->SelectEngine(m_apps[i]->m_pScreenWorld);
            m_apps[i]->m_pScreenWorld->m_bKeepClockOnAreaActivation = 1;
            // A wait that goes wrong ends soon.
            m_apps[i]->m_messenger.m_nClientTimeout = 31;
        }
        // Member n belongs to player n + 1, known on both machines under
        // the pair of the machine that moves it.
        for (int slot = 0; slot < 2; ++slot) {
            const uint32_t player = uint32_t(slot + 1);
            const uint32_t remote = uint32_t(Member(slot, slot)->m_id);
            for (int i = 0; i < m_count; ++i) {
                Use(i);
                CVasGame& g = *m_apps[i]->m_pGame;
                CGameSprite* member = Member(i, slot);
                g.m_remoteObjects.Add(player, remote, uint32_t(member->m_id), 1);
                member->m_controllerPlayer = int32_t(player);
                member->m_controllerObjectId = int32_t(remote);
                g.m_multiplayerSettings.m_characterControllers[slot] = int32_t(player);
                g.m_multiplayerSettings.SetPermission(1, PERMISSION_TRAVEL, 1, 0);
            }
        }
        ListEveryone();
    }
    // Every machine starts its game before the session.
    void PrepareMachine(int i) override { m_started[i] = m_apps[i]->m_pGame->StartNewGame(); }
    int32_t m_started[kMaxMachines] = {};
    CGameSprite* Member(int machine, int slot)
    {
        CVasGame& g = *m_apps[machine]->m_pGame;
        CGameObject* object = nullptr;
        if (g.m_characters[slot] == -1
            || g.m_objectRegistry.GetShared(uint32_t(g.m_characters[slot]), &object) != CGameObjectRegistry::kSuccess)
            return nullptr;
        return static_cast<CGameSprite*>(object);
    }
    bool InArea(int machine, const char* area)
    {
        for (int slot = 0; slot < 2; ++slot) {
            CGameSprite* member = Member(machine, slot);
            if (member == nullptr || member->m_area == nullptr || member->m_area->m_resourceName != CResRef(area))
                return false;
        }
        return m_apps[machine]->GetActiveEngine() == static_cast<CWarp*>(m_apps[machine]->m_pScreenWorld);
    }
    // The client asks the host for the map, picks `area` on it once open and
    // follows the host's journey; the host plays frames meanwhile. Both end
    // once their party stands in `arrival` on the world screen.
    void ClientTravels(int32_t area, const char* arrival)
    {
        RunTogether({[&] { EXPECT_TRUE(FramesUntil(0, [&] { return InArea(0, arrival); })) << "host"; },
                     [&] {
                         CTarvonPellix& app = *m_apps[1];
                         CScreenWorldMap* map = app.m_pScreenWorldMap;
                         EXPECT_TRUE(app.m_messenger.SendWorldMapRequest(8));
                         ASSERT_TRUE(FramesUntil(1, [&] {
                             return app.GetActiveEngine() == static_cast<CWarp*>(map) && map->TakesInput();
                         })) << "the map opens for the client";
                         const CWorldMapArea* record = app.m_pGame->m_worldMap.GetArea(0, uint32_t(area));
                         ASSERT_NE(record, nullptr);
                         map->OnMapMouseDown(record->m_x - map->m_scroll.x, record->m_y - map->m_scroll.y);
                         ASSERT_EQ(map->m_nSelectedArea, area);
                         map->TravelToSelected();
                         EXPECT_TRUE(FramesUntil(1, [&] { return InArea(1, arrival); })) << "client";
                     }});
    }
    uint32_t Now(int machine) { return m_apps[machine]->m_pGame->m_worldTime.GetCurrentTime(); }
};

// The client's pick goes to the host, which saves, tells every machine the
// journey and moves its own member; the client moves its own and both wait
// at the barrier for each other. The clock is the host's, sent to all.
TEST_F(CScreenWorldMapMachinesTest, AClientsJourneyTakesBothMachinesToTheArea)
{
    const uint32_t before[2] = {Now(0), Now(1)};
    for (int i = 0; i < 2; ++i) {
        m_apps[i]->m_pGame->m_sLastSaveName = CString();
        m_apps[i]->m_pGame->m_nLastFeedbackKind = -1;
    }
    ClientTravels(1, "AR0200");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(InArea(i, "AR0200")) << "machine " << i;
        EXPECT_EQ(m_apps[i]->m_pGame->m_currentArea, CResRef("AR0200")) << "machine " << i;
        EXPECT_EQ(m_apps[i]->m_pScreenWorldMap->m_bWaitingForHost, 0) << "machine " << i;
    }
    // The road's time, and the few ticks of the frames played meanwhile.
    EXPECT_GE(Now(0) - before[0], 18000u);
    EXPECT_LE(Now(0) - before[0], 18100u);
    // Only the host saves before a journey, into the session's folder.
    Use(0);
    EXPECT_STREQ(m_apps[0]->m_pGame->m_sLastSaveName.GetString(), "Auto-Save");
    EXPECT_TRUE(m_apps[0]->m_pGame->SaveGameExists("Auto-Save", 2));
    EXPECT_TRUE(m_apps[1]->m_pGame->m_sLastSaveName.IsEmpty());
    // Only the host, whose clock moves, tells the time the journey took.
    EXPECT_EQ(m_apps[0]->m_pGame->m_nLastFeedbackKind, 6);
    EXPECT_EQ(m_apps[0]->m_pGame->m_nLastFeedbackAmount, 18000);
    EXPECT_NE(m_apps[1]->m_pGame->m_nLastFeedbackKind, 6);
    // The client's clock follows the host's word.
    Frame();
    Frame();
    EXPECT_NEAR(double(Now(1)), double(Now(0)), 30.0);
    EXPECT_GE(Now(1) - before[1], 18000u);
}

// A forced encounter, set on every machine by its message, takes the
// journey over on both: no time passes, both parties stand in its area and
// it is gone everywhere.
TEST_F(CScreenWorldMapMachinesTest, AForcedEncounterIsTakenAndClearedOnEveryMachine)
{
    Use(0);
    m_apps[0]->m_router.PostMessage(new CMessageForceRandomEncounter(CResRef("AREN01"), "Gate", -1, -1), 0);
    Frame();
    Frame();
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(m_apps[i]->m_pScreenWorldMap->m_destinationArea, CResRef("AREN01")) << "machine " << i;
    const uint32_t before = Now(0);
    ClientTravels(1, "AREN01");
    EXPECT_LE(Now(0) - before, 100u) << "only the frames' few ticks";
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(InArea(i, "AREN01")) << "machine " << i;
        EXPECT_FALSE(m_apps[i]->m_pScreenWorldMap->m_destinationArea.IsValid()) << "machine " << i;
    }
    EXPECT_EQ(m_apps[1]->m_pScreenWorldMap->m_entryCell, CPoint(200 / 16, 150 / 12));
}

} // namespace world_map_machines_test
