// Arbitrary bytes as an area's saved trap: the first 28 bytes are the trap
// record (its projectile name replaced by one of the two area projectiles
// written into the override folder, a trap that waits for passers-by and
// a fireball), the rest the trap's marshalled effects. The trap is restored
// into a live area of the application's game, runs a few ticks, is saved
// again and the area is emptied.
#include "fuzz/FuzzLua.h"
#include "fuzz/FuzzResources.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/projectiles/CProjectileArea.h"
#include "tools/datakit/ProjectileFileWriter.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

CRes* CreateRes(int type)
{
    if (CRes* res = TarvonCreateRes(type))
        return res;
    return PellixCreateEngineRes(type);
}

const std::string& Folder()
{
    static const std::string folder = [] {
        PellixLogSetEcho(false);
        const std::string root = FuzzScratchFolder() + "/projectile_trap";
        mkdir(root.c_str(), 0700);
        mkdir((root + "/override").c_str(), 0700);
        auto write = [&](const std::string& name, const std::string& bytes) {
            FuzzWriteFile(root + "/override/" + name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        };
        datakit::ProjectileFileData trap;
        trap.kind = 3;
        trap.areaFlags = 0x4 | 0x1;
        trap.triggerRadius = 40;
        trap.explosionRadius = 120;
        trap.explosionCount = 2;
        trap.explosionDelay = 1;
        trap.ringKind = 255;
        write("TRAP.pro", datakit::WriteProjectileFile(trap));
        datakit::ProjectileFileData ball = trap;
        ball.areaFlags = 0x800 | 0x20;
        ball.coneWidth = 90;
        ball.rayCount = 2;
        write("BALL.pro", datakit::WriteProjectileFile(ball));
        return root;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSharedLua();
    static const bool rooted = [] {
        dimmSetRootPaths(Folder().c_str(), Folder().c_str());
        dimmSetCreateResHook(CreateRes);
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        std::atexit(dimmResetAll);
        return true;
    }();
    (void)rooted;
    CTarvonPellix* const outer = g_pTarvonPellix;
    static CTarvonPellix* app = [] {
        auto* made = new CTarvonPellix(0, nullptr);
        made->InitEngines();
        return made;
    }();
    g_pTarvonPellix = app;
    struct Restore {
        CTarvonPellix* outer;
        ~Restore() { g_pTarvonPellix = outer; }
    } restore{outer};
    CVasGame* game = app->m_pGame;
    if (game == nullptr || size < sizeof(CAreaFileProjectileTrap))
        return 0;

    CAreaFileProjectileTrap record;
    std::memcpy(&record, data, sizeof(record));
    std::memset(record.m_projectile, 0, sizeof(record.m_projectile));
    std::memcpy(record.m_projectile, (record.m_effectOffset & 1) ? "BALL" : "TRAP", 4);
    const std::vector<uint8_t> effects(data + sizeof(record), data + size);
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
    for (CPtrList* list : {&area.m_frontList, &area.m_backList, &area.m_flightList}) {
        for (POSITION at = list->GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            if (game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(list->GetNext(at))), &object)
                    == CGameObjectRegistry::kSuccess) {
                if (const auto* saved = dynamic_cast<const CProjectileArea*>(object)) {
                    CAreaFileProjectileTrap again;
                    std::vector<uint8_t> bytes;
                    saved->FillSaveRecord(again, bytes);
                }
            }
        }
    }
    area.Unload();
    game->m_objectRegistry.DeleteAll();
    return 0;
}
