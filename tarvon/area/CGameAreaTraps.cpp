// The projectile traps of an area file: made when their projectile is an
// area projectile, kept over a long absence only when it says so. The
// projectile file's offsets are named kPro... so that the area's own
// offsets of the same kind do not hide them inside its members.
#include "tarvon/area/CGameArea.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/CResBinary.h"
#include "pellix/resman/CResHelper.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/projectiles/CAirEffectObjects.h"

namespace {

constexpr int kProjectileType = 1021;
constexpr uint32_t kProKindOffset = 0x008;
constexpr uint32_t kProFlagsOffset = 0x00C;
constexpr uint32_t kProAreaFlagsOffset = 0x200;
constexpr uint16_t kProKindArea = 3;
// A trap survives more than a minute's absence only with this area flag.
constexpr uint16_t kProAreaFlagLasting = 0x04;
constexpr uint32_t kTrapLifeTicks = 900;
// Projectile flags choosing the draw list.
constexpr uint32_t kProFlagBackList = 0x20;
constexpr uint32_t kProFlagFlightList = 0x100;

uint32_t ReadU16(const uint8_t* data, uint32_t size, uint32_t at)
{
    return at + 2 <= size ? uint32_t(data[at] | data[at + 1] << 8) : 0;
}

uint32_t ReadU32(const uint8_t* data, uint32_t size, uint32_t at)
{
    return at + 4 <= size ? ReadU16(data, size, at) | ReadU16(data, size, at + 2) << 16 : 0;
}

uint8_t DrawListOf(uint32_t flags)
{
    const bool back = flags & kProFlagBackList, flight = flags & kProFlagFlightList;
    return back && flight ? DRAW_LIST_UNDER : flight ? DRAW_LIST_FLIGHT : back ? DRAW_LIST_BACK : DRAW_LIST_FRONT;
}

} // namespace

CGameObject* CGameArea::MakeTrap(const CAreaFileProjectileTrap& record, const uint8_t* pEffects,
                                 uint32_t nEffectSize, uint32_t elapsedTicks)
{
    CVasGame* game = GetGame();
    if (game == nullptr)
        return nullptr;
    CResHelper<CResBinary, kProjectileType> projectile;
    projectile.SetResRef(AreaFileResRef(record.m_projectile));
    CResBinary* res = projectile.GetRes();
    const auto* data = res ? static_cast<const uint8_t*>(res->Demand()) : nullptr;
    const uint32_t size = data ? uint32_t(res->m_nSize) : 0;
    // A missing, short or other kind of projectile makes no trap.
    if (size <= 8 || ReadU16(data, size, kProKindOffset) != kProKindArea)
        return nullptr;
    if (elapsedTicks > kTrapLifeTicks && !(ReadU16(data, size, kProAreaFlagsOffset) & kProAreaFlagLasting))
        return nullptr;
    auto* trap = new CProjectileArea(record, pEffects, nEffectSize);
    uint32_t id = 0;
    if (game->m_objectRegistry.Add(&id, trap, 0) != CGameObjectRegistry::kSuccess) {
        delete trap;
        return nullptr;
    }
    trap->m_id = int32_t(id);
    trap->AddToArea(this, CPoint(record.m_x, record.m_y), record.m_z, DrawListOf(ReadU32(data, size, kProFlagsOffset)));
    return trap;
}
