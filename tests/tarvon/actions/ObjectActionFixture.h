/*
 * Builds an area holding one object of each kind, then lets a test run script actions on them one
 * step at a time. A test makes an action with Act or Aimed, hands it to Step with the acting
 * object, and reads the result from the returned status, the objects' fields, the queued messages
 * or Global. StartObjects has to run first, because the object pointers are null until then. Rolls
 * replaces the random numbers with a fixed list that TearDown takes away again.
 */
#pragma once
// Scripted objects of every kind in one area made from a data-kit area
// file, read through the real resource manager, in a running application
// with the real game, registry and message router: the actors and targets
// of the object action tests.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameSound.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/area/CGameTiledObject.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/area/AreaObjectFixture.h"

#include <vector>

class ObjectActionTest : public AreaObjectTest {
protected:
    // Not called from SetUp here: a derived fixture calls it once its own item files and chest
    // changes are in place.
    void StartObjects()
    {
        // The chest record is read at this point, so a later change to m_chestRecord no longer
        // reaches the chest.
        const datakit::AreaRecord chest = datakit::AreaContainerRecord(m_chestRecord);
        datakit::AreaRecord tiled = datakit::AreaSectionRecord(datakit::AreaSection::TiledObjects);
        tiled.Text(0, "Bridge", 32).Text(0x20, "BRIDGE", 8).U32(0x2C, 16).U16(0x30, 2).U16(0x32, 1).U32(0x34, 18);
        datakit::AreaRecord region = datakit::AreaSectionRecord(datakit::AreaSection::Regions);
        region.Text(0, "Trap", 32).I16(0x22, 10).I16(0x24, 10).I16(0x26, 60).I16(0x28, 60).U16(0x2A, 4);
        datakit::AreaRecord statue = datakit::AreaSectionRecord(datakit::AreaSection::Statics);
        statue.Text(0, "Statue", 32).I16(0x20, 90).I16(0x22, 60);
        datakit::AreaRecord hum = datakit::AreaSectionRecord(datakit::AreaSection::Sounds);
        hum.Text(0, "Hum", 32).I16(0x20, 50).I16(0x22, 50);
        datakit::AreaRecord spawn = datakit::AreaSectionRecord(datakit::AreaSection::SpawnPoints);
        spawn.Text(0, "Spawn", 32).I16(0x20, 120).I16(0x22, 60);
        // These sections go in before Start, because the objects below are built from the records
        // m_reader holds after it.
        m_sections.push_back({datakit::AreaSection::Regions, {region}});
        m_sections.push_back({datakit::AreaSection::Statics, {statue}});
        m_sections.push_back({datakit::AreaSection::Sounds, {hum}});
        m_sections.push_back({datakit::AreaSection::SpawnPoints, {spawn}});
        Start({areaobjects::DoorRecord("Door A", "DOOR01", 0)}, {chest}, {}, {tiled});
        // A failed ASSERT inside Start only leaves Start itself; without this check the code below
        // would go on to index the reader's records.
        if (HasFatalFailure())
            return;
        const uint32_t n = uint32_t(m_vertices.size());
        m_door = CGameDoor::Create(m_area, m_reader->m_doors[0], m_vertices.data(), n);
        m_chest = CGameContainer::Create(m_area, m_reader->m_containers[0], m_vertices.data(), n, nullptr, 0);
        m_region = CGameTrigger::Create(m_area, m_reader->m_regions[0], m_vertices.data(), n);
        m_tiled = CGameTiledObject::Create(m_area, m_reader->m_tiledObjects[0], m_vertices.data(), n);
        m_static = CGameStatic::Create(m_area, m_reader->m_statics[0]);
        m_sound = CGameSound::Create(m_area, m_reader->m_sounds[0]);
        m_spawn = CGameSpawning::Create(m_area, m_reader->m_spawnPoints[0]);
        // This one has no record in the area file, so it is made directly, and it gets its id
        // before it enters the area.
        m_plain = Register(new CGameAIBase);
        m_plain->AddToArea(m_area, CPoint(30, 30), 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        // m_plain is not in the list, since Register hands back the pointer it was given.
        ASSERT_TRUE(m_door && m_chest && m_region && m_tiled && m_static && m_sound && m_spawn);
        // Drops whatever the setup queued, so that a test counts only the messages its own actions
        // post.
        m_app->m_router.DiscardMessages();
    }
    void TearDown() override
    {
        // Ends the scripted rolls while m_rolls still exists, so they do not carry over into the
        // next test.
        PellixScriptRand(nullptr, 0);
        AreaObjectTest::TearDown();
    }
    template <class T>
    T* Register(T* object)
    {
        // EXPECT is used because ASSERT cannot return from a function with a result; a failed Add
        // marks the test as failed but still returns the object.
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
        object->m_id = int32_t(id);
        object->m_aiObjectType.m_instance = object->m_id;
        return object;
    }
    // A creature standing at a pixel point of the area, outside the party.
    CGameSprite* Standing(const CPoint& at)
    {
        CGameSprite* creature = Creature();
        // Keeps the instance number equal to the object id, as Register does.
        creature->m_aiObjectType.m_instance = creature->m_id;
        creature->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        return creature;
    }
    // One step of an action: made current, then run by the object's own
    // dispatcher.
    static int16_t Step(CGameAIBase& actor, const CAIAction& action)
    {
        actor.m_curAction = action;
        actor.m_nActionStepCount = 0;
        return actor.ExecuteAction();
    }
    // Later steps of the current action, as the AI step counts them.
    static int16_t Again(CGameAIBase& actor)
    {
        // The count goes up before the run: the first call after Step runs with 1, the next with
        // 2. The current action stays as the earlier step left it.
        ++actor.m_nActionStepCount;
        return actor.ExecuteAction();
    }
    static CAIAction Act(int16_t id, int32_t int1 = 0, int32_t int2 = 0, int32_t int3 = 0, const char* name1 = "",
                         const char* name2 = "")
    {
        CAIAction action;
        action.m_actionId = id;
        action.m_int1 = int1;
        action.m_int2 = int2;
        action.m_int3 = int3;
        action.m_name1 = name1;
        action.m_name2 = name2;
        return action;
    }
    static CAIAction Aimed(int16_t id, const CGameObject* target, int32_t int1 = 0)
    {
        CAIAction action = Act(id, int1);
        action.m_target = Specifier(target);
        return action;
    }
    int32_t Global(const char* name)
    {
        const CVariable* variable = m_game->m_variables.Find(name);
        // The odd fallback lets a test tell a variable that was never set from one that holds 0.
        return variable ? variable->m_intValue : -999999;
    }
    void SetGlobal(const char* name, int32_t value)
    {
        CVariable record{};
        record.SetName(name);
        record.m_intValue = value;
        m_game->m_variables.Add(record);
    }
    // A chest at (70, 80) with the closed outline, neither locked nor trapped.
    static datakit::AreaContainer PlainChest()
    {
        datakit::AreaContainer chest;
        chest.name = "Chest";
        chest.x = 70;
        chest.y = 80;
        // First 4 and count 4 select vertices 4 to 7.
        chest.outlineFirst = 4;
        chest.outlineCount = 4;
        return chest;
    }
    void Rolls(std::vector<int> values)
    {
        // The list is kept in the fixture, so the pointer passed on stays valid after this call
        // returns.
        m_rolls = std::move(values);
        PellixScriptRand(m_rolls.data(), m_rolls.size());
    }

    // The chest's record in the area file: a test may lock or trap it
    // before the objects start.
    datakit::AreaContainer m_chestRecord = PlainChest();
    // Nothing in this class deletes these objects.
    CGameDoor* m_door = nullptr;
    CGameContainer* m_chest = nullptr;
    CGameTrigger* m_region = nullptr;
    CGameTiledObject* m_tiled = nullptr;
    CGameStatic* m_static = nullptr;
    CGameSound* m_sound = nullptr;
    CGameSpawning* m_spawn = nullptr;
    CGameAIBase* m_plain = nullptr;
    std::vector<int> m_rolls;
};
