// The area map screen in the real application: its small map (a night
// area falls back to its day map), map points, the view's rectangle, the
// arrows, the colour choice, map notes, clairvoyance clicks and the ways
// back to the world.

#include "pellix/lua/PellixLua.h"
#include "pellix/platform/PlatformGestures.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/screens/CScreenMap.h"
#include "tests/tarvon/screens/WorldScreenFixture.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/MosWriter.h"

#include <lua.hpp>

namespace {

// Checks the area map screen over a 256-pixel area with a 64-pixel map, plus a night area and an
// area without any map. SetArea is the centre of most tests: it picks the map picture, takes over
// the area's view rectangle and builds the party markers, so it is called again after the area's
// view changes. Input then reaches the screen as keys, clicks, gestures or Lua calls, and the
// results are read from its fields, from the area's notes or from which screen is in front. The
// Lua helpers share the application's one interpreter.
class CScreenMapTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        // The day map of the 256-pixel area at a quarter of its size.
        datakit::MosV1 map;
        map.width = map.height = 64;
        map.columns = map.rows = 1;
        // All 256 palette entries are the same grey and every pixel is index 0: the tests need the
        // map's size and presence, not its picture.
        map.palettes = {std::vector<uint32_t>(256, 0x808080)};
        map.pixels = {std::vector<uint8_t>(64 * 64, 0)};
        Override("ARWORLD.MOS", datakit::WriteMosV1(map));
        // Its night area (type 0x40, at 0x48 of the file) has no map of its own; another area
        // has none at all.
        for (const char* name : {"ARWORLDN", "ARBARE"}) {
            datakit::AreaFileWriter area;
            // ARBARE gets 0 in the type word, so it does not count as a night area and has no day
            // map to fall back to.
            area.Header().Text(0x08, name, 8).Text(0x94, name, 8).U16(0x48, std::string(name) == "ARBARE" ? 0 : 0x40);
            Override(std::string(name) + ".ARE", area.Image());
            Override(std::string(name) + ".WED", datakit::WedFile({datakit::WedOverlay{4, 4, name}}, 0));
            Override(std::string(name) + "LM.BMP", datakit::WriteUniformBmp(16, 16, 8));
            Override(std::string(name) + "HT.BMP", datakit::WriteUniformBmp(16, 16, 8));
            Override(std::string(name) + "SR.BMP", datakit::WriteUniformBmp(16, 22, 4));
        }
    }
    CScreenMap* Map() { return m_app->m_pScreenMap; }
    void Lua(const std::string& chunk)
    {
        lua_State* L = PellixGetLua();
        // The message is evaluated only on failure, when luaL_dostring has left its error text on
        // top of the stack.
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    std::string LuaText(const std::string& name)
    {
        lua_State* L = PellixGetLua();
        lua_getglobal(L, name.c_str());
        // Reads a global by its name, not an expression. The text is copied before the pop, after
        // which Lua may collect the string.
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(none)";
        lua_pop(L, 1);
        return text;
    }
    double LuaNumber(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        if (luaL_dostring(L, ("return " + expression).c_str()) != LUA_OK) {
            lua_pop(L, 1);
            // -999 marks a chunk that failed and lies outside the colours 0 to 7. A result that is
            // not a number would read as 0 instead.
            return -999;
        }
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
};

TEST_F(CScreenMapTest, ANightAreaShowsItsDayMapAndAnAreaWithoutOneDrawsNothing)
{
    const struct {
        const char* area;
        bool available;
        const char* picture;
    } rows[] = {{"ARWORLD", true, "ARWORLD"}, {"ARWORLDN", true, "ARWORLD"}, {"ARBARE", false, ""}};
    for (const auto& row : rows) {
        // ARWORLD is the area the fixture has already loaded; the other two are loaded here by
        // name.
        CGameArea* area = std::string(row.area) == "ARWORLD" ? m_area : m_game->LoadArea(row.area, 255, 0, 0);
        ASSERT_NE(area, nullptr) << row.area;
        Map()->SetArea(area);
        EXPECT_EQ(Map()->m_bMapAvailable != 0, row.available) << row.area;
        EXPECT_STREQ(Map()->m_mapName.GetResRefStr().GetString(), row.picture) << row.area;
        if (!row.available) {
            EXPECT_EQ(Map()->DrawMap(CRect(0, 0, 100, 100)), 0) << row.area;
        }
    }
    // A null area is accepted and leaves the screen without a map.
    Map()->SetArea(nullptr);
    EXPECT_EQ(Map()->m_bMapAvailable, 0);
}

TEST_F(CScreenMapTest, AreaPointsScaleToTheMapAndTheViewStaysInsideTheArea)
{
    Map()->SetArea(m_area);
    ASSERT_EQ(m_area->m_view.m_nAreaWidth, 256);
    const struct {
        CPoint area, map;
    } points[] = {{{0, 0}, {0, 0}}, {{128, 64}, {32, 16}}, {{255, 255}, {63, 63}}, {{3, 3}, {0, 0}}};
    for (const auto& p : points)
        EXPECT_EQ(Map()->AreaToMapPoint(p.area), p.map) << p.area.x << "," << p.area.y;

    // A view whose right edge reaches the area's width is shifted by one.
    CAreaView& view = m_area->m_view;
    // At zoom 1 the view covers 100 area units. Placed at 156 it ends at 256, the area's width,
    // and is moved to 155 through 255; placed at 146 it ends at 246 and stays. The rectangle is in
    // area units, not map pixels.
    view.m_viewRect = CRect(0, 0, 100, 80);
    view.m_fZoom = 1.0f;
    const int32_t width = 100;
    view.m_viewPosition = CPoint(256 - width, 0);
    Map()->SetArea(m_area);
    EXPECT_EQ(Map()->m_viewRect.right, 255);
    EXPECT_EQ(Map()->m_viewRect.left, 256 - width - 1);
    view.m_viewPosition = CPoint(256 - width - 10, 0);
    Map()->SetArea(m_area);
    EXPECT_EQ(Map()->m_viewRect.right, 246);
}

TEST_F(CScreenMapTest, ArrowsCombineIntoOneScrollDirection)
{
    m_app->SelectEngine(Map());
    ASSERT_EQ(m_app->GetActiveEngine(), Map());
    // Directions count clockwise from 0 for up: 1 is up and right, 2 right, 5 down and left, 6
    // left, and 8 stands for no scrolling.
    const struct {
        uint32_t type;
        SDL_Keycode key;
        int32_t direction;
    } steps[] = {
        {SDL_KEYDOWN, SDLK_RIGHT, 2}, {SDL_KEYDOWN, SDLK_UP, 1},   {SDL_KEYUP, SDLK_RIGHT, 0},
        {SDL_KEYUP, SDLK_UP, 8},      {SDL_KEYDOWN, SDLK_LEFT, 6}, {SDL_KEYDOWN, SDLK_DOWN, 5},
        {SDL_KEYUP, SDLK_DOWN, 6},    {SDL_KEYUP, SDLK_LEFT, 8},
    };
    // Held keys carry over from one step to the next, so the steps only work in this order:
    // releasing Right while Up is held gives 0, not 8.
    for (const auto& step : steps) {
        Key(step.type, step.key);
        EXPECT_EQ(Map()->m_nScrollDirection, step.direction) << SDL_GetKeyName(step.key);
    }
    // Escape goes back to the world.
    Press(SDLK_ESCAPE);
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
}

TEST_F(CScreenMapTest, TheColourChoiceIsKeptToItsEightColoursThroughLua)
{
    // The chunks below call mapScreen, so the bindings are opened in the interpreter first.
    OpenTarvonLUABindings(PellixGetLua());
    // The rows fit a value cut to its low byte and then capped at 7: 260 becomes 4, while -3
    // becomes 253 and so 7.
    const struct {
        int32_t given, stored;
    } rows[] = {{0, 0}, {5, 5}, {7, 7}, {9, 7}, {-3, 7}, {256 + 4, 4}};
    for (const auto& row : rows) {
        Lua("mapScreen:OnColorChoice(" + std::to_string(row.given) + ")");
        EXPECT_EQ(Map()->GetColorChoice(), row.stored) << row.given;
        EXPECT_EQ(LuaNumber("mapScreen:GetColorChoice()"), row.stored) << row.given;
    }
}

TEST_F(CScreenMapTest, ANoteEditedWithoutChangeIsNotMadeAgain)
{
    OpenTarvonLUABindings(PellixGetLua());
    m_app->m_stringTable.LoadOverrides();
    Map()->SetArea(m_area);
    CAreaNoteList& notes = m_area->m_noteList;
    // The colour sits from bit 16 upwards: 3u << 16 is colour 3, which the click below reads back.
    notes.SetNote(m_area->m_resourceName, 100, 100, "Old well", 3u << 16, -1);
    ASSERT_EQ(notes.GetCount(), 1);
    const CAreaUserNote* note = notes.m_notes.GetHead();
    // Copied out now, because finishing an edit may replace the note that the pointer refers to.
    const int32_t id = note->m_id, strref = note->m_strRef;
    ASSERT_NE(id, 0);

    // The click starts the edit: it puts the note's text into the Lua global mapNoteEdit, takes
    // its colour as the current choice and records its id as the edited one.
    Map()->OnUserNoteClick(id, 100, 100);
    EXPECT_EQ(LuaText("mapNoteEdit"), "Old well");
    EXPECT_EQ(Map()->GetColorChoice(), 3);
    EXPECT_EQ(notes.m_nEditedId, id);
    Map()->OnUserNoteDoneButtonClick();
    ASSERT_EQ(notes.GetCount(), 1);
    // The same string reference shows that the note was left alone. An edited id of -1 means that
    // no edit is open.
    EXPECT_EQ(notes.m_notes.GetHead()->m_strRef, strref);
    EXPECT_EQ(notes.m_nEditedId, -1);

    // A new colour makes it again.
    Map()->OnUserNoteClick(id, 100, 100);
    // The colour has to be chosen after the click, since the click sets the choice back to the
    // note's own colour.
    Map()->OnColorChoice(5);
    Map()->OnUserNoteDoneButtonClick();
    // The note is replaced, not added to: the count stays 1, but the text gets a new string
    // reference.
    ASSERT_EQ(notes.GetCount(), 1);
    EXPECT_EQ(notes.m_notes.GetHead()->m_colour, 5);
    EXPECT_NE(notes.m_notes.GetHead()->m_strRef, strref);
    EXPECT_TRUE(Map()->IsNoteVisible(100, 100));
    // An x of 300 lies beyond the area's width of 256.
    EXPECT_FALSE(Map()->IsNoteVisible(300, 100));
}

TEST_F(CScreenMapTest, AClairvoyanceWaitsForAnExploredPointUnlessAnyPointWillDo)
{
    m_app->SelectEngine(Map());
    Map()->SetArea(m_area);
    const CPoint screen(40, 40);
    const CPoint world = m_area->m_view.ScreenToWorld(screen);
    // (-1, -1) is the answer for a point outside the view; the cell marked unexplored below must
    // be a real one.
    ASSERT_NE(world, CPoint(-1, -1));
    m_area->m_visibility.SetCellAt(world, 0);
    // The refused case comes first: it leaves the map in front and the request pending, while the
    // accepted one returns to the world and resets the id to -1.
    for (const bool anywhere : {false, true}) {
        Map()->m_nPendingClairvoyanceId = 77;
        Map()->m_nPendingClairvoyanceDuration = 60;
        Map()->m_bPendingClairvoyanceAnywhere = anywhere ? 1 : 0;
        Map()->OnLeftButtonUp(screen);
        EXPECT_EQ(Map()->m_nPendingClairvoyanceId, anywhere ? -1 : 77);
        EXPECT_EQ(m_app->GetActiveEngine(), anywhere ? static_cast<CWarp*>(m_world) : Map());
    }
}

TEST_F(CScreenMapTest, APinchOutOrAWheelTurnReturnsToTheWorld)
{
    const struct {
        const char* what;
        float pinch;  // 0: a wheel turn instead
        int32_t wheel;
        bool back;
    } rows[] = {{"pinch out", 0.5f, 0, true}, {"pinch in", -0.5f, 0, false}, {"wheel", 0.0f, 1, true},
                {"still wheel", 0.0f, 0, false}};
    for (const auto& row : rows) {
        // A row that goes back leaves the world in front, so the map is selected anew for each
        // row.
        m_app->SelectEngine(Map());
        if (row.pinch != 0.0f) {
            SDL_Event event;
            MakeGesturePinchEvent(event, row.pinch);
            // The pinch is taken by the screen in both directions, even when pinching in leaves
            // the map open.
            EXPECT_TRUE(Map()->PreFilterEvent(event)) << row.what;
        } else {
            Map()->OnMouseWheel(row.wheel, 1, 0, 0);
        }
        EXPECT_EQ(m_app->GetActiveEngine() == m_world, row.back) << row.what;
    }
}

// Markers are kept by party slot when the map is built and when a moved
// member's marker is refreshed: a member standing in another area leaves
// its slot empty, so the member after it is never drawn twice.
TEST_F(CScreenMapTest, MarkersAreKeptByPartySlotWhenBuiltAndWhenRefreshed)
{
    CGameArea* other = m_game->LoadArea("ARBARE", 255, 0, 0);
    ASSERT_NE(other, nullptr);
    const std::string image = datakit::WriteCreatureFile(datakit::CreatureFile{});
    auto member = [&](const char* name, CGameArea* area, const CPoint& at) {
        CGameSprite* c = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                             CPoint(0, 0), 0, name);
        c->AddToArea(area, at, 0, 0);
        return c;
    };
    CGameSprite* away = member("AWAY", other, CPoint(40, 40));
    CGameSprite* here = member("HERE", m_area, CPoint(100, 60));
    ASSERT_TRUE(away != nullptr && here != nullptr);
    // Both party tables get the same order, so slot 0 is the absent member and slot 1 the one in
    // this area, whichever table is read.
    for (int32_t slot : {0, 1}) {
        m_game->m_characters[slot] = m_game->m_characterPortraits[slot] = (slot == 0 ? away : here)->m_id;
    }
    m_game->m_nCharacters = 2;
    m_game->GetOptions()->m_bPausingMap = 0;
    auto markersOf = [&](int32_t id) {
        int count = 0;
        for (int32_t n = 0; n < Map()->m_nMarkers; ++n)
            count += Map()->m_markers[n].id == id;
        return count;
    };

    Map()->SetArea(m_area);
    // The absent member's slot is held open with id -1. Closing the gap would put the other member
    // at index 0, and a refresh by slot would then add a second marker at index 1.
    EXPECT_EQ(Map()->m_markers[0].id, -1);
    EXPECT_EQ(Map()->m_markers[1].id, here->m_id);
    EXPECT_EQ(markersOf(here->m_id), 1);

    // The member here moves: its slot's turn refreshes its marker in place.
    here->m_position = CPoint(120, 70);
    // One bit for each slot: 0x3 marks slots 0 and 1 as changed. Each update serves one slot in
    // turn, so a full round of kPartySlots updates reaches slot 1 wherever the turn stands.
    Map()->m_nPartyMarkersChanged = 0x3;
    for (int32_t turn = 0; turn < CVasGame::kPartySlots; ++turn)
        Map()->OnUpdate();
    EXPECT_EQ(markersOf(here->m_id), 1);
    EXPECT_EQ(markersOf(away->m_id), 0);
    EXPECT_EQ(Map()->m_markers[1].position, CPoint(120, 70));
}

} // namespace
