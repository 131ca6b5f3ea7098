// The status trigger evaluator's dispatch and its rows about objects:
// sight, position, doors, regions, the party's existence and idleness.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIScript.h"
#include "tests/tarvon/objects/StatusTriggerFixture.h"
#include "tools/datakit/CompiledScriptWriter.h"

#include <cmath>

namespace {

class CGameAIBaseStatusObjectsTest : public StatusTriggerTest {};

// The ids in the status range that no row answers.
const std::vector<std::pair<int, int>> kIdsWithoutRow = {
    {0x4020, 0x4022}, {0x4024, 0x4026}, {0x402F, 0x4033}, {0x4036, 0x4036}, {0x4039, 0x403B}, {0x404A, 0x404C},
    {0x4052, 0x4060}, {0x4062, 0x4063}, {0x406D, 0x4070}, {0x4087, 0x408F}, {0x4091, 0x4091}, {0x4093, 0x4093},
    {0x4097, 0x4097}, {0x40A1, 0x40A1}, {0x40A6, 0x40A7}, {0x40AA, 0x40AF}, {0x40C9, 0x40CA}, {0x40CC, 0x40CF},
    {0x40D6, 0x40D6}, {0x40E0, 0x40E0}, {0x40E7, 0x40E7}, {0x40EB, 0x40EC}, {0x40EE, 0x40F0}, {0x40F2, 0x40F2},
    {0x40F6, 0x40F6}, {0x40F8, 0x40F8}, {0x40FC, 0x40FC}, {0x4101, 0x4102}, {0x4105, 0x4109},
};

} // namespace

// Ids outside the table and the ids without a row give 0 on a door, whose
// rows are the base's alone; the rows next to them do answer.
TEST_F(CGameAIBaseStatusObjectsTest, DispatchGivesZeroOutsideTheTableAndForIdsWithoutARow)
{
    CGameDoor& door = Thing<CGameDoor>(CPoint(100, 100));
    std::vector<int> ids = {0x0000, 0x4000, 0x4009, 0x410D, 0x4FFF, 0x7FFF};
    for (const auto& [first, last] : kIdsWithoutRow)
        for (int id = first; id <= last; ++id)
            ids.push_back(id);
    for (int id : ids)
        EXPECT_EQ(Ask(door, id), 0) << std::hex << id;
    // Neighbours with rows: always true (0x4023, 0x40DE), and the party
    // count with an empty party (0x406A with 0).
    EXPECT_EQ(Ask(door, 0x4023), 1);
    EXPECT_EQ(Ask(door, 0x40DE), 1);
    EXPECT_EQ(Ask(door, 0x406A), 1);
}

// A negated trigger without a row holds in a compiled script's condition,
// and the same trigger unnegated does not.
TEST_F(CGameAIBaseStatusObjectsTest, NegatedTriggerWithoutARowHoldsInACompiledScript)
{
    CGameDoor& door = Thing<CGameDoor>(CPoint(100, 100));
    for (const int flags : {0, 1}) {
        datakit::CompiledBlock block;
        datakit::CompiledTrigger trigger;
        trigger.id = 0x4020;
        trigger.flags = flags;
        block.triggers.push_back(trigger);
        block.responses.push_back(datakit::CompiledResponse{});
        CAIScript script;
        script.ReadText(CString(datakit::CompiledScriptWriter().Block(block).Build().c_str()));
        ASSERT_FALSE(script.m_blocks.IsEmpty());
        CAITriggerList pending(10);
        EXPECT_EQ(script.m_blocks.GetHead()->m_condition.Hold(pending, &door), flags == 1) << flags;
    }
}

// 0x4100 returns its parameter on a door with bit 0x100, 0x4076 reads the
// open flag; neither answers for anything but a door. 0x4037 and 0x4086
// return the bits in common.
TEST_F(CGameAIBaseStatusObjectsTest, DoorRowsAndTheRowsReturningTheirBits)
{
    CGameSprite& self = Creature(CPoint(100, 60));
    CGameDoor& door = Thing<CGameDoor>(CPoint(140, 60));
    CGameSprite& other = Creature(CPoint(160, 60));
    door.m_flags = 0x100;
    EXPECT_EQ(Ask(self, 0x4100, Naming(door), {.i1 = 5}), 5);
    EXPECT_EQ(Ask(self, 0x4100, Naming(door), {.i1 = 0}), 0);
    door.m_flags = 0;
    EXPECT_EQ(Ask(self, 0x4100, Naming(door), {.i1 = 0}), 1);
    EXPECT_EQ(Ask(self, 0x4100, Naming(door), {.i1 = 5}), 0);
    EXPECT_EQ(Ask(self, 0x4100, Naming(other), {.i1 = 0}), 0);
    EXPECT_EQ(Ask(self, 0x4076, Naming(door), {.i1 = 0}), 1);
    door.m_flags = CGameDoor::kOpen;
    EXPECT_EQ(Ask(self, 0x4076, Naming(door), {.i1 = 3}), 1);
    EXPECT_EQ(Ask(self, 0x4076, Naming(door), {.i1 = 0}), 0);
    EXPECT_EQ(Ask(self, 0x4076, Naming(other), {.i1 = 0}), 0);

    other.m_derivedStats.m_stateFlags = 0x30;
    EXPECT_EQ(Ask(self, 0x4037, Naming(other), {.i1 = 0x21}), 0x20);
    EXPECT_EQ(Ask(self, 0x4038, Naming(other), {.i1 = 0x21}), 0);
    EXPECT_EQ(Ask(self, 0x4038, Naming(other), {.i1 = 0x1}), 1);
    World().m_areaRecord[CGameArea::kAreaTypeOffset] = 0x41;
    EXPECT_EQ(Ask(self, 0x4086, CAIObjectType::AnyObject, {.i1 = 0x0F}), 0x01);
    EXPECT_EQ(Ask(self, 0x4086, CAIObjectType::AnyObject, {.i1 = 0x02}), 0);
}

// Seeing a named creature: a wall of the search map, invisibility the
// evaluator cannot see through (0x401C only), a name that names nothing and
// an evaluator in no area all give 0; seeing twice writes the record once,
// and seeing a party member sets the contact countdown.
TEST_F(CGameAIBaseStatusObjectsTest, SeeingANamedCreatureAsATable)
{
    CGameSprite& self = Creature(CPoint(100, 60));
    CGameSprite& near = Creature(CPoint(200, 60));
    CGameSprite& behindWall = Creature(CPoint(400, 60));
    CGameSprite& hidden = Creature(CPoint(150, 100));
    hidden.m_derivedStats.m_stateFlags |= 0x10;
    CAIObjectType nobody = CAIObjectType::AnyObject;
    nobody.m_name = "NOBODY HERE";
    struct Row {
        const char* what;
        CAIObjectType cause;
        int id;
        int32_t expected;
    };
    const Row rows[] = {
        {"in sight", Naming(near), 0x401C, 1},
        {"behind the wall", Naming(behindWall), 0x401C, 0},
        {"behind the wall, 0x4074", Naming(behindWall), 0x4074, 0},
        {"invisible", Naming(hidden), 0x401C, 0},
        {"invisible, 0x4074", Naming(hidden), 0x4074, 1},
        {"a name naming nothing", nobody, 0x401C, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Ask(self, row.id, row.cause), row.expected) << row.what;

    // Seeing invisible creatures (stat 81) lets 0x401C see it too.
    self.m_derivedStats.m_seeInvisible = 1;
    EXPECT_EQ(Ask(self, 0x401C, Naming(hidden)), 1);

    // The record is written by the first sight only.
    ASSERT_EQ(Ask(self, 0x401C, Naming(near)), 1);
    EXPECT_EQ(self.m_lastSeen.m_instance, near.m_id);
    self.m_lastSeen.m_name = "KEPT";
    EXPECT_EQ(Ask(self, 0x401C, Naming(near)), 1);
    EXPECT_EQ(self.m_lastSeen.m_name, CString("KEPT"));

    // A party member seen sets the countdown to 8.
    Party({&near});
    self.m_lastSeen = CAIObjectType::NoObject;
    self.m_subclassCounter = 0;
    EXPECT_EQ(Ask(self, 0x401C, Naming(near)), 1);
    EXPECT_EQ(self.m_subclassCounter, 8);

    // An evaluator in no area sees nothing.
    CGameSprite* outside = Build(StandInFile());
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(Ask(*outside, 0x401C, Naming(near)), 0);
}

// Seeing by kind finds the nearest matching creature in sight and records
// only its id.
TEST_F(CGameAIBaseStatusObjectsTest, SeeingByKindRecordsTheNearestInSight)
{
    CGameSprite& self = Creature(CPoint(100, 60));
    CGameSprite& far = Creature(CPoint(260, 60));
    CGameSprite& behindWall = Creature(CPoint(360, 60));
    for (CGameSprite* creature : {&far, &behindWall}) {
        CAIObjectType type = creature->GetAIType();
        type.m_specific = 77;
        creature->SetAIType(type, 0);
    }
    CAIObjectType kind = CAIObjectType::AnyObject;
    kind.m_specific = 77;
    EXPECT_EQ(Ask(self, 0x401C, kind), 1);
    EXPECT_EQ(self.m_lastSeen.m_instance, far.m_id);
    EXPECT_EQ(self.m_lastSeen.m_specific, 0);
    far.RemoveFromArea();
    self.m_lastSeen = CAIObjectType::NoObject;
    EXPECT_EQ(Ask(self, 0x401C, kind), 0);
    EXPECT_EQ(self.m_lastSeen.m_instance, CAIObjectType::NoObject.m_instance);
}

// Between: A must lie nearer than B and within 30 degrees of it as seen
// from the evaluator; three points in a line count as angle 0, and the
// evaluator standing on A gives 0.
TEST_F(CGameAIBaseStatusObjectsTest, BetweenAsATable)
{
    CGameSprite& self = Creature(CPoint(100, 150));
    CGameDoor& a = Thing<CGameDoor>(CPoint(200, 150));
    Thing<CGameDoor>(CPoint(300, 150), "FAR DOOR");
    struct Row {
        CPoint self;
        CPoint a;
        int32_t expected;
    };
    const Row rows[] = {
        {{100, 150}, {200, 150}, 1},  // in one line
        {{100, 150}, {200, 190}, 1},  // about 22 degrees
        {{100, 150}, {200, 220}, 0},  // about 35 degrees
        {{100, 150}, {350, 150}, 0},  // farther than B
        {{200, 150}, {200, 150}, 0},  // the evaluator on A
    };
    for (const Row& row : rows) {
        self.m_position = row.self;
        a.m_position = row.a;
        EXPECT_EQ(Ask(self, 0x4092, Naming(a), {.s1 = "FAR DOOR"}), row.expected) << row.a.x << "," << row.a.y;
    }
}

// Range in cells: 0x4018 with 0 reaches the cell and its four edge
// neighbours, not the diagonals; 0x40B3 adds the two personal spaces; the
// point rows take their point from the parameters or a variable.
TEST_F(CGameAIBaseStatusObjectsTest, RangesInCellsAsATable)
{
    CGameSprite& self = Creature(CPoint(168, 126));  // cell (10, 10)
    CGameDoor& door = Thing<CGameDoor>(CPoint(168, 126));
    struct Row {
        int dx;
        int dy;
        int32_t expected;
    };
    const Row rows[] = {{0, 0, 1}, {1, 0, 1}, {-1, 0, 1}, {0, 1, 1}, {0, -1, 1},
                        {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {2, 0, 0}};
    for (const Row& row : rows) {
        door.m_position = CPoint(168 + 16 * row.dx, 126 + 12 * row.dy);
        EXPECT_EQ(Ask(self, 0x4018, Naming(door), {.i1 = 0}), row.expected) << row.dx << "," << row.dy;
    }

    // Personal spaces 3 and 3: one more cell than asked, counted as the
    // larger of the two axes.
    CGameSprite& other = Creature(CPoint(168 + 16 * 3, 126 + 12 * 2));
    EXPECT_EQ(Ask(self, 0x40B3, Naming(other), {.i1 = 2}), 1);
    EXPECT_EQ(Ask(self, 0x40B3, Naming(other), {.i1 = 1}), 0);
    // A door has no personal space: the evaluator's alone gives no cell.
    door.m_position = CPoint(168 + 16 * 3, 126);
    EXPECT_EQ(Ask(self, 0x40B3, Naming(door), {.i1 = 2}), 0);
    door.m_position = CPoint(168 + 16 * 2, 126);
    EXPECT_EQ(Ask(self, 0x40B3, Naming(door), {.i1 = 2}), 1);

    // A point from the parameters (0x40E3) and from a variable (0x40E4),
    // else the creature's entry point.
    door.m_position = CPoint(300, 50);
    EXPECT_EQ(Ask(self, 0x40E3, Naming(door), {.i1 = 300, .i2 = 50, .i3 = 0}), 1);
    EXPECT_EQ(Ask(self, 0x40E3, Naming(door), {.i1 = 0, .i2 = 50, .i3 = 99}), 0);
    SetVariable(Game().m_variables, "SPOT", (300 << 16) | 50);
    EXPECT_EQ(Ask(self, 0x40E4, Naming(door), {.i1 = 0, .s1 = "GLOBALSPOT"}), 1);
    EXPECT_EQ(Ask(self, 0x40E4, Naming(door), {.i1 = 0, .s1 = "GLOBALNONE"}), 0);
    other.m_placementPoint = other.m_position;
    EXPECT_EQ(Ask(self, 0x40E4, Naming(other), {.i1 = 0, .s1 = "GLOBALNONE"}), 1);
    other.m_placementPoint = CPoint(600, 200);
    EXPECT_EQ(Ask(self, 0x40E4, Naming(other), {.i1 = 3, .s1 = "GLOBALNONE"}), 0);
}

// Counting objects in sight: three matches and four party members make
// 0x4080 compare -1; the wall hides a fourth match.
TEST_F(CGameAIBaseStatusObjectsTest, CountingInRangeLessThePartySize)
{
    CGameSprite& self = Creature(CPoint(100, 60));
    std::vector<CGameObject*> members = {&self};
    for (const CPoint& at : {CPoint(140, 60), CPoint(160, 90), CPoint(120, 100), CPoint(400, 60)}) {
        CGameSprite& creature = Creature(at);
        CAIObjectType type = creature.GetAIType();
        type.m_specific = 55;
        creature.SetAIType(type, 0);
    }
    for (int i = 0; i < 3; ++i)
        members.push_back(&Creature(CPoint(500, 200 - 12 * i)));
    Party(members);
    CAIObjectType kind = CAIObjectType::AnyObject;
    kind.m_specific = 55;
    EXPECT_EQ(Ask(self, 0x4028, kind, {.i1 = 3}), 1);
    EXPECT_EQ(Ask(self, 0x4029, kind, {.i1 = 4}), 1);
    EXPECT_EQ(Ask(self, 0x402A, kind, {.i1 = 3}), 0);
    EXPECT_EQ(Ask(self, 0x4080, kind, {.i1 = -1}), 1);
    EXPECT_EQ(Ask(self, 0x4081, kind, {.i1 = 0}), 1);
    EXPECT_EQ(Ask(self, 0x4082, kind, {.i1 = -1}), 0);
}

// Presence and places: an object of the visible area, the view rectangle,
// the creature's area by name, an object that names nothing.
TEST_F(CGameAIBaseStatusObjectsTest, PresenceAndTheVisibleArea)
{
    CGameSprite& self = Creature(CPoint(100, 60));
    CGameDoor& door = Thing<CGameDoor>(CPoint(150, 50));
    CAIObjectType nobody = CAIObjectType::AnyObject;
    nobody.m_name = "NOBODY HERE";
    EXPECT_EQ(Ask(self, 0x40A0, nobody), 0);
    EXPECT_EQ(Ask(self, 0x40A0, Naming(door)), 1);
    EXPECT_EQ(Ask(self, 0x400D, Naming(door)), 1);
    EXPECT_EQ(Ask(self, 0x40CB, Naming(door)), 1);
    EXPECT_EQ(Ask(self, 0x40D4, Naming(self), {.s1 = "ar1"}), 1);
    EXPECT_EQ(Ask(self, 0x40D4, Naming(self), {.s1 = ""}), 0);

    CAreaView& view = World().m_view;
    view.m_viewRect = CRect(0, 0, 200, 100);
    view.m_viewPosition = CPoint(0, 0);
    EXPECT_EQ(Ask(self, 0x409F, Naming(door)), 1);
    view.m_viewPosition = CPoint(-60, 0);
    EXPECT_EQ(Ask(self, 0x409F, Naming(door)), 0);
    view.m_viewPosition = CPoint(-49, 0);
    EXPECT_EQ(Ask(self, 0x409F, Naming(door)), 1);

    // Another area shown: the door is no longer in the visible area.
    Game().SetVisibleAreaIndex(7);
    EXPECT_EQ(Ask(self, 0x40A0, Naming(door)), 0);
    EXPECT_EQ(Ask(self, 0x409F, Naming(door)), 0);
}

// Existence in the party: a queued joiner is found, a dead member is passed
// over by 0x4043 but not by 0x40D3, and 0x4090 goes by character slot.
TEST_F(CGameAIBaseStatusObjectsTest, PartyExistenceAsATable)
{
    CGameSprite& self = Creature(CPoint(100, 60));
    CGameSprite& member = Creature(CPoint(120, 60));
    CGameSprite& dead = Creature(CPoint(140, 60));
    CGameSprite& joiner = Creature(CPoint(160, 60));
    Party({&member, &dead});
    Game().AddCharacterOverflow(joiner.m_id);
    for (auto [creature, specific] : {std::pair{&member, 61}, {&dead, 62}, {&joiner, 63}}) {
        CAIObjectType type = creature->GetAIType();
        type.m_specific = uint8_t(specific);
        creature->SetAIType(type, 0);
    }
    dead.m_derivedStats.m_stateFlags |= 0x800;
    auto kind = [](uint8_t specific) {
        CAIObjectType type = CAIObjectType::AnyObject;
        type.m_specific = specific;
        return type;
    };
    struct Row {
        int id;
        CAIObjectType cause;
        int32_t i1;
        int32_t expected;
    };
    const Row rows[] = {
        {0x4043, kind(61), 0, 1},       {0x4043, kind(62), 0, 0},     {0x40D3, kind(62), 0, 1},
        {0x4043, kind(63), 0, 1},       {0x4043, kind(64), 0, 0},     {0x4043, Naming(member), 0, 1},
        {0x4043, Naming(dead), 0, 0},   {0x40D3, Naming(dead), 0, 1}, {0x4043, Naming(joiner), 0, 1},
        {0x4043, Naming(self), 0, 0},   {0x4090, kind(61), 0, 1},     {0x4090, kind(61), 1, 0},
        {0x4090, kind(62), 1, 0},       {0x4090, kind(61), 6, 0},     {0x4090, kind(61), -1, 0},
        {0x4090, Naming(member), 0, 1}, {0x4090, Naming(member), 1, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Ask(self, row.id, row.cause, {.i1 = row.i1}), row.expected)
            << std::hex << row.id << " specific " << std::dec << int(row.cause.m_specific) << " id "
            << row.cause.m_instance << " slot " << row.i1;
}

// A region holds for an object standing inside it and records that object;
// nothing but a region answers.
TEST_F(CGameAIBaseStatusObjectsTest, RegionHoldsForAnObjectInsideAndRecordsIt)
{
    CGameTrigger& region = Thing<CGameTrigger>(CPoint(150, 60));
    region.m_rBounding = CRect(120, 40, 200, 90);
    CGameSprite& inside = Creature(CPoint(150, 60));
    CGameSprite& outside = Creature(CPoint(250, 60));
    EXPECT_EQ(Ask(region, 0x407D, Naming(outside)), 0);
    EXPECT_EQ(region.m_lastTriggerObject.m_instance, CAIObjectType::NoObject.m_instance);
    EXPECT_EQ(Ask(region, 0x407D, Naming(inside)), 1);
    EXPECT_EQ(region.m_lastTriggerObject.m_instance, inside.m_id);
    EXPECT_EQ(Ask(inside, 0x407D, Naming(inside)), 0);
}

// Idleness: an empty queue and no action (0x409E also allows the wait);
// the member looking into the shown container is not idle.
TEST_F(CGameAIBaseStatusObjectsTest, IdleUnlessLookingIntoTheShownContainer)
{
    CGameSprite& self = Creature(CPoint(100, 60));
    CGameSprite& other = Creature(CPoint(130, 60));
    self.ClearActions(0);
    other.ClearActions(0);
    self.m_curAction = CAIAction();
    other.m_curAction = CAIAction();
    EXPECT_EQ(Ask(self, 0x402B), 1);
    EXPECT_EQ(Ask(self, 0x409E, Naming(other)), 1);
    other.m_curAction.m_actionId = 63;
    EXPECT_EQ(Ask(self, 0x409E, Naming(other)), 1);
    self.m_curAction.m_actionId = 63;
    EXPECT_EQ(Ask(self, 0x402B), 0);
    self.m_curAction.m_actionId = 0;

    CScreenWorld* world = g_pTarvonPellix->m_pScreenWorld;
    ASSERT_NE(world, nullptr);
    world->m_bContainerOpen = 1;
    Game().m_nContainerUserId = self.m_id;
    EXPECT_EQ(Ask(self, 0x402B), 0);
    EXPECT_EQ(Ask(self, 0x409E, Naming(self)), 0);
    EXPECT_EQ(Ask(self, 0x409E, Naming(other)), 1);
    world->m_bContainerOpen = 0;
    EXPECT_EQ(Ask(self, 0x402B), 1);
}
