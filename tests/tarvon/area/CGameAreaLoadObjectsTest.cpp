// Doors, tiled objects and containers made while an area loads from its
// file: cells clamped to the search map, names entered, tile states listed
// and every object caught up on the time since the image was written.

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTiledObject.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <vector>
#include "tarvon/area/CAreaFileRef.h"
#include "tarvon/area/CTiledObject.h"
#include "tools/datakit/ProjectileFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tarvon/area/CAreaFileReader.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/tarvon/area/AreaObjectFixture.h"

namespace {

using datakit::AreaRecord;
using datakit::AreaSection;


// Loads area images into a CGameArea, some built in memory and one taken from the sample install,
// and checks the objects that come out. Each test puts its area into a slot of the game's
// m_gameAreas before LoadFromFile reads the image. SortDrawLists then moves the new objects into
// the draw lists, and the tests reach them by scripting name or by object id. Where saving is
// covered, Marshal or SaveToResourceCache writes the live area, and a second load must give back
// the same state. Object pointers taken before an Unload are stale after it, so the tests look the
// objects up again by name.
class CGameAreaLoadObjectsTest : public TarvonAppTest {};

// One image carries two objects with bad cells and two containers over one item, so clamping,
// naming, tile entries and the passing of time are all checked on one load. The state is then
// changed, saved and loaded into a second area, and the fixed records of door and chest are
// compared byte for byte.
TEST_F(CGameAreaLoadObjectsTest, LoadMakesDoorsTiledObjectsAndContainersAndCatchesThemUp)
{
    // Base name AR7200: the fixture's tile map with its door table, an
    // 8 x 10-cell search map.
    Override("AR7200.wed", areaobjects::TileMap());
    Override("AR7200LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("AR7200SR.bmp", datakit::WriteUniformBmp(8, 10, 4));
    Override("GEM.itm", datakit::ItemFile({}));
    // The override files are written before the application is made. A test that adds files
    // afterwards has to call dimmScanOverrides itself before they are demanded.
    MakeWithEngines();
    CVasGame* game = m_app->m_pGame;
    // The header's 100 seconds are 1500 ticks at 15 a second, so 198500 ticks have passed at the
    // load. With 4500 ticks to the hour that is about 44 hours, well over the day after which the
    // pile's gem is gone.
    game->m_worldTime.m_gameTime = 200000;
    // The constructor's number matches the slot of m_gameAreas the area is put in, here and in the
    // other tests.
    auto* area = new CGameArea(0);
    area->m_resourceName = "AR7200";
    game->m_gameAreas[0] = area;

    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7200", 8).U32(0x10, 100);  // written at 1500 ticks
    // Door and bridge share this one vertex list, each by a first index and a count: vertices 0
    // and 1 are the door's, 2 and 3 the bridge's. Changing the order here moves cells from one
    // object to the other.
    writer.Section(AreaSection::Vertices, datakit::AreaFileWriter::Vertices({{2, 2}, {50, 3}, {9, 1}, {1, 40}}));
    AreaRecord door = areaobjects::DoorRecord("Gate Door", "DOOR01", 0);
    door.U32(0x50, 0).U16(0x4E, 2);  // closed cells (2, 2) and (50, 3)
    writer.Section(AreaSection::Doors, {door});
    AreaRecord tiled = datakit::AreaSectionRecord(AreaSection::TiledObjects);
    // First vertex 2, count 2. On a map of 8 by 10 cells (9, 1) is brought to (7, 1) and (1, 40)
    // to (1, 9), so one cell tests the right edge and the other the bottom.
    tiled.Text(0, "Drawbridge", 32).Text(0x20, "BRIDGE", 8).U32(0x2C, 2).U16(0x30, 2);
    writer.Section(AreaSection::TiledObjects, {tiled});
    AreaRecord pile = datakit::AreaSectionRecord(AreaSection::Containers);
    pile.Text(0, "Heap", 32).I16(0x20, 20).I16(0x22, 20).U16(0x24, 4).U32(0x44, 1);
    AreaRecord chest = datakit::AreaSectionRecord(AreaSection::Containers);
    // Same place and same item as the pile. Apart from the name only the type at 0x24 differs, 2
    // against 4, and that decides whether the gem outlasts the day.
    chest.Text(0, "Box", 32).I16(0x20, 20).I16(0x22, 20).U16(0x24, 2).U32(0x44, 1);
    writer.Section(AreaSection::Containers, {pile, chest});
    AreaRecord gem = datakit::AreaSectionRecord(AreaSection::Items);
    gem.Text(0, "GEM", 8).U16(10, 1);
    // A single item record serves both containers, since each of them claims one item from the
    // start of the section.
    writer.Section(AreaSection::Items, {gem});
    const std::string image = writer.Image();
    ASSERT_TRUE(area->LoadFromFile(image.data(), uint32_t(image.size()), 0));

    // Names are entered in capitals: the record says "Gate Door" and is found as "GATE DOOR".
    auto* loadedDoor = dynamic_cast<CGameDoor*>(area->FindScriptingName("GATE DOOR"));
    ASSERT_NE(loadedDoor, nullptr);
    EXPECT_EQ(loadedDoor->m_closedCells, (std::vector<CPoint>{{2, 2}, {7, 3}})) << "cells clamped to the map";
    // The mark lies on the clamped cell, so the closed door bars (7, 3) in place of the (50, 3) in
    // the file. Once the door is open the same cell reads 0, as the check after the reload shows.
    EXPECT_EQ(area->m_searchMap.GetLiveMarks(CPoint(7, 3)), 0x80);
    auto* bridge = dynamic_cast<CGameTiledObject*>(area->FindScriptingName("DRAWBRIDGE"));
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->m_firstCells, (std::vector<CPoint>{{7, 1}, {1, 9}}));
    // One tile state for the door and one for the bridge. The door's comes first, so it holds
    // entry 0 and the bridge entry 1.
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
    // A load leaves its objects in the m_pendingAdd lists; this moves them into the draw lists.
    area->SortDrawLists();  // as the game does after a load

    // Saved and loaded again, the objects come back as they were, the
    // opened door and the toggled bridge in their new states.
    loadedDoor->SetDoorOpen(CAIObjectType(), 1);
    bridge->ToggleState();
    // The load only set m_bLeave. The update acts on it before the area is saved, and HEAP must
    // then be missing from the reloaded area.
    heap->AIUpdate();  // the decayed pile leaves
    uint8_t* saved = nullptr;
    uint32_t savedSize = 0;
    area->Marshal(&saved, &savedSize, 0);
    ASSERT_NE(saved, nullptr);
    // Marshal hands over a buffer that the caller releases with std::free, so the bytes are copied
    // first. The copy also has to outlive the Unload below.
    const std::string again(reinterpret_cast<const char*>(saved), savedSize);
    std::free(saved);
    CAreaFileDoor doorBefore;
    CGameDoor::CArrays doorLists;
    // The records are taken while the door and the chest still exist, because Unload ends the
    // objects of the area.
    loadedDoor->Marshal(doorBefore, doorLists);
    CAreaFileContainer boxBefore;
    CGameContainer::CArrays boxLists;
    box->Marshal(boxBefore, boxLists);
    area->Unload();
    // The tile entries of door and bridge must go with their objects, or the list would keep
    // pointing at objects that have ended.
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
    // This compares the fixed record only, but every byte of it; the contents of doorLists are not
    // compared.
    EXPECT_EQ(std::memcmp(&doorBefore, &doorAfter, sizeof doorAfter), 0);
    EXPECT_TRUE(door2->IsOpen());
    EXPECT_EQ(reloaded->m_searchMap.GetLiveMarks(CPoint(7, 3)), 0);
    CAreaFileContainer boxAfter;
    box2->Marshal(boxAfter, boxLists);
    EXPECT_EQ(std::memcmp(&boxBefore, &boxAfter, sizeof boxAfter), 0);
    EXPECT_EQ(bridge2->m_flags, 0x1u);
    EXPECT_EQ(bridge2->m_tiledObject.m_nRequestedState, CTiledObject::kStateClosed);
    // The first save wrote the clamped cells, so clamping them again changes nothing.
    EXPECT_EQ(bridge2->m_firstCells, (std::vector<CPoint>{{7, 1}, {1, 9}}));
}


// Actors enter the draw list their animation gives: a flyer the flight
// list, where it leaves no footprint behind; a dead body that can lie down
// the back list. One written while deactivated comes back
// inactive, holding nothing in the search map; one the game keeps among
// its creatures of the world leaves that list when it leaves the area.
TEST_F(CGameAreaLoadObjectsTest, ActorsEnterTheirAnimationsListAndComeBackAsTheyWereWritten)
{
    Override("AR7200.wed", areaobjects::TileMap());
    Override("AR7200LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("AR7200SR.bmp", datakit::WriteUniformBmp(8, 10, 4));
    // The name serves as record name, as script name and, in capitals, as the creature's resource
    // name, so it must fit the eight characters of a resource name.
    struct Actor {
        const char* name;
        uint32_t animation;
        uint32_t state;
        uint8_t ea;
        int16_t x;
    };
    constexpr uint32_t kDead = CGameSprite::kStateDead, kSavedInactive = CGameSprite::kStateSavedInactive;
    const Actor actors[] = {
        {"Bird", 0xD000, 0, 128, 20},          {"Ghost", 0xC500, kDead, 128, 40},
        {"Walker", 0x6000, 0, 128, 60},        {"Sleeper", 0x6000, kSavedInactive, 128, 80},
        {"Ally", 0x6000, 0, 4, 100},
    };
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7200", 8);
    std::vector<AreaRecord> records;
    for (const Actor& a : actors) {
        datakit::CreatureFile creature;
        creature.scriptName = a.name;
        creature.animation = a.animation;
        creature.state = a.state;
        creature.ea = a.ea;
        std::string file = a.name;
        for (char& c : file)
            c = char(toupper(c));
        Override(file + ".cre", datakit::WriteCreatureFile(creature));
        AreaRecord record = datakit::AreaSectionRecord(AreaSection::Actors);
        // An expiry of -1 means the actor does not run out, and the 24 set bits make it present at
        // every hour, so neither can keep a creature out of the lists checked below.
        records.push_back(record.Text(0, a.name, 32).I16(0x20, a.x).I16(0x22, 60).I32(0x38, -1).U32(0x40, 0xFFFFFF)
                              .Text(0x80, file, 8));
    }
    writer.Section(AreaSection::Actors, records);
    const std::string image = writer.Image();
    MakeWithEngines();
    CVasGame* game = m_app->m_pGame;
    auto* area = new CGameArea(0);
    area->m_resourceName = "AR7200";
    game->m_gameAreas[0] = area;
    ASSERT_TRUE(area->LoadFromFile(image.data(), uint32_t(image.size()), 0));
    area->SortDrawLists();

    // The cast is unchecked, so this may only be asked for names of creatures. A name that is not
    // found gives null, which the callers assert against before use.
    auto find = [&](const char* name) { return static_cast<CGameSprite*>(area->FindScriptingName(name)); };
    // The draw lists hold object ids cast to pointers, not the addresses of objects, so the id is
    // cast the same way to be found.
    auto listed = [](const CPtrList& list, int32_t id) {
        return list.Find(reinterpret_cast<void*>(intptr_t(id))) != nullptr;
    };
    // The bird flies; the dead one's body (a bat of the flying list, whose
    // animation can lie down, as a bird's cannot) lies on the ground.
    const struct {
        const char* name;
        const CPtrList& list;
    } placed[] = {{"Bird", area->m_flightList}, {"Ghost", area->m_backList}};
    for (const auto& p : placed) {
        CGameSprite* creature = find(p.name);
        ASSERT_NE(creature, nullptr) << p.name;
        EXPECT_TRUE(listed(p.list, creature->m_id)) << p.name;
        EXPECT_FALSE(listed(area->m_frontList, creature->m_id)) << p.name;
        EXPECT_EQ(creature->m_bInSearchMap, 0) << p.name;
    }
    CGameSprite* walker = find("Walker");
    CGameSprite* sleeper = find("Sleeper");
    CGameSprite* ally = find("Ally");
    ASSERT_TRUE(walker && sleeper && ally);
    EXPECT_TRUE(listed(area->m_frontList, walker->m_id));
    EXPECT_EQ(walker->m_bActive, 1);
    // Written deactivated: inactive now, the bit spent, no footprint.
    EXPECT_EQ(sleeper->m_bActive, 0);
    EXPECT_EQ(sleeper->m_baseStats.m_generalState & kSavedInactive, 0u);
    EXPECT_EQ(sleeper->m_bInSearchMap, 0);
    EXPECT_EQ(walker->m_baseStats.m_generalState & kSavedInactive, 0u);
    // The search map counts the two standing walkers and nothing else.
    int32_t footprints = 0;
    for (CGameSprite* creature : {walker, ally}) {
        EXPECT_EQ(creature->m_bInSearchMap, 1);
        // Search cells are 16 by 12 pixels: the walker at (60, 60) stands in cell (3, 5), the ally
        // at (100, 60) in cell (6, 5). The expected total is worked out from each creature's own
        // footprint.
        footprints += area->m_searchMap.CountFootprintCells(SearchCellOfPoint(creature->m_position),
                                                            creature->GetFootprintSize());
    }
    EXPECT_GT(footprints, 0);
    // Equality with the sum shows that bird, ghost and sleeper added no marks; the check above
    // keeps this from passing with a total of zero.
    EXPECT_EQ(area->m_searchMap.CountCreatureMarks(), footprints);

    // The bird flies off and leaves the area: no counter of the search map
    // changes, at its start or at its end.
    CGameSprite* bird = find("Bird");
    // The position is set directly, without a move through the search map. If leaving took away a
    // footprint the bird never put down, the count around cell (6, 8) would change.
    bird->m_position = CPoint(110, 100);
    bird->RemoveFromArea();
    EXPECT_EQ(area->m_searchMap.CountCreatureMarks(), footprints);

    // An ally of the party is kept by the game while it stands here.
    const void* allyElement = reinterpret_cast<void*>(intptr_t(ally->m_id));
    EXPECT_NE(game->m_lstGlobalCreatures.Find(const_cast<void*>(allyElement)), nullptr);
    // The id is kept before the removal because the ally is gone from the registry afterwards and
    // must not be read again.
    const int32_t allyId = ally->m_id;
    ally->RemoveFromArea();
    CGameObject* gone = nullptr;
    EXPECT_NE(game->m_objectRegistry.GetShared(uint32_t(allyId), &gone), CGameObjectRegistry::kSuccess);
    EXPECT_EQ(game->m_lstGlobalCreatures.Find(const_cast<void*>(allyElement)), nullptr);
}

// Every section gets a record, and the image goes through load and save twice. A record lost by
// the first load would be missing from both saves alike, so the counts of the first save are
// checked as well as the equality of the two.
TEST_F(CGameAreaLoadObjectsTest, EveryKindOfRecordComesBackFromASavedImage)
{
    Override("AR7200.wed", areaobjects::TileMap());
    Override("AR7200LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("AR7200SR.bmp", datakit::WriteUniformBmp(8, 10, 4));
    Override("GEM.itm", datakit::ItemFile({}));
    datakit::CreatureFile guard;
    guard.scriptName = "Guard";
    Override("GUARD.cre", datakit::WriteCreatureFile(guard));
    // An area projectile that lasts (kind 3, area flags 0x04).
    datakit::ProjectileFileData projectile;
    projectile.kind = 3;
    projectile.areaFlags = 4;
    Override("ARROW.pro", datakit::WriteProjectileFile(projectile));
    MakeWithEngines();
    CVasGame* game = m_app->m_pGame;
    // At tick 3000 the second actor's 100 seconds, 1500 ticks, are long past, while the area
    // itself was written at 190 seconds, only 150 ticks ago.
    game->m_worldTime.m_gameTime = 3000;

    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7200", 8).U32(0x10, 190);
    writer.Section(AreaSection::Vertices, datakit::AreaFileWriter::Vertices(areaobjects::Vertices()));
    const auto actor = [](int16_t x, int32_t expiry) {
        AreaRecord record = datakit::AreaSectionRecord(AreaSection::Actors);
        return record.Text(0, "Watch", 32).I16(0x20, x).I16(0x22, 40).I32(0x38, expiry).U32(0x40, 0xFFFFFF)
            .Text(0x80, "GUARD", 8);
    };
    // The second actor's time ran out at 100 seconds.
    writer.Section(AreaSection::Actors, {actor(30, -1), actor(60, 100)});
    AreaRecord region = datakit::AreaSectionRecord(AreaSection::Regions);
    writer.Section(AreaSection::Regions, {region.Text(0, "Pit", 32).U16(0x20, 1).U32(0x2C, 0).U16(0x2A, 4)});
    AreaRecord spawn = datakit::AreaSectionRecord(AreaSection::SpawnPoints);
    writer.Section(AreaSection::SpawnPoints, {spawn.Text(0, "Camp", 32).I16(0x20, 50).I16(0x22, 50)});
    AreaRecord entrance = datakit::AreaSectionRecord(AreaSection::Entrances);
    writer.Section(AreaSection::Entrances, {entrance.Text(0, "North", 32).I16(0x20, 40).I16(0x22, 30)});
    AreaRecord chest = datakit::AreaSectionRecord(AreaSection::Containers);
    writer.Section(AreaSection::Containers,
                   {chest.Text(0, "Box", 32).I16(0x20, 20).I16(0x22, 20).U16(0x24, 2).U32(0x44, 1)});
    AreaRecord gem = datakit::AreaSectionRecord(AreaSection::Items);
    writer.Section(AreaSection::Items, {gem.Text(0, "GEM", 8).U16(10, 1)});
    AreaRecord sound = datakit::AreaSectionRecord(AreaSection::Sounds);
    writer.Section(AreaSection::Sounds, {sound.Text(0, "Wind", 32).U16(0x20, 60).U16(0x22, 60)});
    AreaRecord variable = datakit::AreaSectionRecord(AreaSection::Variables);
    writer.Section(AreaSection::Variables, {variable.Text(0, "COUNT", 32).I32(0x28, 3)});
    // The door's closed cells are vertices 10 and 11, and the bridge below uses 16 and 17. The
    // fixture's vertex list must stay long enough for both.
    writer.Section(AreaSection::Doors, {areaobjects::DoorRecord("Gate Door", "DOOR01", 0).U32(0x50, 10).U16(0x4E, 2)});
    AreaRecord statue = datakit::AreaSectionRecord(AreaSection::Statics);
    writer.Section(AreaSection::Statics, {statue.Text(0, "Statue", 32).I16(0x20, 70).I16(0x22, 70)});
    AreaRecord tiled = datakit::AreaSectionRecord(AreaSection::TiledObjects);
    writer.Section(AreaSection::TiledObjects,
                   {tiled.Text(0, "Drawbridge", 32).Text(0x20, "BRIDGE", 8).U32(0x2C, 16).U16(0x30, 2)});
    AreaRecord note = datakit::AreaSectionRecord(AreaSection::MapNotes);
    writer.Section(AreaSection::MapNotes, {note.I16(0, 64).I16(2, 64).U32(4, 1234)});
    // Append returns the offset at which the bytes land. The trap record stores that offset and
    // the length 8, so the block has to be appended before the record is filled.
    const uint32_t effectsAt = writer.Append(std::string("EFFECTS!", 8));
    AreaRecord trap = datakit::AreaSectionRecord(AreaSection::Traps);
    writer.Section(AreaSection::Traps, {trap.Text(0, "ARROW", 8).U32(0x08, effectsAt).U16(0x0C, 8).U16(0x0E, 3)
                                            .I16(0x14, 25).I16(0x16, 40).I16(0x18, 7).U8(0x1B, 255)});
    const std::string image = writer.Image();

    // Loaded and saved, then the saved image loaded and saved again.
    std::string saved[2];
    const std::string* from = &image;
    // The clock stands still between the passes, so the second load has no elapsed time to catch
    // up on and cannot differ from the first for that reason. Both areas stay loaded, each in its
    // own slot.
    for (int pass = 0; pass < 2; ++pass) {
        auto* area = new CGameArea(uint8_t(pass));
        area->m_resourceName = "AR7200";
        game->m_gameAreas[pass] = area;
        ASSERT_TRUE(area->LoadFromFile(from->data(), uint32_t(from->size()), 0)) << pass;
        area->SortDrawLists();
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        area->Marshal(&bytes, &size, 0);
        ASSERT_NE(bytes, nullptr) << pass;
        saved[pass].assign(reinterpret_cast<const char*>(bytes), size);
        std::free(bytes);
        // The next pass reads what this one wrote. The pointer stays good because the array of
        // strings is fixed.
        from = &saved[pass];
    }
    CAreaFileReader first(saved[0].data(), uint32_t(saved[0].size()), "first");
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first.m_actors.GetCount(), 1u) << "the expired actor stays out";
    for (const uint32_t count :
         {first.m_regions.GetCount(), first.m_spawnPoints.GetCount(), first.m_entrances.GetCount(),
          first.m_containers.GetCount(), first.m_items.GetCount(), first.m_sounds.GetCount(),
          first.m_variables.GetCount(), first.m_doors.GetCount(), first.m_statics.GetCount(),
          first.m_tiledObjects.GetCount(), first.m_mapNotes.GetCount(), first.m_traps.GetCount()})
        EXPECT_EQ(count, 1u);
    EXPECT_EQ(first.m_traps[0].m_x, 25);
    // The creature goes embedded as "*UARD", its first letter kept aside.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.m_actors[0].m_creature), 5), "*UARD");
    EXPECT_EQ(first.m_actors[0].m_nameLetter, 'G');
    // Nothing changed in between: the second save is the first, byte for
    // byte, but for the embedded creature's instance, which is the id of
    // the object each load makes.
    EXPECT_EQ(saved[1].size(), saved[0].size());
    for (std::string& bytes : saved) {
        CAreaFileReader reader(bytes.data(), uint32_t(bytes.size()), "saved");
        ASSERT_TRUE(reader.IsValid());
        const size_t instance = size_t(reader.m_actors[0].m_creatureOffset) + 0x27C;
        // The offset comes from the file, so it is checked against the size before four bytes are
        // overwritten there.
        ASSERT_LE(instance + 4, bytes.size());
        std::fill(bytes.begin() + std::ptrdiff_t(instance), bytes.begin() + std::ptrdiff_t(instance + 4), '\0');
    }
    // Given both ends, std::mismatch stops at the shorter string, so saves of different length are
    // not read past their end. The result only serves the failure message.
    const auto differs = std::mismatch(saved[0].begin(), saved[0].end(), saved[1].begin(), saved[1].end());
    EXPECT_TRUE(saved[1] == saved[0]) << "first difference at " << (differs.first - saved[0].begin());
}
} // namespace

namespace {

// Plays a locked door through on the sample area: refused without its key, opened with it, then
// saved and loaded again.
TEST_F(CGameAreaLoadObjectsTest, TheSampleAreaHasALockedDoorItsKeyAndABridge)
{
    MakeWithEngines();
    // The root paths are set before the override list is built and scanned, so that AR0100 is
    // demanded from the sample install.
    dimmResetAll();
    dimmSetRootPaths(GameProcess::SampleInstallRoot().c_str(), m_install.Path().c_str());
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    CVasGame* game = m_app->m_pGame;
    auto* area = new CGameArea(0);
    area->m_resourceName = "AR0100";
    game->m_gameAreas[0] = area;
    {
        // The image is used only while the ref that demanded it is in scope.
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
    EXPECT_EQ(door->m_tiledObject.m_nEntryIndex, 1);
    // The doorway's door stands open and its tiles are listed first.
    auto* doorway = dynamic_cast<CGameDoor*>(area->FindScriptingName("DOOR01"));
    ASSERT_NE(doorway, nullptr);
    EXPECT_TRUE(doorway->IsOpen());
    EXPECT_EQ(doorway->m_tiledObject.m_nEntryIndex, 0);
    // This cell belongs to the locked DOOR02, not to the open doorway: it reads 0x80 now and 0
    // once DOOR02 opens.
    EXPECT_EQ(area->m_searchMap.GetLiveMarks(CPoint(28, 5)), 0x80);
    EXPECT_EQ(pile->CountItemsByName("KEY0100"), 1);

    // A party member takes the key from the pile and opens the door with it.
    auto* member = new CGameSprite;
    uint32_t id = 0;
    ASSERT_EQ(game->m_objectRegistry.Add(&id, member, 0), CGameObjectRegistry::kSuccess);
    member->m_id = int32_t(id);
    // The opener is passed as an object id, so the member needs its registry id and a place in the
    // party before the door is tried.
    game->m_characterPortraits[0] = game->m_characters[0] = member->m_id;
    game->m_nCharacters = 1;
    CAIObjectType opener;
    opener.m_instance = member->m_id;
    // Tried first without the key, so that the later success can be put down to the key alone.
    door->SetDoorOpen(opener, 0);
    EXPECT_FALSE(door->IsOpen()) << "no key yet";
    member->m_items[18] = pile->GetItem(0);
    // The member now holds the item, so the pile's entry is set to null before the list is
    // compressed; otherwise two holders would share one item.
    pile->m_items.SetAt(pile->m_items.FindIndex(0), nullptr);
    pile->CompressItemList();
    door->SetDoorOpen(opener, 0);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_FALSE(door->IsLocked());
    EXPECT_EQ(area->m_searchMap.GetLiveMarks(CPoint(28, 5)), 0);
    bridge->ToggleState();
    // Toggling the bridge bars this cell, and the mark must be there again after the reload.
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
    // The same area object is loaded again here, so door, pile and bridge are stale until they are
    // looked up anew.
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
    // No game time passes between save and load, so this gem does not decay as the one in the
    // first test's pile did.
    EXPECT_EQ(pile->CountItemsByName("GEM0100"), 1);
    EXPECT_EQ(bridge->m_flags & 0x1, 0x1u);
    EXPECT_EQ(area->m_searchMap.GetLiveMarks(CPoint(24, 27)), 0x80);
}

} // namespace
