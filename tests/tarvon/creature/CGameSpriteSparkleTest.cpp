// Sparkle clusters that follow a creature, drawn with its body on the real
// GL context: kinds 4 to 12 behind the body, the others in front of it,
// none where nobody sees the cluster, and a cluster that has ended is
// forgotten.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/projectiles/CParticle.h"
#include "tarvon/projectiles/CSparkleCluster.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kSpark = 0xFF0000;  // blue, as read back

// A spark standing on the ground at a screen point of the unscrolled view.
CParticle* SparkAt(const CPoint& at)
{
    auto* spark = new CParticle;
    spark->m_pos = CParticlePosition{at.x * 1024, at.y * 1024 * 4 / 3, 0};
    spark->m_color = kSpark;
    return spark;
}

} // namespace

class CGameSpriteSparkleTest : public CreatureDrawTest {
protected:
    // A registered cluster of the kind at the guard, with one spark in the
    // middle of its body and one beside it.
    CSparkleCluster* Cluster(uint16_t kind)
    {
        auto* cluster = new CSparkleCluster(1, kind, 0);
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, cluster, 0), CGameObjectRegistry::kSuccess);
        cluster->m_id = int32_t(id);
        cluster->m_area = m_area;
        cluster->m_position = kGuardAt;
        cluster->m_bounds = CRect(kGuardAt.x - 30, kGuardAt.y - 30, kGuardAt.x + 30, kGuardAt.y + 30);
        cluster->AddSpark(SparkAt(m_inside));
        cluster->AddSpark(SparkAt(m_beside));
        m_clusters.push_back(cluster);
        return cluster;
    }
    void TearDown() override
    {
        for (CSparkleCluster* cluster : m_clusters) {
            m_game->m_objectRegistry.Delete(uint32_t(cluster->m_id));
            cluster->m_area = nullptr;
            delete cluster;
        }
        CreatureDrawTest::TearDown();
    }
    // A one-pixel dot on a whole coordinate lands on the pixel left of it or
    // on it.
    bool SparkShows(const CPoint& at)
    {
        return Near(m_gl->PixelAt(at.x - 1, at.y), kSpark, 8) || Near(m_gl->PixelAt(at.x, at.y), kSpark, 8);
    }

    const CPoint m_inside{kGuardAt.x, kGuardAt.y - 10};
    const CPoint m_beside{kGuardAt.x + 20, kGuardAt.y - 10};
    std::vector<CSparkleCluster*> m_clusters;
};

TEST_F(CGameSpriteSparkleTest, ClustersDrawBehindOrInFrontOfTheBodyByKind)
{
    const struct {
        uint16_t kind;
        bool overBody;
    } kinds[] = {{3, true}, {4, false}, {12, false}, {13, true}};
    for (const auto& k : kinds) {
        m_guard->m_sparkleClusterIds.RemoveAll();
        m_guard->AttachSparkleCluster(Cluster(k.kind)->m_id);
        Draw(m_guard);
        EXPECT_EQ(SparkShows(m_inside), k.overBody) << k.kind;
        EXPECT_TRUE(SparkShows(m_beside)) << k.kind;
    }
}

TEST_F(CGameSpriteSparkleTest, UnseenOrEndedClustersAreNotDrawn)
{
    CSparkleCluster* cluster = Cluster(3);
    m_guard->AttachSparkleCluster(cluster->m_id);
    // Explored, but nobody sees the cell now: the body shows, the sparks do
    // not.
    Sight(kGuardAt, 0x8000);
    Draw(m_guard);
    EXPECT_FALSE(SparkShows(m_beside));
    Sight(kGuardAt, 0x8001);
    // Sparks that cannot reach the view.
    cluster->m_bounds = CRect(400, 400, 420, 420);
    Draw(m_guard);
    EXPECT_FALSE(SparkShows(m_beside));
    // Ended: no longer registered, and dropped from the creature's list.
    cluster->m_bounds = CRect(kGuardAt.x - 30, kGuardAt.y - 30, kGuardAt.x + 30, kGuardAt.y + 30);
    Draw(m_guard);
    ASSERT_TRUE(SparkShows(m_beside));
    m_game->m_objectRegistry.Delete(uint32_t(cluster->m_id));
    Draw(m_guard);
    EXPECT_FALSE(SparkShows(m_beside));
    EXPECT_TRUE(m_guard->m_sparkleClusterIds.IsEmpty());
}

// Clusters placed in the area through their own AddToArea, with scripted
// rolls: puffs, fountains, explosions, and the end when the last spark lands.
class CSparkleClusterPlacingTest : public CreatureDrawTest {
protected:
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        CreatureDrawTest::TearDown();
    }
    static std::vector<CParticle*> Sparks(const CSparkleCluster& cluster)
    {
        std::vector<CParticle*> sparks;
        for (POSITION pos = cluster.m_sparks.GetHeadPosition(); pos;)
            sparks.push_back(cluster.m_sparks.GetNext(pos));
        return sparks;
    }
    bool Registered(int32_t id)
    {
        CGameObject* object = nullptr;
        return m_game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess;
    }
    // Lets every spark land on the next update; returns whether the cluster
    // ended (and so was deleted).
    bool LandAll(CSparkleCluster* cluster)
    {
        const int32_t id = cluster->m_id;
        for (CParticle* spark : Sparks(*cluster)) {
            spark->m_pos.z = 1;
            spark->m_vel.z = 0;
        }
        cluster->AIUpdate();
        return !Registered(id);
    }
};

TEST_F(CSparkleClusterPlacingTest, APuffSetsThresholdsAndThrowsFourteenSparks)
{
    const int rolls[] = {4};
    PellixScriptRand(rolls, 1);
    auto* cluster = new CSparkleCluster(2, 0, 0);
    cluster->AddToArea(m_area, CPoint(100, 90), 100, 0);
    ASSERT_TRUE(Registered(cluster->m_id));
    EXPECT_EQ(cluster->m_area, m_area);
    const uint8_t thresholds[4] = {99, 85, 75, 55};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cluster->m_thresholds[i], thresholds[i]);
    EXPECT_EQ(cluster->m_bounds, CRect(95, 0, 104, 94));
    const std::vector<CParticle*> sparks = Sparks(*cluster);
    ASSERT_EQ(sparks.size(), 14u);
    for (int i = 1; i <= 14; ++i) {
        const CParticle& s = *sparks[size_t(i - 1)];
        EXPECT_EQ(s.m_nGravity, 50 + 10 * (i - 1)) << i;
        EXPECT_EQ(s.m_vel.x, (i & 1) ? 4 : -4) << i;
        EXPECT_EQ(s.m_pos.x, (95 + 4) * 1024);
        EXPECT_EQ(s.m_pos.y, ((85 + 4) * 4 / 3) * 1024);
        EXPECT_EQ(s.m_pos.z, 100 * 1024);
    }
    // A puff's sparks turn on a roll with bit 2 set.
    cluster->AIUpdate();
    EXPECT_EQ(sparks[0]->m_vel.x, -4);
    EXPECT_TRUE(LandAll(cluster));
}

TEST_F(CSparkleClusterPlacingTest, AFountainBurstsOnPlacingAndOnEachDueUpdate)
{
    const int rolls[] = {0};
    PellixScriptRand(rolls, 1);
    auto* cluster = new CSparkleCluster(1, CSparkleCluster::kFountain, 3);
    cluster->AddToArea(m_area, CPoint(100, 90), 100, 0);
    EXPECT_EQ(cluster->m_sparks.GetCount(), 14);
    // Origins 0, 1, 2 of the table around (100, 90).
    const CPoint origins[] = {{103, 85}, {105, 95}, {95, 93}};
    for (int burst = 0; burst < 3; ++burst) {
        cluster->AIUpdate();
        EXPECT_EQ(cluster->m_sparks.GetCount(), 14 * (burst + 2));
        const CParticle* last = cluster->m_sparks.GetTail();
        EXPECT_EQ(last->m_pos.x, origins[burst].x * 1024) << burst;
        EXPECT_EQ(last->m_pos.y, (origins[burst].y * 4 / 3) * 1024) << burst;
        EXPECT_EQ(last->m_nGravity, 180);
    }
    cluster->AIUpdate();
    EXPECT_EQ(cluster->m_sparks.GetCount(), 56) << "no burst left";
    cluster->m_nBursts = 10;
    // Landing every spark ends it even with bursts due.
    EXPECT_TRUE(LandAll(cluster));
}

TEST_F(CSparkleClusterPlacingTest, AnExplosionThrowsThreeFansTowardItsTargetAndNeverTurns)
{
    const int rolls[] = {4};
    PellixScriptRand(rolls, 1);
    const struct {
        CPoint target;
        int32_t fans[3][2];
    } cases[] = {
        {{300, 100}, {{700, -700}, {1000, 0}, {700, 700}}},
        {{100, 20}, {{-700, -700}, {0, -1000}, {700, -700}}},
        {{20, 100}, {{-700, 700}, {-1000, 0}, {-700, -700}}},
        {{20, 180}, {{0, 1000}, {-700, 700}, {-1000, 0}}},
    };
    for (const auto& c : cases) {
        auto* cluster = new CSparkleCluster(1, CSparkleCluster::kExplosion, 0);
        cluster->m_target = c.target;
        cluster->AddToArea(m_area, CPoint(100, 100), 30, 0);
        const std::vector<CParticle*> sparks = Sparks(*cluster);
        ASSERT_EQ(sparks.size(), 42u);
        for (int fan = 0; fan < 3; ++fan) {
            const CParticle& s = *sparks[size_t(fan * 14)];
            EXPECT_EQ(s.m_vel.x, c.fans[fan][0]) << c.target.x << "," << c.target.y << " fan " << fan;
            EXPECT_EQ(s.m_vel.y, c.fans[fan][1]) << c.target.x << "," << c.target.y << " fan " << fan;
            EXPECT_EQ(s.m_vel.z, 1000);
            EXPECT_EQ(sparks[size_t(fan * 14 + 13)]->m_nGravity, 180);
        }
        const int32_t vx = sparks[0]->m_vel.x;
        cluster->AIUpdate();
        EXPECT_EQ(sparks[0]->m_vel.x, vx);
        EXPECT_TRUE(LandAll(cluster));
    }
}
