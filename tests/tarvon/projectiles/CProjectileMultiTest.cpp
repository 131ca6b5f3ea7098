// Volleys in the 960 x 720 area: the missiles are real projectiles of the
// factory, made from resources the identifier list names, found again in
// the area after Fire and followed until they arrive.
#include "tarvon/effects/EffectFile.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/projectiles/CProjectileMulti.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/projectiles/ProjectileCellFixture.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/EffectFileWriter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using datakit::ProjectileFileData;

// Runs whole volleys through the factory. SetUp supplies the resources and the list that maps
// projectile types to them; the tests create a volley, add an effect, Fire it and collect the
// missiles with InFlight. Factory ids are one above the type, so id 220 looks up entry 219. An
// update can destroy a missile, so longer runs hold ids and look each one up again with Find.
class CProjectileMultiTest : public ProjectileCellTest {
protected:
    // Type 36 is the magic missile; ids 220 and 219 are multis of the
    // resource kind, 218 a plain missile of speed 15 that ends their run.
    void SetUp() override
    {
        ProjectileCellTest::SetUp();
        ProjectileFileData missile;
        missile.kind = 2;
        missile.speed = 12;
        missile.cell = "FIVE";
        missile.travelSound = "MISSND";
        ProjectileFileData multiA = missile;
        multiA.speed = 5;
        // The multi flag carries a run on to the entry below: 219 and 218 have it, 217 does not
        // and closes the run. The speeds 5, 7 and 15 differ so that a test can tell whose speed
        // the missiles took.
        multiA.extendedFlags = ProjectileFile::kExtMulti;
        ProjectileFileData multiB = multiA;
        multiB.speed = 7;
        ProjectileFileData last = missile;
        last.speed = 15;
        StartCells({{"SPMAGMIS.cev", visualeffects::Cell(1, 2)},
                    {"MISSILE.pro", Data(missile)},
                    {"MULTIA.pro", Data(multiA)},
                    {"MULTIB.pro", Data(multiB)},
                    {"LAST.pro", Data(last)},
                    {"MULTIIDS.ids", datakit::IdsWriter()
                                         .Entry(36, "MISSILE")
                                         .Entry(219, "MULTIA")
                                         .Entry(218, "MULTIB")
                                         .Entry(217, "LAST")
                                         .Build()},
                    {"CAPIDS.ids", LongRun()},
                    {"ARMOUR.eff", ArmourEffect()}});
        m_game->m_ruleTables.m_idsProjectl.LoadList(CResRef("MULTIIDS"), 0);
    }
    // A timed armour bonus, which stays in the creature's effect list.
    static std::string ArmourEffect()
    {
        datakit::EffectFileData effect;
        effect.opcode = 0;
        effect.targetType = 2;
        effect.param1 = 2;
        effect.timing = 0;
        effect.duration = 60;
        return datakit::EffectFile(effect);
    }
    // A creature built from its file as an area builds its actors, standing
    // at the point.
    CGameSprite* FromFile(uint8_t ea, CPoint point)
    {
        datakit::CreatureFile file;
        file.ea = ea;
        const std::string image = datakit::WriteCreatureFile(file);
        CGameSprite* creature = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                    point, 0, "FROMFILE");
        // A gtest ASSERT cannot be used in a function that returns a value, so a failure is only
        // recorded here and the caller has to check for null.
        EXPECT_NE(creature, nullptr);
        if (creature != nullptr) {
            creature->AddToArea(m_area, point, 0, DRAW_LIST_FRONT);
            m_area->SortDrawLists();
        }
        return creature;
    }
    // Updates every projectile of the ids until all are gone; the updates.
    int RunAll(const std::vector<int32_t>& ids)
    {
        int ticks = 0;
        // The limit of 300 ends the loop if a missile never arrives; callers take a result below
        // 300 as proof that all are gone.
        while (ticks < 300 && std::any_of(ids.begin(), ids.end(), [&](int32_t id) { return Alive(id); })) {
            for (int32_t id : ids)
                if (CProjectile* m = Find<CProjectile>(id))
                    m->AIUpdate();
            ++ticks;
        }
        return ticks;
    }
    // Ids 900 to 1000 all name the same multi.
    static std::string LongRun()
    {
        datakit::IdsWriter ids;
        // Entries 899 to 999 are 101 in a row, all with the multi flag, so no plain missile among
        // them ends the run.
        for (int type = 899; type <= 999; ++type)
            ids.Entry(type, "MULTIA");
        return ids.Build();
    }
    // The projectiles of the type standing in the area, in the order they
    // were registered.
    std::vector<CProjectile*> InFlight(uint16_t type)
    {
        // The draw lists hold object ids stored as pointer values, so each entry is cast back to
        // an id and looked up; creatures and projectiles of other types drop out. All three lists
        // are walked, so it does not matter which one a missile stands in.
        m_area->SortDrawLists();
        std::vector<CProjectile*> out;
        for (CPtrList* list : {&m_area->m_frontList, &m_area->m_backList, &m_area->m_flightList})
            for (POSITION at = list->GetHeadPosition(); at;)
                if (auto* p = Find<CProjectile>(int32_t(reinterpret_cast<intptr_t>(list->GetNext(at))));
                    p != nullptr && p->GetProjectileType() == type)
                    out.push_back(p);
        // Tests rely on this order: indices 0 and 1 are the first pair and, in a volley of three,
        // index 2 is the straight missile.
        std::sort(out.begin(), out.end(), [](CProjectile* a, CProjectile* b) { return a->m_id < b->m_id; });
        return out;
    }
    struct Swerve {
        CPoint drift;
        uint16_t decay;
        int32_t keepHeight;
        bool operator==(const Swerve&) const = default;
    };
    static std::vector<Swerve> Swerves(const std::vector<CProjectile*>& missiles)
    {
        std::vector<Swerve> out;
        for (CProjectile* m : missiles)
            out.push_back({m->m_drift, m->m_driftDecay, m->m_bKeepHeight});
        return out;
    }
};

TEST_F(CProjectileMultiTest, PairsFanOutWithOppositeDriftsAndAnOddLastMissileFliesStraight)
{
    // The multi's own speed is 20. Level: D 300, v (20480, 0), T 20480.
    // Diagonal: dy 225 stretches to 300, D 424, v (14490, 14490), T 20491.
    // One place: v (1, 1), T 1.
    struct Row {
        const char* what;
        int32_t count;
        CPoint target;
        // In the diagonal row 20480 * 300 / 424 gives 14490 on each axis. D was cut down from
        // 424.26, so the length worked back from the axes, 20491, comes out a little above 20480.
        std::vector<Swerve> expected;
    };
    // Each pair takes the flight velocity turned a quarter: (vx, vy) gives (vy, -vx) to the first
    // missile and the opposite to the second. So (20480, 0) gives (0, -20480) and (0, 20480), and
    // a second pair gets twice that. The decays match the drift's length divided by 40 and cut to
    // a whole number: 20480 gives 512, 40960 gives 1024 and 1 gives 0.
    const Row rows[] = {
        {"three level", 3, {400, 300},
         {{{0, -20480}, 512, 1}, {{0, 20480}, 512, 1}, {{0, 0}, 20, 0}}},
        {"four level", 4, {400, 300},
         {{{0, -20480}, 512, 1}, {{0, 20480}, 512, 1}, {{0, -40960}, 1024, 1}, {{0, 40960}, 1024, 1}}},
        {"two diagonal", 2, {400, 525}, {{{14490, -14490}, 512, 1}, {{-14490, 14490}, 512, 1}}},
        {"one place", 3, {100, 300}, {{{1, -1}, 0, 1}, {{-1, 1}, 0, 1}, {{0, 0}, 20, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* caster = Standing(CPoint(100, 300), 2);
        CGameSprite* enemy = Standing(row.target, 255);
        auto* multi = new CProjectileMagicMissileMulti(row.count, 0);
        // The volley's own type, 70 for three missiles, differs from theirs; the effects each
        // missile carries must show 36 instead.
        multi->SetProjectileType(uint16_t(67 + row.count));
        multi->AddEffect(Effect(12, 2));
        multi->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
        const std::vector<CProjectile*> missiles = InFlight(36);
        ASSERT_EQ(missiles.size(), size_t(row.count));
        EXPECT_EQ(Swerves(missiles), row.expected);
        for (size_t i = 0; i < missiles.size(); ++i) {
            // One travel sound for the volley; each its own effect copy.
            EXPECT_EQ(missiles[i]->m_travelSound.IsValid(), i == 0) << i;
            ASSERT_EQ(missiles[i]->m_effects.GetCount(), 1) << i;
            EXPECT_EQ(missiles[i]->m_effects.GetHead()->m_projectileType, 36) << i;
            // The missiles keep the 12 from their resource; the multi's 20 goes into the drifts.
            EXPECT_EQ(missiles[i]->m_speed, 12) << i;
        }
        // InFlight finds missiles by type alone, so any left from this row would be counted in the
        // next.
        for (CProjectile* missile : missiles)
            missile->Destroy();
        caster->RemoveFromArea();
        enemy->RemoveFromArea();
    }
}

TEST_F(CProjectileMultiTest, TheDriftsDieAwaySoThatThePairClosesInAndEveryMissileArrives)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(500, 300), 255);
    CProjectile* volley = CProjectile::CreateProjectile(70, caster);
    volley->AddEffect(Effect(12, 2));
    volley->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    std::vector<CProjectile*> missiles = InFlight(36);
    ASSERT_EQ(missiles.size(), 3u);
    std::vector<int32_t> ids;
    for (CProjectile* m : missiles)
        ids.push_back(m->m_id);
    // The pair leaves on opposite sides of the straight one.
    for (int i = 0; i < 3; ++i)
        for (CProjectile* m : missiles)
            m->AIUpdate();
    // Index 0 has the negative drift, and a smaller y is further up. Three updates at speed 12
    // cover about 36 of the 400 pixels, so the missiles are still in flight and their pointers
    // good to read.
    EXPECT_LT(missiles[0]->m_position.y, missiles[2]->m_position.y);
    EXPECT_GT(missiles[1]->m_position.y, missiles[2]->m_position.y);
    int ticks = 0;
    while (ticks < 200 && std::any_of(ids.begin(), ids.end(), [&](int32_t id) { return Alive(id); })) {
        for (int32_t id : ids)
            if (CProjectile* m = Find<CProjectile>(id))
                m->AIUpdate();
        ++ticks;
    }
    EXPECT_LT(ticks, 200);
    std::vector<Handed> handed = HandedOver();
    ASSERT_EQ(handed.size(), 3u);
    for (const Handed& h : handed)
        EXPECT_EQ(h, (Handed{enemy->m_id, 12, 0, 36}));
}

TEST_F(CProjectileMultiTest, ARunOfResourceIdsGivesOneMissileEachAtTheLastOnesSpeed)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(400, 300), 255);
    CProjectile* run = CProjectile::CreateProjectile(220, caster);
    auto* multi = dynamic_cast<CProjectileMulti*>(run);
    ASSERT_NE(multi, nullptr);
    // The factory has already collected the run, before Fire: 219, 218 and the closing 217.
    ASSERT_EQ(multi->m_missiles.size(), 3u);
    run->AddEffect(Effect(12, 2));
    run->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    std::vector<CProjectile*> fired;
    for (uint16_t type : {219, 218, 217}) {
        const auto of = InFlight(type);
        ASSERT_EQ(of.size(), 1u) << type;
        fired.push_back(of[0]);
    }
    for (CProjectile* m : fired) {
        EXPECT_EQ(m->m_speed, 15);
        ASSERT_EQ(m->m_effects.GetCount(), 1);
        EXPECT_EQ(m->m_effects.GetHead()->m_projectileType, m->GetProjectileType());
    }
    // The third of three is the odd one and has no drift; the first belongs to the pair.
    EXPECT_EQ(fired[2]->m_drift, CPoint(0, 0));
    EXPECT_NE(fired[0]->m_drift, CPoint(0, 0));
}

TEST_F(CProjectileMultiTest, EveryMissileOfAVolleyBringsItsCopyOfAnEffectFileIntoTheEnemysEffectList)
{
    const struct {
        uint16_t id;
        std::vector<uint16_t> types;
    } rows[] = {{70, {36, 36, 36}}, {220, {219, 218, 217}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        CGameSprite* caster = FromFile(2, CPoint(100, 300));
        CGameSprite* enemy = FromFile(255, CPoint(400, 360));
        ASSERT_NE(caster, nullptr);
        ASSERT_NE(enemy, nullptr);
        CProjectile* volley = CProjectile::CreateProjectile(row.id, caster);
        CGameEffect* effect = CreateEffectFromResource(CResRef("ARMOUR"));
        ASSERT_NE(effect, nullptr);
        volley->AddEffect(effect);
        volley->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
        std::vector<int32_t> ids;
        std::vector<uint16_t> types;
        // The types are asked for in the order the rows list them: 70 finds three of type 36, and
        // 220 finds one each of 219, 218 and 217.
        for (uint16_t type : {36, 219, 218, 217})
            for (CProjectile* m : InFlight(type)) {
                ids.push_back(m->m_id);
                types.push_back(type);
            }
        EXPECT_EQ(types, row.types);
        EXPECT_LT(RunAll(ids), 300);
        // This reads the queued effects before ProcessMessages delivers them, and leaves them
        // queued, or the enemy's list could not reach three.
        const std::vector<Handed> handed = HandedOver();
        ASSERT_EQ(handed.size(), 3u);
        for (size_t i = 0; i < handed.size(); ++i)
            EXPECT_EQ(handed[i].target, enemy->m_id);
        m_app->m_router.ProcessMessages();
        // Both creatures are new for each row, so the count holds that row's effects alone.
        EXPECT_EQ(enemy->m_timedEffectList.GetCount(), 3);
        EXPECT_EQ(caster->m_timedEffectList.GetCount(), 0);
        caster->RemoveFromArea();
        enemy->RemoveFromArea();
    }
}

TEST_F(CProjectileMultiTest, ALongRunIsCutAtItsCapWithOneLine)
{
    m_game->m_ruleTables.m_idsProjectl.LoadList(CResRef("CAPIDS"), 0);
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    // The capture has to be in place first, because the run is built and cut inside
    // CreateProjectile.
    LogCapture log;
    // This volley is never fired, so the test keeps ownership and deletes it.
    std::unique_ptr<CProjectile> run(CProjectile::CreateProjectile(1000, caster));
    auto* multi = dynamic_cast<CProjectileMulti*>(run.get());
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->m_missiles.size(), size_t(CProjectileMulti::kMostMissiles));
    EXPECT_EQ(log.Count("run of missiles cut"), 1u);
}

TEST_F(CProjectileMultiTest, WithoutACasterTheResourceMultiFliesAsOneMissile)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(400, 300), 255);
    CProjectile* single = CProjectile::CreateProjectile(220, nullptr);
    auto* multi = dynamic_cast<CProjectileMulti*>(single);
    ASSERT_NE(multi, nullptr);
    // Creation settles this: with a null caster no run is collected, even though Fire is given a
    // caster id afterwards.
    EXPECT_EQ(multi->m_singleMissile, 1);
    EXPECT_TRUE(multi->m_missiles.empty());
    single->AddEffect(Effect(12, 2));
    single->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    // What flies is the multi itself and not a new missile, so the pointers must be equal.
    EXPECT_EQ(InFlight(219), (std::vector<CProjectile*>{single}));
}

TEST_F(CProjectileMultiTest, AnUnresolvedSourceOrTargetFiresNothing)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(400, 300), 255);
    const struct {
        int32_t source, target;
    } rows[] = {{caster->m_id, 0x7FFF0}, {0x7FFF0, enemy->m_id}, {caster->m_id, -1}};
    // Each row leaves one end unresolved: a target id that finds nothing, a source id that finds
    // nothing, and no target at all. The point passed to Fire is not enough to send a missile off.
    for (const auto& row : rows) {
        CProjectile* volley = CProjectile::CreateProjectile(72, caster);
        volley->AddEffect(Effect(12, 2));
        volley->Fire(m_area, row.source, row.target, CPoint(400, 300), 0, 0);
        EXPECT_TRUE(InFlight(36).empty());
    }
    EXPECT_TRUE(HandedOver().empty());
}

TEST_F(CProjectileMultiTest, WithTheJitterFlagEachMissileMayGainUpToTInEachDirection)
{
    CGameSprite* caster = Standing(CPoint(100, 300), 2);
    CGameSprite* enemy = Standing(CPoint(400, 300), 255);
    auto* multi = new CProjectileMagicMissileMulti(3, 0);
    multi->m_extendedFlags = ProjectileFile::kExtJitter;
    multi->Fire(m_area, caster->m_id, enemy->m_id, enemy->m_position, 0, 0);
    const std::vector<CProjectile*> missiles = InFlight(36);
    ASSERT_EQ(missiles.size(), 3u);
    for (CProjectile* m : missiles) {
        // The shot is level over 300 pixels, so T is 20480. The range runs from 0 to T on both
        // axes and is the same for all three missiles, the straight one included.
        EXPECT_EQ(m->m_jitterMin, CPoint(0, 0));
        EXPECT_EQ(m->m_jitterMax, CPoint(20480, 20480));
    }
}

} // namespace
