// The game's one budget for what a file sets going, through the running
// world: an area loaded from its files, its creatures' own effects and its
// saved traps taken as play takes them, tick after tick. Each file below
// would, unbounded, multiply its objects or its effects every tick; the
// budget stops each with one log line, and what is left stays within it.

#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/game/CSourceBudget.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunningAreaFixture.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <algorithm>
#include <string>

namespace {

using CSourceBudgetTest = RunningAreaTest;

datakit::CreatureFile WithEffect(const datakit::CreatureEffect& effect, const char* scriptName)
{
    datakit::CreatureFile file;
    file.ea = 128;
    file.scriptName = scriptName;
    file.effects = {effect};
    return file;
}

// A creature whose own file summons two more of it: 2, 4, 8 ... a tick.
TEST_F(CSourceBudgetTest, ACreatureThatSummonsItselfStopsAtTheGenerationBound)
{
    datakit::CreatureEffect breed;
    breed.opcode = 127;  // random summon from the table the resource names
    breed.param1 = 2;
    breed.timing = 1;
    breed.resource = "BREEDTAB";
    Override("BREEDER.cre", datakit::WriteCreatureFile(WithEffect(breed, "BREEDER")));
    Override("BREEDTAB.2da", datakit::TwoDAWriter("*").Columns({"CREATURE"}).Row("0", {"BREEDER"}).Build());
    StartArea({{"BREEDER", CPoint(120, 60)}});
    LogCapture log;
    int32_t most = 0;
    for (int tick = 0; tick < 200; ++tick) {
        Tick();
        most = std::max(most, CreaturesNamed("BREEDER"));
    }
    // The head and eight generations of 2, 4 ... 256.
    EXPECT_EQ(CreaturesNamed("BREEDER"), 511);
    EXPECT_LE(most, 1 + CSourceBudget::kObjects);
    EXPECT_EQ(log.Count("Summoned creature BREEDER refused: made more than 8 generations deep"), 1u);
}

// Creatures whose files apply, 100 times a second, an effect file that does
// the same: their effects grow a hundredfold each second. One creature's
// table holds the 48-byte record, the other's the 264-byte one.
TEST_F(CSourceBudgetTest, AnEffectFileThatAppliesItselfStopsAtTheEffectBudgets)
{
    datakit::EffectFileData swarm;
    swarm.opcode = 272;  // apply an effect file repeatedly
    swarm.param1 = 100;
    swarm.param2 = 2;    // param1 times every second
    swarm.timing = 1;
    swarm.resource = "SWARMEFF";
    Override("SWARMEFF.eff", datakit::EffectFile(swarm));
    datakit::CreatureEffect start;
    start.opcode = 272;
    start.param1 = 100;
    start.param2 = 2;
    start.timing = 1;
    start.resource = "SWARMEFF";
    Override("SWARM48.cre", datakit::WriteCreatureFile(WithEffect(start, "SWARM48")));
    datakit::CreatureFile wide = WithEffect(start, "SWARM264");
    wide.effectVersion = 1;
    wide.effectRecords = {swarm};
    Override("SWARM264.cre", datakit::WriteCreatureFile(wide));
    StartArea({{"SWARM48", CPoint(120, 60)}, {"SWARM264", CPoint(160, 60)}});
    const char* const names[] = {"SWARM48", "SWARM264"};
    CGameSprite* swarmers[2] = {Named(names[0]), Named(names[1])};
    ASSERT_NE(swarmers[0], nullptr);
    ASSERT_NE(swarmers[1], nullptr);
    LogCapture log;
    size_t most[2] = {0, 0};
    for (int tick = 0; tick < 500; ++tick) {
        Tick();
        for (int i = 0; i < 2; ++i) {
            const size_t held = swarmers[i]->m_timedEffectList.GetCount() + swarmers[i]->m_equipedEffectList.GetCount();
            most[i] = std::max(most[i], held);
        }
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(most[i], size_t(CSourceBudget::kEffectsPerCreature)) << names[i];
        const std::string id = std::to_string(swarmers[i]->m_id);
        EXPECT_EQ(log.Count("object " + id + " added "), 1u) << names[i];
        EXPECT_EQ(log.Count("creature " + id + " holds 4096 effects, the budget of one creature"), 1u) << names[i];
    }
}

// A trap saved in the area file whose 64 rays are the trap's projectile
// itself: each explosion would send 64 more.
TEST_F(CSourceBudgetTest, ASavedTrapWhoseRaysAreItselfStaysWithinTheObjectBudget)
{
    Override("PROJECTL.ids", datakit::IdsWriter().Entry(0, "NONE").Entry(1, "RAYTRAP").Build());
    datakit::ProjectileFileData rays;
    rays.kind = 3;
    rays.cell = "FIVE";
    rays.speed = 20;
    rays.explosionRadius = 100;
    rays.explosionCount = 1;
    rays.rayCount = 64;
    rays.coneWidth = 5;
    rays.triggerRadius = 50;
    rays.perTargetProjectile = 2;  // itself: identifier 1
    Override("RAYTRAP.pro", datakit::WriteProjectileFile(rays));
    datakit::CevV1 cell;
    cell.palette.assign(256, 0);
    datakit::CevV1Frame frame;
    frame.width = frame.height = 4;
    frame.data.assign(16, char(1));
    cell.frames = {frame, frame};
    cell.cycles = {{0, 1}};
    Override("FIVE.cev", datakit::WriteCevV1(cell));
    datakit::AreaFileWriter writer;
    datakit::AreaRecord trap = datakit::AreaSectionRecord(datakit::AreaSection::Traps);
    // Explosion count 1, at (120, 60), owned by no party member.
    trap.Text(0x00, "RAYTRAP", 8).U16(0x12, 1).I16(0x14, 120).I16(0x16, 60).U8(0x1B, 255);
    writer.Section(datakit::AreaSection::Traps, {trap});
    StartArea({}, writer);
    m_game->m_ruleTables.m_idsProjectl.LoadList(CResRef("PROJECTL"), 0);
    const int32_t before = Registered();
    LogCapture log;
    int32_t most = 0;
    for (int tick = 0; tick < 60; ++tick) {
        Tick();
        most = std::max(most, Registered() - before);
    }
    EXPECT_GT(most, 64) << "the trap went off and its rays flew";
    EXPECT_LE(most, 1 + CSourceBudget::kObjects);
    EXPECT_EQ(log.Count("Projectile 2 refused: "), 1u);
}

} // namespace
