// Spawn points and rest encounters: the gate that rolls, the difficulty
// adjustments, the spawn with its budget, weights and groups, resting, and
// the rest encounter's rolls, direction and creatures; creatures come from
// creature files and spawn groups from the rules' table, both written by
// the data kit into the override folder and read through the game.

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <algorithm>
#include <cstring>

namespace {

std::string Cre(uint32_t power)
{
    datakit::CreatureFile file;
    file.xp = power;
    file.ea = 255;
    return datakit::WriteCreatureFile(file);
}

// RDPACK: difficulty 20, two wolves then the end marker; RDNONE has no
// difficulty, so its name is made as a single creature.
const char* kSpawnGroups = "2DA V1.0\n*\n           RDPACK RDEMPTY\n"
                           "Difficulty 20     5\n"
                           "1          WOLF   *\n"
                           "2          WOLF   *\n"
                           "3          *      *\n";

CAreaFileSpawnPoint Record(std::initializer_list<const char*> names)
{
    CAreaFileSpawnPoint r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.m_name, "Pack");
    r.m_x = 160;
    r.m_y = 60;
    int i = 0;
    for (const char* name : names) {
        std::memcpy(r.m_creatures[i], name, std::strlen(name));
        r.m_weights[i++] = 1;
    }
    r.m_creatureCount = uint16_t(i);
    r.m_difficulty = 100;
    r.m_period = 10;
    r.m_maximum = 5;
    r.m_enabled = 1;
    r.m_lifetime = 100;
    r.m_schedule = 0xFFFFFF;
    r.m_dayProbability = 100;
    r.m_nightProbability = 100;
    return r;
}

using areaobjects::Rolls;

} // namespace

class CGameSpawningTest : public AreaObjectTest {
protected:
    void SetUp() override
    {
        AreaObjectTest::SetUp();
        m_files = {{"WOLF.cre", Cre(10)}, {"BEAR.cre", Cre(40)}, {"OGRE.cre", Cre(100)}};
        m_tables = {{"SPAWNGRP", kSpawnGroups}};
        Start({});
        m_game->GetWorldTimer()->m_gameTime = 30000;
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        AreaObjectTest::TearDown();
    }
    // A party member of the given level standing in the area.
    CGameSprite* Standing(int slot, const CPoint& at, uint16_t level = 5)
    {
        CGameSprite* member = Member(slot);
        member->m_derivedStats.m_level1 = level;
        member->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        return member;
    }
    // The creatures made by spawners (actor value 1) in the area, by file.
    std::vector<std::string> Made()
    {
        std::vector<std::string> names;
        for (CGameSprite* creature : MadeCreatures())
            names.push_back(creature->m_resRef.GetResRefStr().GetString());
        return names;
    }
    void Settle() { m_area->SortDrawLists(); }
    std::vector<CGameSprite*> MadeCreatures()
    {
        std::vector<CGameSprite*> out;
        for (POSITION at = m_area->m_frontList.GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(m_area->m_frontList.GetNext(at))),
                                               &object);
            auto* creature = dynamic_cast<CGameSprite*>(object);
            if (creature && creature->m_actorValue == 1)
                out.push_back(creature);
        }
        return out;
    }
    void ClearMade()
    {
        for (CGameSprite* creature : MadeCreatures())
            creature->RemoveFromArea();
        Settle();
    }
};

TEST_F(CGameSpawningTest, DifficultyAdjustsMaximumBudgetRestAndProbability)
{
    struct Case {
        uint16_t flags, maximum, difficulty;
        uint32_t rest;
        int32_t multiplier, levelSum, stored;
        int32_t wantMaximum, wantBudget, wantRest, wantProbability;
    } cases[] = {
        {0x8, 3, 50, 0, -50, 10, 80, 2, 2, 0, 80},
        {0x8, 1, 50, 0, -50, 10, 80, 1, 2, 0, 80},
        {0x8, 3, 50, 0, 100, 10, 80, 6, 10, 0, 80},
        {0x0, 3, 50, 0, 100, 10, 80, 3, 5, 0, 80},
        {0x100, 3, 50, 1000, -25, 10, 80, 3, 5, 1120, 80},
        {0x200, 3, 50, 0, 50, 10, 80, 3, 5, 0, 100},
        {0x200, 3, 50, 0, -50, 10, 1, 3, 5, 0, 1},
    };
    for (const Case& c : cases) {
        CAreaFileSpawnPoint r = Record({"WOLF"});
        r.m_flags = c.flags;
        r.m_maximum = c.maximum;
        r.m_difficulty = c.difficulty;
        r.m_restTime = c.rest;
        CGameSpawning* point = CGameSpawning::Create(m_area, r);
        ASSERT_NE(point, nullptr);
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " multiplier " << c.multiplier);
        EXPECT_EQ(point->GetMaximum(c.multiplier), c.wantMaximum);
        EXPECT_EQ(point->GetBudget(uint32_t(c.levelSum), c.multiplier), c.wantBudget);
        EXPECT_EQ(point->GetRestTime(c.multiplier), c.wantRest);
        EXPECT_EQ(point->GetProbability(c.stored, c.multiplier), c.wantProbability);
    }
}

TEST_F(CGameSpawningTest, TheGateRollsOnlyAtItsPhaseInItsHoursForANearPartyNobodySees)
{
    CAreaFileSpawnPoint r = Record({"WOLF"});
    r.m_dayProbability = 100;
    r.m_nightProbability = 1;
    r.m_maximum = 0; // the roll is seen by the period's growth alone
    CGameSpawning* point = CGameSpawning::Create(m_area, r);
    ASSERT_NE(point, nullptr);
    CGameSprite* member = Standing(0, CPoint(160 + 799, 60));
    Settle();
    Rolls({0x7FFF}); // the highest roll: below 100, not below 1
    const uint32_t id = uint32_t(point->m_id);
    const uint32_t atPhase = 108000 * 2 + 30000 - 30000 % 150 + id % 150;
    struct Case {
        const char* what;
        uint32_t time;
        CPoint member;
        bool rolls;
    } cases[] = {
        {"day at its phase, 799 away", atPhase, CPoint(959, 60), true},
        {"out of phase", atPhase + 1, CPoint(959, 60), false},
        {"800 away", atPhase, CPoint(960, 60), false},
        {"the vertical distance counts 4/3", atPhase, CPoint(160, 60 + 600), false},
        {"just inside vertically", atPhase, CPoint(160, 60 + 599), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        point->m_record.m_period = 10;
        point->m_record.m_flags = 0;
        member->m_position = c.member;
        m_game->GetWorldTimer()->m_gameTime = c.time;
        EXPECT_FALSE(point->ShouldAIUpdate(1, point->m_id));
        EXPECT_EQ(point->m_record.m_period, c.rolls ? 16 : 10);
    }

    // In a session only the machine that controls the point rolls.
    m_app->m_network.m_nSessionState = 1;
    member->m_position = CPoint(959, 60);
    m_game->GetWorldTimer()->m_gameTime = atPhase;
    for (bool controls : {false, true}) {
        SCOPED_TRACE(controls ? "controlled here" : "controlled elsewhere");
        point->m_controllerPlayer = int32_t(controls ? m_app->m_network.GetLocalPlayerID() : m_app->m_network.GetLocalPlayerID() + 1);
        point->m_record.m_period = 10;
        point->m_record.m_flags = 0;
        EXPECT_FALSE(point->ShouldAIUpdate(1, point->m_id));
        EXPECT_EQ(point->m_record.m_period, controls ? 16 : 10);
    }
    m_app->m_network.m_nSessionState = 0;

    // Day and night edges, each at a time of the point's phase.
    member->m_position = CPoint(200, 60);
    for (uint32_t edge : {26999u, 27000u, 98999u, 99000u}) {
        const bool night = edge == 26999 || edge == 99000;
        point->m_record.m_period = 0; // phase: the time must equal the id
        point->m_record.m_flags = 0;
        const int32_t id = point->m_id;
        point->m_id = int32_t(edge);
        m_game->GetWorldTimer()->m_gameTime = edge;
        point->ShouldAIUpdate(1, point->m_id);
        point->m_id = id;
        EXPECT_EQ(point->m_record.m_period, night ? 0 : 1) << edge;
    }
}

// The idle gate keeps the next phase time instead of dividing every frame:
// run frame by frame, after jumps of the clock and changes of the period,
// it must roll exactly when game time mod (period x 15) equals id mod
// (period x 15).
TEST_F(CGameSpawningTest, TheKeptPhaseRollsExactlyWhereTheModuloDoes)
{
    CAreaFileSpawnPoint r = Record({"WOLF"});
    r.m_dayProbability = 100;
    r.m_maximum = 0; // each roll shows as the period's growth
    CGameSpawning* point = CGameSpawning::Create(m_area, r);
    ASSERT_NE(point, nullptr);
    Standing(0, CPoint(200, 60));
    Settle();
    const uint32_t id = uint32_t(point->m_id);
    auto run = [&](uint32_t from, uint32_t to) {
        int rolls = 0;
        for (uint32_t t = from; t != to; ++t) {
            const uint16_t kept = point->m_record.m_period;
            const uint32_t period = uint32_t(kept) * 15;
            point->m_record.m_flags = 0;
            Rolls({0});
            m_game->GetWorldTimer()->m_gameTime = t;
            point->ShouldAIUpdate(1, point->m_id);
            const bool rolled = point->m_record.m_period != kept;
            EXPECT_EQ(rolled, t % period == id % period) << "at " << t << ", period " << kept;
            rolls += rolled;
            point->m_record.m_period = kept; // the same period all the run
        }
        return rolls;
    };
    point->m_record.m_period = 10;
    EXPECT_EQ(run(40000, 40600), 4);
    EXPECT_EQ(run(39000, 39300), 2) << "the clock set back";
    EXPECT_EQ(run(45007, 45007 + 150 * 3), 3) << "the clock jumped ahead";
    point->m_record.m_period = 16;
    EXPECT_EQ(run(50000, 50480), 2) << "a changed period";
    // Past the clock's wrap the remainders start afresh: 2^32 is no
    // multiple of a period, so no phase found before the wrap holds after it.
    for (uint16_t period = 1; period <= 12; ++period) {
        point->m_record.m_period = period;
        EXPECT_GT(run(UINT32_MAX - 199, 200), 0) << "across the wrap, period " << period;
    }
}

namespace {

// The gate as the plain rule, step by step and with no kept state: the
// countdowns, the base test (update mask 1), the rest, the enabled field and
// the phase by the remainder. With the roll certain, the party near and no
// creature to make, a roll grows the period and rests the point.
struct PlainGate {
    CAreaFileSpawnPoint r;
    int32_t tracking = 0;

    void Frame(bool clockRuns, int32_t active, uint32_t frame, uint32_t now, int32_t id, int32_t spawned)
    {
        if (clockRuns) {
            if (tracking > 0)
                --tracking;
            if (r.m_restCountdown > 0 && --r.m_restCountdown == 0)
                r.m_flags &= ~CGameSpawning::kFlagResting;
        }
        if (active == 0 || ((uint32_t(id) ^ frame) & 1) != 0)
            return;
        if (r.m_flags & CGameSpawning::kFlagResting) {
            if ((r.m_flags & CGameSpawning::kFlagClosedWhileResting) || spawned > 0)
                return;
            r.m_flags &= ~CGameSpawning::kFlagResting;
        }
        const uint32_t period = r.m_period * 15u;
        if (r.m_enabled == 0 || (period == 0 ? now != uint32_t(id) : now % period != uint32_t(id) % period))
            return;
        if (r.m_period < CGameSpawning::kPeriodLimit)
            r.m_period = uint16_t(r.m_period * 15 / 10 + 1);
        if (r.m_flags & CGameSpawning::kFlagOnce)
            r.m_enabled = 0;
        r.m_flags |= CGameSpawning::kFlagResting;
        r.m_restCountdown = CGameSpawning::kDefaultRest;
    }
    void CatchUp(int32_t ticks)
    {
        tracking = std::max(0, tracking - ticks);
        if (r.m_restCountdown > 0 && (r.m_restCountdown -= ticks) <= 0) {
            r.m_restCountdown = 0;
            r.m_flags &= ~CGameSpawning::kFlagResting;
        }
    }
};

} // namespace

// The idle path keeps quiet times and skips the tests before the phase;
// driven through a long scripted run of clock jumps both ways, a stopped
// clock, catch-ups, changed periods and ids, enabling, resting with and
// without 0x1 and spawned creatures coming and going, the point must leave
// its record and tracking countdown after every frame exactly as the plain
// rule does.
TEST_F(CGameSpawningTest, TheIdlePathMatchesThePlainRuleFrameByFrame)
{
    CAreaFileSpawnPoint r = Record({"WOLF"});
    r.m_maximum = 0;
    r.m_period = 1;
    CGameSpawning* point = CGameSpawning::Create(m_area, r);
    ASSERT_NE(point, nullptr);
    Standing(0, CPoint(200, 60));
    Settle();
    const int32_t ownId = point->m_id;
    PlainGate plain{point->m_record};
    CTimerWorld& clock = *m_game->GetWorldTimer();
    uint32_t now = 40000;
    uint32_t seed = 12345;
    auto roll = [&](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    struct {
        int rolls = 0, restsRunOut = 0, earlyOpenings = 0, closedWaits = 0;
    } seen;
    bool clockRuns = true;
    for (uint32_t frame = 0; frame < 30000; ++frame) {
        int32_t active = 1;
        switch (roll(100)) {
        case 0: now -= 1 + roll(500); break;
        case 1: now += 1 + roll(5000); break;
        case 2: now = uint32_t(point->m_id) - roll(4); break; // to a period 0 phase
        case 3: case 4: {
            const uint16_t periods[] = {0, 1, 2, 3, 10};
            plain.r.m_period = point->m_record.m_period = periods[roll(5)];
            break;
        }
        case 5: plain.r.m_enabled = point->m_record.m_enabled = uint16_t(roll(2)); break;
        case 6: case 7:
            plain.r.m_flags = point->m_record.m_flags = uint16_t(roll(4) | (roll(2) ? CGameSpawning::kFlagResting : 0));
            plain.r.m_restCountdown = point->m_record.m_restCountdown = int32_t(roll(60)) - 10;
            break;
        case 8: {
            const int32_t ticks = int32_t(roll(50));
            plain.CatchUp(ticks);
            point->CatchUpElapsedTime(uint32_t(ticks));
            break;
        }
        case 9: case 10: m_area->m_nCreatureCount = int32_t(roll(2)); break;
        case 11: plain.tracking = point->m_nTrackingCountdown = int32_t(roll(20)); break;
        case 12: case 13: clockRuns = !clockRuns; break;
        case 14: active = 0; break;
        case 15: point->m_id = roll(3) == 0 ? ownId : ownId + int32_t(roll(40)); break;
        case 16: now = UINT32_MAX - roll(300); break; // the clock's wrap
        default: break;
        }
        ++now;
        clock.m_active = clockRuns ? 1 : 0;
        clock.m_gameTime = now;
        const CAreaFileSpawnPoint before = plain.r;
        Rolls({0});
        point->ShouldAIUpdate(active, frame);
        plain.Frame(clockRuns, active, frame, now, point->m_id, m_area->m_nCreatureCount);

        seen.rolls += plain.r.m_period != before.m_period || plain.r.m_restCountdown == CGameSpawning::kDefaultRest;
        seen.restsRunOut += before.m_restCountdown == 1 && clockRuns && (before.m_flags & CGameSpawning::kFlagResting);
        seen.earlyOpenings += (before.m_flags & CGameSpawning::kFlagResting) && !(plain.r.m_flags & CGameSpawning::kFlagResting) &&
                              before.m_restCountdown > 1;
        seen.closedWaits += (before.m_flags & 0x5) == 0x5 && before.m_restCountdown > 1;
        ASSERT_EQ(std::memcmp(&point->m_record, &plain.r, sizeof plain.r), 0)
            << "frame " << frame << " at " << now << ": period " << point->m_record.m_period << " / "
            << plain.r.m_period << ", flags " << point->m_record.m_flags << " / " << plain.r.m_flags << ", rest "
            << point->m_record.m_restCountdown << " / " << plain.r.m_restCountdown << ", enabled "
            << point->m_record.m_enabled << " / " << plain.r.m_enabled;
        ASSERT_EQ(point->m_nTrackingCountdown, plain.tracking) << "frame " << frame;
    }
    point->m_id = ownId;
    // The run reached every case it is meant to compare.
    EXPECT_GT(seen.rolls, 20);
    EXPECT_GT(seen.restsRunOut, 0);
    EXPECT_GT(seen.earlyOpenings, 0);
    EXPECT_GT(seen.closedWaits, 0);
}

TEST_F(CGameSpawningTest, DisabledSeenOffHoursOrRestingPointsDoNothingAndCountdownsRunFirst)
{
    CAreaFileSpawnPoint r = Record({"WOLF"});
    r.m_maximum = 0;
    r.m_period = 0;
    CGameSpawning* point = CGameSpawning::Create(m_area, r);
    Standing(0, CPoint(170, 60));
    Settle();
    m_area->m_visibility.Init(320, 120);
    m_game->GetWorldTimer()->m_active = 1;
    // A period of 0 rolls when the clock equals the id.
    m_game->GetWorldTimer()->m_gameTime = uint32_t(point->m_id);
    const int32_t hour = CGameSpawning::HourOf(uint32_t(point->m_id));
    enum What { kDisabled, kSeen, kOffHours, kResting, kRestingClosed, kNone };
    for (What what : {kDisabled, kSeen, kOffHours, kResting, kRestingClosed, kNone}) {
        point->m_record = Record({"WOLF"});
        point->m_record.m_maximum = 0;
        point->m_record.m_period = 0;
        m_area->m_visibility.SetCellAt(CPoint(160, 60), 0);
        m_area->m_nCreatureCount = 0;
        switch (what) {
        case kDisabled: point->m_record.m_enabled = 0; break;
        case kSeen: m_area->m_visibility.SetCellAt(CPoint(160, 60), 0x8001); break;
        // The hour left out (the turn moves the record's bit h - 1 to bit h
        // and bit 23 to bit 0).
        case kOffHours: point->m_record.m_schedule = 0xFFFFFF & ~(1u << (hour == 0 ? 23 : hour - 1)); break;
        case kResting:
            point->m_record.m_flags = CGameSpawning::kFlagResting;
            point->m_record.m_restCountdown = 5;
            m_area->m_nCreatureCount = 1;
            break;
        case kRestingClosed:
            point->m_record.m_flags = CGameSpawning::kFlagResting | CGameSpawning::kFlagClosedWhileResting;
            point->m_record.m_restCountdown = 1; // runs out this frame, before the tests
            break;
        case kNone: break;
        }
        point->m_nTrackingCountdown = 3;
        point->ShouldAIUpdate(1, point->m_id);
        EXPECT_EQ(point->m_nTrackingCountdown, 2) << what;
        EXPECT_EQ(point->m_record.m_period, (what == kNone || what == kRestingClosed) ? 1 : 0) << what;
    }
    // A resting point without 0x1 opens as soon as no spawned creature lives.
    point->m_record.m_flags = CGameSpawning::kFlagResting;
    point->m_record.m_restCountdown = 500;
    point->m_record.m_period = 0;
    point->ShouldAIUpdate(1, point->m_id);
    EXPECT_EQ(point->m_record.m_period, 1);
    EXPECT_EQ(point->m_record.m_restCountdown, 72000) << "the spawn starts a fresh rest";
}

TEST_F(CGameSpawningTest, ThePeriodGrowsUntilItsLimitAndTheWholeLevelSumIsUsed)
{
    CAreaFileSpawnPoint r = Record({"WOLF"});
    r.m_maximum = 0;
    CGameSpawning* point = CGameSpawning::Create(m_area, r);
    for (int slot = 0; slot < 6; ++slot)
        Standing(slot, CPoint(170, 60), 50);
    Settle();
    EXPECT_EQ(m_game->GetPartyLevelSum(), 300u);
    std::vector<int> periods;
    for (int spawn = 0; spawn < 4; ++spawn) {
        point->m_record.m_flags = 0;
        const uint32_t period = point->m_record.m_period * 15u;
        m_game->GetWorldTimer()->m_gameTime = 30000 - 30000 % period + uint32_t(point->m_id) % period;
        point->ShouldAIUpdate(1, point->m_id);
        periods.push_back(point->m_record.m_period);
    }
    EXPECT_EQ(periods, (std::vector<int>{16, 25, 38, 58}));
    point->m_record.m_period = 4369;
    point->m_record.m_flags = 0;
    m_game->GetWorldTimer()->m_gameTime = 4369 * 15 + uint32_t(point->m_id) % (4369 * 15);
    point->ShouldAIUpdate(1, point->m_id);
    EXPECT_EQ(point->m_record.m_period, 4369);

    // The roll's spawn scales to all 300 levels: six ogres of power 100 fit
    // a budget of 600 at difficulty 200.
    point->m_record.m_flags = 0;
    point->m_record.m_maximum = 6;
    point->m_record.m_difficulty = 200;
    std::memcpy(point->m_record.m_creatures[0], "OGRE\0\0\0\0", 8);
    point->m_record.m_period = 10;
    m_game->GetWorldTimer()->m_gameTime = 30000 - 30000 % 150 + uint32_t(point->m_id) % 150;
    point->ShouldAIUpdate(1, point->m_id);
    Settle();
    EXPECT_EQ(Made().size(), 6u);
}

TEST_F(CGameSpawningTest, TheBudgetWaivesOnlyTheFirstCreatureOfTheFirstName)
{
    Standing(0, CPoint(170, 60), 5);
    Settle();
    struct Case {
        const char* what;
        std::initializer_list<const char*> names;
        uint16_t flags, difficulty, maximum;
        std::initializer_list<int> rolls;
        std::vector<std::string> made;
    } cases[] = {
        // Budget 5: an ogre of index 0 alone is still made, the next ends it.
        {"index 0 over budget", {"OGRE", "WOLF"}, 0, 100, 5, {0}, {"OGRE"}},
        // Index 1 over budget: deleted, the spawn starts over with index 0,
        // whose wolf is waived; the next wolf ends it.
        {"index 1 over budget", {"WOLF", "OGRE"}, 0, 100, 5, {0x7FFF, 0}, {"WOLF"}},
        // Weights (1, 0, 3) in a large budget: t = 0 picks index 0, t = 1 .. 3
        // index 2.
        {"weight t = 0", {"WOLF", "BEAR", "OGRE"}, 0x20, 10000, 1, {0}, {"WOLF"}},
        {"weight t = 1", {"WOLF", "BEAR", "OGRE"}, 0x20, 10000, 1, {0x2000, 0}, {"OGRE"}},
        {"weight t = 3", {"WOLF", "BEAR", "OGRE"}, 0x20, 10000, 1, {0x7FFF, 0}, {"OGRE"}},
        // Without 0x40 every creature uses the first name; with it each
        // creature chooses (uniformly here: wolf, then bear; the first
        // creature's own draws come in between).
        {"one name per spawn", {"WOLF", "BEAR"}, 0, 10000, 2, {0, 0x7FFF}, {"WOLF", "WOLF"}},
        {"a name per creature", {"WOLF", "BEAR"}, 0x40, 10000, 2,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF},
         {"BEAR", "WOLF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMade();
        CAreaFileSpawnPoint r = Record(c.names);
        r.m_difficulty = c.difficulty;
        r.m_maximum = c.maximum;
        r.m_flags = c.flags;
        r.m_weights[1] = 0;
        r.m_weights[2] = 3;
        CGameSpawning* point = CGameSpawning::Create(m_area, r);
        Rolls(c.rolls);
        point->Spawn(CPoint(170, 60), 5);
        Settle();
        std::vector<std::string> made = Made();
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, c.made);
        EXPECT_TRUE(point->m_record.m_flags & CGameSpawning::kFlagResting);
        EXPECT_EQ(point->m_record.m_restCountdown, 72000);
        point->RemoveFromArea();
    }
}

TEST_F(CGameSpawningTest, CreaturesAreMadeToThePowerBudgetInSlotsFacingTheTarget)
{
    Standing(0, CPoint(400, 60), 5);
    Settle();
    // Budget 30 of wolves of 10, the maximum 5: three wolves, the third
    // spending the budget exactly.
    CAreaFileSpawnPoint r = Record({"WOLF"});
    r.m_difficulty = 600;
    r.m_flags = CGameSpawning::kFlagOwnRestTime | CGameSpawning::kFlagOnce;
    r.m_restTime = 20;
    CGameSpawning* point = CGameSpawning::Create(m_area, r);
    point->Spawn(CPoint(400, 60), 5);
    Settle();
    EXPECT_EQ(Made().size(), 3u);
    EXPECT_EQ(m_area->m_nCreatureCount, 3);
    for (CGameSprite* creature : MadeCreatures()) {
        EXPECT_EQ(creature->m_position.x % 16, 8);
        EXPECT_EQ(creature->m_position.y % 12, 6);
        EXPECT_EQ(creature->m_nDirection, creature->GetDirectionTo(CPoint(400, 60)));
        EXPECT_EQ(creature->m_expiryTime, -1) << "spawn-once creatures never expire";
    }
    EXPECT_EQ(point->m_record.m_enabled, 0);
    EXPECT_EQ(point->m_record.m_restCountdown, 300);

    // Marshal hands back the changed record; the catch-up lowers both
    // countdowns and ends the rest.
    CAreaFileSpawnPoint saved;
    point->Marshal(saved);
    EXPECT_EQ(saved.m_enabled, 0);
    EXPECT_EQ(saved.m_restCountdown, 300);
    point->m_nTrackingCountdown = 50;
    EXPECT_EQ(point->CatchUpElapsedTime(400), 1);
    EXPECT_EQ(point->m_nTrackingCountdown, 0);
    EXPECT_EQ(point->m_record.m_restCountdown, 0);
    EXPECT_FALSE(point->m_record.m_flags & CGameSpawning::kFlagResting);
}

TEST_F(CGameSpawningTest, GroupsComeFromTheSpawnGroupTableUntilTheEndMarker)
{
    Standing(0, CPoint(170, 60), 5);
    Settle();
    CAreaFileSpawnPoint r = Record({"RDPACK"});
    r.m_difficulty = 100;
    r.m_lifetime = 100;
    CGameSpawning* point = CGameSpawning::Create(m_area, r);
    point->Spawn(CPoint(170, 60), 5);
    Settle();
    // The group's difficulty 20 exceeds the budget 5, but it is the first
    // of index 0: its two wolves are made, with the record's lifetime.
    EXPECT_EQ(Made(), (std::vector<std::string>{"WOLF", "WOLF"}));
    EXPECT_EQ(m_area->m_nCreatureCount, 2);
    for (CGameSprite* wolf : MadeCreatures())
        EXPECT_EQ(wolf->m_expiryTime, 30000 + 100 * 15) << "the record's lifetime of 100 seconds";

    // A group whose first row already ends makes nobody, and the spawn
    // ends instead of offering it again for ever.
    CAreaFileSpawnPoint empty = Record({"RDEMPTY"});
    empty.m_difficulty = 1000;
    CGameSpawning* none = CGameSpawning::Create(m_area, empty);
    none->Spawn(CPoint(170, 60), 5);
    Settle();
    EXPECT_EQ(Made().size(), 2u);
    EXPECT_TRUE(none->m_record.m_flags & CGameSpawning::kFlagResting);
}

TEST_F(CGameSpawningTest, ScriptMessagesEnableAndSpawnThePoint)
{
    Standing(0, CPoint(170, 60), 5);
    Settle();
    CAreaFileSpawnPoint r = Record({"WOLF"});
    r.m_enabled = 0;
    CGameSpawning* point = CGameSpawning::Create(m_area, r);
    CMessageSpawnPtActivate(1, point->m_id, point->m_id).Run();
    EXPECT_EQ(point->m_record.m_enabled, 1);
    CMessageSpawnPtSpawn(CPoint(170, 60), point->m_id, point->m_id).Run();
    Settle();
    EXPECT_EQ(Made().size(), 1u);
    CMessageSpawnPtActivate(0, point->m_id, point->m_id).Run();
    EXPECT_EQ(point->m_record.m_enabled, 0);
}

namespace {

struct RestBlock {
    CAreaFileRestEncounter& b;
    RestBlock& U16(size_t at, uint16_t v)
    {
        b.m_bytes[at] = uint8_t(v);
        b.m_bytes[at + 1] = uint8_t(v >> 8);
        return *this;
    }
    RestBlock& U32(size_t at, uint32_t v)
    {
        U16(at, uint16_t(v));
        return U16(at + 2, uint16_t(v >> 16));
    }
    RestBlock& Entry(int i, const char* name, uint32_t text, uint8_t weight)
    {
        std::memset(&b.m_bytes[0x48 + 8 * i], 0, 8);
        std::memcpy(&b.m_bytes[0x48 + 8 * i], name, std::strlen(name));
        b.m_bytes[0xAE + i] = weight;
        return U32(0x20 + 4 * size_t(i), text);
    }
    uint16_t Get(size_t at) const { return uint16_t(b.m_bytes[at] | b.m_bytes[at + 1] << 8); }
};

} // namespace

using CGameAreaRestEncounterTest = CGameSpawningTest;

TEST_F(CGameAreaRestEncounterTest, ProbabilityMaximumBudgetAndEntryFollowTheFlags)
{
    RestBlock rest{m_area->m_restEncounter};
    struct Case {
        uint16_t flags;
        int32_t multiplier, stored, wantProbability;
        uint16_t maximum;
        int32_t nightmare, wantMaximum;
        uint32_t wantBudget; // level sum 10, difficulty 5
    } cases[] = {
        {0x000, 0, 150, 150, 3, 0, 3, 50},
        {0x200, 0, 150, 100, 3, 0, 3, 50},
        {0x200, -50, 1, 1, 3, 0, 3, 50},
        {0x200, -50, 0, 1, 3, 0, 3, 50},
        {0x008, -50, 20, 20, 3, 0, 2, 25},
        {0x008, -50, 20, 20, 1, 0, 1, 25},
        {0x008, 100, 20, 20, 3, 1, 7, 100},
        {0x408, 100, 20, 20, 3, 1, 6, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " multiplier " << c.multiplier);
        rest.U16(0xAC, c.flags).U16(0xA4, c.maximum).U16(0x9A, 5);
        m_game->m_options.m_nDifficultyMultiplier = c.multiplier;
        m_game->m_options.m_bNightmareMode = c.nightmare;
        EXPECT_EQ(m_area->GetRestEncounterProbability(c.stored), c.wantProbability);
        EXPECT_EQ(m_area->GetRestEncounterMaxCreatures(), c.wantMaximum);
        EXPECT_EQ(m_area->GetRestEncounterBudget(10), c.wantBudget);
    }
    // Weights (1, 0, 3): u = 0 gives entry 0, u = 1 .. 3 the last entry.
    rest.U16(0x98, 3).Entry(0, "WOLF", 1, 1).Entry(1, "BEAR", 2, 0).Entry(2, "OGRE", 3, 3);
    for (auto [roll, want] : {std::pair{0, 0}, std::pair{0x2000, 2}, std::pair{0x7FFF, 2}}) {
        Rolls({roll});
        EXPECT_EQ(m_area->ChooseRestEncounterEntry(4), want) << roll;
    }
}

TEST_F(CGameAreaRestEncounterTest, HourlyRollsUseDayOrNightAndACertaintyIsUsedOnce)
{
    RestBlock rest{m_area->m_restEncounter};
    CGameSprite* leader = Standing(0, CPoint(170, 60), 5);
    Settle();
    (void)leader;
    uint32_t ticks = 99;
    EXPECT_EQ(m_area->CheckRestEncounter(ticks), 0) << "disabled";
    EXPECT_EQ(ticks, 0u);

    // Night 0, day 100: the first day hour hits. From 17999 hours 0-2 are
    // night (26999 the last), hour 3 (31499) day; from 94499 hour 1 is
    // 98999 (day) and hour 2 night.
    rest.U16(0xA6, 1).U16(0xA8, 100).U16(0xAA, 0).U16(0x98, 1).Entry(0, "WOLF", 1, 1).U16(0xA4, 1);
    struct Case {
        uint32_t start, hour;
        uint16_t day, night;
    } cases[] = {{17999, 3, 100, 0}, {94499, 0, 100, 0}, {22500, 1, 100, 0}, {94499, 2, 0, 100}};
    for (const Case& c : cases) {
        rest.U16(0xA8, c.day).U16(0xAA, c.night);
        m_game->GetWorldTimer()->m_gameTime = c.start;
        for (int roll : {0, 0x7FFF}) {
            Rolls({roll});
            EXPECT_EQ(m_area->CheckRestEncounter(ticks), 1);
            EXPECT_EQ(ticks, 4500 * c.hour + (roll ? 4499 : 0)) << c.start;
        }
        ClearMade();
    }

    // 150 always hits and then reads 50, even where nothing can come.
    rest.U16(0x98, 0).U16(0xA8, 150).U16(0xAA, 150);
    m_game->GetWorldTimer()->m_gameTime = 30000;
    Rolls({0x7FFF});
    EXPECT_EQ(m_area->CheckRestEncounter(ticks), 0);
    EXPECT_EQ(rest.Get(0xA8), 50);
    EXPECT_EQ(rest.Get(0xAA), 150);
}

TEST_F(CGameAreaRestEncounterTest, AnEncounterMakesCreaturesAndTellsTheLastMember)
{
    RestBlock rest{m_area->m_restEncounter};
    Standing(0, CPoint(170, 60), 5);
    CGameSprite* last = Standing(1, CPoint(180, 60), 5);
    Settle();
    m_game->GetWorldTimer()->m_gameTime = 30000;
    // Level sum 10 at difficulty 3: budget 30; wolves of power 10; at most 5.
    rest.U16(0xA6, 1).U16(0xA8, 100).U16(0x98, 1).Entry(0, "WOLF", 777, 1).U16(0x9A, 3).U16(0xA4, 5);
    rest.U16(0xAC, 0x2);
    Rolls({0});
    uint32_t ticks = 0;
    ASSERT_EQ(m_area->CheckRestEncounter(ticks), 1);
    EXPECT_LT(ticks, 4500u);
    Settle();
    const std::vector<CGameSprite*> made = MadeCreatures();
    ASSERT_EQ(made.size(), 3u) << "the third wolf spends the budget exactly";
    for (CGameSprite* creature : made) {
        EXPECT_EQ(creature->m_expiryTime, -1) << "encounter once: single creatures never expire";
        EXPECT_EQ(creature->m_nDirection, creature->GetDirectionTo(CPoint(170, 60)));
    }
    EXPECT_EQ(rest.Get(0xA6), 0);
    EXPECT_EQ(rest.Get(0xAC), 0x6);
    const auto texts = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->m_targetId, last->m_id);
    EXPECT_EQ(texts[0]->m_textRef, 777u);
    EXPECT_EQ(uint32_t(texts[0]->m_textColor), 0x0590A5u);

    // Without 0x2 single creatures expire a rest period later; nightmare
    // mode adds one creature (two here with a maximum of 1).
    ClearMade();
    rest.U16(0xA6, 1).U16(0xAC, 0).U16(0xA4, 1).U16(0x9A, 100);
    m_game->m_options.m_bNightmareMode = 1;
    ASSERT_EQ(m_area->CheckRestEncounter(ticks), 1);
    Settle();
    ASSERT_EQ(MadeCreatures().size(), 2u);
    EXPECT_EQ(MadeCreatures()[0]->m_expiryTime, 30000 + 36000);
}

// The party's rest lets the visible area try its encounter: one that
// happens ends the rest before any time passes; an inn rest or a script's
// rest that forbids encounters passes its eight hours.
TEST_F(CGameAreaRestEncounterTest, AnEncounterInterruptsThePartysRestOutsideInns)
{
    RestBlock rest{m_area->m_restEncounter};
    Standing(0, CPoint(170, 60), 5);
    Settle();
    const auto certain = [&] {
        rest.U16(0xA6, 1).U16(0xA8, 100).U16(0x98, 1).Entry(0, "WOLF", 777, 1).U16(0x9A, 3).U16(0xA4, 1);
        rest.U16(0xAC, 0x2);
    };
    struct Case {
        const char* what;
        int32_t inn;
        int32_t noEncounter;
        bool interrupted;
    } cases[] = {
        {"in the open", 0, 0, true},
        {"in an inn", 1, 0, false},
        {"a script's rest without encounters", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMade();
        certain();
        Rolls({0});
        m_game->m_bNoRestEncounter = c.noEncounter;
        const uint32_t before = m_game->GetWorldTimer()->m_gameTime;
        m_game->DoRest(255, 1, c.inn, 0, 0);
        Settle();
        EXPECT_EQ(m_game->GetWorldTimer()->m_gameTime - before, c.interrupted ? 0u : 36000u);
        EXPECT_EQ(MadeCreatures().empty(), !c.interrupted);
    }
    m_game->m_bNoRestEncounter = 0;
}

TEST_F(CGameAreaRestEncounterTest, AnOverBudgetFirstCreatureOfAnotherEntryStartsOverWithEntryZero)
{
    RestBlock rest{m_area->m_restEncounter};
    Standing(0, CPoint(170, 60), 1);
    Settle();
    m_game->GetWorldTimer()->m_gameTime = 30000;
    rest.U16(0xA6, 1).U16(0xA8, 100).U16(0x98, 2).Entry(0, "WOLF", 1, 1).Entry(1, "OGRE", 2, 1);
    rest.U16(0x9A, 5).U16(0xA4, 3);
    // The entry roll picks the ogre (100 over the budget 5): it is deleted
    // and entry 0's wolf is made although it too is over budget.
    Rolls({0x7FFF});
    uint32_t ticks = 0;
    ASSERT_EQ(m_area->CheckRestEncounter(ticks), 1);
    Settle();
    EXPECT_EQ(Made(), (std::vector<std::string>{"WOLF"}));
    // A group of entry 0 comes whole from the spawn-group table.
    ClearMade();
    rest.U16(0x98, 1).Entry(0, "RDPACK", 1, 1).U32(0x9C, 20);
    ASSERT_EQ(m_area->CheckRestEncounter(ticks), 1);
    Settle();
    EXPECT_EQ(Made(), (std::vector<std::string>{"WOLF", "WOLF"}));
    for (CGameSprite* wolf : MadeCreatures())
        EXPECT_EQ(wolf->m_expiryTime, 30000 + 20 * 15) << "group creatures live for the removal time";
}

TEST_F(CGameAreaRestEncounterTest, TheScriptMessageSetsTheNamedAreasProbability)
{
    RestBlock rest{m_area->m_restEncounter};
    m_game->m_gameAreas[0] = m_area;
    CMessageSetRestEncounterProbability(CResRef("TESTAR"), 40, 1, -1, -1).Run();
    CMessageSetRestEncounterProbability(CResRef("TESTAR"), 7, 0, -1, -1).Run();
    CMessageSetRestEncounterProbability(CResRef("ELSEWHRE"), 9, 0, -1, -1).Run();
    EXPECT_EQ(rest.Get(0xA8), 40);
    EXPECT_EQ(rest.Get(0xAA), 7);
}

TEST_F(CGameAreaRestEncounterTest, TheSpawnCellLiesWhereThePartySeesFarthest)
{
    // The search map is 20 x 10 cells, all open; only two 32-pixel sight
    // cells are seen, so the longest run goes west.
    struct Case {
        const char* what;
        int sightX;
        CPoint start;
        int32_t run;
        CPoint cell;
    } cases[] = {
        {"off the map after three good cells", 0, CPoint(3, 6), 2, CPoint(0, 6)},
        {"at an unseen cell after three good cells", 2, CPoint(7, 6), 3, CPoint(3, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_area->m_visibility.Init(320, 120);
        m_area->m_visibility.SetCellAt(CPoint(c.sightX * 32, 64), 0x8001);
        m_area->m_visibility.SetCellAt(CPoint(c.sightX * 32 + 32, 64), 0x8001);
        Rolls({0x7FFF}); // ties never replace
        CPoint cell, back;
        EXPECT_EQ(m_area->ChooseRestEncounterCell(c.start, cell, back), c.run);
        EXPECT_EQ(cell, c.cell);
        EXPECT_EQ(back, CPoint(1, 0));
    }
    // Nothing seen: every run is 0 and, with ties lost, no direction.
    m_area->m_visibility.Init(320, 120);
    CPoint cell, back;
    EXPECT_EQ(m_area->ChooseRestEncounterCell(CPoint(5, 5), cell, back), 0);
    EXPECT_EQ(cell, CPoint(5, 5));
    EXPECT_EQ(back, CPoint(0, 0));
}

TEST_F(CGameSpawningTest, TheTrackingArrowPointsFromTheViewsEdgeTowardThePoint)
{
    CGameSpawning* point = CGameSpawning::Create(m_area, Record({"WOLF"}));
    m_area->m_view.m_lastRenderPosition = CPoint(100, 100);
    m_area->m_view.m_viewRect = CRect(0, 0, 200, 150);
    const std::pair<CPoint, int32_t> cases[] = {
        {{50, 50}, 3},   {{50, 150}, 4},   {{50, 300}, 5}, {{400, 50}, 1}, {{400, 150}, 0},
        {{400, 300}, 7}, {{150, 50}, 2},   {{150, 300}, 6}, {{150, 150}, -1}, {{299, 249}, -1},
        {{300, 150}, 0}, {{150, 250}, 6},
    };
    for (const auto& [at, cycle] : cases) {
        point->m_position = at;
        point->m_nTrackingCountdown = 10;
        point->m_nLastArrowCycle = 99;
        point->Render();
        EXPECT_EQ(point->m_nLastArrowCycle, cycle) << at.x << "," << at.y;
    }
    // No arrow once tracking has run out, or for a disabled point.
    point->m_position = CPoint(50, 50);
    point->m_nLastArrowCycle = 99;
    point->m_nTrackingCountdown = 0;
    point->Render();
    point->m_nTrackingCountdown = 10;
    point->m_record.m_enabled = 0;
    point->Render();
    EXPECT_EQ(point->m_nLastArrowCycle, 99);
}

TEST_F(CGameSpawningTest, AFamiliarCountsOnlyWhenNoMemberIsNear)
{
    CAreaFileSpawnPoint r = Record({"WOLF"});
    r.m_maximum = 0;
    CGameSpawning* point = CGameSpawning::Create(m_area, r);
    Standing(0, CPoint(3000, 60));
    CGameSprite* familiar = Creature();
    familiar->AddToArea(m_area, CPoint(3000, 60), 0, DRAW_LIST_FRONT);
    m_game->m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(familiar->m_id)));
    Settle();
    const uint32_t id = uint32_t(point->m_id);
    m_game->GetWorldTimer()->m_gameTime = 30000 - 30000 % 150 + id % 150;
    point->ShouldAIUpdate(1, point->m_id);
    EXPECT_EQ(point->m_record.m_period, 10) << "nobody near";
    familiar->m_position = CPoint(200, 60);
    point->ShouldAIUpdate(1, point->m_id);
    EXPECT_EQ(point->m_record.m_period, 16) << "the familiar is near";
}

TEST_F(CGameSpawningTest, ASeenPlaceEndsASingleSpawnButAGroupMemberIsTriedAgain)
{
    Standing(0, CPoint(170, 60), 5);
    Settle();
    // Every sight cell is seen but the spawn point's own.
    m_area->m_visibility.Init(320, 120);
    for (int y = 0; y < 120; y += 32)
        for (int x = 0; x < 320; x += 32)
            m_area->m_visibility.SetCellAt(CPoint(x, y), 0x8001);
    m_area->m_visibility.SetCellAt(CPoint(160, 60), 0x8000);
    Rolls({0});
    CGameSpawning* single = CGameSpawning::Create(m_area, Record({"WOLF"}));
    single->m_record.m_difficulty = 10000;
    single->Spawn(CPoint(170, 60), 5);
    Settle();
    EXPECT_TRUE(Made().empty());
    EXPECT_TRUE(single->m_record.m_flags & CGameSpawning::kFlagResting);
    // A group member is tried at seven slots; the seventh place is taken
    // even when it is seen.
    CGameSpawning* group = CGameSpawning::Create(m_area, Record({"RDPACK"}));
    group->m_record.m_maximum = 7; // one group: its two members take 14 attempts
    group->Spawn(CPoint(170, 60), 5);
    Settle();
    EXPECT_EQ(Made().size(), 2u);
}
