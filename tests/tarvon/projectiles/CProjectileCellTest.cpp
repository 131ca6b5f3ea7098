/*
 * Flies projectiles one tick at a time and checks where they go, what ends them and what they hand
 * over. The usual path is to build a projectile, give it an effect, call Fire, step it with
 * AIUpdate and then read Alive, HandedOver and the queued screen shakes. Because an update can end
 * a flight, a test that runs one to its end copies m_id first and asks Alive before it reads
 * through the pointer again. Projectiles that are never fired stay in a unique_ptr, and the test
 * calls single methods on them such as SetGoal or UpdateFacingSequence.
 */
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/objects/CGameTemporal.h"
#include "tarvon/projectiles/CProjectileKinds.h"
#include "tests/tarvon/projectiles/ProjectileCellFixture.h"

#include <cmath>
#include <memory>
#include <set>
#include <tuple>

namespace {

using datakit::ProjectileFileData;
using namespace ProjectileFile;

// Adds to the shared fixture the two visual effects, TRAILA and TRAILB, that the tests below name
// as carried visuals or trails. GoogleTest builds a fresh fixture for each TEST_F, so no flight or
// queued message kept in it passes from one test to the next.
class CProjectileCellTest : public ProjectileCellTest {
protected:
    void SetUp() override
    {
        ProjectileCellTest::SetUp();
        StartCells({Vvc("TRAILA", {}), Vvc("TRAILB", {})});
    }
    // A travelling projectile of the data fired from the source at the
    // target (or the point); its id, -1 when it went at once.
    CProjectileCell* Fired(ProjectileFileData data, int32_t sourceId, int32_t targetId, CPoint point)
    {
        // The data comes in by value, so forcing the kind and filling in the cell leave the
        // caller's copy alone. Tests that go through here need not set either one.
        data.kind = 2;
        if (data.cell.empty())
            data.cell = "NINE";
        CProjectileCell* projectile = MakeCell(data);
        // The effect has to be in place before Fire, because a projectile that arrives at once
        // goes through its arrival inside that call. The 12 is the number that the HandedOver
        // checks look for.
        projectile->AddEffect(Effect(12, 2));
        projectile->Fire(m_area, sourceId, targetId, point, 0, 0);
        return projectile;
    }
};

// Flight space counts 1024 units to a pixel and stretches y by 4/3. WorldOf takes y times 3 / 4
// first and then drops the 10 fraction bits of both axes.
TEST_F(CProjectileCellTest, FlightSpaceMapsToWorldPixelsTowardZero)
{
    // The rows sit on both sides of a pixel edge. For y = 136533, times 3 / 4 gives 102399, one
    // short of 100 x 1024, so the pixel is 99. For y = -1366 the product -4098 / 4 becomes -1024,
    // which is pixel -1.
    const struct {
        CPoint fixed, world;
    } cases[] = {
        {{0, 0}, {0, 0}},
        {{1024, 1365}, {1, 0}},    // 1365 * 3 / 4 = 1023: still pixel 0
        {{2047, 1366}, {1, 1}},    // 1024 exactly
        {{102400, 136533}, {100, 99}},
        {{-1024, -1366}, {-1, -1}},
        {{0, -1}, {0, 0}},           // -3 / 4 is 0 toward zero, before the shift
    };
    for (const auto& k : cases)
        EXPECT_EQ(CProjectileCell::WorldOf(k.fixed), k.world) << k.fixed.x << "," << k.fixed.y;
    // The way back: 100 x 1024 = 102400 for x, and 75 x 1024 x 4 / 3 = 102400 for y.
    EXPECT_EQ(CProjectileCell::FixedOf(CPoint(100, 75)), CPoint(102400, 102400));
}

TEST_F(CProjectileCellTest, AMissileAtAPointSinksByItsSpeedUntilItWouldReachTheGround)
{
    CGameSprite* caster = Standing(CPoint(100, 100));
    ProjectileFileData data;
    data.speed = 10;
    data.flags = kFlagLaunchHeight; // starts at the creature's hit height 35
    // A target id of -1 makes the point the goal. It lies 400 pixels off, far more than five ticks
    // at speed 10 can cover, so the flight is still under way for each height read below.
    CProjectileCell* missile = Fired(data, caster->m_id, -1, CPoint(500, 100));
    ASSERT_TRUE(Alive(missile->m_id));
    EXPECT_EQ(missile->m_height, 35);
    std::vector<int32_t> heights;
    // The height falls 35, 25, 15, 5. The next step would give -5, so it is not taken, and the
    // last two rounds show that the height then holds at 5 and is not clamped to 0.
    for (int i = 0; i < 5; ++i) {
        missile->AIUpdate();
        heights.push_back(missile->m_height);
    }
    EXPECT_EQ(heights, (std::vector<int32_t>{25, 15, 5, 5, 5}));
}

TEST_F(CProjectileCellTest, AMissileFollowsAWalkingCreatureAndHandsOverOnArrival)
{
    CGameSprite* caster = Standing(CPoint(100, 300));
    CGameSprite* target = Standing(CPoint(400, 300));
    ProjectileFileData data;
    data.speed = 12;
    CProjectileCell* missile = Fired(data, caster->m_id, target->m_id, CPoint(0, 0));
    const int32_t id = missile->m_id;
    ASSERT_TRUE(Alive(id));
    int ticks = 0;
    // The tick limit turns a flight that never arrives into a failed check instead of an endless
    // loop. About 25 ticks at speed 12 cover the 300 pixels, plus a little for the target's walk.
    while (Alive(id) && ticks < 100) {
        // The target moves before the update, so the destination compared afterwards must be the
        // position of this same tick and not the one from the tick before.
        target->m_position.y += 3; // walks south
        missile->AIUpdate();
        // The update may have been the arrival, after which the projectile can no longer be read.
        if (Alive(id)) {
            EXPECT_EQ(missile->m_destination, target->m_position) << ticks;
        }
        ++ticks;
    }
    EXPECT_FALSE(Alive(id));
    EXPECT_LT(ticks, 100);
    // Exactly one entry: the single effect reached the creature once, although the goal was set
    // anew on the way.
    EXPECT_EQ(HandedOver(), (std::vector<Handed>{{target->m_id, 12, 0, 0}}));
}

TEST_F(CProjectileCellTest, ArrivalShakesTheScreenEndsTheCarriedVisualAndDelivers)
{
    CGameSprite* caster = Standing(CPoint(100, 300));
    CGameSprite* target = Standing(CPoint(300, 300));
    ProjectileFileData data;
    data.speed = 20;
    data.screenShake = 9;
    data.visualEffect = "TRAILA";
    CProjectileCell* missile = Fired(data, caster->m_id, target->m_id, CPoint(0, 0));
    const int32_t id = missile->m_id;
    ASSERT_TRUE(Alive(id));
    // The carried visual effect travels along until the arrival.
    const int32_t visual = missile->m_visualEffectId;
    // An id of -1 means that no visual was started. This must hold first, or the later check that
    // the visual is gone would pass without proving anything.
    ASSERT_NE(visual, -1);
    ASSERT_TRUE(Alive(visual));
    // One tick covers 20 of the 200 pixels, so this update is plain flight: the visual stays and
    // no shake is queued yet.
    missile->AIUpdate();
    EXPECT_TRUE(Alive(visual));
    EXPECT_TRUE(Queued<CMessageScreenShake>().empty());
    int ticks = 0;
    while (Alive(id) && ticks < 50) {
        missile->AIUpdate();
        ++ticks;
    }
    ASSERT_FALSE(Alive(id));
    EXPECT_FALSE(Alive(visual));
    // The one screenShake value of 9 fills the duration and both the x and y strength of the
    // message, while the force is 1.
    auto shakes = Queued<CMessageScreenShake>();
    ASSERT_EQ(shakes.size(), 1u);
    EXPECT_EQ(shakes[0]->m_duration, 9);
    EXPECT_EQ(shakes[0]->m_x, 9);
    EXPECT_EQ(shakes[0]->m_y, 9);
    EXPECT_EQ(shakes[0]->m_force, 1);
    EXPECT_EQ(HandedOver(), (std::vector<Handed>{{target->m_id, 12, 0, 0}}));
}

// The invisible carrier: its visual effect starts when it is fired and
// travels with it; its timed flight ends in the arrival that hands over.
TEST_F(CProjectileCellTest, AnInvisibleCarrierStartsItsVisualWhenFiredAndDeliversOnArrival)
{
    CGameSprite* caster = Standing(CPoint(100, 300));
    CGameSprite* target = Standing(CPoint(300, 300));
    // Built directly rather than through Fired, since this class takes no file data here: the
    // visual's name is set by hand, and it must be set before Fire, which starts the visual.
    auto* carrier = new CProjectileInvisibleTravelling;
    carrier->m_visualEffectName = "TRAILA";
    carrier->AddEffect(Effect(12, 2));
    carrier->Fire(m_area, caster->m_id, target->m_id, CPoint(0, 0), 0, 0);
    const int32_t id = carrier->m_id;
    ASSERT_TRUE(Alive(id));
    const int32_t visual = carrier->m_visualEffectId;
    ASSERT_NE(visual, -1);
    EXPECT_TRUE(Alive(visual));
    // 200 pixels at 20 a tick: trunc(sqrt(200 x 200)) / 20 + 1.
    EXPECT_EQ(carrier->m_duration, 11);
    // Firing alone delivers nothing, so the entry found after the loop comes from the arrival.
    EXPECT_TRUE(HandedOver().empty());
    int ticks = 0;
    while (Alive(id) && ticks < 50) {
        carrier->AIUpdate();
        ++ticks;
    }
    EXPECT_FALSE(Alive(id));
    EXPECT_FALSE(Alive(visual));
    EXPECT_EQ(HandedOver(), (std::vector<Handed>{{target->m_id, 12, 0, 0}}));
}

TEST_F(CProjectileCellTest, AnArrivalWhoseParentIsGoneDoesNothing)
{
    CGameSprite* caster = Standing(CPoint(100, 300));
    // Only 30 pixels from the caster, so that the first update already counts as an arrival.
    CGameSprite* target = Standing(CPoint(130, 300));
    ProjectileFileData data;
    data.screenShake = 3;
    data.visualEffect = "TRAILA";
    CProjectileCell* missile = Fired(data, caster->m_id, target->m_id, CPoint(0, 0));
    const int32_t id = missile->m_id;
    ASSERT_TRUE(Alive(id));
    const int32_t visual = missile->m_visualEffectId;
    // The launching projectile has left the registry.
    missile->m_parentId = 0x7FFF0000;
    missile->AIUpdate(); // within reach: arrives
    // The arrival is skipped as a whole: the projectile and its visual live on, no shake is queued
    // and the effect stays on the projectile. Ending or delivering only in part would fail one of
    // these checks.
    EXPECT_TRUE(Alive(id));
    EXPECT_TRUE(Alive(visual));
    EXPECT_TRUE(Queued<CMessageScreenShake>().empty());
    EXPECT_TRUE(HandedOver().empty());
    EXPECT_EQ(missile->m_effects.GetCount(), 1);
    // The projectile did not end by itself, so the test has to remove it.
    missile->Destroy();
}

TEST_F(CProjectileCellTest, ATargetThatLeavesTheAreaEndsTheFlightWithoutDelivery)
{
    CGameSprite* caster = Standing(CPoint(100, 300));
    CGameSprite* target = Standing(CPoint(400, 300));
    CProjectileCell* missile = Fired({}, caster->m_id, target->m_id, CPoint(0, 0));
    const int32_t id = missile->m_id;
    // A first update with the target still present shows that the flight was running, so it is the
    // removal that ends it on the next one.
    missile->AIUpdate();
    ASSERT_TRUE(Alive(id));
    target->RemoveFromArea();
    missile->AIUpdate();
    EXPECT_FALSE(Alive(id));
    EXPECT_TRUE(HandedOver().empty());
}

TEST_F(CProjectileCellTest, StartPointsAndHeights)
{
    CGameSprite* caster = Standing(CPoint(100, 300));
    CGameSprite* beside = Standing(CPoint(120, 310)); // one search cell over
    CGameSprite* far = Standing(CPoint(400, 300));
    // The view's height of 480 feeds the expected values: it is the start height of the falling
    // projectiles and, divided by the speed, the number of ticks they drift. At speed 20 that is
    // 24 ticks, and with a second speed of 5 the start lies 120 pixels to the side, at x 520 or
    // 280.
    m_area->m_view.m_viewRect = CRect(0, 0, 640, 480);
    const struct {
        uint32_t ext;
        int16_t speed, second;
        int32_t target;
        CPoint start;
        int32_t height;
    } cases[] = {
        // From the top of the view at the target; 0x2000 drifts in from the
        // right by (480 / 20) x 5, from the left with 0x1000 too.
        {kExtFallFromTop, 20, 5, far->m_id, {400, 300}, 480},
        {kExtFallWithDrift, 20, 5, far->m_id, {400 + 24 * 5, 300}, 480},
        {kExtFallFromTop | kExtFallWithDrift, 20, 5, far->m_id, {400 - 24 * 5, 300}, 480},
        // A speed of 0 counts as 1 in the drift.
        {kExtFallWithDrift, 0, 2, far->m_id, {400 + 480 * 2, 300}, 480},
        // Right beside the caster: from the caster's own position.
        {0, 20, 0, beside->m_id, {100, 300}, 0},
    };
    // Only Fire is run here, no update, so the position and height are the ones the start rules
    // chose. Each missile is destroyed before the next row fires.
    for (const auto& k : cases) {
        ProjectileFileData data;
        data.extendedFlags = k.ext;
        data.speed = k.speed;
        data.secondSpeed = k.second;
        CProjectileCell* missile = Fired(data, caster->m_id, k.target, CPoint(0, 0));
        ASSERT_TRUE(Alive(missile->m_id)) << k.ext;
        EXPECT_EQ(missile->m_position, k.start) << k.ext;
        EXPECT_EQ(missile->m_height, k.height) << k.ext;
        missile->Destroy();
    }
    Discard();
}

TEST_F(CProjectileCellTest, ArrivingAtOnceStartsAtThePointAndLingersItsSequence)
{
    CGameSprite* caster = Standing(CPoint(100, 300));
    ProjectileFileData data;
    data.extendedFlags = kExtArriveAtOnce;
    data.screenShake = 6;
    // No target id is given, so the arrival has a place but no creature to receive the effect.
    CProjectileCell* missile = Fired(data, caster->m_id, -1, CPoint(300, 200));
    ASSERT_TRUE(Alive(missile->m_id));
    EXPECT_EQ(missile->m_position, CPoint(300, 200));
    // Arrived inside Fire: the shake went out and the projectile lingers
    // 15 x 3 + 1 ticks, playing at the point.
    auto shakes = Queued<CMessageScreenShake>();
    ASSERT_EQ(shakes.size(), 1u);
    EXPECT_EQ(shakes[0]->m_duration, 6);
    EXPECT_EQ(shakes[0]->m_x, 6);
    EXPECT_EQ(shakes[0]->m_y, 6);
    EXPECT_EQ(shakes[0]->m_force, 1);
    EXPECT_EQ(missile->m_duration, 46);
    const int32_t id = missile->m_id;
    int ticks = 0;
    // Counts the updates of the lingering phase. It takes 47, one more than the duration of 46
    // that Fire left.
    while (Alive(id) && ticks < 100) {
        missile->AIUpdate();
        ++ticks;
    }
    EXPECT_EQ(ticks, 47);
    // Delivered once, on arrival.
    EXPECT_EQ(HandedOver().size(), 0u); // no target object: nobody receives
}

TEST_F(CProjectileCellTest, TimedFlightLastsBySpeedAndASpeedOfZeroCountsAsOne)
{
    CGameSprite* caster = Standing(CPoint(100, 300));
    CGameSprite* target = Standing(CPoint(400, 300));
    // Speed 7 gives 300 / 7 + 1 = 43 ticks, the division dropping the rest. Speed 0 would divide
    // by zero and is taken as 1, which gives 301.
    for (int16_t speed : {int16_t(7), int16_t(0)}) {
        ProjectileFileData data;
        data.extendedFlags = kExtTimedFlight;
        data.speed = speed;
        CProjectileCell* missile = Fired(data, caster->m_id, target->m_id, CPoint(0, 0));
        ASSERT_TRUE(Alive(missile->m_id));
        // 300 pixels apart along x: sqrt(90000) = 300.
        EXPECT_EQ(missile->m_duration, 300 / std::max<int>(speed, 1) + 1) << speed;
        missile->Destroy();
    }
}

TEST_F(CProjectileCellTest, SetGoalAimsWithDriftAndJitter)
{
    ProjectileFileData data;
    data.speed = 10;
    data.kind = 2;
    data.cell = "NINE";
    // Never fired, so the test owns it and the unique_ptr deletes it.
    std::unique_ptr<CProjectileCell> missile(MakeCell(data));
    missile->m_position = CPoint(100, 75);
    missile->m_fixedPosition = CProjectileCell::FixedOf(missile->m_position);
    // 30 right and 30 down (40 in flight space): length 50.
    missile->m_drift = CPoint(300, -250);
    missile->m_driftDecay = 200;
    missile->SetGoal(CPoint(130, 105));
    // The drift is added at its full value, before it decays: 30720 x 10 / 50 + 300 = 6444 for x
    // and 40960 x 10 / 50 - 250 = 7942 for y.
    EXPECT_EQ(missile->m_velocity, CPoint((30 << 10) * 10 / 50 + 300, (40 << 10) * 10 / 50 - 250));
    // Each call then takes m_driftDecay off both parts toward 0: 300 becomes 100 and -250 becomes
    // -50. The next call would overshoot with 200 and stops at 0 instead.
    EXPECT_EQ(missile->m_drift, CPoint(100, -50));
    missile->SetGoal(CPoint(130, 105));
    EXPECT_EQ(missile->m_drift, CPoint(0, 0)); // never crosses 0
    // A zero length steps (1, 1).
    missile->m_position = CPoint(130, 105);
    // Only m_position was moved onto the goal, so the length is measured from there and not from
    // m_fixedPosition. The drift is already 0 and adds nothing to the (1, 1).
    missile->SetGoal(CPoint(130, 105));
    EXPECT_EQ(missile->m_velocity, CPoint(1, 1));

    // Jitter between -2S and +S, S = speed x 1024, from the scripted rolls.
    data.extendedFlags = kExtJitter;
    std::unique_ptr<CProjectileCell> jittery(MakeCell(data));
    jittery->m_position = CPoint(100, 75);
    // With S = 10240 the roll is spread over 3S and shifted by -2S: 16384 is half the range, so
    // 15360 - 20480 = -5120. The highest roll, 32767, ends one short of +S at 10239.
    for (const auto& [roll, add] : std::vector<std::pair<int, int>>{{0, -20480}, {32767, 10239}, {16384, -5120}}) {
        areaobjects::Rolls({roll});
        // Without drift the jitter is the only thing added to the plain 6144 for x.
        jittery->m_drift = CPoint(0, 0);
        jittery->SetGoal(CPoint(130, 105));
        EXPECT_EQ(jittery->m_velocity.x, (30 << 10) * 10 / 50 + add) << roll;
        jittery->m_position = CPoint(100, 75);
    }
}

TEST_F(CProjectileCellTest, ThreePhaseAnimationLoopsTheMiddleGroupAndEndsWithTheLast)
{
    CGameSprite* caster = Standing(CPoint(100, 300));
    // The first and last groups frame a loop whose sequence depends on the second flag: 0, 3, 6
    // with kExtSkyStrike and 0, 1, 2 without it.
    for (const auto& [ext, loop, last] : std::vector<std::tuple<uint32_t, int, int>>{
             {kExtThreePhase | kExtSkyStrike, 3, 6}, {kExtThreePhase, 1, 2}}) {
        ProjectileFileData data;
        data.extendedFlags = ext;
        // At speed 1 the 700 pixels to the point take far longer than the animation, so it is the
        // animation and not an arrival that ends the projectile.
        data.speed = 1;
        CProjectileCell* missile = Fired(data, caster->m_id, -1, CPoint(800, 300));
        const int32_t id = missile->m_id;
        std::set<int> seen;
        int ticks = 0;
        while (Alive(id) && ticks < 200) {
            // Read before the update, so the opening sequence is caught and the pointer is not
            // used after the projectile has ended.
            seen.insert(missile->m_cell->m_nCurrentSequence);
            missile->AIUpdate();
            ++ticks;
        }
        EXPECT_FALSE(Alive(id)) << ext;
        EXPECT_EQ(seen, (std::set<int>{0, loop, last})) << ext;
        // 50 ticks, one to switch to the last group, its three frames.
        EXPECT_GT(ticks, 50) << ext;
        EXPECT_LT(ticks, 60) << ext;
    }
    // Flag 0x80 of the projectile freezes the duration.
    ProjectileFileData endless;
    endless.extendedFlags = kExtThreePhase;
    endless.flags = kFlagEndless;
    endless.speed = 1;
    CProjectileCell* missile = Fired(endless, caster->m_id, -1, CPoint(800, 300));
    // 60 updates are more than the 50 ticks that ended the middle group above, so a duration that
    // still counted down would show here.
    for (int i = 0; i < 60; ++i)
        missile->AIUpdate();
    EXPECT_EQ(missile->m_duration, CProjectileCell::kThreePhaseDuration);
    missile->Destroy();
}

TEST_F(CProjectileCellTest, FacingSequencesByGranularity)
{
    ProjectileFileData data;
    data.kind = 2;
    data.cell = "NINE";
    // Sixteen directions fold onto fewer sequences. With 9, direction 12 shows 16 - 12 = 4. With
    // 5, the pattern repeats after eight directions, so 13 acts like 5 and shows 8 - 5 = 3. With
    // 1, each direction shows sequence 0.
    for (const auto& [granularity, expected] : std::vector<std::pair<uint8_t, std::vector<int>>>{
             {5, {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1}},
             {9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1}},
             {1, std::vector<int>(16, 0)}}) {
        data.faceGranularity = granularity;
        std::unique_ptr<CProjectileCell> missile(MakeCell(data));
        std::vector<int> shown;
        for (int16_t direction = 0; direction < 16; ++direction) {
            missile->m_direction = direction;
            missile->UpdateFacingSequence(nullptr);
            shown.push_back(missile->m_cell->m_nCurrentSequence);
        }
        EXPECT_EQ(shown, expected) << int(granularity);
    }
}

TEST_F(CProjectileCellTest, SmokeTrailsAndSparklesAreLeftBehind)
{
    CGameSprite* caster = Standing(CPoint(100, 300));
    ProjectileFileData data;
    data.speed = 2;
    data.cellFlags = kCellSmoke;
    data.smokePeriod = 3;
    data.trailAnimations = {"TRAILA", "TRAILB", ""};
    // The periods belong to the animations by index. Tick 2 leaves TRAILA and tick 3 TRAILB. Tick
    // 6 is divisible by both and still leaves a single trail. The third slot, with no name and
    // period 0, leaves nothing.
    data.trailPeriods = {2, 3, 0};
    CProjectileCell* missile = Fired(data, caster->m_id, -1, CPoint(800, 300));
    std::vector<int> temporals, trails;
    for (int tick = 1; tick <= 6; ++tick) {
        // Counting before and after the update gives what this tick added, apart from what earlier
        // ticks left in the area.
        const int beforeT = CountInArea<CGameTemporal>();
        const int beforeV = CountInArea<CVisualEffect>();
        missile->AIUpdate();
        temporals.push_back(CountInArea<CGameTemporal>() - beforeT);
        trails.push_back(CountInArea<CVisualEffect>() - beforeV);
    }
    // Three puffs every third tick; one trail a tick at most, the first
    // period that divides the counter.
    EXPECT_EQ(temporals, (std::vector<int>{0, 0, 3, 0, 0, 3}));
    EXPECT_EQ(trails, (std::vector<int>{0, 1, 1, 1, 0, 1}));
    missile->Destroy();
}

// In the walled box of cells 26..33 (pixels 416..543 by 312..407).
TEST_F(CProjectileCellTest, BouncingFlight)
{
    // The walls come from this search map, so it has to be loaded before the flights start.
    ASSERT_TRUE(m_area->m_searchMap.Load(m_area, "BOXSR"));
    CGameSprite* caster = Standing(CPoint(100, 100));
    const struct {
        uint32_t ext;
        int32_t bounces;
        int walls;  // walls met, the last one ending it
    } cases[] = {
        {kExtStraightBounce, 0, 1},               // the first wall ends it
        {kExtStraightBounce | kExtBounce, 0, 2},  // bounces once, dies at the next wall
        {kExtStraightBounce | kExtBounce, 1, 3},  // bounces + 1 times in all
    };
    for (const auto& k : cases) {
        ProjectileFileData data;
        data.extendedFlags = k.ext;
        data.speed = 10;
        // Keeps the duration from running out, so that only a wall can end the flight.
        data.flags = kFlagEndless;
        CProjectileCell* missile = Fired(data, caster->m_id, -1, CPoint(700, 300));
        const int32_t id = missile->m_id;
        ASSERT_TRUE(Alive(id));
        missile->m_bounces = k.bounces;
        // Fire started the missile at the caster, outside the box. Both forms of the position are
        // moved to the middle of the box together, so that they agree when the next update runs.
        missile->m_fixedPosition = CProjectileCell::FixedOf(CPoint(480, 360));
        missile->m_position = CPoint(480, 360);
        missile->m_velocity = CPoint(10 << 10, 0);
        int reversals = 0;
        int ticks = 0;
        int lastSign = 1;
        while (Alive(id) && ticks < 400) {
            missile->AIUpdate();
            if (Alive(id)) {
                const int sign = missile->m_velocity.x > 0 ? 1 : -1;
                // Adds 1 when the sign of the x velocity changed in this tick. lastSign starts at
                // 1 because the flight sets out to the right.
                reversals += sign != lastSign;
                lastSign = sign;
                // A wall across the flight reverses x alone.
                EXPECT_EQ(missile->m_velocity.y, 0);
                EXPECT_GT(missile->m_position.x, 416);
                EXPECT_LT(missile->m_position.x, 544);
            }
            ++ticks;
        }
        EXPECT_FALSE(Alive(id)) << k.ext;
        // The last wall ends the projectile, so it never shows as a reversal and is added by hand.
        // With m_bounces 1 there are two reversals, which makes three walls.
        EXPECT_EQ(reversals + 1, k.walls) << k.ext << " " << k.bounces;
    }
    Discard();
}

// Which way a wall turns the flight: a mostly vertical flight into the
// floor turns y, a mostly horizontal one into the side turns x, and one
// that meets the corner turns both.
TEST_F(CProjectileCellTest, TheReflectionOfABounceByTheWallMet)
{
    ASSERT_TRUE(m_area->m_searchMap.Load(m_area, "BOXSR"));
    CGameSprite* caster = Standing(CPoint(100, 100));
    const struct {
        CPoint velocity; // in flight space, 1/1024 pixel
        bool turnsX, turnsY;
    } cases[] = {
        {{2 << 10, 10 << 10}, false, true},  // into the floor at y 408
        {{10 << 10, 2 << 10}, true, false},  // into the side at x 544
        // 64 pixels right and 48 down (64 in flight space) take the same
        // 6.4 ticks: the corner.
        {{10 << 10, 10 << 10}, true, true},
    };
    for (const auto& k : cases) {
        ProjectileFileData data;
        data.extendedFlags = kExtStraightBounce | kExtBounce;
        data.speed = 10;
        data.flags = kFlagEndless;
        CProjectileCell* missile = Fired(data, caster->m_id, -1, CPoint(700, 300));
        const int32_t id = missile->m_id;
        ASSERT_TRUE(Alive(id));
        // Enough bounces that the first wall, or the corner, turns the flight and does not end it.
        missile->m_bounces = 3;
        missile->m_fixedPosition = CProjectileCell::FixedOf(CPoint(480, 360));
        missile->m_position = CPoint(480, 360);
        missile->m_velocity = k.velocity;
        int ticks = 0;
        // Stops at the first change of velocity, so that exactly one bounce is judged. The wall is
        // about 6.4 ticks away, well inside the limit of 40.
        while (Alive(id) && missile->m_velocity == k.velocity && ticks < 40) {
            missile->AIUpdate();
            ++ticks;
        }
        ASSERT_TRUE(Alive(id)) << k.velocity.x << "," << k.velocity.y;
        EXPECT_EQ(missile->m_velocity.x, k.turnsX ? -k.velocity.x : k.velocity.x) << k.velocity.x << "," << k.velocity.y;
        EXPECT_EQ(missile->m_velocity.y, k.turnsY ? -k.velocity.y : k.velocity.y) << k.velocity.x << "," << k.velocity.y;
        // Turned back inside the box.
        EXPECT_GE(missile->m_position.x, 416);
        EXPECT_LT(missile->m_position.x, 544);
        EXPECT_GE(missile->m_position.y, 312);
        EXPECT_LT(missile->m_position.y, 408);
        missile->Destroy();
    }
    Discard();
}

// The bounce flag is set here too, but leaving the map on the low side ends the flight instead of
// turning it.
TEST_F(CProjectileCellTest, ANegativeCoordinateEndsABouncingFlight)
{
    CGameSprite* caster = Standing(CPoint(100, 100));
    ProjectileFileData data;
    data.extendedFlags = kExtStraightBounce | kExtBounce;
    data.speed = 10;
    CProjectileCell* missile = Fired(data, caster->m_id, -1, CPoint(0, 100));
    const int32_t id = missile->m_id;
    // From x 5 with 10 pixels a tick to the left, a single update reaches -5.
    missile->m_fixedPosition = CProjectileCell::FixedOf(CPoint(5, 100));
    missile->m_velocity = CPoint(-10 << 10, 0);
    missile->AIUpdate();
    EXPECT_FALSE(Alive(id));
}

TEST_F(CProjectileCellTest, ABouncingProjectileHitsOnOddTicksAndKeepsItsEffects)
{
    CGameSprite* caster = Standing(CPoint(100, 300));
    CGameSprite* near = Standing(CPoint(200, 300));
    ProjectileFileData data;
    data.extendedFlags = kExtStraightBounce;
    data.speed = 0;
    data.secondSpeed = 40;
    data.kind = 2;
    data.cell = "NINE";
    // Fired is not used because a second effect, aimed at the caster, has to be added before Fire.
    CProjectileCell* missile = MakeCell(data);
    missile->AddEffect(Effect(12, 2));
    missile->AddEffect(Effect(13, CProjectile::kTargetKindCaster));
    missile->Fire(m_area, caster->m_id, -1, CPoint(200, 300), 0, 0);
    missile->m_fixedPosition = CProjectileCell::FixedOf(CPoint(195, 300));
    // Without velocity the missile stays 5 pixels from the creature, so a tick without a hit
    // cannot come from the distance.
    missile->m_velocity = CPoint(0, 0);
    std::vector<size_t> perTick;
    for (int i = 0; i < 4; ++i) {
        // Empties the queue so that each count covers one tick alone.
        Discard();
        missile->m_duration = int16_t(10 - i); // decremented to 9, 8, 7, 6
        missile->AIUpdate();
        perTick.push_back(HandedOver().size());
    }
    // Odd ticks: the effect to the creature, the caster's to the caster.
    EXPECT_EQ(perTick, (std::vector<size_t>{2, 0, 2, 0}));
    // A hit in passing hands over without using up the effects, which is why the third tick can
    // deliver both again.
    EXPECT_EQ(missile->m_effects.GetCount(), 2);
    (void)near;
    missile->Destroy();
}

} // namespace

// The spell-targeting preview: a travelling projectile takes the area it
// previews in, and only the beam kind marks a line to the pointer.
TEST_F(CProjectileCellTest, TheTargetingOverlayKeepsTheAreaAndMarksALineOnlyForABeam)
{
    for (const uint32_t ext : {0u, ProjectileFile::kExtScorcher}) {
        ProjectileFileData data;
        data.kind = 2;
        data.extendedFlags = ext;
        std::unique_ptr<CProjectileCell> preview(MakeCell(data));
        // Clears what the previous round marked, so that the count below belongs to this preview
        // alone.
        m_area->m_view.ClearTargetShapes();
        preview->AddTargetingOverlay(m_area);
        EXPECT_EQ(preview->m_area, m_area) << ext;
        EXPECT_EQ(m_area->m_view.m_targetShapes.size(), ext != 0 ? 1u : 0u) << ext;
    }
}
