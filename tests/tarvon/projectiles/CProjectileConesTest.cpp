// The cone sprays in a real area: the turning table, the hit triangle,
// what the colour spray, burning hands and the cone of cold hand to whom,
// the cone of cold's fan of segments and how long each lives.
#include "tarvon/creature/CGameSprite.h"
#include "tests/tarvon/projectiles/ConeFixture.h"

#include <set>

namespace {

// These tests check the cone sprays in two stages: first the integer geometry on its own, then
// projectiles fired among creatures placed in a shared area. A firing test places a caster and
// creatures, creates the projectile by id, calls Fire and compares the ordered list of who was
// given which effects. Lifetimes are counted by calling AIUpdate by hand, and existence is then
// asked by saved id, because the pointer is dead once the last update has run. The id given to
// CreateProjectile is one above the type that immunities are matched against.
class CProjectileConesTest : public ConeTest {
protected:
    void SetUp() override
    {
        ConeTest::SetUp();
        StartCones();
    }
    // The pointer is used on each turn without asking whether the projectile still exists, so
    // times must not run past the update that ends it.
    void Tick(CProjectile* projectile, int times)
    {
        for (int i = 0; i < times; ++i)
            projectile->AIUpdate();
    }
};

TEST_F(CProjectileConesTest, TheTurningTableAndOffsetsTruncateTowardZero)
{
    // The table is 1000 times the cosine for sixteen steps of 22.5 degrees. The sine is the same
    // table read twelve steps on: for step 4 that is entry 16 mod 16 = 0, so 1000.
    const int32_t cosines[16] = {1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924};
    for (int32_t d = 0; d < 16; ++d) {
        EXPECT_EQ(ConeGeometry::Cos(d), cosines[d]) << d;
        EXPECT_EQ(ConeGeometry::Sin(d), cosines[(d + 12) % 16]) << d;
    }
    // The expected points fit x = (a*cos - b*sin)*u/1000 and y = (a*sin + b*cos)*u/1000. In the
    // fourth case x is -924*3/1000 and y is -383*3/1000, and both drop their fraction toward zero,
    // not downward.
    const struct {
        int32_t a, b, d, u;
        CPoint expected;
    } cases[] = {
        {-14, 32, 4, 1, {-32, -14}},  // west: forward is -x
        {-14, 32, 0, 1, {-14, 32}},   // south: forward is +y
        {14, 32, 8, 2, {-28, -64}},   // north, scaled
        {-1, 0, 1, 3, {-2, -1}},      // -2.772 and -1.149 toward zero
        {1, 0, 1, 3, {2, 1}},
        {-14, 32, 2, 0, {0, 0}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ConeGeometry::Offset(k.a, k.b, k.d, k.u), k.expected) << k.a << "," << k.b << " d" << k.d;
}

TEST_F(CProjectileConesTest, TheTriangleGrowsWithTheReachAndFindsTheFrontListFirst)
{
    const CPoint p(300, 100);
    // The scale u is the reach divided by 32 in whole numbers, so 31 gives 0 and 96 gives 3. The
    // far corners lie (length + 32)*u ahead and (width + 14)*u to either side: 102*3 = 306 and
    // 59*3 = 177 for the spray.
    const struct {
        int32_t reach, width, length, u;
        CPoint left, right;
    } cases[] = {
        {20, 45, 70, 0, p, p},                                   // all corners on the start
        {31, 23, 50, 0, p, p},
        {96, 45, 70, 3, p + CPoint(-177, 306), p + CPoint(177, 306)},  // spray: 102/32 ahead, 59/32 aside
        {96, 23, 50, 3, p + CPoint(-111, 246), p + CPoint(111, 246)},  // cone of cold: 82/32, 37/32
    };
    for (const auto& k : cases) {
        const auto t = ConeGeometry::HitTriangle(p, p + CPoint(0, k.reach), 0, k.width, k.length);
        EXPECT_EQ(t.u, k.u) << k.reach;
        EXPECT_EQ(t.corners[0], p);
        EXPECT_EQ(t.corners[1], k.left) << k.reach;
        EXPECT_EQ(t.corners[2], k.right) << k.reach;
        EXPECT_EQ(t.bounds, CRect(k.left.x, p.y, k.right.x, k.left.y)) << k.reach;
    }

    CGameSprite* inside = Put(Creature(), CPoint(300, 200));
    // At y 150 the triangle reaches about 29 to either side of x 300, so this creature is inside.
    // It is in the back list and must be found after the one in the front list.
    CGameSprite* back = Put(Creature(), CPoint(310, 150), DRAW_LIST_BACK);
    Put(Creature(), CPoint(700, 200));  // outside
    std::vector<int32_t> found;
    ConeGeometry::Candidates(m_area, ConeGeometry::HitTriangle(p, p + CPoint(0, 96), 0, 45, 70), found);
    EXPECT_EQ(found, (std::vector<int32_t>{inside->m_id, back->m_id}));
    // The vector still holds the two ids of the call before, so an empty result also shows that
    // Candidates clears it.
    ConeGeometry::Candidates(m_area, ConeGeometry::HitTriangle(p, p + CPoint(0, 20), 0, 45, 70), found);
    EXPECT_TRUE(found.empty());
}

// Caster (a launcher standing inside its own cone) aims from (300, 100) at
// the target (300, 260); an immune creature and a bystander stand in the
// cone, one creature beside it.
TEST_F(CProjectileConesTest, AColorSprayHitsTheTriangleOnceEachButNotItsCasterOrTheImmune)
{
    for (const bool bUnscriptedFirst : {false, true}) {
        SCOPED_TRACE(bUnscriptedFirst);
        CGameContainer* caster = Launcher(CPoint(300, 150), CPoint(300, 100));
        if (bUnscriptedFirst)
            Unscripted(CPoint(300, 130));
        // The reach is 160, so u is 5. At y 200 the cone is about 58 wide on either side: 10 off
        // the axis is inside, while the creature at x 700 is far out.
        CGameSprite* bystander = Put(Creature(), CPoint(310, 200));
        CGameSprite* immune = Put(Creature(), CPoint(290, 230));
        immune->m_derivedStats.m_projectileImmunities.Add(96);
        CGameSprite* target = Put(Creature(), CPoint(300, 260));
        CGameSprite* beside = Put(Creature(), CPoint(700, 200));
        auto* spray = Carrying(static_cast<CProjectileColorSpray*>(CProjectile::CreateProjectile(97, caster)));
        spray->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
        std::vector<std::pair<int32_t, int32_t>> expected = {{bystander->m_id, kForTargets},
                                                             {target->m_id, kForTargets}};
        // The caster's own effects go with the first candidate; an
        // unscripted one takes that turn and they do not go at all.
        if (!bUnscriptedFirst)
            expected.insert(expected.begin() + 1, {caster->m_id, kForCaster});
        EXPECT_EQ(Given(), expected);
        EXPECT_EQ(spray->m_position, CPoint(300, 100));
        (void)beside;
        // Both rounds share one area. Without this clearing, creatures of the first round would
        // stand in the cone of the second and appear in its list.
        Discard();
        for (CGameObject* object : InArea<CGameObject>())
            Gone(object);
    }
}

TEST_F(CProjectileConesTest, AColorSprayKeepsItsCasterTurnedAndGoesWithItsTarget)
{
    CGameSprite* caster = Put(Creature(), CPoint(300, 100));
    CGameSprite* target = Put(Creature(), CPoint(300, 300));
    auto* spray = static_cast<CProjectileColorSpray*>(CProjectile::CreateProjectile(97, caster));
    spray->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
    const int32_t id = spray->m_id;
    // The target moves from south to east of the spray, so the next update has to change both the
    // destination and the caster's direction, from 0 to 12.
    target->m_position = CPoint(500, 100);
    Tick(spray, 1);
    EXPECT_EQ(spray->m_destination, CPoint(500, 100));
    EXPECT_EQ(caster->m_nTargetDirection, CProjectileCell::FlightDirection(spray->m_position, CPoint(500, 100)));
    EXPECT_EQ(caster->m_nTargetDirection, 12);  // east
    // One update has already run, so this brings the count to 54, the last at which the spray
    // still exists.
    Tick(spray, 53);
    EXPECT_TRUE(Alive(id));
    Tick(spray, 1);  // the 55th update
    EXPECT_FALSE(Alive(id));

    // A target that goes, leaves the area, or was never there: the next
    // tick ends the spray.
    for (int way = 0; way < 2; ++way) {
        CGameSprite* next = Put(Creature(), CPoint(300, 300));
        auto* other = static_cast<CProjectileColorSpray*>(CProjectile::CreateProjectile(97, caster));
        other->Fire(m_area, caster->m_id, next->m_id, next->m_position, 0, 0);
        const int32_t otherId = other->m_id;
        // The first way destroys the target; the second only takes it out of the area, so that
        // object still exists and has to be removed after the tick.
        if (way == 0)
            Gone(next);
        else
            next->RemoveFromArea();
        Tick(other, 1);
        EXPECT_FALSE(Alive(otherId)) << way;
        if (way == 1)
            Gone(next);
    }
    auto* atPoint = static_cast<CProjectileColorSpray*>(CProjectile::CreateProjectile(97, caster));
    atPoint->Fire(m_area, caster->m_id, -1, CPoint(300, 300), 0, 0);
    const int32_t pointId = atPoint->m_id;
    Tick(atPoint, 1);
    EXPECT_FALSE(Alive(pointId));
}

TEST_F(CProjectileConesTest, BurningHandsDeliversToItsTargetAloneAndStaysItsTime)
{
    CGameSprite* caster = Put(Creature(), CPoint(300, 100));
    CGameSprite* between = Put(Creature(), CPoint(300, 200));
    CGameSprite* target = Put(Creature(), CPoint(300, 300));
    auto* hands = Carrying(static_cast<CProjectileFireHands*>(CProjectile::CreateProjectile(22, caster)));
    hands->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
    EXPECT_EQ(Given(), (std::vector<std::pair<int32_t, int32_t>>{{target->m_id, kForTargets},
                                                                 {caster->m_id, kForCaster}}));
    (void)between;
    const int32_t id = hands->m_id;
    // After Fire the hands no longer depend on their target: they run their full 30 updates
    // without it, where a colour spray would end at the next one.
    Gone(target);
    Tick(hands, 29);
    EXPECT_TRUE(Alive(id));
    Tick(hands, 1);
    EXPECT_FALSE(Alive(id));
}

TEST_F(CProjectileConesTest, AConeOfColdLaysEveryPointOfItsFanOnce)
{
    // From the launch point (300, 100) the cone starts 10 pixels on.
    for (int32_t rows = 0; rows <= 4; ++rows) {
        SCOPED_TRACE(rows);
        CGameContainer* caster = Launcher(CPoint(900, 700), CPoint(300, 100));
        auto* cone = static_cast<CProjectileConeOfCold*>(CProjectile::CreateProjectile(25, caster));
        const CPoint start(300, 110);
        // The extra 5 pixels are lost in the division by 32, so the cone gets no further row from
        // them. With rows at 0 the reach is only 5, and one row is laid all the same.
        cone->Fire(m_area, caster->m_id, -1, start + CPoint(0, 32 * rows + 5), 7, 0);
        ASSERT_EQ(cone->m_position, start);
        std::set<std::pair<int32_t, int32_t>> laid;
        std::set<std::pair<int32_t, int32_t>> expected;
        // Row k has k + 1 points, 28 apart and centred on the axis. From (300, 110), row 2 is x
        // 272, 300 and 328 at y 174.
        for (int32_t k = 1; k <= std::max(rows, 1); ++k)
            for (int32_t j = 0; j <= k; ++j)
                expected.insert({start.x - 14 * k + 28 * j, start.y + 32 * k});
        const auto segments = InArea<CProjectileSegment>();
        for (CProjectileSegment* segment : segments) {
            laid.insert({segment->m_position.x, segment->m_position.y});
            EXPECT_EQ(segment->m_life, 55);
            EXPECT_EQ(segment->m_direction, 0);
            EXPECT_EQ(segment->m_height, 7);
            EXPECT_EQ(segment->m_bLaunchHeight, 1);
            EXPECT_EQ(segment->m_palette.m_rangeRows[0], cone->m_palette.m_rangeRows[0]);
        }
        // A set hides duplicates, so the count is checked too: k + 1 summed over the rows is
        // rows*(rows + 3)/2, which for four rows is 2 + 3 + 4 + 5 = 14.
        EXPECT_EQ(segments.size(), size_t(rows == 0 ? 2 : rows * (rows + 3) / 2));
        EXPECT_EQ(laid, expected);
        for (CProjectileSegment* segment : segments)
            Gone(segment);
        Gone(cone);
        Gone(caster);
    }
}

TEST_F(CProjectileConesTest, AConeOfColdHitsItsCasterAndTheImmuneWithoutProtectionByLevel)
{
    CGameContainer* caster = Launcher(CPoint(300, 180), CPoint(300, 100));
    CGameSprite* immune = Put(Creature(), CPoint(290, 230));
    // Type 24 belongs to id 25. Unlike the colour spray, this cone hands its effects to a creature
    // immune to its type and to its own caster.
    immune->m_derivedStats.m_projectileImmunities.Add(24);
    CGameSprite* target = Put(Creature(), CPoint(300, 260));
    Put(Creature(), CPoint(700, 200));
    auto* cone = Carrying(static_cast<CProjectileConeOfCold*>(CProjectile::CreateProjectile(25, caster)));
    cone->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{caster->m_id, kForTargets},
                                                               {caster->m_id, kForCaster},
                                                               {immune->m_id, kForTargets},
                                                               {target->m_id, kForTargets}};
    EXPECT_EQ(Given(), expected);
    // The bit goes with the kind of effect, not with the receiver: the caster gets one effect with
    // it and one without.
    for (const Handed& h : HandedOver())
        EXPECT_EQ(h.flags & 4u, h.opcode == kForTargets ? 4u : 0u) << h.target;

    const int32_t id = cone->m_id;
    const auto segments = InArea<CProjectileSegment>();
    ASSERT_FALSE(segments.empty());
    const int32_t segmentId = segments.front()->m_id;
    // The segment counts its own life, so it is updated beside the cone. Both outlast 54 updates
    // and end at the 55th, after which neither pointer may be used.
    for (int i = 0; i < 54; ++i) {
        cone->AIUpdate();
        segments.front()->AIUpdate();
    }
    EXPECT_TRUE(Alive(id));
    EXPECT_TRUE(Alive(segmentId));
    cone->AIUpdate();
    segments.front()->AIUpdate();
    EXPECT_FALSE(Alive(id));
    EXPECT_FALSE(Alive(segmentId));
}

} // namespace
