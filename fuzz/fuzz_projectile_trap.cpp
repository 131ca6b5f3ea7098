// Arbitrary bytes as an area's saved trap: the first 28 bytes are the trap
// record (its projectile name replaced by one of two area projectiles, a
// trap that waits for passers-by and a cone of rays), the rest is split
// (FuzzSplit) into the trap's marshalled effects and an effect file,
// installed as "FUZZEFF", which those effects and the file itself may
// name. The trap is restored into a live area of the application's game,
// runs a few ticks, is saved again, hands its effects to a party member as
// its per-target projectiles would (the member's statistics passes then
// step them, applying the effect files they name), and the area is
// emptied.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzResources.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/projectiles/CProjectileArea.h"
#include "tarvon/projectiles/CProjectileFile.h"
#include "tools/datakit/ProjectileFileWriter.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_trap, g_ball;

bool Setup()
{
    PellixLogSetEcho(false);
    const std::string root = FuzzScratchSubfolder("projectile_trap");
    dimmSetRootPaths(root.c_str(), root.c_str());
    dimmSetCreateResHook(TarvonCreateRes);
    dimmBuildOverrideList();
    datakit::ProjectileFileData trap;
    trap.kind = 3;
    trap.areaFlags = 0x4 | 0x1;
    trap.triggerRadius = 40;
    trap.explosionRadius = 120;
    trap.explosionCount = 2;
    trap.explosionDelay = 1;
    g_trap = datakit::WriteProjectileFile(trap);
    datakit::ProjectileFileData ball = trap;
    ball.areaFlags = 0x800 | 0x20;
    ball.coneWidth = 90;
    ball.rayCount = 2;
    g_ball = datakit::WriteProjectileFile(ball);
    dimmGetResByName("TRAP", ProjectileFile::kResourceType, DIMM_CREATE);
    dimmGetResByName("BALL", ProjectileFile::kResourceType, DIMM_CREATE);
    dimmGetResByName("FUZZEFF", 1016, DIMM_CREATE);
    std::atexit(dimmResetAll);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_ready = Setup();
    (void)s_ready;
    if (size < sizeof(CAreaFileProjectileTrap))
        return 0;
    dimmGetResByName("TRAP", ProjectileFile::kResourceType, 0)
        ->SetData(g_trap.data(), int(g_trap.size()), false, true);
    dimmGetResByName("BALL", ProjectileFile::kResourceType, 0)
        ->SetData(g_ball.data(), int(g_ball.size()), false, true);
    FuzzGameScope scope;
    CVasGame* game = scope.Game();
    if (game == nullptr)
        return 0;

    CAreaFileProjectileTrap record;
    std::memcpy(&record, data, sizeof(record));
    std::memset(record.m_projectile, 0, sizeof(record.m_projectile));
    std::memcpy(record.m_projectile, (record.m_effectOffset & 1) ? "BALL" : "TRAP", 4);
    const FuzzPair rest = FuzzSplit(data + sizeof(record), size - sizeof(record));
    const std::vector<uint8_t> effects = rest.first ? std::vector<uint8_t>(rest.first, rest.first + rest.firstSize)
                                                    : std::vector<uint8_t>();
    const std::string effectFile = rest.second ? std::string(reinterpret_cast<const char*>(rest.second), rest.secondSize)
                                               : std::string();
    dimmGetResByName("FUZZEFF", 1016, 0)->SetData(const_cast<char*>(effectFile.data()), int(effectFile.size()), false,
                                                  true);
    CGameArea area(0);
    area.m_game = game;
    area.m_resourceName = CResRef("FZTRAP");
    area.m_loaded = 1;
    area.m_view.m_nAreaWidth = 640;
    area.m_view.m_nAreaHeight = 480;
    const uint32_t elapsed = record.m_effectOffset >> 1 & 0x7FF;
    if (CProjectileArea* trap =
            CProjectileArea::CreateFromSaveRecord(&area, record, effects.data(), uint32_t(effects.size()), elapsed)) {
        area.SortDrawLists();
        if (trap->CatchUpElapsedTime(elapsed) != 0) {
            for (int tick = 0; tick < 3; ++tick)
                area.AIUpdate();
        }
    }
    area.SortDrawLists();
    FuzzPartyMember member(*game, 2);
    for (CPtrList* list : {&area.m_frontList, &area.m_backList}) {
        for (POSITION at = list->GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            if (game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(list->GetNext(at))), &object)
                == CGameObjectRegistry::kSuccess)
                if (const auto* saved = dynamic_cast<const CProjectileArea*>(object)) {
                    CAreaFileProjectileTrap again;
                    std::vector<uint8_t> bytes;
                    saved->FillSaveRecord(again, bytes);
                    if (CGameSprite* target = member.Get())
                        for (POSITION e = saved->m_effects.GetHeadPosition(); e;)
                            if (CGameEffect* copy = saved->m_effects.GetNext(e)->Copy())
                                target->AddEffect(copy, 1, 1, 1);
                }
        }
    }
    member.Step(4);
    FuzzEmptyArea(area, *game);
    return 0;
}
