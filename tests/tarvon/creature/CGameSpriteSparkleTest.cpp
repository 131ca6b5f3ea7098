// Sparkle clusters that follow a creature, drawn with its body on the real
// GL context: kinds 4 to 12 behind the body, the others in front of it,
// none where nobody sees the cluster, and a cluster that has ended is
// forgotten.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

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
