// The beams in a real area: their segment length from the cell's first
// frame, the segments laid along the line each tick, how long each lives,
// and the new scorcher's rounds of hits with their hit list and roles.
#include "tarvon/creature/CGameSprite.h"
#include "tests/tarvon/projectiles/ConeFixture.h"

#include <tuple>

namespace {

using datakit::ProjectileFileData;

// These tests run two beam projectiles by hand: each fires a beam, calls AIUpdate once per tick,
// and checks its fields or the effect messages waiting in the queue. Nothing reaches a creature
// until messages are processed, so most cases read the queue itself. Where hits are compared tick
// by tick, the queue is emptied after each update. A beam can remove itself during an update, so
// its id is saved beforehand and survival is checked through that id.
class CProjectileBeamsTest : public ConeTest {
protected:
    void SetUp() override
    {
        ConeTest::SetUp();
        StartCones();
    }
    // Builds the beam from resource bytes, with segments of 20 pixels and any extra flags the test
    // asks for. The byte string lives only until this helper returns, so the constructor must take
    // what it needs from it.
    CProjectileNewScorcher* NewScorcher(uint32_t extraFlags = 0)
    {
        ProjectileFileData data;
        data.kind = 2;
        data.cell = "SPSCORIC";
        data.speed = 20;
        data.extendedFlags = ProjectileFile::kExtScorcher | extraFlags;
        const std::string bytes = Data(data);
        return Carrying(
            new CProjectileNewScorcher(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size())));
    }
    // Tick, receiver, opcode and role of each effect handed in a tick.
    struct Hit {
        int tick;
        int32_t target;
        int32_t opcode;
        int32_t role;
        bool operator==(const Hit&) const = default;
    };
    // Appends this tick's queued effects in queue order, then empties the queue. Without the
    // discard, the next tick would record the same messages again under a later number.
    void Collect(int tick, std::vector<Hit>& into)
    {
        for (CMessageAddEffect* m : Queued<CMessageAddEffect>())
            into.push_back({tick, m->m_targetId, m->m_pEffect->m_effectId, m->m_pEffect->m_areaHitKind});
        Discard();
    }
};

TEST_F(CProjectileBeamsTest, TheSegmentsFollowTheFirstFrameAndTheDistance)
{
    CGameContainer* caster = Launcher(CPoint(900, 700), CPoint(300, 99));
    CGameSprite* target = Put(Creature(), CPoint(345, 99));
    // Segments are the distance over the speed, rounded up: 45 / 20 = 2.25 gives 3. The count
    // stops at 255 when the division gives more. One update takes ticksLeft from 30 to 29.
    const struct {
        const char* cell;
        int16_t speed;  // -1: as the cell gives it
        CPoint at;
        int16_t expectedSpeed;
        uint8_t segments;
        uint8_t ticksLeft;
    } cases[] = {
        {"spscoric", -1, {345, 99}, 20, 3, 29},   // 45 pixels of 20
        {"spscoric", -1, {300, 129}, 20, 2, 29},  // 30 down counts 40
        {"spscoric", -1, {300, 99}, 20, 0, 0},    // at the hand: the beam ends
        {"spscoric", 1, {800, 99}, 20, 255, 29},   // 500 segments do not fit
        {"NOCELL", -1, {345, 99}, 0, 0, 29},      // no frame, no segments
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cell + std::to_string(k.at.x) + "," + std::to_string(k.at.y));
        auto* beam = new CProjectileScorcher(k.cell);
        EXPECT_EQ(beam->m_speed, k.expectedSpeed);
        // The override waits until the constructor's speed has been checked, and must come before
        // the update that works out the segment count.
        if (k.speed >= 0)
            beam->m_speed = k.speed;
        target->m_position = k.at;
        beam->Fire(m_area, caster->m_id, target->m_id, k.at, 0, 0);
        beam->AIUpdate();
        // The beam starts at the launcher's hand, (300, 99), not where the caster stands, (900,
        // 700).
        EXPECT_EQ(beam->m_position, CPoint(300, 99));
        EXPECT_EQ(beam->m_destination, k.at);
        EXPECT_EQ(beam->m_segmentCount, k.segments);
        EXPECT_EQ(beam->m_ticksLeft, k.ticksLeft);
        // Only the 45 pixel row has three segments. The step has 10 fraction bits: (45 << 10) / 3
        // = 15360, which is 15 pixels, so the segments close up to fit the distance instead of
        // keeping their nominal 20.
        if (k.segments == 3) {
            EXPECT_EQ(beam->m_segmentStep, CPoint((45 << 10) / 3, 0));
        }
        Gone(beam);
    }
}

TEST_F(CProjectileBeamsTest, AScorcherDeliversWhenFiredAndLastsThirtyUpdates)
{
    CGameSprite* caster = Put(Creature(), CPoint(300, 100));
    CGameSprite* target = Put(Creature(), CPoint(300, 300));
    auto* beam = Carrying(static_cast<CProjectileScorcher*>(CProjectile::CreateProjectile(191, caster)));
    beam->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
    // Fire alone has queued both effects, the target's before the caster's; no update has run yet.
    EXPECT_EQ(Given(), (std::vector<std::pair<int32_t, int32_t>>{{target->m_id, kForTargets},
                                                                 {caster->m_id, kForCaster}}));
    const int32_t id = beam->m_id;
    // The target moves and rises after the shot, so the checks below pass only if updates aim the
    // beam again.
    target->m_position = CPoint(500, 120);
    target->m_height = 12;
    for (int i = 0; i < 30; ++i)
        beam->AIUpdate();
    // The thirtieth update brings the count down to 0 and the beam still stands; the next one
    // removes it.
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(beam->m_destination, CPoint(500, 120));
    // It leaves from the caster's hit height.
    EXPECT_EQ(beam->m_height, CProjectile::kCreatureHitHeight);
    EXPECT_EQ(beam->m_heightDelta, 12 - CProjectile::kCreatureHitHeight);
    // The caster is turned toward the target's new place as well.
    EXPECT_EQ(caster->m_nTargetDirection, caster->GetDirectionTo(CPoint(500, 120)));
    beam->AIUpdate();
    EXPECT_FALSE(Alive(id));
}

// The caster's hand at (300, 100), the target at (300, 400) due south; one
// creature stands in the beam from the start, another walks in at tick 5,
// the caster itself stands in it.
TEST_F(CProjectileBeamsTest, ANewScorcherHitsOncePerClearingWhatStandsInTheBeam)
{
    CGameContainer* caster = Launcher(CPoint(300, 150), CPoint(300, 100));
    CGameSprite* standing = Put(Creature(), CPoint(305, 250));
    CGameSprite* walker = Put(Creature(), CPoint(700, 300));
    CGameSprite* target = Put(Creature(), CPoint(300, 400));
    CProjectileNewScorcher* beam = NewScorcher();
    beam->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
    // Unlike the plain scorcher, firing delivers nothing; the first hits come with the first
    // update.
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    const int32_t id = beam->m_id;
    std::vector<Hit> hits;
    for (int tick = 1; tick <= 110; ++tick) {
        if (tick == 5)
            walker->m_position = CPoint(295, 320);
        beam->AIUpdate();
        Collect(tick, hits);
    }
    EXPECT_TRUE(Alive(id));
    // The beam sweeps every third tick: 1, 4, 7 and so on. The walker enters at tick 5 and is
    // therefore hit at 7. The hit list is cleared after 60 ticks, so all are hit again at 61, the
    // walker included. The next clearing would fall after the beam's 110 ticks. Role 1 marks the
    // aimed-at target and the caster's own effect, role 2 the others caught.
    const std::vector<Hit> expected = {
        {1, target->m_id, kForTargets, 1},    {1, caster->m_id, kForCaster, 1}, {1, standing->m_id, kForTargets, 2},
        {7, walker->m_id, kForTargets, 2},    {61, target->m_id, kForTargets, 1},
        {61, caster->m_id, kForCaster, 1},    {61, standing->m_id, kForTargets, 2},
        {61, walker->m_id, kForTargets, 2},
    };
    EXPECT_EQ(hits, expected);
    EXPECT_EQ(beam->m_tickCount, 110);
    // Its effects stayed with it the whole time.
    EXPECT_EQ(beam->m_effects.GetCount(), 2);
    beam->AIUpdate();
    EXPECT_FALSE(Alive(id));
}

TEST_F(CProjectileBeamsTest, ANewScorcherSendsTheCastersEffectsOnEverySweepOnlyWhenAsked)
{
    // The caster stands far from the beam, so its second effect, with role 2, can only come from
    // the flag.
    CGameContainer* caster = Launcher(CPoint(900, 700), CPoint(300, 100));
    CGameSprite* standing = Put(Creature(), CPoint(305, 250));
    CGameSprite* target = Put(Creature(), CPoint(300, 400));
    CProjectileNewScorcher* beam = NewScorcher(ProjectileFile::kExtCasterEffectsEveryTarget);
    beam->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
    beam->AIUpdate();
    std::vector<Hit> hits;
    Collect(1, hits);
    const std::vector<Hit> expected = {{1, target->m_id, kForTargets, 1},
                                       {1, caster->m_id, kForCaster, 1},
                                       {1, standing->m_id, kForTargets, 2},
                                       {1, caster->m_id, kForCaster, 2}};
    EXPECT_EQ(hits, expected);
    Gone(beam);
}

TEST_F(CProjectileBeamsTest, TheRolesLetASaveTypeSpareTheAimedAtTargetOrTheOthers)
{
    m_game->m_worldTime.StartTime(); // the clock runs, as in play
    // Save type 0x400 keeps the effect from the aimed-at target (role 1), 0x800 from the bystander
    // (role 2), and 0 spares neither.
    const struct {
        uint32_t saveType;
        int targetGets, standingGets;
    } cases[] = {{0, 1, 1}, {0x400, 0, 1}, {0x800, 1, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.saveType);
        CGameContainer* caster = Launcher(CPoint(900, 700), CPoint(300, 100));
        CGameSprite* standing = Put(Creature(), CPoint(305, 250));
        CGameSprite* target = Put(Creature(), CPoint(300, 400));
        ProjectileFileData data;
        data.kind = 2;
        data.cell = "SPSCORIC";
        data.extendedFlags = ProjectileFile::kExtScorcher;
        const std::string bytes = Data(data);
        auto* beam = new CProjectileNewScorcher(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
        // A lasting effect, filed in the timed list of whoever takes it.
        auto* effect = new CGameEffect(287, 0, 0);
        effect->m_targetType = 2;
        effect->m_duration = 60;
        effect->m_savingThrowType = k.saveType;
        beam->AddEffect(effect);
        beam->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
        // Counts are compared before and after, so effects a creature already has do not matter.
        const int targetBefore = target->m_timedEffectList.GetCount();
        const int standingBefore = standing->m_timedEffectList.GetCount();
        beam->AIUpdate();
        // Delivers the queued effects; without this the timed lists would not change.
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(target->m_timedEffectList.GetCount() - targetBefore, k.targetGets);
        EXPECT_EQ(standing->m_timedEffectList.GetCount() - standingBefore, k.standingGets);
        // Clears the area so that creatures from this row do not stand in the next row's beam.
        for (CGameObject* object : InArea<CGameObject>())
            Gone(object);
    }
}

TEST_F(CProjectileBeamsTest, ANewScorcherFreezesWithoutItsCasterAndStopsAtAFullList)
{
    CGameContainer* caster = Launcher(CPoint(900, 700), CPoint(300, 100));
    CGameSprite* target = Put(Creature(), CPoint(300, 400));
    CProjectileNewScorcher* beam = NewScorcher();
    beam->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
    // The caster cannot be found for the first tick: no aim, no hits.
    beam->m_sourceId = 999999;
    target->m_position = CPoint(320, 420);
    beam->AIUpdate();
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    EXPECT_EQ(beam->m_hitCount, 0);
    EXPECT_EQ(beam->m_segmentCount, 0);
    beam->m_sourceId = caster->m_id;
    // Tick 4 hits the main target; then the list is full.
    for (int tick = 2; tick <= 4; ++tick)
        beam->AIUpdate();
    EXPECT_EQ(Given(), (std::vector<std::pair<int32_t, int32_t>>{{target->m_id, kForTargets},
                                                                 {caster->m_id, kForCaster}}));
    Discard();
    // Fills the free slots with an id no creature here has, keeping the ones already listed, so a
    // later miss comes from the full list and not from a match.
    for (int32_t& listed : beam->m_hitList)
        listed = listed == 0 ? -7 : listed;
    beam->m_hitCount = CProjectileNewScorcher::kMaxHits;
    Put(Creature(), CPoint(305, 250));
    // Stops at 60 because tick 61 clears the list and would hit again. The new creature stands in
    // the beam for all the sweeps between.
    for (int tick = 5; tick <= 60; ++tick)
        beam->AIUpdate();
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    Gone(beam);
}

TEST_F(CProjectileBeamsTest, ANewScorcherEndsWithItsTargetOrAtItsHandButNotForWantOfATarget)
{
    CGameContainer* caster = Launcher(CPoint(900, 700), CPoint(300, 100));
    // At a point: it keeps its destination and lives its 110 updates.
    CProjectileNewScorcher* atPoint = NewScorcher();
    // Target id -1 fires at the point itself.
    atPoint->Fire(m_area, caster->m_id, -1, CPoint(300, 400), 0, 0);
    const int32_t pointId = atPoint->m_id;
    for (int i = 0; i < 110; ++i)
        atPoint->AIUpdate();
    EXPECT_TRUE(Alive(pointId));
    EXPECT_EQ(atPoint->m_destination, CPoint(300, 400));
    EXPECT_EQ(atPoint->m_heightDelta, 0);
    atPoint->AIUpdate();
    EXPECT_FALSE(Alive(pointId));

    // Its target gone: at once. At its hand: at the next update.
    CGameSprite* target = Put(Creature(), CPoint(300, 400));
    CProjectileNewScorcher* followed = NewScorcher();
    followed->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
    const int32_t followedId = followed->m_id;
    Gone(target);
    followed->AIUpdate();
    EXPECT_FALSE(Alive(followedId));

    CProjectileNewScorcher* atHand = NewScorcher();
    atHand->Fire(m_area, caster->m_id, -1, CPoint(300, 100), 0, 0);
    const int32_t handId = atHand->m_id;
    // The first update finds the beam has no length but leaves it in place; the second removes it.
    atHand->AIUpdate();
    EXPECT_TRUE(Alive(handId));
    atHand->AIUpdate();
    EXPECT_FALSE(Alive(handId));
}

} // namespace
