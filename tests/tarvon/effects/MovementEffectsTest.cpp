// Movement and displacement effects on creatures of the real application
// standing in an area: pushes and pulls stepped by the creature's own
// statistics passes, teleports, jumps between areas, imprisonment, mazes,
// stopped time, snares and the Hollowfold scene. Rolls are scripted, tables
// and spells come from the data-kit writers, what was posted is read from
// the router's local queue.

#include "pellix/base/PellixRandom.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/CPersistantEffectMove.h"
#include "tarvon/effects/EffectsMovement.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/script/CAIScript.h"
#include "tests/tarvon/effects/DamageFixture.h"
#include "tarvon/rules/CItem.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <cstring>

namespace {

class MovementEffectsTest : public DamageTest {
protected:
    void SetUp() override
    {
        DamageTest::SetUp();
        Game().GetWorldTimer()->m_active = 1;
        SetTime(1000);
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        DamageTest::TearDown();
    }
    struct Spec {
        int32_t opcode, param1, param2;
        int32_t timing = 1;
        uint32_t duration = 0;
        CPoint source{-1, -1};
        int32_t sourceId = -1;
        CPoint target{-1, -1};
        const char* sourceRes = "";
        const char* res = "";
        uint32_t special = 0;
    };
    static CGameEffect* Effect(const Spec& spec)
    {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(spec.opcode));
        record.m_effectAmount = uint32_t(spec.param1);
        record.m_dWFlags = uint32_t(spec.param2);
        record.m_durationType = uint16_t(spec.timing);
        record.m_duration = spec.duration;
        record.m_special = spec.special;
        std::strncpy(reinterpret_cast<char*>(record.m_res), spec.res, 8);
        CGameEffect* effect =
            CGameEffect::CreateFromItemEffect(&record, spec.source, spec.sourceId, spec.target, -1);
        EXPECT_NE(effect, nullptr) << spec.opcode;
        if (effect != nullptr)
            effect->m_sourceRes = spec.sourceRes;
        return effect;
    }
    // Added to the timed list and applied by a statistics pass.
    static CGameEffect* Add(CGameSprite& creature, const Spec& spec)
    {
        CGameEffect* effect = Effect(spec);
        creature.AddEffect(effect, 1, 1, 1);
        Pass(creature);
        return effect;
    }
    // Within a search-map cell or two: where a jump lands when the point's
    // own cell is taken.
    static bool Near(const CPoint& a, const CPoint& b)
    {
        return std::abs(a.x - b.x) <= 32 && std::abs(a.y - b.y) <= 36;
    }
    // One update per tick, the clock moving on before each.
    void Tick(CGameSprite& creature, int ticks)
    {
        for (int tick = 0; tick < ticks; ++tick) {
            SetTime(Game().GetWorldTimer()->GetCurrentTime() + 1);
            ++creature.m_nUpdateCount;
            creature.RefreshDerivedStats(1);
        }
    }
    static void Pass(CGameSprite& creature)
    {
        creature.m_bStatsChanged = 1;
        creature.RefreshDerivedStats(1);
    }
    static int Count(const CGameEffectList& list, int32_t opcode)
    {
        int count = 0;
        for (POSITION at = list.GetHeadPosition(); at;)
            count += list.GetNext(at)->m_effectId == opcode ? 1 : 0;
        return count;
    }
    static CPersistantEffectMove* Move(CGameSprite& creature)
    {
        auto& list = creature.m_derivedStats.m_regeneratedEffects;
        for (POSITION at = list.GetHeadPosition(); at;)
            if (auto* move = dynamic_cast<CPersistantEffectMove*>(list.GetNext(at)))
                return move;
        return nullptr;
    }
    void SetStat(CGameSprite& creature, int32_t id, int32_t value)
    {
        StatisticScheme::SetStat(creature.m_derivedStats, id, value);
        StatisticScheme::SetStat(creature.m_previousStats, id, value);
    }
    void Rescan()
    {
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    // A party member in portrait and character slot `slot`, at a point.
    CGameSprite* MemberAt(int slot, const CPoint& at)
    {
        CGameSprite* creature = Standing(20, 20, 2, 4, at);
        if (creature == nullptr)
            return nullptr;
        Game().m_characterPortraits[slot] = creature->m_id;
        Game().m_characters[slot] = creature->m_id;
        Game().m_nCharacters = int16_t(std::max<int>(Game().m_nCharacters, slot + 1));
        return creature;
    }
};

// The step of a move in its stretched plane, from (200, 200).
TEST_F(MovementEffectsTest, MoveStepsInTheStretchedPlane)
{
    struct Row {
        int16_t direction;
        CPoint reference;
        int32_t distance;
        CPoint expected;
    } rows[] = {
        // Straight away along x: y loses the truncation of 4/3 and 3/4.
        {CPersistantEffectMove::kAway, {100, 200}, 10, {210, 199}},
        // Straight away along y: the 10 steps count in the stretched plane.
        {CPersistantEffectMove::kAway, {200, 100}, 12, {200, 208}},
        // Diagonal: 1/1024 units keep the fractions until the end.
        {CPersistantEffectMove::kAway, {170, 160}, 20, {209, 212}},
        // Towards, from far: a step of the distance.
        {CPersistantEffectMove::kTowards, {300, 200}, 10, {210, 199}},
        // Towards, within the distance: the reference itself.
        {CPersistantEffectMove::kTowards, {205, 203}, 10, {205, 203}},
        // On the reference, away: a length of 1 and no direction.
        {CPersistantEffectMove::kAway, {200, 200}, 10, {200, 199}},
    };
    for (const Row& row : rows) {
        CPersistantEffectMove move;
        move.m_direction = row.direction;
        const CPoint to = move.StepFrom(CPoint(200, 200), row.reference, row.distance);
        EXPECT_EQ(to.x, row.expected.x) << row.reference.x << "," << row.reference.y;
        EXPECT_EQ(to.y, row.expected.y) << row.reference.x << "," << row.reference.y;
    }
}

TEST_F(MovementEffectsTest, APushMovesEverySecondPassAndKeepsOffTheEdges)
{
    CGameSprite* creature = Monster(20);
    ASSERT_NE(creature, nullptr);
    // Away from a point to its left, at 10 a step.
    Add(*creature, {235, 10, 1, 1, 0, CPoint(-1, -1), -1, CPoint(100, 200)});
    const int start = creature->m_position.x;
    std::vector<int> xs;
    for (int tick = 0; tick < 6; ++tick) {
        Tick(*creature, 1);
        xs.push_back(creature->m_position.x);
    }
    // Three moves in six passes, one on every other pass.
    std::vector<int> steps;
    int last = start;
    for (int x : xs) {
        steps.push_back(x - last);
        last = x;
    }
    std::sort(steps.begin(), steps.end());
    EXPECT_EQ(steps, (std::vector<int>{0, 0, 0, 10, 10, 10}));
    EXPECT_EQ(creature->m_position.x, start + 30);
    // While another creature holds time stopped it stands still.
    Game().m_bTimeStop = 100;
    Game().m_nTimeStopCaster = creature->m_id + 1;
    Tick(*creature, 4);
    EXPECT_EQ(creature->m_position.x, start + 30);
    Game().m_bTimeStop = 0;
    Game().m_nTimeStopCaster = -1;

    // A strong push to the left and up stops 33 from the left edge and 25
    // from the top.
    CGameSprite* edge = Standing(20, 20, 255, 3, CPoint(60, 60));
    ASSERT_NE(edge, nullptr);
    Add(*edge, {235, 100, 1, 1, 0, CPoint(-1, -1), -1, CPoint(300, 300)});
    Pass(*edge);
    Tick(*edge, 8);
    EXPECT_EQ(edge->m_position.x, CPersistantEffectMove::kEdgeX);
    EXPECT_EQ(edge->m_position.y, CPersistantEffectMove::kEdgeY);

    // A pull on the source creature ends on it and follows it.
    CGameSprite* puller = Standing(20, 20, 2, 5, CPoint(400, 200));
    CGameSprite* pulled = Standing(20, 20, 255, 3, CPoint(380, 260));
    ASSERT_NE(puller, nullptr);
    ASSERT_NE(pulled, nullptr);
    Add(*pulled, {235, 40, 4, 1, 0, CPoint(400, 200), puller->m_id});
    Pass(*pulled);
    Tick(*pulled, 8);
    EXPECT_TRUE(Near(pulled->m_position, puller->m_position))
        << pulled->m_position.x << "," << pulled->m_position.y;
}

// The strength of a push from a spell shrinks with magic resistance at
// every pass; one from an item does not.
TEST_F(MovementEffectsTest, MagicResistanceShrinksAPushFromASpell)
{
    CGameSprite* creature = Monster(20);
    ASSERT_NE(creature, nullptr);
    CGameEffect* spell = Effect({235, 40, 1, 1, 0, CPoint(-1, -1), -1, CPoint(100, 200), "SPWI517"});
    CGameEffect* item = Effect({235, 40, 1, 1, 0, CPoint(-1, -1), -1, CPoint(100, 200), "DART01"});
    SetStat(*creature, 18, 25);
    spell->ApplyEffect(creature);
    EXPECT_EQ(spell->m_effectAmount, 30);
    ASSERT_NE(Move(*creature), nullptr);
    EXPECT_EQ(Move(*creature)->m_speed, 30);
    spell->ApplyEffect(creature);
    EXPECT_EQ(spell->m_effectAmount, 22);
    item->ApplyEffect(creature);
    EXPECT_EQ(item->m_effectAmount, 40);
    delete spell;
    delete item;
}

// Brought to nothing by resistance, a push queues no move and the rest of
// the creature's effects still act.
TEST_F(MovementEffectsTest, AResistedPushLeavesTheRestOfThePass)
{
    CGameSprite* creature = Monster(20);
    ASSERT_NE(creature, nullptr);
    // Magic resistance 100 through its own statistic effect, ahead of both.
    Add(*creature, {166, 100, 1, 1});
    Add(*creature, {235, 40, 1, 1, 0, CPoint(-1, -1), -1, CPoint(100, 200), "SPWI517"});
    Add(*creature, {184, 0, 7, 1});
    Pass(*creature);
    ASSERT_EQ(StatisticScheme::GetStat(creature->m_derivedStats, 18), 100);
    EXPECT_EQ(Move(*creature), nullptr);
    EXPECT_EQ(StatisticScheme::GetStat(creature->m_derivedStats, 75), 7) << "the effect after the push acted";
    EXPECT_EQ(creature->m_position, CPoint(200, 200));
}

// The 25 bodies too big to move are never pushed outside the party; every
// other creature takes the base check.
TEST_F(MovementEffectsTest, BigBodiesOutsideThePartyNeverTakeAPush)
{
    CGameSprite* monster = Monster(20);
    CGameSprite* member = Member(20);
    ASSERT_NE(monster, nullptr);
    ASSERT_NE(member, nullptr);
    int unmovable = 0;
    for (uint32_t id = 0; id <= 0xFFFF; ++id)
        unmovable += CGameEffectPushPull::IsUnmovableAnimation(uint16_t(id)) ? 1 : 0;
    EXPECT_EQ(unmovable, 25);
    uint8_t saves[6] = {20, 20, 20, 20, 20, 20};
    uint8_t resist = 99;
    std::unique_ptr<CGameEffect> push(Effect({235, 10, 1}));
    for (const uint16_t animation : {uint16_t(0x1100), uint16_t(0x1205), uint16_t(0x7F3D), uint16_t(0xE0F0)}) {
        monster->m_animationId = animation;
        member->m_animationId = animation;
        EXPECT_EQ(push->CheckSave(monster, saves, &resist), 0) << std::hex << animation;
        EXPECT_EQ(push->CheckSave(member, saves, &resist), 1) << std::hex << animation;
    }
    monster->m_animationId = 0x1209;
    EXPECT_EQ(push->CheckSave(monster, saves, &resist), 1);
}

TEST_F(MovementEffectsTest, TeleportsByTheirSecondParameter)
{
    CGameSprite* target = Monster(20);
    CGameSprite* source = Standing(20, 20, 2, 5, CPoint(400, 100));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(source, nullptr);
    target->m_savedPosition = CPoint(80, 300);
    struct Row {
        int32_t param2;
        int32_t sourceId;
        CPoint target, source;
    } rows[] = {
        {3, target->m_id, {200, 200}, {400, 100}}, // the target as its own source: nothing
        {3, -1, {200, 200}, {400, 100}},
        {0, -1, {320, 240}, {400, 100}},             // to the effect's target point
        {2, -1, {80, 300}, {400, 100}},              // to the stored position
        {1, source->m_id, {80, 300}, {80, 300}},     // the source comes to the target
        {3, source->m_id, {160, 48}, {80, 300}},     // swap: the target to the source point
    };
    for (const Row& row : rows) {
        std::unique_ptr<CGameEffect> teleport(
            Effect({124, 0, row.param2, 0, 0, CPoint(160, 48), row.sourceId, CPoint(320, 240)}));
        teleport->ApplyEffect(target);
        EXPECT_EQ(teleport->m_done, 1);
        // A jump onto the other creature lands beside it.
        EXPECT_TRUE(Near(target->m_position, row.target)) << "param2 " << row.param2;
        EXPECT_TRUE(Near(source->m_position, row.source)) << "param2 " << row.param2;
        target->JumpToPoint(row.target, 0, 0, 0, 1);
        source->JumpToPoint(row.source, 0, 0, 0, 1);
    }
}

TEST_F(MovementEffectsTest, RandomTeleportsAroundTheTargetPoint)
{
    CGameSprite* monster = Monster(20);
    ASSERT_NE(monster, nullptr);
    std::unique_ptr<CGameEffect> exact(Effect({222, 0, 0, 0, 0, CPoint(-1, -1), -1, CPoint(320, 96)}));
    exact->ApplyEffect(monster);
    EXPECT_EQ(monster->m_position, CPoint(320, 96));
    EXPECT_EQ(exact->m_done, 1);

    // Offsets r x v >> 14 - r: v 0 gives -r, v 16384 gives 0.
    const int rolls[] = {0, 16384};
    PellixScriptRand(rolls, 2);
    std::unique_ptr<CGameEffect> offset(Effect({222, 40, 0, 0, 0, CPoint(-1, -1), -1, CPoint(320, 96)}));
    offset->ApplyEffect(monster);
    EXPECT_EQ(monster->m_position, CPoint(280, 96));

    // A party member behind a wall: five draws, all blocked, and it stays.
    std::vector<std::string> rows(30, std::string(40, '.'));
    for (auto& row : rows)
        row[20] = '#';
    m_area = &Area(rows);
    CGameSprite* member = MemberAt(1, CPoint(100, 100));
    ASSERT_NE(member, nullptr);
    std::unique_ptr<CGameEffect> walled(Effect({222, 0, 0, 0, 0, CPoint(-1, -1), -1, CPoint(500, 100)}));
    walled->ApplyEffect(member);
    EXPECT_EQ(member->m_position, CPoint(100, 100));
    EXPECT_EQ(walled->m_done, 1);
    std::unique_ptr<CGameEffect> open(Effect({222, 0, 0, 0, 0, CPoint(-1, -1), -1, CPoint(200, 100)}));
    open->ApplyEffect(member);
    EXPECT_EQ(member->m_position, CPoint(200, 100));
}

TEST_F(MovementEffectsTest, RandomPhaseTakesTheSecondOfTwoEnemiesAndFlashes)
{
    CGameSprite* phaser = Standing(20, 20, 2, 5, CPoint(200, 200));
    CGameSprite* below = Standing(20, 20, 255, 3, CPoint(240, 260));
    CGameSprite* above = Standing(20, 20, 255, 3, CPoint(160, 140));
    ASSERT_NE(phaser, nullptr);
    ASSERT_NE(below, nullptr);
    ASSERT_NE(above, nullptr);
    m_area->SortDrawLists();
    // Forward from the phaser first (the one below), then backward: the
    // second found is the one above, whatever the roll.
    for (const int roll : {0, 32767}) {
        phaser->JumpToPoint(CPoint(200, 200), 0, 0, 0, 0);
        m_area->SortDrawLists();
        PellixScriptRand(&roll, 1);
        std::unique_ptr<CGameEffect> phase(Effect({274, 0, 0, 0, 0, CPoint(-1, -1), -1, CPoint(1, 2)}));
        phase->ApplyEffect(phaser);
        EXPECT_EQ(phase->m_done, 1);
        EXPECT_TRUE(Near(phaser->m_position, above->m_position)) << roll;
        EXPECT_FALSE(Near(phaser->m_position, below->m_position)) << roll;
    }
    const CGameEffect* flash = phaser->m_timedEffectList.FindEffect(50, -1);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(uint32_t(flash->m_effectAmount), 0xFFFFFF00u);
    EXPECT_EQ(uint32_t(flash->m_dWFlags), 0x00050000u);
    EXPECT_EQ(flash->m_sourceId, phaser->m_id);
    EXPECT_EQ(flash->m_target, CPoint(1, 2));

    // Dead, it only finishes.
    phaser->m_baseStats.m_generalState |= 0x800;
    const CPoint was = phaser->m_position;
    std::unique_ptr<CGameEffect> dead(Effect({274, 0, 0}));
    dead->ApplyEffect(phaser);
    EXPECT_EQ(dead->m_done, 1);
    EXPECT_EQ(phaser->m_position, was);
}

TEST_F(MovementEffectsTest, JumpToAreaIsDoneOnceTheCreatureStandsThere)
{
    CGameSprite* creature = Monster(20);
    ASSERT_NE(creature, nullptr);
    CGameArea* first = m_area;
    CGameArea& second = Area(std::vector<std::string>(30, std::string(40, '.')));
    ASSERT_NE(first, &second);
    CGameEffect* jump =
        Add(*creature, {186, 0, 0, 1, 0, CPoint(120, 120), -1, CPoint(-1, -1), "", second.m_resourceName.GetResRefStr().GetString()});
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(creature->m_area, &second);
    EXPECT_TRUE(Near(creature->m_position, CPoint(120, 120)));
    EXPECT_EQ(Count(creature->m_timedEffectList, 186), 0) << "done";

    // An area that is never reached (none of that name is loaded): the
    // creature leaves for it and waits, once, in the game's list of moves
    // waiting for their area; the jump is not done and stays on its list,
    // and the passes while it waits queue nothing more.
    const int pending = int(Game().m_pendingMoveList.GetCount());
    Add(*creature, {186, 0, 0, 1, 0, CPoint(120, 120), -1, CPoint(-1, -1), "", "NOWHERE"});
    EXPECT_EQ(creature->m_area, nullptr);
    EXPECT_EQ(int(Game().m_pendingMoveList.GetCount()), pending + 1);
    Pass(*creature);
    Pass(*creature);
    EXPECT_EQ(int(Game().m_pendingMoveList.GetCount()), pending + 1);
    EXPECT_EQ(Count(creature->m_timedEffectList, 186), 1) << "not done";
}

TEST_F(MovementEffectsTest, ImprisonmentByWhoIsTaken)
{
    // The main character: the game is over.
    CGameSprite* main = MemberAt(0, CPoint(100, 100));
    ASSERT_NE(main, nullptr);
    Add(*main, {211, 0, 0});
    EXPECT_EQ(Game().m_bGameOverStarted, 1);
    const auto inactive = Posted<CMessageSetActiveImprisonment>();
    ASSERT_EQ(inactive.size(), 1u);
    EXPECT_EQ(inactive[0]->m_targetId, main->m_id);
    EXPECT_EQ(Count(main->m_timedEffectList, 211), 1) << "it stays until freed";
    // Out of play, its lists step only the freeing kinds.
    m_app->m_router.ProcessMessages();
    Add(*main, {184, 0, 9, 1});
    EXPECT_EQ(StatisticScheme::GetStat(main->m_derivedStats, 75), 0);
    DropPosted();
    Game().m_bGameOverStarted = 0;

    // A member other than the leader is kicked out.
    CGameSprite* member = MemberAt(2, CPoint(300, 100));
    ASSERT_NE(member, nullptr);
    member->SetScript(7, new CAIScript());
    Add(*member, {211, 0, 0});
    EXPECT_EQ(Game().m_bGameOverStarted, 0);
    EXPECT_EQ(Game().GetPortraitSlot(member->m_id), -1);
    EXPECT_STREQ(member->m_dialog.GetResRefStr().GetString(), "MULTIJ");
    int kicked = 0;
    for (const CMessageSetVariable* variable : Posted<CMessageSetVariable>())
        if (std::strcmp(variable->m_name.GetString(), "KickedOut") == 0) {
            EXPECT_STREQ(variable->m_scope.GetString(), "LOCALS");
            EXPECT_EQ(variable->m_nValue, 1);
            EXPECT_EQ(variable->m_targetId, member->m_id);
            ++kicked;
        }
    EXPECT_EQ(kicked, 1);
    EXPECT_EQ(Posted<CMessageSetActiveImprisonment>().size(), 1u);
    DropPosted();

    // A familiar with special 1 goes at once.
    CGameSprite* familiar = Standing(20, 20, 3, 6, CPoint(300, 300));
    ASSERT_NE(familiar, nullptr);
    Game().m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(familiar->m_id)));
    Add(*familiar, {211, 0, 0, 1, 0, CPoint(-1, -1), -1, CPoint(-1, -1), "", "", 1});
    EXPECT_EQ(familiar->m_bRemoveMe, 1);
    EXPECT_EQ(Count(familiar->m_timedEffectList, 211), 0);
    EXPECT_TRUE(Posted<CMessageSetActiveImprisonment>().empty());
    // Any other special: the summoner forgets it.
    CGameSprite* other = Standing(20, 20, 3, 6, CPoint(340, 300));
    ASSERT_NE(other, nullptr);
    Game().m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(other->m_id)));
    Add(*other, {211, 0, 0});
    EXPECT_EQ(other->m_bRemoveMe, 1);
    EXPECT_EQ(Posted<CMessageSetFamiliarSummoner>().size(), 1u);
    EXPECT_EQ(Posted<CMessageFamiliarAdd>().size(), 1u);
    DropPosted();

    // In a deathmatch imprisonment kills.
    Game().m_bDeathmatch = 1;
    CGameSprite* fighter = Monster(20);
    ASSERT_NE(fighter, nullptr);
    CGameEffect* prison = Effect({211, 0, 0});
    fighter->m_timedEffectList.AddTail(prison);
    prison->ApplyEffect(fighter);
    EXPECT_EQ(prison->m_done, 1);
    EXPECT_EQ(QueuedDeathKind(*fighter), CGameEffectDeath::kNormal);
    Game().m_bDeathmatch = 0;
}

TEST_F(MovementEffectsTest, MazeTimeComesFromIntelligenceAndLuck)
{
    datakit::TwoDAWriter intmod("0");
    intmod.Columns({"A", "B", "C", "ROLLS", "DIE"});
    for (int row = 0; row <= 25; ++row)
        intmod.Row(std::to_string(row), {"0", "0", "0", "2", "4"});
    Table("INTMOD", intmod);
    Rescan();
    Game().m_ruleTables.m_tabINTMOD.Load(CResRef("INTMOD"));
    CGameSprite* creature = Monster(20);
    ASSERT_NE(creature, nullptr);
    SetStat(*creature, 38, 10);
    struct Row {
        int luck;
        int rolls[2];
        uint32_t ticks;
    } rows[] = {
        {0, {0, 0}, 200},  // the least: (1 + 0) twice
        {0, {3, 7}, 800},  // the most: (1 + 3) twice
        {3, {3, 2}, 200},  // luck lowers each die, never below 0
        {0, {1, 2}, 500},
    };
    for (const Row& row : rows) {
        SetStat(*creature, 32, row.luck);
        PellixScriptRand(row.rolls, 2);
        std::unique_ptr<CGameEffect> maze(Effect({213, 0, 0, 0, 99}));
        maze->OnAddSpecific(creature);
        EXPECT_EQ(maze->m_duration - Game().GetWorldTimer()->GetCurrentTime(), row.ticks) << row.luck;
    }

    // Taking hold: permanent, a freedom for the time left, the icon, out
    // of play; the end sound when it goes.
    PellixScriptRand(rows[3].rolls, 2);
    CGameEffect* maze = Effect({213, 0, 0, 0, 99, CPoint(5, 6), creature->m_id});
    creature->AddEffect(maze, 1, 1, 1);
    Pass(*creature);
    EXPECT_EQ(maze->m_durationType, CGameEffect::kTimingPermanent);
    const CGameEffect* freedom = creature->m_timedEffectList.FindEffect(212, -1);
    ASSERT_NE(freedom, nullptr);
    EXPECT_EQ(freedom->m_durationType, CGameEffect::kTimingDelayedPermanent);
    EXPECT_EQ(freedom->m_source, CPoint(5, 6));
    EXPECT_TRUE(creature->HasPortraitIcon(78));
    EXPECT_FALSE(Posted<CMessageSetActiveImprisonment>().empty());
    DropPosted();
    maze->OnRemove(creature);
    const auto sounds = Posted<CMessagePlaySoundRef>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_STREQ(sounds[0]->m_sound.GetResRefStr().GetString(), "EFF_E02");
}

TEST_F(MovementEffectsTest, SnareOutcomes)
{
    for (const char* name : {"SNARE", "SNAREF"}) {
        datakit::SpellAbilityRecord ability;
        datakit::SpellFileData spell;
        spell.abilities = {ability};
        Override(std::string(name) + ".spl", datakit::SpellFile(spell));
    }
    datakit::TwoDAWriter limits("0");
    limits.Columns({"LIMIT"});
    limits.Row("FIGHTER", {"3"});
    Table("TRAPLIMT", limits);
    Rescan();
    Game().m_ruleTables.m_tabTRAPLIMT.Load(CResRef("TRAPLIMT"));
    CGameSprite* setter = Standing(20, 20, 2, 5, CPoint(100, 100));
    ASSERT_NE(setter, nullptr);
    SetStat(*setter, 137, 50);
    struct Row {
        const char* what;
        int traps;
        bool enemy;
        int rolls[2];
        const char* source;
        int feedback;
        int fired; // 0 none, 1 at the point, 2 at the setter
    } rows[] = {
        {"too many traps", 4, false, {0, 0}, "SPCL910", 77, 0},
        {"an enemy near", 0, true, {0, 0}, "SPCL910", 60, 0},
        // A cast ends on the casting line of its own (5).
        {"roll below the skill", 0, false, {49, 0}, "SPWI100", 5, 1},
        {"roll failed", 0, false, {50, 25}, "SPWI100", 61, 0},
        {"roll failed, backfire", 0, false, {50, 24}, "SPWI100", 5, 2},
        {"a sure snare", 0, false, {99, 99}, "SPCL910", 5, 1},
    };
    CGameSprite* enemy = nullptr;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_area->m_nTrapCount[0] = row.traps / 2;
        m_area->m_nTrapCount[1] = row.traps - row.traps / 2;
        if (row.enemy && enemy == nullptr)
            enemy = Standing(20, 20, 255, 3, CPoint(140, 100));
        if (!row.enemy && enemy != nullptr) {
            enemy->JumpToPoint(CPoint(600, 340), 0, 0, 0, 0);
            enemy->RemoveFromArea();
            enemy = nullptr;
        }
        DropPosted();
        PellixScriptRand(row.rolls, 2);
        std::unique_ptr<CGameEffect> snare(
            Effect({252, 0, 0, 0, 0, CPoint(-1, -1), -1, CPoint(300, 200), row.source, "SNARE"}));
        snare->ApplyEffect(setter);
        EXPECT_EQ(snare->m_done, 1);
        EXPECT_EQ(setter->m_nLastFeedback, row.feedback);
        const auto fired = Posted<CMessageFireProjectile>();
        ASSERT_EQ(fired.size(), row.fired == 0 ? 0u : 1u);
        if (row.fired == 1) {
            EXPECT_EQ(fired[0]->m_targetPoint, CPoint(300, 200));
        }
        if (row.fired == 2) {
            EXPECT_EQ(fired[0]->m_projectileTargetId, setter->m_id);
        }
    }
}

TEST_F(MovementEffectsTest, TimeStopAndTheHollowfoldScene)
{
    CGameSprite* leader = MemberAt(0, CPoint(100, 100));
    ASSERT_NE(leader, nullptr);
    Add(*leader, {231, 0, 0, 0, 10});
    const auto stops = Posted<CMessageSetTimeStop>();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]->m_duration, 150);
    EXPECT_EQ(stops[0]->m_targetId, leader->m_id);
    stops[0]->Run();
    EXPECT_EQ(Game().m_bTimeStop, 150);
    EXPECT_EQ(Game().m_nTimeStopCaster, leader->m_id);
    Game().m_bTimeStop = 0;
    Game().m_nTimeStopCaster = -1;
    DropPosted();

    Game().SetGameInputState(CVasGame::kInputCutScene);
    Add(*leader, {298, 0, 0});
    EXPECT_EQ(Count(leader->m_timedEffectList, 298), 0);
    EXPECT_TRUE(Posted<CMessageAddAction>().empty()) << "nothing in a running cut-scene";
    Game().SetGameInputState(CVasGame::kInputNormal);

    Add(*leader, {298, 0, 0});
    EXPECT_EQ(Game().m_lstSavedLocations2.GetCount(), 1);
    const auto modes = Posted<CMessageCutSceneModeStatus>();
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0]->m_on, 1);
    const auto actions = Posted<CMessageAddAction>();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->m_targetId, leader->m_id);
    EXPECT_EQ(actions[0]->m_action.m_actionId, 120);
    EXPECT_STREQ(actions[0]->m_action.m_name1.GetString(), "cut250a");
    EXPECT_EQ(actions[0]->m_action.m_flags & 1, 1);
    modes[0]->Run();
    EXPECT_EQ(Game().m_bCutSceneMode, 1);
    EXPECT_EQ(Game().m_nGameInputState, CVasGame::kInputCutScene);
}

// A dart's ability through the real files: the area read from its area
// file, the dart from its item file, thrown by the real firing and taken by
// the monster through the router; its poison wounds, its push moves the
// monster off the thrower and keeps it inside the area's edges.
TEST_F(MovementEffectsTest, ADartPoisonsAndPushesThroughItsFiles)
{
    datakit::AreaFileWriter area;
    area.Header().Text(0x08, "ARDART", 8).Text(0x94, "ARDART", 8);
    Override("ARDART.ARE", area.Image());
    Override("ARDART.WED", datakit::WedFile({datakit::WedOverlay{10, 8, "ARDART"}}, 0));
    Override("ARDARTLM.BMP", datakit::WriteUniformBmp(10, 8, 8));
    Override("ARDARTHT.BMP", datakit::WriteUniformBmp(10, 8, 8));
    Override("ARDARTSR.BMP", SearchBitmap(std::vector<std::string>(42, std::string(40, '.'))));
    datakit::EffectRecord poison;
    poison.opcode = 25;
    poison.targetType = 2;
    poison.param1 = 10;
    poison.param2 = 0;
    poison.duration = 10;
    datakit::EffectRecord push;
    push.opcode = 235;
    push.targetType = 2;
    push.param1 = 20;
    push.param2 = 2; // away from the thrower
    push.duration = 1;
    datakit::ItemAbilityRecord ability;
    ability.type = 2;
    ability.range = 0xFFFF;
    ability.effects = {poison, push};
    datakit::ItemFileData dart;
    dart.abilities = {ability};
    Item("DART01", dart);
    Rescan();
    CGameArea* loaded = Game().LoadArea("ARDART", 255, 0, 0);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->m_view.m_nAreaWidth, 640);
    datakit::CreatureFile file;
    file.name = 3;
    file.ea = 255;
    file.hitPoints = 30;
    file.maxHitPoints = 30;
    file.klass = 2;
    file.levels = {1, 0, 0};
    CGameSprite* monster = Build(file);
    file.ea = 2;
    CGameSprite* thrower = Build(file);
    ASSERT_NE(monster, nullptr);
    ASSERT_NE(thrower, nullptr);
    Place(*thrower, *loaded, CPoint(100, 200));
    Place(*monster, *loaded, CPoint(160, 200));
    Settle(*monster);
    Settle(*thrower);
    CItem item(CResRef("DART01"));
    ASSERT_EQ(thrower->FireItemAtObject(&item, 0, monster), -1);
    m_app->m_router.ProcessMessages();
    ASSERT_EQ(Count(monster->m_timedEffectList, 25), 1);
    ASSERT_EQ(Count(monster->m_timedEffectList, 235), 1);
    const int32_t before = monster->m_position.x - thrower->m_position.x;
    Tick(*monster, 165);
    EXPECT_EQ(HitPoints(*monster), 20) << "1 a second for 10 seconds";
    EXPECT_GT(monster->m_position.x - thrower->m_position.x, before + 100) << "pushed off the thrower";
    EXPECT_LE(monster->m_position.x, 640 - CPersistantEffectMove::kEdgeX);
    EXPECT_EQ(Count(monster->m_timedEffectList, 235), 0) << "the push has ended";
}

} // namespace
