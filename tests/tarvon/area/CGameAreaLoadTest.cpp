// Areas built from area files in the override folder of a temporary install
// root, read by the real resource manager into the application's game.

#include "tarvon/area/CGameArea.h"
#include "tarvon/anim/CGameAnimationTypeAmbient.h"
#include "tarvon/anim/CGameAnimationTypeTownStatic.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/area/CAreaFileRef.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CObjectMarker.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/projectiles/CAirEffectObjects.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/area/CAreaFileReader.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/messages/CSessionSettings.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/objects/CGameAIArea.h"
#include "pellix/resman/ResOverrides.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/GameProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/mkinstall/SampleLayout.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using datakit::AreaRecord;
using datakit::AreaSection;


AreaRecord Actor(int16_t x, int16_t y, const std::string& creature, int32_t expiry)
{
    AreaRecord actor = datakit::AreaSectionRecord(AreaSection::Actors);
    // Present at every hour.
    actor.I16(0x20, x).I16(0x22, y).I32(0x38, expiry).U32(0x40, 0xFFFFFF).Text(0x80, creature, 8);
    return actor;
}

class CGameAreaLoadTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        datakit::TwoDAWriter master("0");
        master.Columns({"AREA"});
        master.Row("AR7100", {"1"});
        Override("MASTAREA.2da", master.Build());
        // The companion files of base name "AR7100": a 2 x 2 tile map and
        // its light, height and search bitmaps.
        Override("AR7100.wed", datakit::WedFile({datakit::WedOverlay{2, 2, "AR7100"}}, 0));
        Override("AR7100N.wed", datakit::WedFile({datakit::WedOverlay{2, 2, "AR7100N"}}, 0));
        Override("AR7100LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
        Override("AR7100HT.bmp", datakit::WriteUniformBmp(8, 8, 8));
        Override("AR7100SR.bmp", datakit::WriteUniformBmp(8, 10, 4));
        Override("AR7300LM.bmp", datakit::WriteUniformBmp(8, 8, 8));  // a light map without tiles
        datakit::CreatureFile hostile;
        hostile.ea = 255;
        hostile.scriptName = "Guard";
        Override("GUARD.cre", datakit::WriteCreatureFile(hostile));
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_game->m_worldTime.m_gameTime = 3000;
        m_area = new CGameArea(0);
        m_area->m_resourceName = "AR7100";
        m_game->m_gameAreas[0] = m_area;
    }

    // An area of base name AR7100 with the given header changes.
    datakit::AreaFileWriter Writer()
    {
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7100", 8).Text(0x94, "AR7100", 8);
        return writer;
    }
    bool Load(const datakit::AreaFileWriter& writer)
    {
        m_image = writer.Image();
        return m_area->LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0);
    }
    template <class T>
    T* Object(void* element)
    {
        CGameObject* object = nullptr;
        m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(element)), &object);
        return dynamic_cast<T*>(object);
    }
    template <class T>
    std::vector<T*> Listed(const CPtrList& list)
    {
        std::vector<T*> out;
        for (POSITION at = list.GetHeadPosition(); at;)
            if (T* object = Object<T>(list.GetNext(at)))
                out.push_back(object);
        return out;
    }

    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    std::string m_image;
};

} // namespace

TEST_F(CGameAreaLoadTest, LoadBuildsTheAreaItsCreaturesAndItsOwnObjects)
{
    datakit::CreatureFile ally;
    ally.ea = 4;
    ally.scriptName = "Helper";
    const std::string embedded = datakit::WriteCreatureFile(ally);
    datakit::AreaFileWriter writer = Writer();
    const uint32_t embeddedAt = writer.Append(embedded);
    AreaRecord inline_ = Actor(100, 90, "*ELPER", -1);
    inline_.U32(0x88, embeddedAt).U32(0x8C, uint32_t(embedded.size()));
    AreaRecord expired = Actor(10, 10, "GUARD", 200);  // gone at tick 3000
    AreaRecord lasting = Actor(60, 50, "GUARD", 201);
    lasting.Text(0x48, "DGUARD", 8);
    // A damaged file's seconds past what 32 bits of ticks hold.
    AreaRecord forever = Actor(70, 50, "GUARD", 0x7FFFFFF0);
    writer.Section(AreaSection::Actors, {inline_, expired, lasting, forever});
    AreaRecord variable = datakit::AreaSectionRecord(AreaSection::Variables);
    variable.Text(0, "MYVAR", 32).I32(0x28, 7);
    writer.Section(AreaSection::Variables, {variable});
    AreaRecord entrance = datakit::AreaSectionRecord(AreaSection::Entrances);
    entrance.Text(0, "Exit1", 32).I16(0x20, 40).I16(0x22, 30);
    writer.Section(AreaSection::Entrances, {entrance, entrance});
    writer.Header().U16(0x4E, 100);  // fog certain
    writer.Explored(std::string("\x03", 1));

    ASSERT_TRUE(Load(writer));
    EXPECT_EQ(m_area->m_loaded, 1);
    EXPECT_EQ(m_area->m_settleCountdown, 8);
    EXPECT_EQ(m_area->m_partyPresence, 255);
    EXPECT_EQ(m_area->m_overlayTransparency, 128);
    EXPECT_EQ(m_area->m_view.m_nAreaTilesAcross, 2);
    EXPECT_EQ(m_area->m_searchMap.m_nWidth, 8);
    EXPECT_EQ(m_area->m_cellMarks.size(), 80u);
    EXPECT_EQ(m_area->m_songType, 1);  // tick 3000 is night
    EXPECT_EQ(m_area->m_musicDelay, 80);
    // A master area with certain fog starts its weather in state 7.
    EXPECT_EQ(m_game->m_pMasterArea, m_area);
    EXPECT_EQ(m_area->m_weather.m_nState, 7u);
    EXPECT_EQ(m_area->m_weather.m_nLastApplyFlag, 1);
    EXPECT_EQ(m_area->m_entryPoints.GetCount(), 2);
    ASSERT_NE(m_area->m_variables.Find("MYVAR"), nullptr);
    EXPECT_EQ(m_area->m_variables.Find("MYVAR")->m_intValue, 7);

    // Everything waits for the first sort; the markers stand nowhere.
    const auto front = Listed<CGameObject>(m_area->m_pendingAdd[DRAW_LIST_FRONT]);
    ASSERT_EQ(front.size(), 4u);
    EXPECT_EQ(front[0]->GetObjectType(), OBJECT_MARKER);
    EXPECT_EQ(front[0]->m_position, CPoint(-1, -1));
    auto* helper = dynamic_cast<CGameSprite*>(front[1]);
    auto* guard = dynamic_cast<CGameSprite*>(front[2]);
    ASSERT_TRUE(helper && guard);
    EXPECT_EQ(helper->m_position, CPoint(100, 90));
    EXPECT_STREQ(helper->m_resRef.GetResRefStr().GetString(), "*ELPER");
    EXPECT_EQ(guard->m_position, CPoint(60, 50));
    EXPECT_STREQ(guard->m_dialog.GetResRefStr().GetString(), "DGUARD");
    auto* lastingLonger = dynamic_cast<CGameSprite*>(front[3]);
    ASSERT_NE(lastingLonger, nullptr);
    EXPECT_EQ(lastingLonger->m_expiryTime, INT32_MAX);
    // Built as every creature is: present at its hours and animated, so
    // it steps its frames and walks the paths it is given.
    for (CGameSprite* creature : {helper, guard}) {
        EXPECT_TRUE(creature->IsConstructed());
        EXPECT_EQ(creature->m_bAnimate, 1);
        EXPECT_TRUE(creature->IsPresent());
    }
    ASSERT_EQ(Listed<CObjectMarker>(m_area->m_pendingAdd[DRAW_LIST_FLIGHT]).size(), 1u);
    const auto scripts = Listed<CGameAIArea>(m_area->m_pendingAdd[DRAW_LIST_BACK]);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0]->m_id, m_area->m_areaScriptId);
    EXPECT_EQ(scripts[0]->m_position, CPoint(0, 0));
    // The area's script runs as slot 6, "ACHIEVEM" apart in slot 7.
    ASSERT_NE(scripts[0]->m_scripts[6], nullptr);
    ASSERT_NE(scripts[0]->m_scripts[7], nullptr);
    EXPECT_STREQ(scripts[0]->m_scripts[6]->m_resRef.GetResRefStr().GetString(), "AR7100");
    EXPECT_STREQ(scripts[0]->m_scripts[7]->m_resRef.GetResRefStr().GetString(), "ACHIEVEM");

    // Creatures are found by script name; an EA below 16 joins the game's
    // global creatures.
    ASSERT_NE(m_area->m_scriptingNames.Find("HELPER"), nullptr);
    EXPECT_EQ(m_area->m_scriptingNames.Find("HELPER")->m_intValue, helper->m_id);
    // Of two guards the one listed last holds the name.
    EXPECT_EQ(m_area->m_scriptingNames.Find("GUARD")->m_intValue, lastingLonger->m_id);
    const void* helperElement = reinterpret_cast<void*>(intptr_t(helper->m_id));
    EXPECT_NE(m_game->m_lstGlobalCreatures.Find(const_cast<void*>(helperElement)), nullptr);
    EXPECT_EQ(m_game->m_lstGlobalCreatures.GetCount(), 1);
    m_game->m_lstGlobalCreatures.RemoveAll();

    // Unloading takes every object out; those that belong to the area end.
    m_area->SortDrawLists();
    const int32_t guardId = guard->m_id;
    m_area->Unload();
    CGameObject* gone = nullptr;
    EXPECT_NE(m_game->m_objectRegistry.GetShared(uint32_t(guardId), &gone), CGameObjectRegistry::kSuccess);
    EXPECT_NE(m_game->m_objectRegistry.GetShared(uint32_t(m_area->m_areaScriptId), &gone),
              CGameObjectRegistry::kSuccess);
    EXPECT_EQ(m_area->m_loaded, 0);
    EXPECT_EQ(m_area->m_partyPresence, 0);
    EXPECT_TRUE(m_area->m_entryPoints.IsEmpty());
    EXPECT_TRUE(m_area->m_frontList.IsEmpty() && m_area->m_backList.IsEmpty());
}

TEST_F(CGameAreaLoadTest, ClockDecidesTheTileMapAndMissingCompanionsFailTheLoad)
{
    // Extended night: the night tile map before 29250 ticks into the day.
    const struct {
        uint32_t gameTime;
        uint16_t areaType;
        int32_t night;
        int16_t song;
    } cases[] = {{28000, 0x40, 1, 0}, {30000, 0x40, 0, 0}, {28000, 0, 0, 0}, {100000, 0x40, 1, 1}};
    for (const auto& c : cases) {
        m_game->m_worldTime.m_gameTime = c.gameTime;
        datakit::AreaFileWriter writer = Writer();
        writer.Header().U16(0x48, c.areaType);
        ASSERT_TRUE(Load(writer)) << c.gameTime;
        EXPECT_EQ(m_area->m_view.m_bNightLoaded, c.night) << c.gameTime << " " << c.areaType;
        EXPECT_EQ(m_area->m_songType, c.song) << c.gameTime;
    }

    LogCapture log;
    datakit::AreaFileWriter noLight = Writer();
    noLight.Header().Text(0x08, "AR7200", 8);
    EXPECT_FALSE(Load(noLight));
    EXPECT_TRUE(log.Contains("light map AR7200LM missing"));
    datakit::AreaFileWriter noTiles = Writer();
    noTiles.Header().Text(0x08, "AR7300", 8);
    EXPECT_FALSE(Load(noTiles));
    EXPECT_TRUE(log.Contains("tile map AR7300 missing"));
    EXPECT_EQ(m_area->m_loaded, 0);
    // A damaged image is refused before anything is bound.
    EXPECT_FALSE(m_area->LoadFromFile("AREAV1.0", 8, 0));
}

namespace {

// Areas whose tile maps are damaged, each with its light, height and search
// bitmaps, so that only the tile map can stop the load.
class CGameAreaLoadDamagedTileMapTest : public CGameAreaLoadTest {
protected:
    struct Damage {
        const char* area;
        const char* what;
        std::string wed;
        const char* fault;
    };
    static std::vector<Damage> Damages()
    {
        auto good = [](const char* name) { return datakit::WedFile({datakit::WedOverlay{2, 2, name}}, 1); };
        auto patched = [&](const char* name, std::function<size_t(const std::string&)> at, uint32_t value) {
            std::string s = good(name);
            const size_t where = at(s);
            for (int i = 0; i < 4; ++i)
                s[where + i] = char(value >> (8 * i));
            return s;
        };
        auto field = [](size_t offset) { return [offset](const std::string&) { return offset; }; };
        auto overlay0 = [](size_t offset) {
            return [offset](const std::string& s) { return size_t(uint8_t(s[16])) + offset; };
        };
        return {
            {"AR7501", "truncated", good("AR7501").substr(0, 70), "overlay 0's tile map"},
            {"AR7502", "overlay count huge", patched("AR7502", field(8), 0x10000000), "268435456 overlays"},
            {"AR7503", "overlay count wrapping", patched("AR7503", field(8), 0xAAAAAAABu), "2863311531 overlays"},
            {"AR7504", "tile-map size wrapping", patched("AR7504", overlay0(0), 0xFFFFFFFFu), "4294836225 cells"},
            {"AR7505", "look-up offset past the end", patched("AR7505", overlay0(20), 0x7FFFFFFF),
             "overlay 0's tile look-up at 2147483647"},
            {"AR7506", "secondary header past the end", patched("AR7506", field(20), 0xFFFFFF00u), "secondary header"},
            {"AR7507", "door count past the end", patched("AR7507", field(12), 5000), "5000 doors"},
        };
    }
    void SetUp() override
    {
        for (const Damage& d : Damages()) {
            const std::string name = d.area;
            Override(name + ".wed", d.wed);
            Override(name + "LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
            Override(name + "HT.bmp", datakit::WriteUniformBmp(8, 8, 8));
            Override(name + "SR.bmp", datakit::WriteUniformBmp(8, 10, 4));
        }
        CGameAreaLoadTest::SetUp();
    }
};

} // namespace

TEST_F(CGameAreaLoadDamagedTileMapTest, DamagedTileMapsAreRefusedByTheReaderAndStopTheLoad)
{
    for (const Damage& d : Damages()) {
        datakit::AreaFileWriter writer = Writer();
        writer.Header().Text(0x08, d.area, 8);
        LogCapture log;
        EXPECT_FALSE(Load(writer)) << d.what;
        EXPECT_EQ(m_area->m_loaded, 0) << d.what;
        const std::string refusal = std::string("WED: ") + d.area + ".wed refused: ";
        EXPECT_EQ(log.Count(refusal), 1u) << d.what;
        EXPECT_EQ(log.Count(d.fault), 1u) << d.what;
        EXPECT_TRUE(log.Contains(std::string("tile map ") + d.area + " unreadable; not loaded")) << d.what;
    }
    // The same area with its sound tile map loads.
    ASSERT_TRUE(Load(Writer()));
}

TEST_F(CGameAreaLoadTest, TheSampleInstallAreaLoadsWithItsCreature)
{
    dimmResetAll();
    dimmSetRootPaths(GameProcess::SampleInstallRoot().c_str(), m_install.Path().c_str());
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    CAreaFileRef file;
    file.SetResRef("AR0100");
    const void* image = file.Demand();
    ASSERT_NE(image, nullptr);
    m_area->m_resourceName = "AR0100";
    // Loading with progress adds to the application's done counter and
    // leaves the record's text alone.
    m_app->m_loadingProgress.m_nValues[0] = 0xF001F8;
    m_app->m_loadingProgress.m_nValues[2] = 0;
    ASSERT_TRUE(m_area->LoadFromFile(image, file.GetDataSize(), 1));
    EXPECT_EQ(m_app->m_loadingProgress.m_nValues[0], 0xF001F8);
    EXPECT_GT(m_app->m_loadingProgress.m_nValues[2], 0);
    m_area->SortDrawLists();
    EXPECT_EQ(m_area->m_view.m_nAreaTilesAcross, 10);
    EXPECT_EQ(m_area->m_searchMap.m_nWidth, 40);
    // One villager from its creature file, one carried in the area file;
    // a pilgrim whose body his animation id names and a cow whose INI names
    // hers, their cells found in the install root (front list by y), and
    // the stag, the dog, the horse and the ox; the birds fly in the flight
    // list.
    const auto creatures = Listed<CGameSprite>(m_area->m_frontList);
    ASSERT_EQ(creatures.size(), 8u);
    EXPECT_EQ(Listed<CGameSprite>(m_area->m_flightList).size(), 2u);
    const CPoint places[] = {{80, 48},   {184, 96},  {560, 120}, {596, 196},
                             {600, 300}, {216, 320}, {344, 336}, {480, 370}};
    for (size_t i = 0; i < std::size(places); ++i)
        EXPECT_EQ(creatures[i]->m_position, places[i]) << i;
    const auto* pilgrim = dynamic_cast<const CGameAnimationTypeTownStatic*>(creatures[0]->m_pAnimation);
    ASSERT_NE(pilgrim, nullptr);
    EXPECT_EQ(pilgrim->m_animationID, 0x4310);
    EXPECT_STREQ(pilgrim->m_cell.GetResRef(), "MSPLG1");
    EXPECT_NE(pilgrim->m_cell.GetRes(), nullptr);
    const auto* cow = dynamic_cast<const CGameAnimationTypeAmbient*>(creatures[1]->m_pAnimation);
    ASSERT_NE(cow, nullptr);
    EXPECT_EQ(cow->m_animationID, 0xC100);
    EXPECT_STREQ(cow->m_cellG1.GetResRef(), "ACOWG1");
    EXPECT_NE(cow->m_cellG1.GetRes(), nullptr);
    ASSERT_NE(m_area->m_scriptingNames.Find("VILLAGER"), nullptr);
    ASSERT_NE(m_area->m_scriptingNames.Find("FISHER"), nullptr);
    EXPECT_EQ(m_area->m_entryPoints.GetCount(), 1);
    // Two doors (the second locked, front list by y), a chest and two piles:
    // the second at the party's start, its cup found by a point there.
    const auto doors = Listed<CGameDoor>(m_area->m_frontList);
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_EQ(m_area->FindScriptingName("Door01"), doors[1]);
    EXPECT_EQ(m_area->FindScriptingName("Door02"), doors[0]);
    const auto containers = Listed<CGameContainer>(m_area->m_backList);
    ASSERT_EQ(containers.size(), 3u);
    for (const char* name : {"Chest01", "Pile01", "Pile02"})
        EXPECT_NE(std::find(containers.begin(), containers.end(), m_area->FindScriptingName(name)), containers.end())
            << name;
    auto* start = dynamic_cast<CGameContainer*>(m_area->FindScriptingName("Pile02"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->GetItem(0), nullptr);
    EXPECT_EQ(start->GetItem(0)->GetResRef(), "CUP01");
    EXPECT_TRUE(start->GetBoundingBox().PtInRect(CPoint(mkinstall::layout::kStartX, mkinstall::layout::kStartY)));

    // Written back, the area keeps its creatures (the birds of the flight
    // list among them), doors, containers and bridge.
    uint8_t* saved = nullptr;
    uint32_t size = 0;
    m_area->Marshal(&saved, &size, 1);
    ASSERT_NE(saved, nullptr);
    CAreaFileReader reader(saved, size, "AR0100");
    EXPECT_EQ(reader.m_actors.GetCount(), 10u);
    EXPECT_EQ(reader.m_doors.GetCount(), 2u);
    EXPECT_EQ(reader.m_containers.GetCount(), 3u);
    EXPECT_EQ(reader.m_tiledObjects.GetCount(), 1u);
    // At least the doors', chest's and bridge's outlines and cells; the
    // region's outline (4 more) comes back once the area keeps regions.
    EXPECT_GE(reader.m_vertices.GetCount(), 32u);
    std::free(saved);
}

TEST_F(CGameAreaLoadTest, SavingWritesTheLiveAreaThatLoadsBackTheSame)
{
    datakit::AreaFileWriter writer = Writer();
    AreaRecord far = Actor(50, 60, "GUARD", -1);
    AreaRecord kept = Actor(70, 80, "GUARD", -1);
    writer.Section(AreaSection::Actors, {far, kept});
    AreaRecord variable = datakit::AreaSectionRecord(AreaSection::Variables);
    variable.Text(0, "COUNT", 32).I32(0x28, 3);
    writer.Section(AreaSection::Variables, {variable});
    AreaRecord entrance = datakit::AreaSectionRecord(AreaSection::Entrances);
    entrance.Text(0, "North", 32).I16(0x20, 40).I16(0x22, 30);
    writer.Section(AreaSection::Entrances, {entrance});
    writer.Header().U16(0x48, 0x01).U8(0x52, 77);
    writer.Explored(std::string("\x05\x80", 2));
    ASSERT_TRUE(Load(writer));
    m_area->SortDrawLists();
    auto creatures = Listed<CGameSprite>(m_area->m_frontList);
    ASSERT_EQ(creatures.size(), 2u);
    creatures[0]->m_position = CPoint(-300, 60);  // outside: brought to the edge
    creatures[1]->m_hoursMask = 0x00FF00;
    // What placed the creature goes back with it: wander distances, its
    // placement point and the game time it leaves at.
    creatures[1]->m_distance1 = 7;
    creatures[1]->m_distance2 = 9;
    creatures[1]->m_placementPoint = CPoint(33, 44);
    creatures[1]->m_expiryTime = 90000;

    m_game->m_worldTime.m_gameTime = 4515;
    uint8_t* image = nullptr;
    uint32_t size = 0;
    m_area->Marshal(&image, &size, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image), 8), "AREAV1.0");
    CAreaFileReader reader(image, size, "saved");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetHeader().m_lastSaved, 301u);
    EXPECT_EQ(reader.GetHeader().m_areaType, 0x01);
    EXPECT_EQ(reader.GetHeader().m_overlayTransparency, 77);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.GetHeader().m_script), 6), "AR7100");
    EXPECT_EQ(reader.m_variables.GetCount(), 1u);
    EXPECT_EQ(reader.m_entrances.GetCount(), 1u);
    ASSERT_EQ(reader.m_actors.GetCount(), 2u);
    EXPECT_EQ(reader.m_actors[0].m_x, -100);

    // Loaded again a tick later, the creatures come back from their
    // embedded images where they were, with what they carried.
    m_game->m_worldTime.m_gameTime = 4516;
    std::string saved(reinterpret_cast<char*>(image), size);
    std::free(image);
    ASSERT_TRUE(m_area->LoadFromFile(saved.data(), uint32_t(saved.size()), 0));
    m_area->SortDrawLists();
    creatures = Listed<CGameSprite>(m_area->m_frontList);
    ASSERT_EQ(creatures.size(), 2u);
    EXPECT_EQ(creatures[0]->m_position, CPoint(-100, 60));
    EXPECT_EQ(creatures[1]->m_position, CPoint(70, 80));
    EXPECT_EQ(creatures[1]->m_hoursMask, 0x00FF00u);
    EXPECT_EQ(creatures[1]->m_distance1, 7);
    EXPECT_EQ(creatures[1]->m_distance2, 9);
    EXPECT_EQ(creatures[1]->m_placementPoint, CPoint(33, 44));
    EXPECT_EQ(creatures[1]->m_expiryTime, 90000);
    EXPECT_EQ(creatures[1]->m_typeBytes[0], 255);
    EXPECT_STREQ(creatures[1]->m_scriptName, "Guard");
    EXPECT_EQ(m_area->m_variables.Find("COUNT")->m_intValue, 3);
    EXPECT_EQ(m_area->m_visibility.SaveExplored().substr(0, 2), std::string("\x05\x80", 2));

    // A creature of the game's globals lives in the game file, not here.
    creatures[0]->m_bGlobal = 1;
    m_area->Marshal(&image, &size, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CAreaFileReader(image, size, "saved").m_actors.GetCount(), 1u);
    std::free(image);
    creatures[0]->m_bGlobal = 0;

    // A session client writes nothing.
    m_app->m_network.m_nSessionState = 1;
    m_area->Marshal(&image, &size, 0);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(m_area->SaveToResourceCache());
    m_app->m_network.m_nSessionState = 0;
}

TEST_F(CGameAreaLoadTest, SavingToTheResourceCacheReplacesWhatTheNextDemandReads)
{
    datakit::AreaFileWriter writer = Writer();
    writer.Section(AreaSection::Actors, {Actor(50, 60, "GUARD", -1)});
    Override("AR7100.are", writer.Image());
    dimmScanOverrides("*", "*");
    CAreaFileRef file;
    file.SetResRef("AR7100");
    ASSERT_NE(file.Demand(), nullptr);
    ASSERT_TRUE(m_area->LoadFromFile(file.Demand(), file.GetDataSize(), 0));
    m_area->SortDrawLists();
    Listed<CGameSprite>(m_area->m_frontList)[0]->m_position = CPoint(99, 98);
    m_game->m_worldTime.m_gameTime = 1500;
    ASSERT_TRUE(m_area->SaveToResourceCache());

    CAreaFileRef again;
    again.SetResRef("AR7100");
    CAreaFileReader reader(again.Demand(), again.GetDataSize(), "AR7100");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetHeader().m_lastSaved, 100u);
    ASSERT_EQ(reader.m_actors.GetCount(), 1u);
    EXPECT_EQ(reader.m_actors[0].m_x, 99);
}

TEST_F(CGameAreaLoadTest, LyingMarksAndSelectionMarkersOfTheLoadedArea)
{
    ASSERT_TRUE(Load(Writer()));
    // 8 search cells a row: cells (2, 1) and (3, 1) share byte 5.
    const CPoint cell21(2 * 16 + 3, 12 + 3), cell31(3 * 16, 12);
    m_area->SetCellMark(cell21);
    EXPECT_EQ(m_area->m_cellMarks[5], 16);
    m_area->SetCellMark(cell31);  // already marked: stays
    EXPECT_EQ(m_area->m_cellMarks[5], 16);
    m_area->ClearCellMark(cell31);
    EXPECT_EQ(m_area->m_cellMarks[5], 0);
    m_area->ClearCellMark(cell21);
    EXPECT_EQ(m_area->m_cellMarks[5], 0);
    // Off the map nothing is touched.
    m_area->SetCellMark(CPoint(-1, 5));
    m_area->SetCellMark(CPoint(5000, 5000));
    for (uint8_t mark : m_area->m_cellMarks)
        EXPECT_EQ(mark, 0);

    const auto front = Listed<CObjectMarker>(m_area->m_pendingAdd[DRAW_LIST_FRONT]);
    const auto flight = Listed<CObjectMarker>(m_area->m_pendingAdd[DRAW_LIST_FLIGHT]);
    ASSERT_EQ(front.size(), 1u);
    ASSERT_EQ(flight.size(), 1u);
    m_area->AddToMarkers(41);
    m_area->AddToMarkers(42);
    m_area->AddToMarkers(41);
    m_area->RemoveFromMarkers(41);
    for (const CObjectMarker* marker : {front[0], flight[0]}) {
        std::vector<intptr_t> ids;
        for (POSITION at = marker->m_ids.GetHeadPosition(); at;)
            ids.push_back(reinterpret_cast<intptr_t>(marker->m_ids.GetNext(at)));
        EXPECT_EQ(ids, (std::vector<intptr_t>{42, 41}));
    }
}

TEST_F(CGameAreaLoadTest, TrapsNeedAnAreaProjectileAndOutlastAMinuteOnlyWhenTheyLast)
{
    auto projectile = [](uint16_t kind, uint32_t flags, uint16_t areaFlags, size_t length = 0) {
        datakit::ProjectileFileData data;
        data.kind = kind;
        data.flags = flags;
        data.areaFlags = areaFlags;
        data.length = length;
        return datakit::WriteProjectileFile(data);
    };
    Override("LASTING.pro", projectile(3, 0x20, 0x04));
    Override("BRIEF.pro", projectile(3, 0, 0));
    Override("BOLT.pro", projectile(2, 0, 0x04));
    Override("SHORT.pro", projectile(3, 0, 0x04, 8));
    // Ends one byte before the last field of the area section.
    Override("CUT.pro", projectile(3, 0, 0x04, 0x24B));
    dimmScanOverrides("*", "*");
    auto trap = [](const char* name, int16_t x, uint16_t counter, uint32_t effectsAt, uint16_t effectSize) {
        AreaRecord record = datakit::AreaSectionRecord(AreaSection::Traps);
        return record.Text(0, name, 8).U32(0x08, effectsAt).U16(0x0C, effectSize).U16(0x0E, counter)
            .I16(0x14, x).I16(0x16, 40).I16(0x18, 7).U8(0x1B, 255);
    };
    // One effect record (opcode 61, for the target) as the effect list
    // writes it.
    CGameEffectBase effect;
    effect.m_effectId = 61;
    effect.m_targetType = 2;
    const std::string effectRecord(reinterpret_cast<const char*>(&effect), sizeof(effect));
    // Written at 200 s (3000 ticks).
    const struct {
        uint32_t now;
        std::vector<int16_t> kept;  // x of the traps made
    } cases[] = {
        {3000 + 899, {10, 20}},  // 900 ticks passed: every area trap stays
        {3000 + 900, {10}},      // 901: only the lasting one
    };
    for (const auto& k : cases) {
        datakit::AreaFileWriter writer = Writer();
        writer.Header().U32(0x10, 200);
        const uint32_t effectsAt = writer.Append(effectRecord);
        writer.Section(AreaSection::Traps, {trap("LASTING", 10, 3, effectsAt, uint16_t(effectRecord.size()))
                                                .U16(0x10, 4).U16(0x12, 2).U8(0x1A, 200),
                                            trap("BRIEF", 20, 0, 0, 0),
                                            trap("BOLT", 30, 0, 0, 0), trap("SHORT", 40, 0, 0, 0),
                                            trap("MISSING", 50, 0, 0, 0), trap("CUT", 60, 0, 0, 0)});
        m_game->m_worldTime.m_gameTime = k.now;
        LogCapture log;
        ASSERT_TRUE(Load(writer));
        // The cut area section is refused by name, never read past.
        EXPECT_EQ(log.Count("Projectile CUT refused"), 1u) << k.now;
        m_area->SortDrawLists();
        std::vector<int16_t> made;
        for (const CPtrList* list : {&m_area->m_frontList, &m_area->m_backList})
            for (CProjectileArea* object : Listed<CProjectileArea>(*list))
                made.push_back(int16_t(object->m_position.x));
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, k.kept) << k.now;
    }
    // The lasting one stands in the back list (its projectile's flag 0x20),
    // armed, with its height, countdown, count, allegiance, type and
    // effect, and is written back as it stands.
    auto back = Listed<CProjectileArea>(m_area->m_backList);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0]->IsArmedArea());
    EXPECT_EQ(back[0]->m_bArmed, 1);
    EXPECT_EQ(back[0]->m_height, 7);
    EXPECT_EQ(back[0]->GetProjectileType(), 2);
    EXPECT_EQ(back[0]->m_delayCountdown, 4);
    EXPECT_EQ(back[0]->m_explosionCount, 2);
    EXPECT_EQ(back[0]->GetTargetType().m_ea, 200);
    ASSERT_EQ(back[0]->m_effects.GetCount(), 1);
    EXPECT_EQ(back[0]->m_effects.GetHead()->m_effectId, 61);
    back[0]->m_position = CPoint(15, 45);
    uint8_t* image = nullptr;
    uint32_t size = 0;
    m_area->Marshal(&image, &size, 0);
    ASSERT_NE(image, nullptr);
    CAreaFileReader reader(image, size, "saved");
    ASSERT_EQ(reader.m_traps.GetCount(), 1u);
    const CAreaFileProjectileTrap saved = reader.m_traps[0];
    EXPECT_EQ(AreaFileResRef(saved.m_projectile), CResRef("LASTING"));
    EXPECT_EQ(saved.m_x, 15);
    EXPECT_EQ(saved.m_y, 45);
    EXPECT_EQ(saved.m_z, 7);
    EXPECT_EQ(saved.m_counter, 3);
    EXPECT_EQ(saved.m_kept10, 4);
    EXPECT_EQ(saved.m_kept12, 2);
    EXPECT_EQ(saved.m_kept1A, 200);
    EXPECT_EQ(saved.m_ownerSlot, 255);
    const CAreaFileBlock effects = reader.GetEffectData(saved);
    ASSERT_NE(effects.pData, nullptr);
    ASSERT_EQ(effects.nSize, sizeof(CGameEffectBase));
    CGameEffectBase savedEffect;
    std::memcpy(&savedEffect, effects.pData, sizeof(savedEffect));
    EXPECT_EQ(savedEffect.m_effectId, 61);
    EXPECT_EQ(savedEffect.m_targetType, 2);
    std::free(image);
}

namespace {

// The message box's lines, which are then cleared.
std::vector<std::string> TakeLog()
{
    std::vector<std::string> lines = MessageBoxLines();
    ClearMessageBox();
    return lines;
}

} // namespace

TEST_F(CGameAreaLoadTest, DebugDumpReportsTheAreaFromItsFile)
{
    datakit::AreaFileWriter writer = Writer();
    AreaRecord gate = datakit::AreaSectionRecord(AreaSection::Entrances);
    gate.Text(0, "Gate", 32).I16(0x20, 40).I16(0x22, -2);
    // A name filling its whole field, with no terminating zero.
    AreaRecord wide = datakit::AreaSectionRecord(AreaSection::Entrances);
    wide.Text(0, std::string(32, 'W'), 32).I16(0x20, 1).I16(0x22, 2);
    writer.Section(AreaSection::Entrances, {gate, wide});
    // Outdoor, extended night, and city, forest and dungeon all at once.
    writer.Header().U16(0x48, 0x01 | 0x08 | 0x10 | 0x20 | 0x40).U16(0x4A, 10).U16(0x4C, 20).U16(0x4E, 30).U16(0x50, 40);
    ASSERT_TRUE(Load(writer));
    m_area->m_resourceName = "AR7100XY";

    m_app->m_pGame->m_bGameInProgress = 1;
    ClearMessageBox();
    m_area->DebugDump(CString("from the key"), 0);
    EXPECT_TRUE(MessageBoxLines().empty());
    m_area->DebugDump(CString("from the key"), 1);
    const std::vector<std::string> expected = {
        "DEBUG DUMP: CGameArea",
        "from the key",
        "Name: AR7100XY",
        "Outdoor: TRUE",
        "Day/Night: FALSE",
        "Extended Night: TRUE",
        "Weather: FALSE",
        "Area Type: CITY",
        "Rain Probability: 10%",
        "Snow Probability: 20%",
        "Fog Probability: 30%",
        "Lightning Probability: 40%",
        "    Entry Point: x=40, y=65534, Scriptname=Gate",
        "    Entry Point: x=1, y=2, Scriptname=" + std::string(32, 'W'),
    };
    EXPECT_EQ(TakeLog(), expected);

    // The first of city, forest and dungeon names the type; without
    // entrances the report ends at the lightning line.
    while (!m_area->m_entryPoints.IsEmpty())
        delete static_cast<CAreaFileEntrance*>(m_area->m_entryPoints.RemoveHead());
    const struct {
        uint16_t type;
        const char* name;
    } cases[] = {{0x30, "FOREST"}, {0x20, "DUNGEON"}, {0x07, "NORMAL"}};
    for (const auto& c : cases) {
        m_area->m_areaRecord[CGameArea::kAreaTypeOffset] = uint8_t(c.type);
        m_area->DebugDump(CString(""), 1);
        const std::vector<std::string> lines = TakeLog();
        // The caller's empty line does not reach the message box.
        ASSERT_EQ(lines.size(), 11u) << c.name;
        EXPECT_EQ(lines[6], std::string("Area Type: ") + c.name);
        EXPECT_EQ(lines[10], "Lightning Probability: 40%");
    }
}

// Ctrl+M on the world screen while the debug keys are on: the report of the
// object under the pointer, or of the visible area, in the message box.
TEST_F(CGameAreaLoadTest, TheWorldScreensDebugKeyReportsTheHoveredObjectOrTheArea)
{
    datakit::AreaFileWriter writer = Writer();
    writer.Section(AreaSection::Actors, {Actor(50, 60, "GUARD", -1)});
    ASSERT_TRUE(Load(writer));
    m_area->SortDrawLists();
    m_game->SetVisibleAreaIndex(0);
    const auto creatures = Listed<CGameSprite>(m_area->m_frontList);
    ASSERT_EQ(creatures.size(), 1u);
    CScreenWorld& world = *m_app->m_pScreenWorld;
    m_app->m_pGame->m_bGameInProgress = 1;
    m_game->m_nGameInputState = CVasGame::kInputNormal;
    auto press = [&](bool ctrl, std::initializer_list<uint32_t> keys) {
        ClearMessageBox();
        world.OnCtrlKey(ctrl);
        int n = 0;
        for (const uint32_t key : keys)
            world.m_keyBuffer[n++] = key;
        world.OnKeyDown(n);
        world.OnCtrlKey(false);
        std::vector<std::string> firsts;
        for (const std::string& line : TakeLog())
            if (line.rfind("DEBUG DUMP:", 0) == 0)
                firsts.push_back(line);
        return firsts;
    };
    using Lines = std::vector<std::string>;

    // Off unless the setting turns the debug keys on.
    WritePrivateProfileString("Program Options", "Debug Mode", "0");
    EXPECT_EQ(press(true, {'m'}), Lines{});
    WritePrivateProfileString("Program Options", "Debug Mode", "1");
    EXPECT_EQ(press(false, {'m'}), Lines{});
    // One debug key a delivery: the second 'm' is dropped.
    EXPECT_EQ(press(true, {'m', 'm'}), Lines{"DEBUG DUMP: CGameArea"});
    m_area->m_hoverObjectId = creatures[0]->m_id;
    EXPECT_EQ(press(true, {'m'}), Lines{"DEBUG DUMP: CGameSprite"});
    // The caller's line of a key's report is empty: the message box takes
    // no empty line.
    ClearMessageBox();
    world.OnCtrlKey(true);
    world.m_keyBuffer[0] = 'm';
    world.OnKeyDown(1);
    world.OnCtrlKey(false);
    const Lines report = TakeLog();
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report[0], "DEBUG DUMP: CGameSprite");
    EXPECT_EQ(std::count(report.begin(), report.end(), std::string()), 0);

    // In a session only a player who may lead keeps them.
    m_app->m_network.m_nSessionState = 1;
    m_game->m_multiplayerSettings.SetPermission(-1, PERMISSION_LEADER, 0, 0);
    WritePrivateProfileString("Program Options", "Debug Mode", "0");
    EXPECT_EQ(press(true, {'m'}), Lines{});
    EXPECT_EQ(world.m_bCheatKeys, 0);
    m_app->m_network.m_nSessionState = 0;
    m_area->m_hoverObjectId = -1;
}

// A creature of an area that was saved and comes back after more than eight
// hours has rested: back at its start point and healed.
TEST_F(CGameAreaLoadTest, ACreatureRestsWhileItsSavedAreaIsAway)
{
    datakit::CreatureFile wounded;
    wounded.hitPoints = 4;
    wounded.maxHitPoints = 20;
    // Two slots at the first mage level and three used copies there; two
    // used innate abilities.
    wounded.memorizationLevels = {{0, 2, 2, 1, 0, 3}, {0, 1, 1, 2, 3, 2}};
    wounded.memorizedSpells = {{"SPWI101", 0}, {"SPWI101", 0}, {"SPWI101", 0}, {"SPIN101", 0}, {"SPIN102", 0}};
    Override("RESTER.cre", datakit::WriteCreatureFile(wounded));
    // Memorised copies stay for spells that exist.
    for (const char* name : {"SPWI101", "SPIN101", "SPIN102"})
        Override(std::string(name) + ".spl", datakit::SpellFile(datakit::SpellFileData()));
    datakit::AreaFileWriter writer = Writer();
    AreaRecord actor = Actor(50, 60, "RESTER", -1);
    actor.I16(0x24, 50).I16(0x26, 60);  // its start point
    writer.Section(AreaSection::Actors, {actor});
    Override("AR7100.are", writer.Image());
    dimmScanOverrides("*", "*");
    CAreaFileRef file;
    file.SetResRef("AR7100");
    ASSERT_NE(file.Demand(), nullptr);
    ASSERT_TRUE(m_area->LoadFromFile(file.Demand(), file.GetDataSize(), 0));
    m_area->SortDrawLists();
    ASSERT_EQ(Listed<CGameSprite>(m_area->m_frontList).size(), 1u);
    Listed<CGameSprite>(m_area->m_frontList)[0]->JumpToPoint(CPoint(99, 98), 0);
    m_game->m_worldTime.m_gameTime = 1500;
    ASSERT_TRUE(m_area->SaveToResourceCache());

    auto heals = [this] {
        int count = 0;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(queue.GetNext(at))))
                count += message->m_pEffect != nullptr && message->m_pEffect->m_effectId == 17 &&
                         message->m_pEffect->m_effectAmount == 0x7FFFFFFF;
        return count;
    };
    const int before = heals();
    // Away 36001 ticks and one more: the load counts from the saved second.
    for (const uint32_t away : {35990u, 36001u}) {
        m_game->m_gameAreas[0] = nullptr;
        delete m_area;
        m_area = new CGameArea(0);
        m_area->m_resourceName = "AR7100";
        m_game->m_gameAreas[0] = m_area;
        m_game->m_worldTime.m_gameTime = 1500 + away;
        CAreaFileRef saved;
        saved.SetResRef("AR7100");
        ASSERT_TRUE(m_area->LoadFromFile(saved.Demand(), saved.GetDataSize(), 0));
        m_area->SortDrawLists();
        const auto creatures = Listed<CGameSprite>(m_area->m_frontList);
        ASSERT_EQ(creatures.size(), 1u);
        CGameSprite& rester = *creatures[0];
        const bool rested = away > 36000;
        EXPECT_EQ(rester.m_position, rested ? CPoint(50, 60) : CPoint(99, 98)) << away;
        EXPECT_EQ(heals() - before, rested ? 1 : 0) << away;
        // The spells came back through the saved creature; the rest makes
        // the slots' worth of them castable again.
        int castable = 0;
        for (int n = 0; n < 3; ++n) {
            const auto* spell = rester.GetMemorizedSpellMage(0, n);
            ASSERT_NE(spell, nullptr) << away;
            castable += spell->m_flags & 1;
        }
        EXPECT_EQ(castable, rested ? 2 : 0) << away;
        for (int n = 0; n < 2; ++n) {
            ASSERT_NE(rester.GetMemorizedSpellInnate(0, n), nullptr) << away;
            EXPECT_EQ(rester.GetMemorizedSpellInnate(0, n)->m_flags & 1, rested ? 1u : 0u) << away;
        }
    }
}

// The weather word kept with a saved game comes back when the master area
// loads; a weather area with certain rain then rolls it on the next full
// game hour once it is visible.
TEST_F(CGameAreaLoadTest, TheSavedWeatherComesBackOnLoadAndRainComesOnTheHour)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    ASSERT_NE(world, nullptr);
    m_game->m_options.m_bWeatherEnabled = 1;
    m_game->m_worldTime.m_active = 1;
    datakit::AreaFileWriter writer = Writer();
    writer.Header().U16(0x48, 0x4).U16(0x4A, 100).U16(0x50, 70); // weather area, rain, storms
    // Rain at stage 8, strength 192, rising, as the saved game keeps it.
    const uint16_t word = CAreaWeather::EncodeState(CAreaWeather::kRain, 8, 192, true);
    world->SetWeatherState(word);
    m_game->m_pMasterArea = nullptr;
    ASSERT_TRUE(Load(writer));
    ASSERT_EQ(m_game->m_pMasterArea, m_area);
    const CAreaWeather& weather = m_area->m_weather;
    EXPECT_EQ(weather.m_nKind, CAreaWeather::kRain);
    EXPECT_EQ(weather.m_nStage, 8);
    EXPECT_EQ(weather.m_nStrength, 192);
    EXPECT_TRUE(weather.m_bRising);
    EXPECT_EQ(weather.m_drops.size(), size_t(CAreaWeather::kDrops));
    EXPECT_EQ(m_area->m_view.m_nWeatherRain, 8);
    EXPECT_EQ(world->GetWeatherState(), word) << "the word the next save keeps";

    // No weather kept: the visible area rolls its rain on the hour.
    CGameArea* second = new CGameArea(1);
    second->m_resourceName = "AR7100";
    m_game->m_gameAreas[1] = second;
    m_game->m_pMasterArea = nullptr;
    const std::string image = writer.Image();
    ASSERT_TRUE(second->LoadFromFile(image.data(), uint32_t(image.size()), 0));
    m_game->SetVisibleAreaIndex(1);
    EXPECT_EQ(second->m_weather.m_nKind, CAreaWeather::kNone);
    m_game->m_worldTime.m_gameTime = 4499;
    second->AIUpdate();
    EXPECT_EQ(second->m_weather.m_nKind, CAreaWeather::kNone);
    m_game->m_worldTime.m_gameTime = 4500;
    second->AIUpdate();
    EXPECT_EQ(second->m_weather.m_nKind, CAreaWeather::kRain);
    EXPECT_EQ(second->m_view.m_nLightningStrength, 0) << "told at stage 0 with no strength";
    EXPECT_EQ(second->m_weather.m_nStrength, 192);
}
