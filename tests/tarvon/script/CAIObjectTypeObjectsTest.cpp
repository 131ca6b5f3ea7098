/*
 * Checks the answers of CAIObjectType that depend on looking up the registered object behind its
 * id: dual classes, class membership by level, and the search filtered by type and GENERAL.
 * Creature registers a sprite with a chosen class, flag word and levels, and the tests question
 * the type read back from it. Setting m_instance to -1 in a copy cuts the link to the object and
 * shows the fallback.
 */
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/script/CAIObjectType.h"
#include "tests/tarvon/script/ScriptObjects.h"

#include <gtest/gtest.h>

namespace {

class CAIObjectTypeObjectsTest : public ScriptGameTest {
protected:
    // A creature of the class with the flag word and its three level
    // counters in the statistics in force.
    CGameSprite* Creature(uint8_t cls, uint32_t flags, uint16_t level1 = 0, uint16_t level2 = 0)
    {
        auto* creature = Register(new CGameSprite);
        // Only the class is changed in the live type, so the id that the lookups need stays in
        // place.
        creature->m_aiObjectType.m_class = cls;
        creature->m_creatureFlags = flags;
        creature->m_derivedStats.m_level1 = level1;
        creature->m_derivedStats.m_level2 = level2;
        return creature;
    }
};

} // namespace

TEST_F(CAIObjectTypeObjectsTest, DualClassesReadTheCreature)
{
    // Both flags name a class of the pair; 0x8 takes precedence, which makes 2 the former class
    // and 1 the current one.
    CGameSprite* both = Creature(7, 0x8 | 0x10);
    uint8_t current = 0, former = 0;
    EXPECT_EQ(both->GetAIType().GetDualClasses(&current, &former), 0);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(former, 2);

    CAIObjectType unresolved(both->GetAIType());
    unresolved.m_instance = -1;
    // The result is nonzero when no object can be looked up. Both outputs are still written, with
    // the specifier's own class.
    EXPECT_NE(unresolved.GetDualClasses(&current, &former), 0);
    EXPECT_EQ(current, 7);
    EXPECT_EQ(former, 7);

    // Only creatures carry the flag word.
    auto* door = Register(new AnsweringObject);
    door->m_type = 0x21;
    door->m_aiObjectType.m_class = 7;
    // The object is found, hence the result 0, but without a flag word the class 7 is returned
    // unchanged.
    EXPECT_EQ(door->GetAIType().GetDualClasses(&current, &former), 0);
    EXPECT_EQ(current, 7);
}

TEST_F(CAIObjectTypeObjectsTest, HasClassCountsAFormerClassOnlyBelowTheCurrentLevel)
{
    // CLASS 7 with 0x8: current class 1 (its level in the second counter),
    // former class 2 (the first counter).
    struct Case {
        uint8_t cls;
        uint32_t flags;
        uint16_t level1, level2;
        uint8_t base;
        bool expected;
    } cases[] = {
        {7, 0, 0, 0, 1, true},      {7, 0, 0, 0, 2, true},     {7, 0, 0, 0, 7, false},
        {7, 0x8, 4, 5, 1, true},    {7, 0x8, 4, 5, 2, true},   {7, 0x8, 5, 5, 2, false},
        {7, 0x8, 9, 3, 2, false},   {7, 0x8, 9, 3, 1, true},   {7, 0x8, 4, 5, 7, false},
        {8, 0x20, 6, 2, 3, true},   {8, 0x20, 2, 6, 3, false}, {16, 0x80, 3, 8, 11, false},
        {16, 0x80, 9, 8, 11, true}, {5, 0x8, 0, 0, 5, true},   {0, 0, 0, 0, 0, false},
        {200, 0, 0, 0, 200, false},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Creature(c.cls, c.flags, c.level1, c.level2);
        EXPECT_EQ(creature->GetAIType().HasClass(c.base), c.expected)
            << "class " << int(c.cls) << " flags " << c.flags << " levels " << c.level1 << "/" << c.level2
            << " base " << int(c.base);
    }

    // The levels come from the statistics in force.
    CGameSprite* creature = Creature(7, 0x8, 4, 5);
    // The levels in m_derivedStats, 4 and 5, would include class 2. Clearing m_bUseCurrentStats
    // switches to these swapped values, where the former level 5 is no longer below 4.
    creature->m_previousStats.m_level1 = 5;
    creature->m_previousStats.m_level2 = 4;
    creature->m_bUseCurrentStats = 0;
    EXPECT_FALSE(creature->GetAIType().HasClass(2));

    // A dual class that cannot be looked up falls back to the class alone.
    CAIObjectType unresolved(creature->GetAIType());
    unresolved.m_instance = -1;
    // Class 7 includes 2 when the levels are left out, so the answer is the opposite of the one
    // for the resolved type above.
    EXPECT_TRUE(unresolved.HasClass(2));
}

TEST_F(CAIObjectTypeObjectsTest, FindObjectOfTypeFiltersByTypeAndGeneral)
{
    CGameSprite* creature = Creature(2, 0);
    creature->m_aiObjectType.m_general = 1;
    auto* door = Register(new AnsweringObject);
    door->m_type = 0x21;
    auto* statue = Register(new CGameObject);
    statue->m_type = 0x30;

    // Sets just the id and GENERAL, so no other field can decide the outcome.
    auto spec = [](const CGameObject* object, uint8_t general = 0) {
        return CAIObjectType(0, general, 0, 0, 0, 0, 0, object->m_id);
    };
    struct Case {
        CAIObjectType spec;
        int type;
        const CGameObject* expected;
        const char* what;
    } cases[] = {
        {spec(creature), 1, creature, "creature, scripted"},
        {spec(door), 1, door, "door, scripted"},
        {spec(statue), 1, nullptr, "even type"},
        {spec(statue), 0, statue, "any type"},
        {spec(door), 0x21, door, "exact type"},
        {spec(door), 0x31, nullptr, "other exact type"},
        {spec(creature, 1), 1, creature, "same GENERAL"},
        {spec(creature, 2), 1, nullptr, "other GENERAL"},
        {CAIObjectType::NoObject, 0, nullptr, "no object"},
        {CAIObjectType(0, 0, 0, 0, 0, 0, 0, 0x10000), 0, nullptr, "unknown id"},
    };
    // The door acts as the caller in every case, including those that look for the door itself.
    for (const Case& c : cases)
        EXPECT_EQ(c.spec.FindObjectOfType(door, c.type, 0), c.expected) << c.what;
}
