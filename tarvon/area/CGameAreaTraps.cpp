// The projectile traps of an area file: made when their projectile is an
// area projectile, kept over a long absence only when it says so. The
// projectile file is read through its holder, which refuses one too short
// for the sections its kind reads.
#include "tarvon/area/CGameArea.h"

#include "tarvon/area/AreaFileRules.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/projectiles/CAirEffectObjects.h"
#include "tarvon/projectiles/CProjectileFile.h"

namespace {

// A trap survives more than a minute's absence only with the proximity
// flag: a trap that waits for passers-by lasts.
constexpr uint32_t kTrapLifeTicks = 900;

} // namespace

CGameObject* CGameArea::MakeTrap(const CAreaFileProjectileTrap& record, const uint8_t* pEffects,
                                 uint32_t nEffectSize, uint32_t elapsedTicks)
{
    using namespace ProjectileFile;
    CVasGame* game = GetGame();
    if (game == nullptr)
        return nullptr;
    CProjectileFileRef projectile;
    projectile.SetResRef(AreaFileResRef(record.m_projectile));
    uint32_t size = 0;
    const uint8_t* data = projectile.GetData(size);
    // A missing, short or other kind of projectile makes no trap.
    if (data == nullptr || ReadU16(data, size, kKind) != kKindArea)
        return nullptr;
    if (elapsedTicks > kTrapLifeTicks && !(ReadU16(data, size, kAreaFlags) & kAreaProximity))
        return nullptr;
    auto* trap = new CProjectileArea(record, pEffects, nEffectSize);
    uint32_t id = 0;
    if (game->m_objectRegistry.Add(&id, trap, 0) != CGameObjectRegistry::kSuccess) {
        delete trap;
        return nullptr;
    }
    trap->m_id = int32_t(id);
    trap->AddToArea(this, CPoint(record.m_x, record.m_y), record.m_z, DrawListOf(ReadU32(data, size, kFlags)));
    return trap;
}
