#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/creature/CGameChunk.h"
#include "tarvon/projectiles/CGameFireball3d.h"
#include "tarvon/game/CSourceBudget.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/projectiles/ProjectileCellFixture.h"
#include "tools/datakit/TwoDAWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using datakit::ProjectileFileData;
using namespace ProjectileFile;

class CProjectileAreaTest : public ProjectileCellTest {
protected:
    void SetUp() override
    {
        ProjectileCellTest::SetUp();
        ProjectileFileData trap = Fireball();
        trap.areaFlags = kAreaProximity;
        // 64 rays, each the projectile itself, and an explosion whose
        // per-target and secondary projectiles are the projectile itself.
        ProjectileFileData raySelf = Fireball();
        raySelf.rayCount = 64;
        raySelf.coneWidth = 5;
        raySelf.triggerRadius = 50;
        raySelf.perTargetProjectile = kRaySelfId;
        ProjectileFileData ballSelf = Fireball();
        ballSelf.perTargetProjectile = kBallSelfId;
        ballSelf.secondaryProjectile = kBallSelfId;
        ballSelf.areaFlags2 = 0;
        StartCells({{"TRAP.pro", Data(trap)},
                    {"RAYSELF.pro", Data(raySelf)},
                    {"BALLSELF.pro", Data(ballSelf)},
                    {"BALL.pro", Data(Fireball())},
                    Vvc("TRAILA", {}),
                    {"NOISE.wav", visualeffects::Wave('n')},
                    // Row 1: hit points of 20 or more; row 2: 15 or fewer.
                    {"SPLPROT.2da", datakit::TwoDAWriter()
                                        .Columns({"STAT", "VALUE", "RELATION"})
                                        .Row("0", {"0", "-1", "4"})
                                        .Row("1", {"0", "20", "4"})
                                        .Row("2", {"0", "15", "0"})
                                        .Build()}},
                   {"RAYSELF", "BALLSELF"});
    }
    static constexpr uint16_t kRaySelfId = 3;
    static constexpr uint16_t kBallSelfId = 4;
    static ProjectileFileData Fireball()
    {
        ProjectileFileData data;
        data.kind = 3;
        data.cell = "FIVE";
        data.speed = 20;
        data.explosionRadius = 100;
        data.explosionCount = 1;
        data.perTargetProjectile = kPerTargetId;
        return data;
    }
    // The area projectile armed at the point, as after its flight.
    CProjectileArea* Armed(const ProjectileFileData& data, CGameSprite* caster, CPoint at, CPoint aim = {-1, -1})
    {
        CProjectileArea* area = MakeArea(data, caster);
        area->AddEffect(Effect(12, 2));
        area->AddEffect(Effect(13, CProjectile::kTargetKindCaster));
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, area, 0), CGameObjectRegistry::kSuccess);
        area->m_id = int32_t(id);
        area->m_sourceId = caster->m_id;
        area->m_targetId = -1;
        area->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        area->m_fixedPosition = CProjectileCell::FixedOf(at);
        area->m_destination = aim.x == -1 ? at : aim;
        area->OnArrival();
        m_area->SortDrawLists();
        return area;
    }
    std::vector<int32_t> Receivers()
    {
        std::vector<int32_t> out;
        for (const Handed& h : HandedOver())
            if (h.opcode == 12) {
                EXPECT_EQ(h.flags & 0x4, 0x4u);
                EXPECT_EQ(h.projectileType, kPerTargetId - 1);
                out.push_back(h.target);
            }
        std::sort(out.begin(), out.end());
        return out;
    }
    int CasterCopies()
    {
        const auto handed = HandedOver();
        return int(std::count_if(handed.begin(), handed.end(), [](const Handed& h) { return h.opcode == 13; }));
    }
};

TEST_F(CProjectileAreaTest, ResourceValuesAndTheCastersChoices)
{
    // Cone widths are clamped to 1..359.
    for (const auto& [width, used] : std::vector<std::pair<uint16_t, uint16_t>>{{0, 1}, {90, 90}, {400, 359}}) {
        ProjectileFileData data = Fireball();
        data.coneWidth = width;
        std::unique_ptr<CProjectileArea> area(MakeArea(data));
        EXPECT_EQ(area->m_coneWidth, used) << width;
    }
    // The explosion count from the caster's arcane or divine level.
    CGameSprite* caster = Standing(CPoint(100, 100));
    CAIObjectType type = caster->GetAIType();
    type.m_class = 1; // mage
    caster->SetAIType(type, 0);
    caster->m_derivedStats.m_level1 = 7;
    for (const auto& [flags, count] : std::vector<std::pair<uint16_t, int16_t>>{
             {kAreaArcaneCount, 7}, {kAreaDivineCount, 4}, {0, 4}}) {
        ProjectileFileData data = Fireball();
        data.areaFlags = flags;
        data.explosionCount = 4;
        std::unique_ptr<CProjectileArea> area(MakeArea(data, caster));
        EXPECT_EQ(area->m_explosionCount, count) << flags;
    }
    // The affected count: fixed, or dice from the scripted rolls.
    {
        ProjectileFileData data = Fireball();
        data.areaFlags2 = kArea2FixedCount;
        data.affectedDiceNumber = 12;
        data.affectedDiceSize = 6;
        std::unique_ptr<CProjectileArea> area(MakeArea(data));
        EXPECT_EQ(area->m_affectedCount, 12);
        EXPECT_EQ(area->m_levelLimit, 6);
        data.areaFlags2 = 0;
        areaobjects::Rolls({0, 32767, 16384});
        std::unique_ptr<CProjectileArea> rolled(MakeArea(data));
        // 12 dice of 6: 1 + (r x 6) >> 15 each, the rolls repeating.
        EXPECT_EQ(rolled->m_affectedCount, 4 * (1 + 6 + 4));
        // A resource's most dice of the most sides can sum past 32 bits: the
        // count stops at the largest it holds.
        data.affectedDiceNumber = 0xFFFF;
        data.affectedDiceSize = 0xFFFF;
        areaobjects::Rolls({32767});
        std::unique_ptr<CProjectileArea> huge(MakeArea(data));
        EXPECT_EQ(huge->m_affectedCount, INT32_MAX);
    }
    // The allegiance of the targets by the caster's.
    const struct {
        uint16_t flags;
        uint8_t caster, targets;
    } sides[] = {
        {kAreaByAllegiance, 20, 200},  {kAreaByAllegiance, 250, 30},  {kAreaByAllegiance, 100, 198},
        {kAreaByAllegiance | kAreaAllies, 20, 30}, {kAreaByAllegiance | kAreaAllies, 250, 200},
        {kAreaByAllegiance | kAreaAllies, 100, 128}, {0, 20, 0},
    };
    for (const auto& k : sides) {
        CGameSprite* who = Standing(CPoint(100, 100), k.caster);
        ProjectileFileData data = Fireball();
        data.areaFlags = k.flags;
        std::unique_ptr<CProjectileArea> area(MakeArea(data, who));
        EXPECT_EQ(area->GetTargetType().m_ea, k.targets) << k.flags << " " << int(k.caster);
    }
}

TEST_F(CProjectileAreaTest, AFireballExplodesOnceOverTheCreaturesInSightAndGoes)
{
    CGameSprite* caster = Standing(CPoint(400, 500));
    CGameSprite* inside = Standing(CPoint(560, 300));
    CGameSprite* behindWall = Standing(CPoint(700, 300)); // the wall column at 640..655
    CGameSprite* outside = Standing(CPoint(300, 300));
    for (const bool ignoreSight : {false, true}) {
        Discard();
        ProjectileFileData data = Fireball();
        data.explosionRadius = 150;
        data.areaFlags = ignoreSight ? kAreaIgnoreSight : 0;
        CProjectileArea* fireball = Armed(data, caster, CPoint(600, 300));
        const int32_t id = fireball->m_id;
        fireball->AIUpdate();
        EXPECT_FALSE(Alive(id));
        std::vector<int32_t> expected{inside->m_id};
        if (ignoreSight)
            expected.push_back(behindWall->m_id);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Receivers(), expected) << ignoreSight;
        // The caster's own effect went out once.
        EXPECT_EQ(CasterCopies(), 1);
    }
    (void)outside;
}

TEST_F(CProjectileAreaTest, ACasterEffectGoesWithEveryTargetOnlyWithItsFlag)
{
    CGameSprite* caster = Standing(CPoint(400, 500));
    Standing(CPoint(560, 300));
    Standing(CPoint(580, 320));
    for (const auto& [ext, copies] : std::vector<std::pair<uint32_t, int>>{{0, 1}, {kExtCasterEffectsEveryTarget, 2}}) {
        Discard();
        ProjectileFileData data = Fireball();
        data.extendedFlags = ext;
        CProjectileArea* fireball = Armed(data, caster, CPoint(570, 310));
        fireball->AIUpdate();
        EXPECT_EQ(Receivers().size(), 2u);
        EXPECT_EQ(CasterCopies(), copies) << ext;
    }
}

TEST_F(CProjectileAreaTest, AConeSparesItsCasterAndKeepsItsArc)
{
    CGameSprite* caster = Standing(CPoint(300, 300));
    CGameSprite* ahead = Standing(CPoint(380, 300));
    CGameSprite* behind = Standing(CPoint(220, 300));
    CGameSprite* aside = Standing(CPoint(300, 380));
    ProjectileFileData data = Fireball();
    data.areaFlags = kAreaCone;
    data.coneWidth = 90;
    data.explosionRadius = 120;
    // The cone arrives at once at its caster's side, aimed east.
    CProjectileArea* cone = MakeArea(data, caster);
    cone->AddEffect(Effect(12, 2));
    cone->Fire(m_area, caster->m_id, -1, CPoint(500, 300), 0, 0);
    EXPECT_EQ(cone->m_bArmed, 1);
    m_area->SortDrawLists();
    cone->m_position = caster->m_position;
    cone->AIUpdate();
    EXPECT_EQ(Receivers(), std::vector<int32_t>{ahead->m_id});
    (void)behind, (void)aside;
}

TEST_F(CProjectileAreaTest, AProximityTrapWaitsWithoutUsingItsCountAndLeavesNewcomersBetweenExplosions)
{
    CGameSprite* caster = Standing(CPoint(100, 600));
    ProjectileFileData data = Fireball();
    data.areaFlags = kAreaProximity | kAreaDelayFirst;
    data.triggerRadius = 40;
    data.explosionRadius = 120;
    data.explosionDelay = 2;
    data.explosionCount = 2;
    CProjectileArea* trap = Armed(data, caster, CPoint(300, 300));
    const int32_t id = trap->m_id;
    // Nobody near: the countdown runs, nothing explodes, the count stays.
    for (int i = 0; i < 6; ++i)
        trap->AIUpdate();
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(trap->m_explosionCount, 2);
    EXPECT_TRUE(HandedOver().empty());
    // Between explosions newcomers are caught: one who steps inside the
    // trigger radius and one farther off inside the blast. Next time the
    // one still within the trigger radius of where it was reached is passed
    // over; the one outside it is caught again.
    trap->m_delayCountdown = 3;
    CGameSprite* stepper = Standing(CPoint(310, 300));
    CGameSprite* further = Standing(CPoint(380, 300));
    trap->AIUpdate();
    std::vector<int32_t> both{stepper->m_id, further->m_id};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(Receivers(), both);
    EXPECT_EQ(stepper->m_areaEffectPoint, stepper->m_position);
    Discard();
    trap->AIUpdate();
    EXPECT_EQ(Receivers(), std::vector<int32_t>{further->m_id});
    EXPECT_EQ(trap->m_explosionCount, 2);
}

// Whatever matches the trap's specifier within the trigger radius sets it
// off, a projectile flying past too; the trap itself does not.
TEST_F(CProjectileAreaTest, AProximityTrapGoesOffForAnyObjectButItself)
{
    CGameSprite* caster = Standing(CPoint(100, 600));
    ProjectileFileData data = Fireball();
    data.areaFlags = kAreaProximity;
    data.triggerRadius = 40;
    data.explosionCount = 2;
    CProjectileArea* trap = Armed(data, caster, CPoint(300, 300));
    trap->AIUpdate();
    EXPECT_EQ(trap->m_explosionCount, 2);
    ProjectileFileData passing;
    passing.kind = 2;
    passing.cell = "FIVE";
    passing.speed = 1;
    CProjectileCell* missile = MakeCell(passing);
    missile->Fire(m_area, caster->m_id, -1, CPoint(310, 300), 0, 0);
    missile->m_position = CPoint(305, 300);
    m_area->SortDrawLists();
    trap->AIUpdate();
    EXPECT_EQ(trap->m_explosionCount, 1);
    EXPECT_TRUE(Receivers().empty()) << "nobody scripted stood in the blast";
    missile->Destroy();
}

TEST_F(CProjectileAreaTest, TheAffectedLimitCostsCreaturesByLevel)
{
    CGameSprite* caster = Standing(CPoint(100, 600));
    auto levelled = [&](CPoint at, uint16_t level) {
        CGameSprite* sprite = Standing(at);
        CAIObjectType type = sprite->GetAIType();
        type.m_class = 2; // fighter
        sprite->SetAIType(type, 0);
        sprite->m_derivedStats.m_level1 = level;
        return sprite;
    };
    ProjectileFileData data = Fireball();
    data.areaFlags = kAreaLimitAffected;
    data.areaFlags2 = kArea2CostByLevel;
    CGameSprite* nine = levelled(CPoint(300, 300), 9);
    CGameSprite* five = levelled(CPoint(310, 310), 5);
    // A limit that leaves out everyone it meets still sends the caster's
    // own effects.
    {
        CProjectileArea* fireball = Armed(data, caster, CPoint(310, 310));
        fireball->m_affectedCount = 9;
        fireball->AIUpdate();
        EXPECT_TRUE(Receivers().empty());
        EXPECT_EQ(CasterCopies(), 1);
    }
    CGameSprite* one = levelled(CPoint(320, 320), 1);
    const struct {
        uint16_t count;
        std::vector<int32_t> hit;
    } cases[] = {
        {10, {five->m_id}},           // 10 pays for the level 5 alone
        {11, {five->m_id, one->m_id}},
        {9, {one->m_id}},             // too little for the level 5
        {0, {}},                      // nobody, but the caster's own effects
    };
    for (const auto& k : cases) {
        Discard();
        CProjectileArea* fireball = Armed(data, caster, CPoint(310, 310));
        fireball->m_affectedCount = k.count;
        fireball->AIUpdate();
        std::vector<int32_t> hit = k.hit;
        std::sort(hit.begin(), hit.end());
        EXPECT_EQ(Receivers(), hit) << k.count;
        // The caster's effects go with the first per-target projectile
        // made, which the limit then asks about.
        EXPECT_EQ(CasterCopies(), 1) << k.count;
    }
    (void)nine;
}

TEST_F(CProjectileAreaTest, TheRotatedRectangleAndRays)
{
    CGameSprite* caster = Standing(CPoint(300, 100));
    CGameSprite* inStrip = Standing(CPoint(300, 330));
    CGameSprite* offStrip = Standing(CPoint(400, 300));
    for (const bool skipCaster : {false, true}) {
        Discard();
        ProjectileFileData data = Fireball();
        data.extendedFlags = kExtRotatedRect;
        data.flags = skipCaster ? kFlagSkipCaster : 0;
        data.explosionRadius = 20; // across the strip
        data.triggerRadius = 300;  // along it, toward the caster
        CProjectileArea* sweep = Armed(data, caster, CPoint(300, 300));
        sweep->AIUpdate();
        std::vector<int32_t> expected{inStrip->m_id};
        if (!skipCaster)
            expected.push_back(caster->m_id);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Receivers(), expected) << skipCaster;
    }
    (void)offStrip;

    // Rays: one per-target projectile per ray, none carrying the caster's
    // effects, lasting radius / speed + 1 (a speed of 0 counting as 1).
    Discard();
    ProjectileFileData rays = Fireball();
    rays.rayCount = 3;
    rays.coneWidth = 90;
    rays.triggerRadius = 50;
    rays.speed = 0;
    CProjectileArea* source = Armed(rays, caster, CPoint(600, 300));
    source->AIUpdate();
    EXPECT_EQ(CasterCopies(), 0);
}

TEST_F(CProjectileAreaTest, TargetingOverlaysByShapeAndSide)
{
    const struct {
        uint32_t ext;
        uint16_t flags, rays;
        uint8_t ea;
        std::vector<std::pair<int32_t, uint32_t>> shapes; // kind, colour
    } cases[] = {
        {0, 0, 0, 128, {{CAreaView::kTargetCircle, 0xFF0000}}},
        {0, 0, 0, 220, {{CAreaView::kTargetCircle, 0x0000FF}}},
        {0, 0, 0, 10, {{CAreaView::kTargetCircle, 0x00FF00}}},
        {0, kAreaProximity, 0, 128, {{CAreaView::kTargetCircle, 0xFF0000}, {CAreaView::kTargetCircle, 0xFF00FF}}},
        {kExtRotatedRect, 0, 0, 128, {{CAreaView::kTargetRect, 0xFF0000}}},
        {0, 0, 2, 128, {{CAreaView::kTargetLine, 0xFF0000}, {CAreaView::kTargetLine, 0xFF0000}}},
        {0, kAreaCone, 0, 128, {{CAreaView::kTargetCone, 0xFF0000}}},
    };
    for (const auto& k : cases) {
        ProjectileFileData data = Fireball();
        data.extendedFlags = k.ext;
        data.areaFlags = k.flags;
        data.rayCount = k.rays;
        data.triggerRadius = 30;
        std::unique_ptr<CProjectileArea> area(MakeArea(data));
        CAIObjectType side;
        side.m_ea = k.ea;
        area->SetTargetType(side);
        m_area->m_view.ClearTargetShapes();
        area->AddTargetingOverlay(m_area);
        EXPECT_EQ(area->m_area, m_area) << "the overlay's area is the projectile's";
        std::vector<std::pair<int32_t, uint32_t>> shapes;
        for (const auto& shape : m_area->m_view.m_targetShapes)
            shapes.push_back({shape.m_kind, shape.m_colour});
        EXPECT_EQ(shapes, k.shapes) << k.ext << " " << k.flags << " " << int(k.ea);
        if (!m_area->m_view.m_targetShapes.empty() && m_area->m_view.m_targetShapes[0].m_kind != CAreaView::kTargetLine) {
            EXPECT_EQ(m_area->m_view.m_targetShapes[0].m_first, 100);
        }
    }
}

TEST_F(CProjectileAreaTest, RestoredTrapsResolveTheirCasterAndOutlastTimeOnlyWhenArmed)
{
    CGameSprite* member = Member(1);
    member->AddToArea(m_area, CPoint(900, 700), 0, DRAW_LIST_FRONT);
    m_area->SortDrawLists();

    // A trap written by the area with a member's portrait slot.
    CAreaFileProjectileTrap record{};
    std::memcpy(record.m_projectile, "TRAP\0\0\0\0", 8);
    record.m_counter = 8;
    record.m_kept10 = 3;
    record.m_kept12 = 2;
    record.m_x = 300;
    record.m_y = 300;
    record.m_kept1A = 30;
    record.m_ownerSlot = 1;
    CGameEffectBase effect;
    effect.m_effectId = 12;
    effect.m_targetType = 2;
    CProjectileArea* trap = CProjectileArea::CreateFromSaveRecord(
        m_area, record, reinterpret_cast<const uint8_t*>(&effect), sizeof(effect), 5000);
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->GetProjectileType(), 7);
    EXPECT_EQ(trap->m_delayCountdown, 3);
    EXPECT_EQ(trap->m_explosionCount, 2);
    EXPECT_EQ(trap->GetTargetType().m_ea, 30);
    EXPECT_EQ(trap->m_bArmed, 1);
    EXPECT_EQ(trap->CatchUpElapsedTime(5000), 1);
    EXPECT_TRUE(Alive(trap->m_id));
    trap->AIUpdate();
    EXPECT_EQ(trap->m_sourceId, member->m_id);
    EXPECT_EQ(trap->m_effects.GetHead()->m_sourceId, member->m_id);

    // Saved again, the record says the same.
    CAreaFileProjectileTrap saved{};
    std::vector<uint8_t> effects;
    trap->FillSaveRecord(saved, effects);
    EXPECT_EQ(saved.m_counter, 8);
    EXPECT_EQ(saved.m_kept10, 2); // counted down once
    EXPECT_EQ(saved.m_kept12, 2);
    EXPECT_EQ(saved.m_kept1A, 30);
    EXPECT_EQ(saved.m_ownerSlot, 1);
    EXPECT_EQ(effects.size(), sizeof(CGameEffectBase));

    // A fireball is not restored after more than a minute; one in flight
    // restored within it is dropped when more time passed.
    std::memcpy(record.m_projectile, "BALL\0\0\0\0", 8);
    EXPECT_EQ(CProjectileArea::CreateFromSaveRecord(m_area, record, nullptr, 0, 901), nullptr);
    CProjectileArea* ball900 = CProjectileArea::CreateFromSaveRecord(m_area, record, nullptr, 0, 900);
    ASSERT_NE(ball900, nullptr);
    const int32_t ballId = ball900->m_id;
    EXPECT_EQ(ball900->CatchUpElapsedTime(900), 1);
    EXPECT_EQ(ball900->CatchUpElapsedTime(901), 0);
    EXPECT_FALSE(Alive(ballId));
}

TEST_F(CProjectileAreaTest, TheAreaCountsTheLimitedTypesEachTick)
{
    CGameSprite* caster = Standing(CPoint(100, 600));
    CProjectileArea* counted = Armed(Fireball(), caster, CPoint(300, 300));
    counted->SetProjectileType(213);
    counted->m_delayCountdown = 100;
    CProjectileArea* other = Armed(Fireball(), caster, CPoint(300, 300));
    other->m_delayCountdown = 100;
    m_area->m_nCountedProjectiles = 0;
    counted->AIUpdate();
    other->AIUpdate();
    EXPECT_EQ(m_area->m_nCountedProjectiles, 1);
}

} // namespace

namespace {

TEST_F(CProjectileAreaTest, TheSightsOfAnExplosion)
{
    CGameSprite* caster = Standing(CPoint(100, 600));
    ProjectileFileData data = Fireball();
    data.ringKind = 3;
    data.ringColor = 5;
    data.areaFlags = kAreaFragments | kAreaExplosionIsVisual;
    data.extendedFlags = kExtExplosionOnce;
    data.explosionAnimation = "TRAILA";
    data.explosionCount = 3;
    data.explosionDelay = 1;
    for (const auto& [roll, chunks] : std::vector<std::pair<int, int>>{{0, 10}, {32767, 25}}) {
        CProjectileArea* fireball = Armed(data, caster, CPoint(300, 300));
        const int32_t id = fireball->m_id;
        std::vector<std::array<int, 3>> made; // rings, chunks, visuals
        for (int explosion = 0; explosion < 2; ++explosion) {
            const int rings = CountInArea<CGameFireball3d>(), pieces = CountInArea<CGameChunk>(),
                      visuals = CountInArea<CVisualEffect>();
            areaobjects::Rolls({roll});
            fireball->m_delayCountdown = 0;
            fireball->AIUpdate();
            made.push_back({CountInArea<CGameFireball3d>() - rings, CountInArea<CGameChunk>() - pieces,
                            CountInArea<CVisualEffect>() - visuals});
        }
        // The ring and the visual once, the fragments every time.
        EXPECT_EQ(made, (std::vector<std::array<int, 3>>{{1, chunks, 1}, {0, chunks, 0}})) << roll;
        EXPECT_TRUE(Alive(id));
        fireball->Destroy();
        Discard();
    }
}

} // namespace

namespace {

class CProjectileAreaFollowUpTest : public CProjectileAreaTest {
protected:
    // The travelling projectiles in the area other than area projectiles.
    std::vector<CProjectileCell*> Travelling()
    {
        m_area->SortDrawLists();
        std::vector<CProjectileCell*> out;
        for (CPtrList* list : {&m_area->m_frontList, &m_area->m_backList, &m_area->m_flightList})
            for (POSITION at = list->GetHeadPosition(); at;) {
                auto* cell = Find<CProjectileCell>(int32_t(reinterpret_cast<intptr_t>(list->GetNext(at))));
                if (cell != nullptr && dynamic_cast<CProjectileArea*>(cell) == nullptr)
                    out.push_back(cell);
            }
        return out;
    }
};

// The secondary projectile goes from the caster at the target with nothing
// of its own; with the bounce flag it leaves from the target, lasts the
// delay and carries the explosion's effects (the caster's only with their
// flag).
TEST_F(CProjectileAreaFollowUpTest, TheSecondaryProjectileOfAnExplosion)
{
    CGameSprite* caster = Standing(CPoint(100, 600));
    CGameSprite* target = Standing(CPoint(700, 600));
    const struct {
        uint32_t ext;
        int effects;       // carried by the secondary
        int16_t duration;  // -1: its own lingering
    } cases[] = {
        {0, 0, -1},
        {kExtBounce, 1, 7},
        {kExtBounce | kExtCasterEffectsEveryTarget, 2, 7},
    };
    for (const auto& k : cases) {
        Discard();
        ProjectileFileData data = Fireball();
        data.areaFlags = kAreaSecondaryProjectile;
        data.secondaryProjectile = kPerTargetId;
        data.extendedFlags = k.ext;
        data.explosionDelay = 7;
        data.explosionCount = 2;
        CProjectileArea* fireball = Armed(data, caster, CPoint(300, 300), CPoint(320, 310));
        fireball->m_targetId = target->m_id;
        fireball->m_delayCountdown = 0;
        ASSERT_TRUE(Travelling().empty());
        fireball->AIUpdate();
        const auto made = Travelling();
        ASSERT_EQ(made.size(), 1u) << k.ext;
        CProjectileCell* secondary = made[0];
        EXPECT_EQ(secondary->m_effects.GetCount(), k.effects) << k.ext;
        for (POSITION at = secondary->m_effects.GetHeadPosition(); at;)
            EXPECT_EQ(secondary->m_effects.GetNext(at)->m_projectileType, kPerTargetId - 1);
        if (k.ext & kExtBounce) {
            // From the target, to the area projectile's own place.
            EXPECT_EQ(secondary->m_sourceId, target->m_id);
            EXPECT_EQ(secondary->m_targetId, -1);
            EXPECT_EQ(secondary->m_position, CPoint(300, 300));
            EXPECT_EQ(fireball->m_destination, CPoint(300, 300));
            EXPECT_EQ(secondary->m_duration, k.duration);
        } else {
            EXPECT_EQ(secondary->m_sourceId, caster->m_id);
            EXPECT_EQ(secondary->m_targetId, target->m_id);
            EXPECT_EQ(secondary->m_position, target->m_position);
            EXPECT_EQ(fireball->m_destination, CPoint(320, 310));
        }
        secondary->Destroy();
        fireball->Destroy();
    }
    Discard();
}

// With the jitter flag each explosion moves the aim within half the trigger
// radius (never into a wall) and, while it may still affect, disarms the
// projectile, which flies to the new point and arms there again.
TEST_F(CProjectileAreaFollowUpTest, AJitteringExplosionMovesTheAimAndDisarms)
{
    CGameSprite* caster = Standing(CPoint(100, 600));
    const struct {
        CPoint at;
        int roll;
        int32_t affected;
        CPoint aim;
        int32_t armed;
    } cases[] = {
        {{300, 300}, 0, 1, {280, 280}, 0},   // -20 on each axis
        {{300, 300}, 40, 1, {320, 320}, 0},  // +20
        {{300, 300}, 40, 0, {320, 320}, 1},  // nothing left to affect: stays armed
        {{630, 300}, 40, 1, {630, 300}, 0},  // (650, 320) is in the wall: kept
    };
    for (const auto& k : cases) {
        Discard();
        ProjectileFileData data = Fireball();
        data.extendedFlags = kExtJitter;
        data.triggerRadius = 40;
        data.explosionRadius = 10;
        data.explosionCount = 3;
        data.explosionDelay = 5;
        CProjectileArea* fireball = Armed(data, caster, k.at);
        fireball->m_affectedCount = k.affected;
        fireball->m_flightDistance = 1; // fired at a point, as Fire leaves it
        fireball->m_delayCountdown = 0;
        areaobjects::Rolls({k.roll});
        fireball->AIUpdate();
        EXPECT_EQ(fireball->m_destination, k.aim) << k.at.x << " " << k.roll;
        EXPECT_EQ(fireball->m_bArmed, k.armed) << k.at.x << " " << k.roll;
        if (!k.armed) {
            // Flying again, aimed with a jitter of about nothing.
            areaobjects::Rolls({21845});
            int ticks = 0;
            while (!fireball->m_bArmed && ticks < 20) {
                fireball->AIUpdate();
                ++ticks;
            }
            EXPECT_EQ(fireball->m_bArmed, 1);
            EXPECT_EQ(fireball->m_position, k.aim);
        }
        fireball->Destroy();
    }
    Discard();
}

} // namespace

namespace {

// The ring an explosion leaves: its spacing from the spread time, its sound
// from the spread name, and the two ring animations dressing its temporals
// once it is in the area.
TEST_F(CProjectileAreaFollowUpTest, TheRingTakesTheSpreadSettingsAndItsTwoAnimations)
{
    CGameSprite* caster = Standing(CPoint(100, 600));
    m_game->GetOptions()->m_nAreaEffectsDensity = 100;
    const struct {
        int16_t numerator, divisor;
        uint16_t step;
    } spreads[] = {
        {5, 2, 40}, {3, 0, 48}, {0, 0, 24}, {-2, 0, 24}, {5000, 1, 24}, // 80000 pixels: the kind's own
    };
    for (const auto& k : spreads) {
        for (const bool kept : {false, true}) {
            Discard();
            ProjectileFileData data = Fireball();
            data.ringKind = CGameFireball3d::kKindCustom;
            data.ringColor = 5;
            data.explosionDelay = 5;
            data.explosionCount = 2;
            data.spreadTimeNumerator = uint16_t(k.numerator);
            data.spreadTimeDivisor = uint16_t(k.divisor);
            data.ringSpreadAnimation = "NOISE";
            data.firstRingAnimation = "TRAILA";
            data.secondRingAnimation = "TRAILB";
            data.areaFlags2 = kArea2RingDraw4 | kArea2RingDraw200;
            data.flags = kept ? kFlagEndless : 0;
            CProjectileArea* fireball = Armed(data, caster, CPoint(300, 300));
            fireball->m_delayCountdown = 0;
            const int plays = Plays('n');
            fireball->AIUpdate();
            // The spread sound plays once, as the ring enters the area.
            EXPECT_EQ(Plays('n') - plays, 1);
            CGameFireball3d* ring = nullptr;
            m_area->SortDrawLists();
            for (CPtrList* list : {&m_area->m_frontList, &m_area->m_backList, &m_area->m_flightList})
                for (POSITION at = list->GetHeadPosition(); at;)
                    if (auto* found = Find<CGameFireball3d>(int32_t(reinterpret_cast<intptr_t>(list->GetNext(at)))))
                        ring = found;
            ASSERT_NE(ring, nullptr) << k.numerator;
            EXPECT_EQ(ring->m_step, k.step) << k.numerator << "/" << k.divisor;
            EXPECT_TRUE(ring->m_sound->GetResRef() == "NOISE") << ring->m_sound->GetResRef().GetResRefStr().GetString();
            EXPECT_STREQ(ring->m_cellCustomCell.GetString(), "TRAILA");
            EXPECT_EQ(ring->m_cellTemporalId, 0xF12);
            EXPECT_EQ(ring->m_bCellEmission, 1);
            EXPECT_STREQ(ring->m_ringCustomCell.GetString(), "TRAILB");
            EXPECT_EQ(ring->m_ringTemporalId, 0xF13);
            EXPECT_EQ(ring->m_bRingEmission, 1);
            EXPECT_EQ(ring->m_bKeep, kept ? 1 : 0);
            uint32_t strref = 0;
            EXPECT_EQ(ring->CanSaveGame(strref), kept);
            ring->RemoveFromArea();
            fireball->Destroy();
        }
    }
    Discard();
}

} // namespace

#include "tarvon/area/CAreaFileReader.h"

#include <cstdlib>

namespace {

// A trap a party member throws in play: it flies, arms, waits; the area
// writes it into its area file, the file's reader gives the record and the
// effects back, and the trap restored from them long after is the same trap.
TEST_F(CProjectileAreaFollowUpTest, ATrapArmedInPlayComesBackFromItsAreaFile)
{
    CGameSprite* member = Member(1);
    member->AddToArea(m_area, CPoint(100, 300), 0, DRAW_LIST_FRONT);
    m_area->SortDrawLists();
    ProjectileFileData data = Fireball();
    data.areaFlags = kAreaProximity | kAreaByAllegiance;
    data.triggerRadius = 40;
    data.explosionDelay = 6;
    data.explosionCount = 3;
    const std::string bytes = Data(data);
    auto* trap = new CProjectileArea(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), member,
                                     CResRef("TRAP"));
    trap->SetProjectileType(7);
    trap->AddEffect(Effect(12, 2));
    trap->AddEffect(Effect(13, CProjectile::kTargetKindCaster));
    trap->Fire(m_area, member->m_id, -1, CPoint(300, 300), 0, 0);
    int ticks = 0;
    while (!trap->m_bArmed && ticks < 50) {
        trap->AIUpdate();
        ++ticks;
    }
    ASSERT_EQ(trap->m_bArmed, 1);
    ASSERT_TRUE(trap->IsArmedArea());
    // Nobody comes near: the countdown runs, the count stays.
    for (int i = 0; i < 4; ++i)
        trap->AIUpdate();
    const int16_t countdown = trap->m_delayCountdown;
    const CPoint at = trap->m_position;
    EXPECT_EQ(trap->GetTargetType().m_ea, 200);

    m_area->SortDrawLists(); // as the area's tick leaves its lists
    uint8_t* image = nullptr;
    uint32_t size = 0;
    m_area->Marshal(&image, &size, 0);
    ASSERT_NE(image, nullptr);
    CAreaFileReader reader(image, size, "saved");
    ASSERT_EQ(reader.m_traps.GetCount(), 1u);
    const CAreaFileProjectileTrap record = reader.m_traps[0];
    const CAreaFileBlock effects = reader.GetEffectData(record);
    trap->Destroy();

    CProjectileArea* back = CProjectileArea::CreateFromSaveRecord(m_area, record, effects.pData, effects.nSize, 5000);
    std::free(image);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_bArmed, 1);
    EXPECT_EQ(back->m_position, at);
    EXPECT_EQ(back->m_delayCountdown, countdown);
    EXPECT_EQ(back->m_explosionCount, 3);
    EXPECT_EQ(back->GetTargetType().m_ea, 200);
    EXPECT_EQ(back->GetProjectileType(), 7);
    EXPECT_EQ(back->m_casterPortrait, 1);
    std::vector<int32_t> opcodes;
    for (POSITION p = back->m_effects.GetHeadPosition(); p;)
        opcodes.push_back(back->m_effects.GetNext(p)->m_effectId);
    EXPECT_EQ(opcodes, (std::vector<int32_t>{12, 13}));
    // The member's slot names the caster again on the first update.
    EXPECT_EQ(back->CatchUpElapsedTime(5000), 1);
    back->AIUpdate();
    EXPECT_EQ(back->m_sourceId, member->m_id);
    back->Destroy();
}

} // namespace

namespace {

// The creature checks choose who an explosion reaches: the first row keeps
// those it does not hold for; with a second row those the first holds for
// stay only when the second does not; with both-checks either row holding
// leaves a creature out; each negation turns its row round.
TEST_F(CProjectileAreaFollowUpTest, TheCheckRowsChooseTheCreaturesReached)
{
    CGameSprite* caster = Standing(CPoint(100, 600));
    CGameSprite* weak = Standing(CPoint(300, 300));
    CGameSprite* strong = Standing(CPoint(320, 310));
    weak->m_nHitPoints = 10;
    strong->m_nHitPoints = 30;
    const uint32_t on = kExtChecksChooseTargets;
    const struct {
        uint32_t ext;
        uint16_t first, second;
        bool weakHit, strongHit;
    } cases[] = {
        {0, 1, 0, true, true},                       // checks off
        {on, 0, 2, true, true},                      // no first row
        {on, 1, 0, true, false},
        {on | kExtNegateFirstCheck, 1, 0, false, true},
        {on, 1, 2, true, true},                      // the strong pass the second row
        {on | kExtNegateSecondCheck, 1, 2, true, false},
        {on | kExtBothChecks, 1, 2, false, false},
        {on | kExtBothChecks | kExtNegateFirstCheck, 1, 2, false, true},
        {on | kExtBothChecks | kExtNegateSecondCheck, 1, 2, true, false},
    };
    for (const auto& k : cases) {
        Discard();
        ProjectileFileData data = Fireball();
        data.extendedFlags = k.ext;
        data.firstCheckRow = k.first;
        data.secondCheckRow = k.second;
        CProjectileArea* fireball = Armed(data, caster, CPoint(310, 305));
        fireball->AIUpdate();
        std::vector<int32_t> expected;
        if (k.weakHit)
            expected.push_back(weak->m_id);
        if (k.strongHit)
            expected.push_back(strong->m_id);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Receivers(), expected) << std::hex << k.ext << " " << k.first << "/" << k.second;
    }
}

TEST_F(CProjectileAreaTest, ProjectilesMadeOfThemselvesStopAtTheGameBudget)
{
    // Through the running world: fired at a point, each explosion sends 64
    // rays that are the projectile itself (unbounded: 64, 4,096, 262,144
    // objects ...), or hands every creature in reach the projectile itself.
    // The loaded test area is 256 x 128 pixels.
    LoadForPlay();
    for (int i = 0; i < 6; ++i)
        Standing(CPoint(130 + 8 * i, 60));
    const struct {
        uint16_t id;
        const char* refusal;
    } cases[] = {{kRaySelfId, "Projectile 3 refused: "}, {kBallSelfId, "Projectile 4 refused: "}};
    for (const auto& c : cases) {
        CGameSprite* caster = Standing(CPoint(40, 60));
        const int32_t before = RegisteredCount();
        LogCapture log;
        CProjectile* projectile = CProjectile::CreateProjectile(c.id, caster);
        projectile->Fire(m_area, caster->m_id, -1, CPoint(150, 60), 0, 0);
        const int32_t head = projectile->m_id;
        int32_t most = 0;
        for (int32_t tick = 0; tick < 60; ++tick) {
            m_area->AIUpdate();
            m_app->m_router.ProcessMessages();
            most = std::max(most, RegisteredCount() - before);
            ASSERT_LE(MadeFrom(head), CSourceBudget::kObjects) << c.id << " " << tick;
        }
        EXPECT_LE(most, 1 + CSourceBudget::kObjects) << c.id;
        EXPECT_GT(most, 64) << c.id << ": the chain ran";
        EXPECT_EQ(log.Count(c.refusal), 1u) << c.id;
        m_app->m_router.DiscardMessages();
    }
}

} // namespace
