// Strikes from the sky and falls in the 960 x 720 area: the kinds come from
// the factory, their cells and the landing's VVCs from the data kit, and
// what they hand over is read back from the router's local queue.
#include "tarvon/game/CVasGame.h"
#include "tarvon/projectiles/CProjectileChain.h"
#include "tarvon/projectiles/CProjectileStrike.h"
#include "tests/tarvon/projectiles/ProjectileCellFixture.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

class CProjectileStrikeTest : public ProjectileCellTest {
protected:
    void SetUp() override
    {
        ProjectileCellTest::SetUp();
        datakit::VvcFileData first;
        first.animation = "FIVE";
        first.height = 11;
        datakit::VvcFileData second = first;
        second.height = 22;
        StartCells({{"HLYMITE.cev", visualeffects::Cell(4, 3)},
                    {"ACOWG1.cev", visualeffects::Cell(1, 2)},
                    {"SPMAGMIS.cev", visualeffects::Cell(1, 2)},
                    {"LANDED.wav", visualeffects::Wave('l')},
                    Vvc("SPCOMEX1", first),
                    Vvc("SPCOMEX2", second)});
        m_area->m_view.m_screenRect = CRect(0, 0, 640, 400);
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        ProjectileCellTest::TearDown();
    }
    // Updates the object until it is gone or the count is reached; the
    // updates run.
    int RunUntilGone(int32_t id, int count)
    {
        int n = 0;
        while (n < count && Alive(id)) {
            Find<CGameObject>(id)->AIUpdate();
            ++n;
        }
        return n;
    }
    // The heights of the landing's VVC cells owned by the object, in the
    // order they were started, with where their effects stand.
    std::vector<std::pair<int32_t, CPoint>> Landings(int32_t ownerId)
    {
        std::vector<std::pair<int32_t, CPoint>> out;
        std::vector<CVisualEffect*> effects;
        m_area->SortDrawLists();
        for (POSITION at = m_area->m_frontList.GetHeadPosition(); at;)
            if (auto* e = Find<CVisualEffect>(int32_t(reinterpret_cast<intptr_t>(m_area->m_frontList.GetNext(at))));
                e != nullptr && e->m_ownerId == ownerId)
                effects.push_back(e);
        std::sort(effects.begin(), effects.end(), [](auto* a, auto* b) { return a->m_id < b->m_id; });
        for (CVisualEffect* e : effects)
            for (CVEFVidCell* cell : CellsOf(*e))
                out.push_back({cell->m_vvcHeight, e->m_position});
        return out;
    }
};

TEST_F(CProjectileStrikeTest, ASkyStrikeDeliversAtFireStandsUnderItsTargetAndFollowsIt)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(400, 300), 255);
    CProjectile* strike = CProjectile::CreateProjectile(66, caster);
    strike->AddEffect(Effect(12, 2));
    strike->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    const int32_t id = strike->m_id;
    EXPECT_EQ(HandedOver(), (std::vector<Handed>{{enemy->m_id, 12, 0, 65}}));
    EXPECT_EQ(strike->m_position, CPoint(400, 313));
    enemy->m_position = CPoint(420, 280);
    strike->AIUpdate();
    EXPECT_EQ(strike->m_position, CPoint(420, 293));
    // Its life of 30 ends it on the 30th update; the target leaving the
    // area ends it at once.
    EXPECT_EQ(RunUntilGone(id, 100), 29);
    CProjectile* second = CProjectile::CreateProjectile(255, caster);
    second->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    const int32_t secondId = second->m_id;
    EXPECT_EQ(RunUntilGone(secondId, 100), 29);
    CProjectile* third = CProjectile::CreateProjectile(66, caster);
    third->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    const int32_t thirdId = third->m_id;
    enemy->RemoveFromArea();
    EXPECT_EQ(RunUntilGone(thirdId, 100), 1);
}

TEST_F(CProjectileStrikeTest, ASkyStrikeAtABarePointOrAnUnresolvedTargetIsGoneAtOnce)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CProjectile* strike = CProjectile::CreateProjectile(67, caster);
    strike->Fire(m_area, caster->m_id, -1, CPoint(500, 500), 0, 0);
    const int32_t id = strike->m_id;
    ASSERT_TRUE(Alive(id));
    EXPECT_EQ(strike->m_position, CPoint(500, 500));
    EXPECT_EQ(RunUntilGone(id, 10), 1);
    // A target that does not resolve: nothing would ever end a strike in no
    // area, so it goes at Fire.
    // The serial it was registered under is gone again.
    const auto serial = uint16_t(m_game->m_objectRegistry.GetNextSerial());
    CProjectile* lost = CProjectile::CreateProjectile(67, caster);
    lost->Fire(m_area, caster->m_id, 0x7FFF0, CPoint(500, 500), 0, 0);
    EXPECT_EQ(m_game->m_objectRegistry.GetNextSerial(), serial + 1);
    EXPECT_EQ(m_game->m_objectRegistry.FindIndexOfSerial(serial), -1);
}

TEST_F(CProjectileStrikeTest, ASkyStrikeTellsItsParentAtFireAndShowsScriptedRandomFrames)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(400, 300), 255);
    CAIObjectType anyone;
    auto* parent = new CProjectileChain(23, "SPMAGMIS", 1, 0, 1, anyone);
    parent->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    parent->m_ready = 0;
    auto* strike = static_cast<CProjectileSkyStrike*>(CProjectile::CreateProjectile(66, caster));
    strike->m_parentId = parent->m_id;
    strike->m_extendedFlags = CProjectileSkyStrike::kExtRandomFrame;
    strike->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    EXPECT_EQ(parent->m_ready, 1);
    // Three frames a sequence: the frame is the roll modulo 3.
    areaobjects::Rolls({5, 7, 9, 1});
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        strike->AIUpdate();
        frames.push_back(strike->m_cell.m_nCurrentFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 1, 0, 1}));
    // Without the flag the frames run round.
    strike->m_extendedFlags = 0;
    frames.clear();
    for (int i = 0; i < 4; ++i) {
        strike->AIUpdate();
        frames.push_back(strike->m_cell.m_nCurrentFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 0, 1, 2}));
}

TEST_F(CProjectileStrikeTest, AFallLandsAfterHeightOverSpeedUpdatesWithItsBurstOfVisualsAndSound)
{
    struct Row {
        const char* what;
        int32_t slanted;
        bool target;
        CPoint start;
    };
    // The view's screen is 400 high and the fall's speed 40.
    const Row rows[] = {
        {"plain at a creature", 0, true, {400, 300}},
        {"slanted at a creature", 1, true, {300, 300}},
        {"slanted at a point", 1, false, {300, 300}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* caster = Standing(CPoint(100, 300), 2);
        CGameSprite* enemy = Standing(CPoint(400, 300), 255);
        auto* fall = static_cast<CProjectileFall*>(CProjectile::CreateProjectile(189, caster));
        fall->m_slanted = row.slanted;
        fall->m_arrivalSound = CResRef("LANDED");
        fall->AddEffect(Effect(12, 2));
        const int landed = Plays('l');
        fall->Fire(m_area, caster->m_id, row.target ? enemy->m_id : -1, enemy->m_position, 0, 0);
        const int32_t id = fall->m_id;
        EXPECT_EQ(fall->m_position, row.start);
        EXPECT_EQ(fall->m_height, 400);
        std::vector<int32_t> xs;
        int updates = 0;
        while (Alive(id) && updates < 50) {
            xs.push_back(fall->m_position.x);
            fall->AIUpdate();
            ++updates;
        }
        EXPECT_EQ(updates, 10);
        // The slant moves it 10 pixels a step and it lands on the x.
        if (row.slanted) {
            EXPECT_EQ(xs[1], 310);
            EXPECT_EQ(xs[9], 390);
        }
        EXPECT_EQ(Landings(id), (std::vector<std::pair<int32_t, CPoint>>{{11, {400, 300}}, {22, {400, 300}}}));
        EXPECT_EQ(HandedOver().size(), row.target ? 1u : 0u);
        EXPECT_EQ(Plays('l') - landed, 1);
        Discard();
        caster->RemoveFromArea();
        enemy->RemoveFromArea();
    }
}

TEST_F(CProjectileStrikeTest, WithItsBurstOnAFallAlsoHitsEveryoneNearInSightWithCopies)
{
    // Nothing in the game turns the burst on; a builder that does gets this.
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(400, 300), 255);
    CGameSprite* near = Standing(CPoint(460, 300), 255);
    Standing(CPoint(680, 300), 255);  // in reach, behind the wall
    Standing(CPoint(400, 500), 255);  // out of reach
    auto* fall = static_cast<CProjectileFall*>(CProjectile::CreateProjectile(189, caster));
    fall->m_burst = 1;
    fall->m_burstRadius = 100;
    fall->AddEffect(Effect(12, 2));
    fall->AddEffect(Effect(13, CProjectile::kTargetKindCaster));
    fall->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    EXPECT_EQ(RunUntilGone(fall->m_id, 50), 10);
    std::vector<Handed> handed = HandedOver();
    std::sort(handed.begin(), handed.end(), [](const Handed& a, const Handed& b) {
        return std::tie(a.target, a.opcode, a.flags) < std::tie(b.target, b.opcode, b.flags);
    });
    std::vector<Handed> expected{{enemy->m_id, 12, 0, 188}, {enemy->m_id, 12, 4, 0}, {near->m_id, 12, 4, 0},
                                 {caster->m_id, 13, 0, 188}};
    std::sort(expected.begin(), expected.end(), [](const Handed& a, const Handed& b) {
        return std::tie(a.target, a.opcode, a.flags) < std::tie(b.target, b.opcode, b.flags);
    });
    EXPECT_EQ(handed, expected);
}

TEST_F(CProjectileStrikeTest, AFallWhoseTargetDiesInMidAirIsDestroyedWithoutLanding)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(400, 300), 255);
    CProjectile* fall = CProjectile::CreateProjectile(189, caster);
    fall->AddEffect(Effect(12, 2));
    fall->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    const int32_t id = fall->m_id;
    for (int i = 0; i < 4; ++i)
        fall->AIUpdate();
    enemy->m_position = CPoint(430, 320);
    fall->AIUpdate();
    EXPECT_EQ(fall->m_position, CPoint(430, 320));
    enemy->RemoveFromArea();
    EXPECT_EQ(RunUntilGone(id, 50), 1);
    EXPECT_TRUE(HandedOver().empty());
    EXPECT_TRUE(Landings(id).empty());
}

} // namespace
