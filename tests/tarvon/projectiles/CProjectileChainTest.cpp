// Chains in the 960 x 720 area with its wall column at x 640..655: the
// children are real projectiles of the factory, made from the resource the
// identifier list names for their type, and every strike is read back from
// the router's local queue.
#include "tarvon/game/CVasGame.h"
#include "tarvon/projectiles/CProjectileChain.h"
#include "tests/tarvon/projectiles/ProjectileCellFixture.h"

#include <vector>

namespace {

using datakit::ProjectileFileData;

class CProjectileChainTest : public ProjectileCellTest {
protected:
    // Type 22 (the storm's strike) arrives at once; type 23 flies slowly
    // and is never updated here, so it never arrives.
    void SetUp() override
    {
        ProjectileCellTest::SetUp();
        ProjectileFileData strike;
        strike.kind = 2;
        strike.extendedFlags = ProjectileFile::kExtArriveAtOnce;
        strike.cell = "FIVE";
        ProjectileFileData slow;
        slow.kind = 2;
        slow.speed = 1;
        slow.cell = "FIVE";
        StartCells({{"SPMAGMIS.cev", visualeffects::Cell(1, 2)},
                    {"STRIKE.pro", Data(strike)},
                    {"SLOW.pro", Data(slow)},
                    {"CHAINIDS.ids", datakit::IdsWriter().Entry(22, "STRIKE").Entry(23, "SLOW").Build()}});
        m_game->m_ruleTables.m_idsProjectl.LoadList(CResRef("CHAINIDS"), 0);
    }
    // A strike: who was hit, from whom, and the type the effect carries.
    struct Strike {
        int32_t target;
        int32_t caller;
        int32_t type;
        bool operator==(const Strike&) const = default;
    };
    std::vector<Strike> Strikes()
    {
        std::vector<Strike> out;
        for (CMessageAddEffect* m : Queued<CMessageAddEffect>())
            out.push_back({m->m_targetId, m->m_callerId, m->m_pEffect->m_projectileType});
        return out;
    }
    // Updates the chain until it strikes again, ends or the count runs
    // out; the number of updates run.
    int RunUntilStrike(int32_t chainId, int count)
    {
        const size_t before = Queued<CMessageAddEffect>().size();
        int n = 0;
        while (n < count && Alive(chainId) && Queued<CMessageAddEffect>().size() == before) {
            Find<CProjectile>(chainId)->AIUpdate();
            ++n;
        }
        return n;
    }
    CProjectileChain* Chain(uint16_t childType, int16_t strikes, int16_t delay, int32_t keepSource, uint8_t ea)
    {
        CAIObjectType type;
        type.m_ea = ea;
        auto* chain = new CProjectileChain(childType, "SPMAGMIS", strikes, delay, keepSource, type);
        chain->SetProjectileType(80);
        chain->AddEffect(Effect(12, 2));
        return chain;
    }
};

TEST_F(CProjectileChainTest, AStormJumpsToTheNearestEnemyInSightEveryNinetyTicksAfterArrival)
{
    struct Row {
        const char* what;
        int16_t strikes;
        std::vector<CPoint> enemies;  // the first is struck first
        std::vector<int> order;       // indexes into the enemies, in strike order
    };
    const Row rows[] = {
        // The search has no memory: from B the nearest is A again.
        {"three strikes between two", 3, {{300, 300}, {420, 300}}, {0, 1, 0}},
        // C stands 280 pixels away but behind the wall: passed over, and
        // with no one else left the storm ends after one strike.
        {"wall", 3, {{500, 300}, {740, 300}}, {0}},
        // D is 460 pixels away: out of reach.
        {"reach", 2, {{100, 600}, {560, 600}}, {0}},
        {"one strike", 1, {{300, 300}, {420, 300}}, {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* caster = Standing(CPoint(100, 300), 2);
        Standing(CPoint(380, 250), 30);   // neutral: never struck
        std::vector<int32_t> enemies;
        for (const CPoint& at : row.enemies)
            enemies.push_back(Standing(at, 255)->m_id);
        CProjectile* storm = CProjectile::CreateProjectile(uint16_t(80 + row.strikes), caster);
        ASSERT_NE(dynamic_cast<CProjectileLightningStorm*>(storm), nullptr);
        storm->AddEffect(Effect(12, 2));
        storm->Fire(m_area, caster->m_id, enemies[0], row.enemies[0], 0, 0);
        const int32_t id = storm->m_id;
        // The first strike leaves at once; each next one on the update after
        // 90 waiting ones.
        ASSERT_EQ(Strikes().size(), 1u);
        for (size_t k = 1; k < row.order.size(); ++k)
            EXPECT_EQ(RunUntilStrike(id, 200), 91) << k;
        // Then the chain waits out its delay once more and ends.
        EXPECT_EQ(RunUntilStrike(id, 200), 91);
        EXPECT_FALSE(Alive(id));
        std::vector<Strike> expected;
        for (int index : row.order)
            expected.push_back({enemies[size_t(index)], caster->m_id, 22});
        EXPECT_EQ(Strikes(), expected);
        Discard();
        for (int32_t enemy : enemies)
            Find<CGameObject>(enemy)->RemoveFromArea();
        caster->RemoveFromArea();
    }
}

TEST_F(CProjectileChainTest, TheFactoryTurnsTheStormOnTheCastersOtherSide)
{
    const struct {
        uint8_t casterEa;
        uint8_t expected;
    } rows[] = {{2, 200}, {30, 200}, {199, 200}, {200, 199}, {255, 199}};
    for (const auto& row : rows) {
        CGameSprite* caster = Standing(CPoint(100, 100), row.casterEa);
        std::unique_ptr<CProjectile> storm(CProjectile::CreateProjectile(83, caster));
        EXPECT_EQ(storm->GetTargetType().m_ea, row.expected) << int(row.casterEa);
        caster->RemoveFromArea();
    }
    std::unique_ptr<CProjectile> unowned(CProjectile::CreateProjectile(83, nullptr));
    EXPECT_EQ(unowned->GetTargetType().m_ea, 200);
}

TEST_F(CProjectileChainTest, AnEnemyCastersStormStrikesTheParty)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 255);
    CGameSprite* first = Standing(CPoint(300, 300), 2);
    Standing(CPoint(330, 300), 200);          // the caster's own side
    CGameSprite* second = Standing(CPoint(420, 300), 30);
    CProjectile* storm = CProjectile::CreateProjectile(82, caster);
    storm->AddEffect(Effect(12, 2));
    storm->Fire(m_area, caster->m_id, first->m_id, first->m_position, 0, 0);
    EXPECT_EQ(RunUntilStrike(storm->m_id, 200), 91);
    EXPECT_EQ(Strikes(), (std::vector<Strike>{{first->m_id, caster->m_id, 22}, {second->m_id, caster->m_id, 22}}));
}

TEST_F(CProjectileChainTest, AChildThatNeverArrivesKeepsTheChainWaiting)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(400, 300), 255);
    CProjectileChain* chain = Chain(23, 2, 5, 1, 200);
    chain->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    const int32_t id = chain->m_id;
    EXPECT_EQ(RunUntilStrike(id, 500), 500);
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(chain->m_delayLeft, 5);
    EXPECT_EQ(chain->m_strikesLeft, 1);
    // The moment the child reports, the delay runs.
    chain->OnChildArrived(-1);
    for (int i = 0; i < 5; ++i)
        chain->AIUpdate();
    EXPECT_EQ(chain->m_delayLeft, 0);
}

TEST_F(CProjectileChainTest, ADeadAndRemovedTargetEndsTheChainAtTheEndOfTheDelay)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* first = Standing(CPoint(300, 300), 255);
    Standing(CPoint(400, 300), 255);
    CProjectileChain* chain = Chain(22, 3, 4, 1, 200);
    chain->Fire(m_area, caster->m_id, first->m_id, first->m_position, 0, 0);
    const int32_t id = chain->m_id;
    first->RemoveFromArea();
    for (int i = 0; i < 4; ++i)
        chain->AIUpdate();
    ASSERT_TRUE(Alive(id));
    chain->AIUpdate();
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Strikes().size(), 1u);
}

TEST_F(CProjectileChainTest, WithoutKeepSourceEachChildLeavesFromThePreviousTarget)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* a = Standing(CPoint(300, 300), 255);
    CGameSprite* b = Standing(CPoint(400, 300), 255);
    Standing(CPoint(520, 300), 255);
    for (const int32_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        CProjectileChain* chain = Chain(22, 3, 0, keep, 200);
        chain->Fire(m_area, caster->m_id, a->m_id, a->m_position, 0, 0);
        const int32_t id = chain->m_id;
        RunUntilStrike(id, 5);
        RunUntilStrike(id, 5);
        const int32_t second = keep ? caster->m_id : a->m_id;
        const int32_t third = keep ? caster->m_id : b->m_id;
        // From a, b is nearest; from b, a and c are 100 and 120 away.
        EXPECT_EQ(Strikes(), (std::vector<Strike>{{a->m_id, caster->m_id, 22}, {b->m_id, second, 22},
                                                   {a->m_id, third, 22}}));
        // The chain's own effect stays with it until it ends.
        ASSERT_TRUE(Alive(id));
        EXPECT_EQ(chain->m_effects.GetCount(), 1);
        RunUntilStrike(id, 5);
        EXPECT_FALSE(Alive(id));
        Discard();
    }
}

TEST_F(CProjectileChainTest, AChainTellsItsParentWhenItEndsAndWaitsForAParentThatDoesNotResolve)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(300, 300), 255);
    CProjectileChain* parent = Chain(23, 1, 0, 1, 200);
    parent->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    ASSERT_EQ(parent->m_ready, 0);

    CProjectileChain* chain = Chain(22, 1, 0, 1, 200);
    chain->m_parentId = 0x7FFF0;
    chain->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    const int32_t id = chain->m_id;
    for (int i = 0; i < 20; ++i)
        chain->AIUpdate();
    EXPECT_TRUE(Alive(id));
    chain->m_parentId = parent->m_id;
    chain->AIUpdate();
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(parent->m_ready, 1);
}

TEST_F(CProjectileChainTest, NothingCountsDownWhileSomeoneElseStopsTime)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(300, 300), 255);
    CProjectileChain* chain = Chain(22, 2, 3, 1, 200);
    chain->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    m_game->m_bTimeStop = 1;
    m_game->m_nTimeStopCaster = caster->m_id;
    for (int i = 0; i < 10; ++i)
        chain->AIUpdate();
    EXPECT_EQ(chain->m_delayLeft, 3);
    m_game->m_bTimeStop = 0;
}

} // namespace
