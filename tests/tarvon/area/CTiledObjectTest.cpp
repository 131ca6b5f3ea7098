// Tile-state records switching the tile map's door entries, through the
// area's render-time update and a change of tile map, and tiled objects
// moving their search-map cells.

#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTiledObject.h"
#include "tarvon/area/CTiledObject.h"
#include "tests/tarvon/area/AreaObjectFixture.h"

namespace {

using areaobjects::DoorRecord;

// The tile id also ends the door's name, and it is the key looked up among the tile map's entries:
// "DOOR01" resolves to entry 0, "NOSUCH" to nothing.
datakit::AreaRecord Door(const std::string& tileId, uint32_t flags)
{
    datakit::AreaRecord r = DoorRecord("Door " + tileId, tileId, flags);
    r.U32(0x48, 8).U16(0x4C, 2).U16(0x4E, 2).U32(0x50, 10);
    return r;
}

datakit::AreaRecord Tiled(const std::string& name, uint32_t flags)
{
    datakit::AreaRecord r = datakit::AreaSectionRecord(datakit::AreaSection::TiledObjects);
    r.Text(0x00, name, 32).Text(0x20, "BRIDGE", 8).U32(0x28, flags);
    // The first cell list takes two vertices from index 16 and the second takes one from index 18,
    // right behind them. Marshal later hands back lists of two and one.
    r.U32(0x2C, 16).U16(0x30, 2).U16(0x32, 1).U32(0x34, 18);
    return r;
}

class CTiledObjectTest : public AreaObjectTest {
protected:
    // Needs Start first, since it fills the reader's door records. The index counts the doors
    // given to Start, and the record finds its cells by index in the shared vertex list.
    CGameDoor* BuildDoor(uint32_t index)
    {
        return CGameDoor::Create(m_area, m_reader->m_doors[index], m_vertices.data(), uint32_t(m_vertices.size()));
    }
    // The state flags of the door's two tile cells (entries 1 and 2).
    std::vector<int> DoorTileStates() { return {TileEntry(1)[8], TileEntry(2)[8]}; }
};

TEST_F(CTiledObjectTest, AClosedDoorShowsItsClosedLookAfterTheFirstRender)
{
    Start({Door("DOOR01", 0)});
    CGameDoor* door = BuildDoor(0);
    ASSERT_NE(door, nullptr);
    // Held by reference, so the checks further down see the record change without fetching it
    // again.
    const CTiledObject& state = door->m_tiledObject;
    EXPECT_EQ(state.m_nEntryIndex, 0);
    EXPECT_EQ(state.m_nRequestedState, CTiledObject::kStateClosed);
    // Requested closed but applied open: this difference gives the first UpdateTileStates
    // something to do.
    EXPECT_EQ(state.m_nAppliedState, CTiledObject::kStateOpen);
    // Init leaves the open configuration in place.
    EXPECT_EQ(PolygonFlags(0, 0), (std::vector<uint8_t>{0x00, 0x00}));
    // The two polygon lists are opposites. The open look sets 0x02 on the second list and clears
    // the first; the closed look swaps them.
    EXPECT_EQ(PolygonFlags(0, 1), (std::vector<uint8_t>{0x02}));
    // 0 means neither look has been written to the cells yet; afterwards they read 1 for open and
    // 2 for closed.
    EXPECT_EQ(DoorTileStates(), (std::vector<int>{0, 0}));

    m_area->UpdateTileStates();
    EXPECT_EQ(state.m_nAppliedState, CTiledObject::kStateClosed);
    EXPECT_EQ(DoorTileStates(), (std::vector<int>{2, 2}));
    EXPECT_EQ(PolygonFlags(0, 0), (std::vector<uint8_t>{0x02, 0x02}));
    EXPECT_EQ(PolygonFlags(0, 1), (std::vector<uint8_t>{0x00}));
    EXPECT_EQ(TileEntry(3)[8], 0) << "cells of other entries stay";

    // Opening asks for the open look; it shows at the next render only.
    door->SetDoorOpen(CAIObjectType(), 1);
    EXPECT_EQ(DoorTileStates(), (std::vector<int>{2, 2}));
    m_area->UpdateTileStates();
    EXPECT_EQ(DoorTileStates(), (std::vector<int>{1, 1}));
    EXPECT_EQ(PolygonFlags(0, 0), (std::vector<uint8_t>{0x00, 0x00}));
    EXPECT_EQ(PolygonFlags(0, 1), (std::vector<uint8_t>{0x02}));
}

TEST_F(CTiledObjectTest, AnotherTileMapIsBroughtToTheRequestedLook)
{
    Start({Door("DOOR01", 0)});
    m_files.clear();
    CGameDoor* door = BuildDoor(0);
    // From here the requested and applied states agree, so comparing them would find nothing to do
    // for a new map. The rebind has to bring that map up to date by itself.
    m_area->UpdateTileStates();
    // The night map is a fresh copy: its cells and polygons show nothing yet.
    Override("TESTARN.wed", areaobjects::TileMap());
    // The scan must follow the writing of the file and come before the lookup, so that the
    // resource manager finds the new copy.
    dimmScanOverrides("*", "*");
    auto* night = dynamic_cast<CResWED*>(dimmGetResByName("TESTARN", 1001, 0));
    ASSERT_NE(night, nullptr);
    ASSERT_NE(CRes::Demand(night), nullptr);
    m_area->m_view.m_pTileMap = night;
    // The fixture's own pointer moves too, so that the tile and polygon checks read the night map
    // and not the first one.
    m_tileMap = night;
    // No UpdateTileStates follows: the rebind alone must write the closed look.
    m_area->RebindTileStates(night);
    EXPECT_EQ(door->m_tiledObject.m_pTileMap, night);
    EXPECT_EQ(DoorTileStates(), (std::vector<int>{2, 2}));
    EXPECT_EQ(PolygonFlags(0, 0), (std::vector<uint8_t>{0x02, 0x02}));
    EXPECT_EQ(PolygonFlags(0, 1), (std::vector<uint8_t>{0x00}));
    m_area->m_view.m_pTileMap = nullptr;
}

TEST_F(CTiledObjectTest, UnknownEntriesAndMapsWithoutCellListsLeaveTheTilesAlone)
{
    Start({Door("NOSUCH", 0)});
    CGameDoor* unknown = BuildDoor(0);
    EXPECT_EQ(unknown->m_tiledObject.m_nEntryIndex, -1);
    m_area->UpdateTileStates();
    EXPECT_EQ(unknown->m_tiledObject.m_nAppliedState, CTiledObject::kStateOpen) << "an inactive record never applies";
    EXPECT_EQ(DoorTileStates(), (std::vector<int>{0, 0}));
    // A known door would show 0x02 here from Init. With no entry found, not even the open
    // configuration was written.
    EXPECT_EQ(PolygonFlags(0, 1), (std::vector<uint8_t>{0x00}));
    // The door still works on the search map.
    EXPECT_EQ(Marks(5, 2), 0x80);
    // Opening frees the closed cell (5, 2) and blocks the open one (2, 2), independent of the
    // missing tile entry.
    unknown->SetDoorOpen(CAIObjectType(), 1);
    EXPECT_EQ(Marks(5, 2), 0x00);
    EXPECT_EQ(Marks(2, 2), 0x80);

    // The fixture is restarted within the test, so the second half gets a new area and map, this
    // time without cell lists.
    TearDown();
    SetUp();
    Start({Door("DOOR01", 0)}, {}, {}, {}, false);
    CGameDoor* door = BuildDoor(0);
    m_area->UpdateTileStates();
    EXPECT_EQ(door->m_tiledObject.m_nAppliedState, CTiledObject::kStateClosed);
    EXPECT_EQ(DoorTileStates(), (std::vector<int>{0, 0}));
    // The state counts as applied, yet the flags stay as Init left them; a map with cell lists
    // would have gone to 0x00.
    EXPECT_EQ(PolygonFlags(0, 1), (std::vector<uint8_t>{0x02}));
}

class CGameTiledObjectTest : public AreaObjectTest {};

TEST_F(CGameTiledObjectTest, ToggleSwitchesTilesAndCellsAndTwiceRestoresTheSearchMap)
{
    // Flag 0x1 starts the gate in its closed state and 0x2 makes it see-through. Both objects use
    // the same tile entry and the same cells, so their marks can overlap.
    Start({}, {}, {}, {Tiled("Bridge", 0), Tiled("Gate", 0x1 | 0x2)});
    auto* bridge = CGameTiledObject::Create(m_area, m_reader->m_tiledObjects[0], m_vertices.data(),
                                            uint32_t(m_vertices.size()));
    auto* gate = CGameTiledObject::Create(m_area, m_reader->m_tiledObjects[1], m_vertices.data(),
                                          uint32_t(m_vertices.size()));
    ASSERT_TRUE(bridge && gate);
    EXPECT_EQ(bridge->GetObjectType(), 0x51);
    EXPECT_EQ(m_area->FindScriptingName("BRIDGE"), bridge);
    EXPECT_EQ(bridge->m_tiledObject.m_nRequestedState, CTiledObject::kStateOpen);
    EXPECT_EQ(gate->m_tiledObject.m_nRequestedState, CTiledObject::kStateClosed);
    // The bridge blocks its first cells; the see-through gate marks 0x01
    // on top of them in its second cell.
    EXPECT_EQ(Marks(9, 1), 0x80);
    EXPECT_EQ(Marks(9, 2), 0x80);
    EXPECT_EQ(Marks(12, 4), 0x01);
    uint32_t strref = 0;
    EXPECT_TRUE(bridge->CanSaveGame(strref));

    // Search-map cells change within the call, while the tiles wait for the next UpdateTileStates.
    bridge->ToggleState();
    EXPECT_EQ(bridge->m_flags & 0x1, 0x1u);
    EXPECT_EQ(bridge->m_tiledObject.m_nRequestedState, CTiledObject::kStateClosed);
    EXPECT_EQ(Marks(9, 1), 0x00);
    // The bridge's 0x80 joins the gate's 0x01, giving 0x81. Toggling back must take away 0x80
    // alone.
    EXPECT_EQ(Marks(12, 4), 0x81);
    m_area->UpdateTileStates();
    EXPECT_EQ(TileEntry(5)[8], 2);

    bridge->ToggleState();
    EXPECT_EQ(Marks(9, 1), 0x80);
    EXPECT_EQ(Marks(9, 2), 0x80);
    EXPECT_EQ(Marks(12, 4), 0x01);
    m_area->UpdateTileStates();
    // The gate shares this entry and still asks for the closed look, but the bridge is the one
    // whose request changed since the last update.
    EXPECT_EQ(TileEntry(5)[8], 1);

    // Written back with its current state and both cell lists.
    gate->ToggleState();
    CAreaFileTiledObject record;
    std::vector<CAreaFileVertex> first, second;
    gate->Marshal(record, first, second);
    // The gate began with 0x3; the toggle cleared 0x1 and the see-through flag 0x2 survives.
    EXPECT_EQ(record.m_flags, 0x2u);
    EXPECT_EQ(AreaFileName(record.m_name), "Gate");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1].y, 2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].x, 12);

    gate->RemoveFromArea();
    // The gate's tile record leaves the area's list along with the gate, so later updates no
    // longer reach it. The bridge's record remains.
    EXPECT_EQ(m_area->m_tileStateList.GetCount(), 1);
}

} // namespace
