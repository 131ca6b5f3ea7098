// Arbitrary bytes as a projectile file: set as the data of one projectile
// resource, handed out by the projectile holder as the game asks for it and,
// when the holder takes it, built into a projectile whose flags and effects
// list are then used as the game uses them. The first two bytes are also a
// projectile id that the game's factory builds, with "Projectl" naming the
// same resource for that id; that projectile is fired from one creature at
// another in a small area and runs a few ticks. A multi of that resource is
// built once more with a caster, with the ids below it naming the resource
// too, so that its run of missiles goes down until it meets another kind,
// id 0 or its cap.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzResources.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/projectiles/CProjectileFile.h"
#include "tarvon/projectiles/CProjectileMulti.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

volatile uint32_t g_sink;

bool Setup()
{
    PellixLogSetEcho(false);
    const std::string root = FuzzScratchSubfolder("projectiles");
    const char* folder = root.c_str();
    dimmSetRootPaths(folder, folder);
    dimmSetCreateResHook(TarvonCreateRes);
    dimmBuildOverrideList();
    dimmGetResByName("FUZZPRO", ProjectileFile::kResourceType, DIMM_CREATE);
    std::atexit(dimmResetAll);
    return true;
}

// Fires the projectile from one creature at another in a small area, runs
// its kind's update a few ticks, and takes everything out again.
void FireInArea(CVasGame& game, CProjectile* projectile)
{
    CGameArea area(0);
    area.m_game = &game;
    area.m_resourceName = CResRef("FZSHOT");
    area.m_loaded = 1;
    area.m_view.m_nAreaWidth = 640;
    area.m_view.m_nAreaHeight = 480;
    int32_t ids[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        auto* creature = new CGameSprite;
        uint32_t id = 0;
        if (game.m_objectRegistry.Add(&id, creature, 0) != CGameObjectRegistry::kSuccess) {
            delete creature;
            continue;
        }
        creature->m_id = int32_t(id);
        creature->AddToArea(&area, CPoint(100 + 90 * i, 100 + 20 * i), 0, 0);
        ids[i] = int32_t(id);
    }
    area.SortDrawLists();
    projectile->Fire(&area, ids[0], ids[1], CPoint(190, 120), 0, 0);
    for (int tick = 0; tick < 4; ++tick) {
        ++game.m_worldTime.m_gameTime;
        area.SortDrawLists();
        std::vector<int32_t> flying;
        for (CPtrList* list : {&area.m_frontList, &area.m_backList, &area.m_flightList})
            for (POSITION at = list->GetHeadPosition(); at;)
                flying.push_back(int32_t(reinterpret_cast<intptr_t>(list->GetNext(at))));
        for (int32_t id : flying) {
            CGameObject* object = nullptr;
            if (game.m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess)
                if (auto* shot = dynamic_cast<CProjectile*>(object))
                    shot->AIUpdate();
        }
    }
    area.SortDrawLists();
    std::vector<int32_t> left;
    for (CPtrList* list : {&area.m_frontList, &area.m_backList, &area.m_flightList, &area.m_underList})
        for (POSITION at = list->GetHeadPosition(); at;)
            left.push_back(int32_t(reinterpret_cast<intptr_t>(list->GetNext(at))));
    for (CPtrList& list : area.m_pendingAdd)
        for (POSITION at = list.GetHeadPosition(); at;)
            left.push_back(int32_t(reinterpret_cast<intptr_t>(list.GetNext(at))));
    for (int32_t id : left) {
        CGameObject* object = nullptr;
        if (game.m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess
            && game.m_objectRegistry.Delete(uint32_t(id)) == CGameObjectRegistry::kSuccess)
            delete object;
    }
    g_pTarvonPellix->m_router.DiscardMessages();
    area.Unload();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_ready = Setup();
    (void)s_ready;
    auto bytes = FuzzBytes(data, size);
    dimmGetResByName("FUZZPRO", ProjectileFile::kResourceType, 0)
        ->SetData(bytes.data(), int(bytes.size()), false, true);
    if (size >= 2) {
        const uint16_t id = uint16_t(data[0] | data[1] << 8);
        FuzzGameScope scope;
        if (CVasGame* game = scope.Game()) {
            // The list's first line is its header.
            char line[48];
            const int length = std::snprintf(line, sizeof line, "IDS\n%d FUZZPRO\n", int(uint16_t(id - 1)));
            game->m_ruleTables.m_idsProjectl.LoadText(line, size_t(length), 0);
            CProjectile* made = CProjectile::CreateProjectile(id, nullptr);
            made->AddEffect(new CGameEffect(12, 0, 0));
            g_sink = made->GetProjectileType() + uint32_t(made->m_speed);
            if (auto* multi = dynamic_cast<CProjectileMulti*>(made); multi != nullptr && multi->m_singleMissile) {
                // The run's ids, a few past the cap.
                std::string list = "IDS\n";
                for (int k = int(uint16_t(id - 1)), n = 0; k >= 0 && n <= CProjectileMulti::kMostMissiles + 4; --k, ++n)
                    list += std::to_string(k) + " FUZZPRO\n";
                game->m_ruleTables.m_idsProjectl.LoadText(list.data(), list.size(), 0);
                CGameSprite caster;
                std::unique_ptr<CProjectile> run(CProjectile::CreateProjectile(id, &caster));
                if (auto* volley = dynamic_cast<CProjectileMulti*>(run.get()))
                    g_sink = uint32_t(volley->m_missiles.size());
            }
            // Fired, the projectile belongs to its area (or has gone).
            FireInArea(*game, made);
            game->m_ruleTables.m_idsProjectl.LoadText("", 0, 0);
        }
    }
    CProjectileFileRef file;
    file.SetResRef(CResRef("FUZZPRO"));
    uint32_t length = 0;
    const uint8_t* pro = file.GetData(length);
    if (pro == nullptr)
        return 0;
    auto projectile = std::make_unique<CProjectile>(pro, length);
    projectile->AddEffect(new CGameEffect(12, 0, 0));
    uint32_t strref = 0;
    g_sink = uint32_t(projectile->CanSaveGame(strref)) + strref + projectile->m_drawList
             + uint32_t(projectile->m_bounces) + uint32_t(projectile->m_hitRadius)
             + uint32_t(projectile->m_visualEffectName.GetLength());
    return 0;
}
