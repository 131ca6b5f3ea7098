// Status triggers on one creature, read from creatures the data-kit writer
// built: hit points, morale, reputation, statistics, protections, class,
// flags and items.

#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/objects/StatusTriggerFixture.h"

namespace {

class CGameAIBaseStatusCreatureTest : public StatusTriggerTest {
protected:
    CGameDoor& Asker() { return Thing<CGameDoor>(CPoint(40, 200)); }
    static datakit::CreatureFile Form(uint8_t klass, uint32_t flags)
    {
        datakit::CreatureFile file = StandInFile();
        file.klass = klass;
        file.flags = flags;
        return file;
    }
};

} // namespace

// Hit points, the percentage over a maximum of 0, morale by its low byte,
// the reputation a party member takes from the party, a stat by the low
// 16 bits of its id.
TEST_F(CGameAIBaseStatusCreatureTest, HitPointsMoraleReputationAndStatsAsATable)
{
    datakit::CreatureFile weak = StandInFile();
    weak.hitPoints = 7;
    weak.maxHitPoints = 0;
    weak.morale = 45;
    weak.reputation = 9;
    datakit::CreatureFile strong = StandInFile();
    strong.hitPoints = 20;
    strong.maxHitPoints = 30;
    strong.reputation = 9;
    CGameDoor& asker = Asker();
    CGameSprite& a = Creature(CPoint(100, 60), weak);
    CGameSprite& b = Creature(CPoint(140, 60), strong);
    a.m_derivedStats.m_maxHitPoints = 0;
    Party({&b});
    Game().m_nReputation = 125;
    struct Row {
        const char* what;
        CGameSprite* creature;
        int id;
        int32_t i1;
        int32_t i2;
        int32_t expected;
    };
    const Row rows[] = {
        {"hit points =", &a, 0x4010, 7, 0, 1},
        {"hit points >", &a, 0x4011, 6, 0, 1},
        {"hit points <", &a, 0x4012, 7, 0, 0},
        {"percentage of 0", &a, 0x402C, 700, 0, 1},
        {"percentage <", &a, 0x402D, 701, 0, 1},
        {"percentage >", &a, 0x402E, 700, 0, 0},
        {"percentage of 30", &b, 0x402C, 66, 0, 1},
        {"morale by low byte", &a, 0x4014, 256 + 45, 0, 1},
        {"morale > 300 & 0xFF", &a, 0x4015, 300, 0, 1},
        {"morale < low byte", &a, 0x4016, 300, 0, 0},
        {"own reputation", &a, 0x4019, 9, 0, 1},
        {"party reputation in tenths", &b, 0x4019, 12, 0, 1},
        {"party reputation >", &b, 0x401A, 11, 0, 1},
        {"party reputation <", &b, 0x401B, 12, 0, 0},
        {"stat id from low 16 bits", &b, 0x4044, 30, 65537, 1},
        {"stat >", &b, 0x4045, 29, 65537, 1},
        {"stat <", &b, 0x4046, 30, 65537, 0},
        {"capped experience below -1", &a, 0x40C5, -1, 0, 1},
        {"capped experience above -1", &a, 0x40C4, -1, 0, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Ask(asker, row.id, Naming(*row.creature), {.i1 = row.i1, .i2 = row.i2}), row.expected) << row.what;
    // No such creature: 0 whatever the comparison.
    CAIObjectType nobody = CAIObjectType::AnyObject;
    nobody.m_name = "NOBODY HERE";
    EXPECT_EQ(Ask(asker, 0x4012, nobody, {.i1 = 1000}), 0);
}

// The reaction is announced as feedback 29 before it is compared.
TEST_F(CGameAIBaseStatusCreatureTest, ReactionAsksForFeedback29First)
{
    CGameSprite& self = Creature(CPoint(100, 60));
    CGameSprite& other = Creature(CPoint(140, 60));
    const int32_t reaction = self.GetReactionTo(&other);
    other.m_nLastFeedback = -1;
    EXPECT_EQ(Ask(self, 0x403C, Naming(other), {.i1 = reaction}), 1);
    EXPECT_EQ(other.m_nLastFeedback, 29);
    EXPECT_EQ(Ask(self, 0x403D, Naming(other), {.i1 = reaction}), 0);
    EXPECT_EQ(Ask(self, 0x403E, Naming(other), {.i1 = reaction + 1}), 1);
}

// Protections: the bounce row and the immunity row each read their own
// lists, the immunity row leaving out the single-spell list; the spell
// level index is bounded by its byte.
TEST_F(CGameAIBaseStatusCreatureTest, ProtectionsAndSpellLevelImmunities)
{
    CGameDoor& asker = Asker();
    CGameSprite& creature = Creature(CPoint(100, 60));
    CEffectiveStats& stats = creature.m_derivedStats;
    EXPECT_EQ(Ask(asker, 0x40B0, Naming(creature)), 0);
    EXPECT_EQ(Ask(asker, 0x40B1, Naming(creature)), 0);
    stats.m_spellImmunities.AddTail(new CImmunitySpell{CResRef("SPWI101"), -1, 0});
    EXPECT_EQ(Ask(asker, 0x40B1, Naming(creature)), 0);
    stats.m_spellLevelTable2[4].m_active = 1;
    EXPECT_EQ(Ask(asker, 0x40B1, Naming(creature)), 1);
    EXPECT_EQ(Ask(asker, 0x40B0, Naming(creature)), 0);
    stats.m_spellBounces.AddTail(new CImmunitySpell{CResRef("SPWI101"), -1, 0});
    EXPECT_EQ(Ask(asker, 0x40B0, Naming(creature)), 1);

    for (int32_t& level : stats.m_spellLevelImmunities)
        level = 1;
    EXPECT_EQ(Ask(asker, 0x40F9, Naming(creature), {.i1 = 9}), 1);
    EXPECT_EQ(Ask(asker, 0x40F9, Naming(creature), {.i1 = 266}), 0);
    EXPECT_EQ(Ask(asker, 0x40F9, Naming(creature), {.i1 = 10}), 0);
}

// Classes: a dual-classed creature for 0x40EA with 0 or its former class;
// the fallen ranger and paladin need the class and their flag bit; the
// flag bit 0x8000 of the creature a script name finds.
TEST_F(CGameAIBaseStatusCreatureTest, ClassesAndFlagsAsATable)
{
    CGameDoor& asker = Asker();
    CGameSprite& dual = Creature(CPoint(100, 60), Form(7, 0x8));          // mage, once a fighter
    CGameSprite& multi = Creature(CPoint(120, 60), Form(7, 0));
    CGameSprite& fallenRanger = Creature(CPoint(140, 60), Form(18, 0x100 | 0x400));  // once a ranger
    CGameSprite& ranger = Creature(CPoint(160, 60), Form(18, 0x100));
    CGameSprite& fallenPaladin = Creature(CPoint(180, 60), Form(6, 0x200));
    CGameSprite& notPaladin = Creature(CPoint(200, 60), Form(2, 0x200));
    Creature(CPoint(220, 60), Form(2, 0x8000), "MARKED");
    Creature(CPoint(240, 60), Form(2, 0), "UNMARKED");
    struct Row {
        const char* what;
        int id;
        CAIObjectType cause;
        int32_t i1;
        const char* s1;
        int32_t expected;
    };
    const Row rows[] = {
        {"dual, any former class", 0x40EA, Naming(dual), 0, "", 1},
        {"dual, its former class", 0x40EA, Naming(dual), 2, "", 1},
        {"dual, another class", 0x40EA, Naming(dual), 1, "", 0},
        {"multi-class", 0x40EA, Naming(multi), 0, "", 0},
        {"fallen ranger", 0x40BF, Naming(fallenRanger), 0, "", 1},
        {"ranger", 0x40BF, Naming(ranger), 0, "", 0},
        {"fallen paladin", 0x40C0, Naming(fallenPaladin), 0, "", 1},
        {"fallen flag without the class", 0x40C0, Naming(notPaladin), 0, "", 0},
        {"flag 0x8000 by name", 0x40DF, CAIObjectType::AnyObject, 0, "MARKED", 1},
        {"no flag by name", 0x40DF, CAIObjectType::AnyObject, 0, "UNMARKED", 0},
        {"no such name", 0x40DF, CAIObjectType::AnyObject, 0, "NOBODY", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Ask(asker, row.id, row.cause, {.i1 = row.i1, .s1 = row.s1}), row.expected) << row.what;
}

// Items of the creature file: a stack counts its charges, single items one
// each; slots out of range give 0; containers count the same way.
TEST_F(CGameAIBaseStatusCreatureTest, ItemsInSlotsAndContainersAsATable)
{
    datakit::ItemFileData arrow;
    arrow.maxStack = 40;
    arrow.itemType = 5;
    arrow.abilities.push_back({});
    Item("ARROW", arrow);
    datakit::ItemFileData potion;
    potion.itemType = 9;
    potion.abilities.push_back({});
    Item("POTION", potion);
    datakit::CreatureFile carrying = StandInFile();
    carrying.items = {{"ARROW", 0, {20, 0, 0}, 0}, {"POTION", 0, {1, 0, 0}, 0}, {"POTION", 0, {1, 0, 0}, 0}};
    // File slots 21 to 23 are the first three backpack slots, 18 to 20.
    carrying.slots[21] = 0;
    carrying.slots[22] = 1;
    carrying.slots[23] = 2;
    CGameDoor& asker = Asker();
    CGameSprite& creature = Creature(CPoint(100, 60), carrying);
    CGameContainer& chest = Chest(CPoint(160, 60));
    chest.AddItem(new CItem(CResRef("ARROW"), 12, 0, 0, 0, 0), 0, -1, 0);
    chest.AddItem(new CItem(CResRef("POTION"), 1, 0, 0, 0, 0), 0, -1, 0);
    CGameDoor& door = Thing<CGameDoor>(CPoint(200, 60));
    struct Row {
        const char* what;
        int id;
        CGameObject* object;
        int32_t i1;
        const char* s1;
        int32_t expected;
    };
    const Row rows[] = {
        {"arrows by charges", 0x4077, &creature, 20, "ARROW", 1},
        {"potions one each", 0x4077, &creature, 2, "potion", 1},
        {"count >", 0x4078, &creature, 19, "ARROW", 1},
        {"count <", 0x4079, &creature, 20, "ARROW", 0},
        {"container arrows", 0x4077, &chest, 12, "ARROW", 1},
        {"container potions", 0x4077, &chest, 1, "POTION", 1},
        {"a door counts nothing", 0x4077, &door, 0, "ARROW", 0},
        {"carries", 0x4061, &creature, 0, "POTION", 1},
        {"does not carry", 0x4061, &creature, 0, "SWORD", 0},
        {"container holds", 0x4061, &chest, 0, "ARROW", 1},
        {"slot 18 holds", 0x40B2, &creature, 18, "", 1},
        {"slot 21 empty", 0x40B2, &creature, 21, "", 0},
        {"slot 39", 0x40B2, &creature, 39, "", 0},
        {"slot -1", 0x40B2, &creature, -1, "", 0},
        {"slot 19 named", 0x4103, &creature, 19, "POTION", 1},
        {"slot 19 other name", 0x4103, &creature, 19, "ARROW", 0},
        {"slot 39 named", 0x4103, &creature, 39, "POTION", 0},
        {"the backpack is not worn", 0x407F, &creature, 0, "POTION", 0},
        {"backpack not full", 0x40C1, &creature, 0, "", 0},
        {"type in a container", 0x40E8, &chest, 9, "", 1},
        {"type not in a container", 0x40E8, &chest, 3, "", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Ask(asker, row.id, Naming(*row.object), {.i1 = row.i1, .s1 = row.s1}), row.expected) << row.what;
    EXPECT_EQ(Ask(asker, 0x4075, Naming(chest), {.s1 = "potion"}), 1);
    EXPECT_EQ(Ask(asker, 0x4075, Naming(creature), {.s1 = "POTION"}), 0);
    creature.m_nSelectedWeaponSlot = 10;
    EXPECT_EQ(Ask(asker, 0x4064, Naming(creature)), 0);
    creature.m_nSelectedWeaponSlot = 11;
    EXPECT_EQ(Ask(asker, 0x4064, Naming(creature)), 1);
}
