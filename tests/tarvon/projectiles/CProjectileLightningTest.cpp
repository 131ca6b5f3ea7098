// The lightning bolt in a real area with walls in its search map: its
// straight flight, reflections and wall count, the area's edges, the even
// ticks on which it strikes what lies within its reach, and the ground
// launcher that fires it.
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tests/tarvon/projectiles/ConeFixture.h"

#include <algorithm>

namespace {

// Builds bolts ready to update under a world clock the tests set by hand. Bolt places the launch
// point through a launcher and fires for m_owner, which is made once per test unless the test sets
// it first. The tests then call AIUpdate themselves. An update can destroy the bolt, so they save
// m_id and ask Alive before reading it again.
class CProjectileLightningTest : public ConeTest {
protected:
    void SetUp() override
    {
        ConeTest::SetUp();
        StartCones();
        // SetTick writes through m_game, so m_game has to exist by now. Tick 2 is even, a tick on
        // which bolts strike.
        SetTick(2);
    }
    void SetTick(uint32_t tick) { m_game->m_worldTime.m_gameTime = tick; }
    // A bolt from a launch point toward the aimed point, owned by a
    // creature standing elsewhere.
    CProjectileLightningBounce* Bolt(CPoint launch, CPoint aimed, int32_t bounces = -1)
    {
        CGameContainer* launcher = Launcher(CPoint(5, 700), launch);
        if (m_owner == nullptr)
            m_owner = Put(Creature(), CPoint(20, 700));
        auto* bolt = Carrying(new CProjectileLightningBounce);
        // The count includes the wall that ends the bolt: 1 stops it at the first wall, 3 at the
        // third after two reflections. Both -1 and 0 set no limit.
        bolt->m_bounces = bounces;
        bolt->Fire(m_area, launcher->m_id, m_owner->m_id, aimed, 0, 0);
        return bolt;
    }
    CGameSprite* m_owner = nullptr;
};

// Inside the walled box (pixels 416..543 by 312..407) the bolt meets a wall
// every few ticks.
TEST_F(CProjectileLightningTest, TheWallCountEndsTheBoltOrItReflectsUntilItsLifeRunsOut)
{
    ASSERT_TRUE(m_area->m_searchMap.Load(m_area, "BOXSR"));
    const struct {
        int32_t bounces;
        int reflections;  // before it ends; -1: lives out its 60 ticks
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {-1, -1}, {0, -1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.bounces);
        // At 40 pixels an update the bolt goes from 470 to 510; the next step, to 550, would pass
        // the box's last pixel, 543.
        CProjectileLightningBounce* bolt = Bolt(CPoint(470, 360), CPoint(500, 360), k.bounces);
        ASSERT_EQ(bolt->m_velocity, CPoint(40 << 10, 0));
        const int32_t id = bolt->m_id;
        int reflections = 0;
        int updates = 0;
        int32_t heading = bolt->m_velocity.x;
        while (Alive(id) && updates < 100) {
            bolt->AIUpdate();
            ++updates;
            if (!Alive(id))
                break;
            EXPECT_GE(bolt->m_position.x, 416);
            EXPECT_LT(bolt->m_position.x, 544);
            if (bolt->m_velocity.x != heading) {
                ++reflections;
                heading = bolt->m_velocity.x;
                EXPECT_EQ(bolt->m_direction, heading > 0 ? 12 : 4);
            }
        }
        if (k.reflections < 0) {
            // The bolt is still alive after its 60th update and goes on the 61st. The box is 128
            // pixels wide, so at 40 an update a wall comes about every three updates.
            EXPECT_EQ(updates, 61);
            EXPECT_GT(reflections, 10);
        } else {
            EXPECT_EQ(reflections, k.reflections);
            EXPECT_LT(updates, 20);
        }
        Discard();
    }
}

TEST_F(CProjectileLightningTest, TheBoltEndsAtTheAreasEdges)
{
    const struct {
        CPoint launch, aimed;
        int updates;
    } cases[] = {
        {{100, 360}, {50, 360}, 3},    // left: x 60, 20, then -20
        {{100, 50}, {100, 20}, 2},     // top: y 20, then -10
        {{900, 360}, {950, 360}, 2},   // right: 940, then 980
        {{100, 690}, {100, 700}, 1},   // bottom: y 720
    };
    for (const auto& k : cases) {
        CProjectileLightningBounce* bolt = Bolt(k.launch, k.aimed);
        const int32_t id = bolt->m_id;
        // Stops one update short of the end, so the two checks pin the exact update. Vertical
        // steps are 30 pixels, not 40. The bottom case runs nothing here: its first step lands on
        // y 720, which is already outside.
        for (int i = 1; i < k.updates; ++i)
            bolt->AIUpdate();
        EXPECT_TRUE(Alive(id)) << k.launch.x << "," << k.launch.y;
        bolt->AIUpdate();
        EXPECT_FALSE(Alive(id)) << k.launch.x << "," << k.launch.y;
    }
}

TEST_F(CProjectileLightningTest, ABoltAimedAtItsStartFliesAwayFromItsOwner)
{
    m_owner = Put(Creature(), CPoint(200, 300));
    CProjectileLightningBounce* bolt = Bolt(CPoint(300, 300), CPoint(300, 300));
    // The aimed point gives no direction, so the line from the owner at x 200 to the start at x
    // 300 is used, and the bolt flies east.
    EXPECT_EQ(bolt->m_velocity, CPoint(40 << 10, 0));
    EXPECT_EQ(bolt->m_position, CPoint(300, 300));
    EXPECT_EQ(bolt->m_sourceId, m_owner->m_id);
    EXPECT_EQ(bolt->m_targetId, -1);

    m_owner->m_position = CPoint(400, 300);
    // With the owner on the launch point too, neither line has a length, so the bolt gets no life
    // and its first update ends it.
    CProjectileLightningBounce* still = Bolt(CPoint(400, 300), CPoint(400, 300));
    const int32_t id = still->m_id;
    EXPECT_EQ(still->m_life, 0);
    still->AIUpdate();
    EXPECT_FALSE(Alive(id));
}

TEST_F(CProjectileLightningTest, ABoltWhoseOwnerIsGoneIsNeverPlacedAndLetsItsSlotGo)
{
    CGameContainer* launcher = Launcher(CPoint(5, 700), CPoint(300, 300));
    auto registeredBolts = [this] {
        int n = 0;
        // The highest index is itself included. The free mark is compared before the cast because
        // it marks an empty slot and is no object for dynamic_cast to inspect.
        for (int32_t index = 0; index <= m_game->m_objectRegistry.GetHighestIndex(); ++index)
            if (CGameObjectRegistry::GetEntryObject(index) != CGameObjectRegistry::FreeMark()
                && dynamic_cast<CProjectileLightningBounce*>(CGameObjectRegistry::GetEntryObject(index)) != nullptr)
                ++n;
        return n;
    };
    auto* bolt = Carrying(new CProjectileLightningBounce);
    bolt->Fire(m_area, launcher->m_id, 999999, CPoint(400, 300), 0, 0);
    EXPECT_EQ(registeredBolts(), 0);
    EXPECT_TRUE(InArea<CProjectileLightningBounce>().empty());
}

// The bolt stands at (300, 360) for these strikes.
TEST_F(CProjectileLightningTest, OnEvenTicksTheBoltStrikesWhatItsReachAndSightTake)
{
    m_owner = Put(Creature(), CPoint(300, 340));
    // The reach across ends below 40 pixels: 39 is struck, 40 is not. Vertical distance is
    // stretched by 4/3 first, so 30 down counts 40 and falls outside.
    CGameSprite* east = Put(Creature(), CPoint(339, 360));
    CGameSprite* farEast = Put(Creature(), CPoint(340, 360));
    CGameSprite* south = Put(Creature(), CPoint(300, 389));  // 29 down counts 38
    CGameSprite* farSouth = Put(Creature(), CPoint(300, 390));
    CGameSprite* immune = Put(Creature(), CPoint(280, 370));
    // This creature stands well within reach, so only the entry for projectile type 0 keeps it out
    // of the expected list.
    immune->m_derivedStats.m_projectileImmunities.Add(0);
    (void)farEast, (void)farSouth;
    CProjectileLightningBounce* bolt = Bolt(CPoint(300, 360), CPoint(400, 360));
    bolt->m_velocity = CPoint(0, 0);

    SetTick(3);
    bolt->AIUpdate();
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    SetTick(4);
    bolt->AIUpdate();
    // The owner is struck like anyone else, and gets the caster's effects
    // once, with the first object found (searched outwards from the bolt's
    // place in the front list, so the order is not asserted).
    const std::vector<std::pair<int32_t, int32_t>> expected = {{m_owner->m_id, kForTargets},
                                                               {m_owner->m_id, kForCaster},
                                                               {east->m_id, kForTargets},
                                                               {south->m_id, kForTargets}};
    std::vector<std::pair<int32_t, int32_t>> given = Given();
    std::sort(given.begin(), given.end());
    std::vector<std::pair<int32_t, int32_t>> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(given, sorted);
    EXPECT_EQ(bolt->m_effects.GetCount(), 2);
    Discard();

    // Behind the wall column (x 640..655) nothing is struck.
    CProjectileLightningBounce* byWall = Bolt(CPoint(630, 200), CPoint(600, 200));
    byWall->m_velocity = CPoint(0, 0);
    // The creature is 35 pixels from the bolt, less than the 39 struck above, so the wall between
    // them is what stops the strike.
    Put(Creature(), CPoint(665, 200));
    SetTick(6);
    byWall->AIUpdate();
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
}

TEST_F(CProjectileLightningTest, TheLauncherHandsTheCasterItsEffectsAndFiresABoltInItsPlace)
{
    CGameContainer* caster = Launcher(CPoint(5, 700), CPoint(300, 300));
    auto* launcher = Carrying(static_cast<CProjectileLightningBoltGround*>(CProjectile::CreateProjectile(206, caster)));
    // Factory ids are one above the projectile type, so 206 makes type 205.
    ASSERT_EQ(launcher->GetProjectileType(), 205);
    launcher->m_wallHits = 3;
    launcher->Fire(m_area, caster->m_id, -1, CPoint(400, 300), 0, 0);
    EXPECT_EQ(Given(), (std::vector<std::pair<int32_t, int32_t>>{{caster->m_id, kForCaster}}));
    const auto bolts = InArea<CProjectileLightningBounce>();
    ASSERT_EQ(bolts.size(), 1u);
    CProjectileLightningBounce* bolt = bolts.front();
    EXPECT_EQ(bolt->m_bounces, 3);
    EXPECT_EQ(bolt->m_sourceId, caster->m_id);
    EXPECT_EQ(bolt->m_position, CPoint(300, 300));
    // The launcher has already handed over the caster's effect, so the bolt carries just the one
    // for targets, stamped with type 0 and not the launcher's 205.
    ASSERT_EQ(bolt->m_effects.GetCount(), 1);
    const CGameEffect* carried = bolt->m_effects.GetHead();
    EXPECT_EQ(carried->m_effectId, kForTargets);
    EXPECT_EQ(carried->m_projectileType, 0);
    EXPECT_TRUE(InArea<CProjectileLightningBoltGround>().empty());
}

} // namespace
