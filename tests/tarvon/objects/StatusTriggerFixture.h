#pragma once
// Status triggers asked of the real objects of the real application:
// creatures from the data-kit creature writer, items from the item writer,
// an area over a search bitmap (walls block sight), and doors, regions and
// containers registered with the game's registry and named in the area.

#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/script/CAITrigger.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <string>

// The numbers and texts of a trigger.
struct StatusTriggerParams {
    int32_t i1 = 0;
    int32_t i2 = 0;
    int32_t i3 = 0;
    const char* s1 = "";
    const char* s2 = "";
};

class StatusTriggerTest : public CreatureAppTest {
protected:
    // The area every test stands in: 40 x 20 cells, a wall across column
    // 20 from row 0 to row 9 (cells below row 9 are open all across).
    CGameArea& World()
    {
        if (m_world == nullptr) {
            std::vector<std::string> rows;
            for (int row = 0; row < 20; ++row) {
                std::string line(40, '.');
                if (row < 10)
                    line[20] = '#';
                rows.push_back(line);
            }
            m_world = &Area(rows);
        }
        return *m_world;
    }
    // A creature of the file standing at a point of the world, with a
    // personal space of 3.
    CGameSprite& Creature(const CPoint& at, datakit::CreatureFile file = StandInFile(), const char* name = nullptr)
    {
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        sprite->m_creatureFlags |= CGameSprite::kFlagFixedFootprint;
        sprite->m_nFixedFootprint = 3;
        Place(*sprite, World(), at);
        if (name != nullptr)
            World().AddScriptingName(name, sprite->m_id);
        return *sprite;
    }
    // A door, region or container registered and standing in the world.
    template <class T>
    T& Thing(const CPoint& at, const char* name = nullptr)
    {
        return Register(new T, at, name);
    }
    CGameContainer& Chest(const CPoint& at, const char* name = nullptr)
    {
        return Register(new CGameContainer(&World(), CRect(at.x - 8, at.y - 8, at.x + 8, at.y + 8)), at, name);
    }
    template <class T>
    T& Register(T* object, const CPoint& at, const char* name)
    {
        uint32_t id = 0;
        EXPECT_EQ(Game().m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
        object->m_id = int32_t(id);
        object->AddToArea(&World(), at, 0, DRAW_LIST_BACK);
        World().SortDrawLists();
        if (name != nullptr)
            World().AddScriptingName(name, object->m_id);
        return *object;
    }
    // Joins the creatures to the party in this order.
    void Party(const std::vector<CGameObject*>& members)
    {
        CVasGame& game = Game();
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
            const int32_t id = slot < int(members.size()) ? members[size_t(slot)]->m_id : -1;
            game.m_characterPortraits[slot] = id;
            game.m_characters[slot] = id;
        }
        game.m_nCharacters = int16_t(members.size());
    }
    // A specifier naming one object by its id.
    static CAIObjectType Naming(const CGameObject& object)
    {
        CAIObjectType type = CAIObjectType::AnyObject;
        type.m_instance = object.m_id;
        return type;
    }
    using Params = StatusTriggerParams;
    static CAITrigger Trigger(int32_t id, const CAIObjectType& cause, const Params& params = {})
    {
        CAITrigger trigger;
        trigger.m_triggerId = int16_t(id);
        trigger.m_cause = cause;
        trigger.m_int1 = params.i1;
        trigger.m_int2 = params.i2;
        trigger.m_int3 = params.i3;
        trigger.m_name1 = params.s1;
        trigger.m_name2 = params.s2;
        return trigger;
    }
    static int32_t Ask(CGameAIBase& object, int32_t id, const CAIObjectType& cause = CAIObjectType::AnyObject,
                       const Params& params = {})
    {
        CAITriggerList pending(10);
        return object.EvaluateStatusTrigger(Trigger(id, cause, params), pending);
    }
    // A global or area variable as the scripts' set actions leave it.
    static void SetVariable(CVariableHash& table, const char* name, int32_t value)
    {
        CVariable variable{};
        variable.SetName(name);
        variable.m_intValue = value;
        table.Add(variable);
    }

    CGameArea* m_world = nullptr;
};
