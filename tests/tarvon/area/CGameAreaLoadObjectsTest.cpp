// Doors, tiled objects and containers made while an area loads from its
// file: cells clamped to the search map, names entered, tile states listed
// and every object caught up on the time since the image was written.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTiledObject.h"
#include "tarvon/game/CVasGame.h"

#include <cstdlib>
#include <cstring>
#include "tarvon/area/CAreaFileRef.h"
#include "tarvon/area/CTiledObject.h"
#include "tools/datakit/BmpWriter.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/tarvon/area/AreaObjectFixture.h"

namespace {

using datakit::AreaRecord;
using datakit::AreaSection;


class CGameAreaLoadObjectsTest : public TarvonAppTest {};

TEST_F(CGameAreaLoadObjectsTest, LoadMakesDoorsTiledObjectsAndContainersAndCatchesThemUp)
{
    // Base name AR7200: the fixture's tile map with its door table, an
    // 8 x 10-cell search map.
    Override("AR7200.wed", areaobjects::TileMap());
    Override("AR7200LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("AR7200SR.bmp", datakit::WriteUniformBmp(8, 10, 4));
    Override("GEM.itm", datakit::ItemFile({}));
    MakeWithEngines();
    CVasGame* game = m_app->m_pGame;
    game->m_worldTime.m_gameTime = 200000;
    auto* area = new CGameArea(0);
    area->m_resourceName = "AR7200";
    game->m_gameAreas[0] = area;

    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7200", 8).U32(0x10, 100);  // written at 1500 ticks
    writer.Section(AreaSection::Vertices, datakit::AreaFileWriter::Vertices({{2, 2}, {50, 3}, {9, 1}, {1, 40}}));
    AreaRecord door = areaobjects::DoorRecord("Gate Door", "DOOR01", 0);
    door.U32(0x50, 0).U16(0x4E, 2);  // closed cells (2, 2) and (50, 3)
    writer.Section(AreaSection::Doors, {door});
    AreaRecord tiled = datakit::AreaSectionRecord(AreaSection::TiledObjects);
    tiled.Text(0, "Drawbridge", 32).Text(0x20, "BRIDGE", 8).U32(0x2C, 2).U16(0x30, 2);
    writer.Section(AreaSection::TiledObjects, {tiled});
    AreaRecord pile = datakit::AreaSectionRecord(AreaSection::Containers);
    pile.Text(0, "Heap", 32).I16(0x20, 20).I16(0x22, 20).U16(0x24, 4).U32(0x44, 1);
    AreaRecord chest = datakit::AreaSectionRecord(AreaSection::Containers);
    chest.Text(0, "Box", 32).I16(0x20, 20).I16(0x22, 20).U16(0x24, 2).U32(0x44, 1);
    writer.Section(AreaSection::Containers, {pile, chest});
    AreaRecord gem = datakit::AreaSectionRecord(AreaSection::Items);
    gem.Text(0, "GEM", 8).U16(10, 1);
    writer.Section(AreaSection::Items, {gem});
    const std::string image = writer.Image();
    ASSERT_TRUE(area->LoadFromFile(image.data(), uint32_t(image.size()), 0));

    auto* loadedDoor = dynamic_cast<CGameDoor*>(area->FindScriptingName("GATE DOOR"));
    ASSERT_NE(loadedDoor, nullptr);
    EXPECT_EQ(loadedDoor->m_closedCells, (std::vector<CPoint>{{2, 2}, {7, 3}})) << "cells clamped to the map";
    EXPECT_EQ(area->m_searchMap.GetLiveMarks(CPoint(7, 3)), 0x80);
    auto* bridge = dynamic_cast<CGameTiledObject*>(area->FindScriptingName("DRAWBRIDGE"));
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->m_firstCells, (std::vector<CPoint>{{7, 1}, {1, 9}}));
    EXPECT_EQ(area->m_tileStateList.GetCount(), 2);
    EXPECT_EQ(loadedDoor->m_tiledObject.m_nEntryIndex, 0);
    EXPECT_EQ(bridge->m_tiledObject.m_nEntryIndex, 1);
    // More than a day passed: the pile lost its ordinary gem and leaves; the
    // chest keeps it.
    auto* heap = dynamic_cast<CGameContainer*>(area->FindScriptingName("HEAP"));
    auto* box = dynamic_cast<CGameContainer*>(area->FindScriptingName("BOX"));
    ASSERT_TRUE(heap && box);
    EXPECT_TRUE(heap->m_bLeave);
    EXPECT_EQ(box->CountItems(), 1);
    EXPECT_FALSE(box->m_bLeave);

    area->UpdateTileStates();
    EXPECT_EQ(area->m_view.m_pTileMap->GetTileMapEntryByIndex(0, 1)[8], 2);
    area->SortDrawLists();  // as the game does after a load

    // Saved and loaded again, the objects come back as they were, the
    // opened door and the toggled bridge in their new states.
    loadedDoor->SetDoorOpen(CAIObjectType(), 1);
    bridge->ToggleState();
    heap->AIUpdate();  // the decayed pile leaves
    uint8_t* saved = nullptr;
    uint32_t savedSize = 0;
    area->Marshal(&saved, &savedSize, 0);
    ASSERT_NE(saved, nullptr);
    const std::string again(reinterpret_cast<const char*>(saved), savedSize);
    std::free(saved);
    CAreaFileDoor doorBefore;
    CGameDoor::CArrays doorLists;
    loadedDoor->Marshal(doorBefore, doorLists);
    CAreaFileContainer boxBefore;
    CGameContainer::CArrays boxLists;
    box->Marshal(boxBefore, boxLists);
    area->Unload();
    EXPECT_EQ(area->m_tileStateList.GetCount(), 0);

    auto* reloaded = new CGameArea(1);
    reloaded->m_resourceName = "AR7200";
    game->m_gameAreas[1] = reloaded;
    ASSERT_TRUE(reloaded->LoadFromFile(again.data(), uint32_t(again.size()), 0));
    auto* door2 = dynamic_cast<CGameDoor*>(reloaded->FindScriptingName("GATE DOOR"));
    auto* bridge2 = dynamic_cast<CGameTiledObject*>(reloaded->FindScriptingName("DRAWBRIDGE"));
    auto* box2 = dynamic_cast<CGameContainer*>(reloaded->FindScriptingName("BOX"));
    ASSERT_TRUE(door2 && bridge2 && box2);
    EXPECT_EQ(reloaded->FindScriptingName("HEAP"), nullptr);
    CAreaFileDoor doorAfter;
    door2->Marshal(doorAfter, doorLists);
    EXPECT_EQ(std::memcmp(&doorBefore, &doorAfter, sizeof doorAfter), 0);
    EXPECT_TRUE(door2->IsOpen());
    EXPECT_EQ(reloaded->m_searchMap.GetLiveMarks(CPoint(7, 3)), 0);
    CAreaFileContainer boxAfter;
    box2->Marshal(boxAfter, boxLists);
    EXPECT_EQ(std::memcmp(&boxBefore, &boxAfter, sizeof boxAfter), 0);
    EXPECT_EQ(bridge2->m_flags, 0x1u);
    EXPECT_EQ(bridge2->m_tiledObject.m_nRequestedState, CTiledObject::kStateClosed);
    EXPECT_EQ(bridge2->m_firstCells, (std::vector<CPoint>{{7, 1}, {1, 9}}));
}

} // namespace

namespace {

TEST_F(CGameAreaLoadObjectsTest, TheSampleAreaHasALockedDoorItsKeyAndABridge)
{
    MakeWithEngines();
    dimmResetAll();
    dimmSetRootPaths(GameProcess::SampleInstallRoot().c_str(), m_install.Path().c_str());
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    CVasGame* game = m_app->m_pGame;
    auto* area = new CGameArea(0);
    area->m_resourceName = "AR0100";
    game->m_gameAreas[0] = area;
    {
        CAreaFileRef file;
        file.SetResRef("AR0100");
        const void* image = file.Demand();
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(area->LoadFromFile(image, file.GetDataSize(), 0));
    }
    area->SortDrawLists();
    auto* door = dynamic_cast<CGameDoor*>(area->FindScriptingName("DOOR02"));
    auto* pile = dynamic_cast<CGameContainer*>(area->FindScriptingName("PILE01"));
    auto* bridge = dynamic_cast<CGameTiledObject*>(area->FindScriptingName("BRIDGE01"));
    ASSERT_TRUE(door && pile && bridge);
    EXPECT_TRUE(door->IsLocked());
    EXPECT_EQ(door->m_tiledObject.m_nEntryIndex, 0);
    EXPECT_EQ(area->m_searchMap.GetLiveMarks(CPoint(28, 5)), 0x80);
    EXPECT_EQ(pile->CountItemsByName("KEY0100"), 1);

    // A party member takes the key from the pile and opens the door with it.
    auto* member = new CGameSprite;
    uint32_t id = 0;
    ASSERT_EQ(game->m_objectRegistry.Add(&id, member, 0), CGameObjectRegistry::kSuccess);
    member->m_id = int32_t(id);
    game->m_characterPortraits[0] = game->m_characters[0] = member->m_id;
    game->m_nCharacters = 1;
    CAIObjectType opener;
    opener.m_instance = member->m_id;
    door->SetDoorOpen(opener, 0);
    EXPECT_FALSE(door->IsOpen()) << "no key yet";
    member->m_items[18] = pile->GetItem(0);
    pile->m_items.SetAt(pile->m_items.FindIndex(0), nullptr);
    pile->CompressItemList();
    door->SetDoorOpen(opener, 0);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_FALSE(door->IsLocked());
    EXPECT_EQ(area->m_searchMap.GetLiveMarks(CPoint(28, 5)), 0);
    bridge->ToggleState();
    EXPECT_EQ(area->m_searchMap.GetLiveMarks(CPoint(24, 27)), 0x80);
    area->UpdateTileStates();

    // Saved into the resource cache and loaded from it, the records agree.
    CAreaFileDoor doorBefore;
    CGameDoor::CArrays doorLists;
    door->Marshal(doorBefore, doorLists);
    CAreaFileContainer pileBefore;
    CGameContainer::CArrays pileLists;
    pile->Marshal(pileBefore, pileLists);
    ASSERT_TRUE(area->SaveToResourceCache());
    area->Unload();
    {
        CAreaFileRef file;
        file.SetResRef("AR0100");
        const void* image = file.Demand();
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(area->LoadFromFile(image, file.GetDataSize(), 0));
    }
    area->SortDrawLists();
    door = dynamic_cast<CGameDoor*>(area->FindScriptingName("DOOR02"));
    pile = dynamic_cast<CGameContainer*>(area->FindScriptingName("PILE01"));
    bridge = dynamic_cast<CGameTiledObject*>(area->FindScriptingName("BRIDGE01"));
    ASSERT_TRUE(door && pile && bridge);
    CAreaFileDoor doorAfter;
    door->Marshal(doorAfter, doorLists);
    EXPECT_EQ(std::memcmp(&doorBefore, &doorAfter, sizeof doorAfter), 0);
    CAreaFileContainer pileAfter;
    pile->Marshal(pileAfter, pileLists);
    EXPECT_EQ(std::memcmp(&pileBefore, &pileAfter, sizeof pileAfter), 0);
    EXPECT_EQ(pile->CountItemsByName("GEM0100"), 1);
    EXPECT_EQ(bridge->m_flags & 0x1, 0x1u);
    EXPECT_EQ(area->m_searchMap.GetLiveMarks(CPoint(24, 27)), 0x80);
}

} // namespace
