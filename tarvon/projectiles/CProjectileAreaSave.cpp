// An area projectile as its area file keeps it: the trap record and the
// marshalled effects, written with the area and restored when it loads.
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CProjectileArea.h"
#include "tarvon/projectiles/CProjectileFile.h"

#include <cstring>

// Saving and restoring mirror each other: FillSaveRecord writes the state that changes during
// play, and CreateFromSaveRecord rebuilds the projectile from its resource and lays that state
// over it. The target type is reduced to its m_ea and the caster to a portrait slot, since object
// ids are not stored. The restored trap is always armed and is registered before it is put into
// the area, because it needs its id first.
void CProjectileArea::FillSaveRecord(CAreaFileProjectileTrap& record, std::vector<uint8_t>& effects) const
{
    record = {};
    std::memcpy(record.m_projectile, m_resourceName.GetResRef(), sizeof(record.m_projectile));
    // One still in flight is recorded at its destination, which fits the restore, where it starts
    // out armed.
    const CPoint at = m_bArmed ? m_position : m_destination;
    // Stored one higher so that 0 can mean no number: type 40 is written as 41, and the restore
    // subtracts the one again.
    record.m_counter = uint16_t(GetProjectileType() + 1);
    record.m_kept10 = uint16_t(m_delayCountdown);
    record.m_kept12 = uint16_t(m_explosionCount);
    record.m_x = int16_t(at.x);
    record.m_y = int16_t(at.y);
    record.m_z = int16_t(m_height);
    record.m_kept1A = m_targetType.m_ea;
    record.m_ownerSlot = kNoPortrait;
    if (CVasGame* game = GameGetGame()) {
        const int32_t slot = game->GetPortraitSlot(m_sourceId);
        if (slot >= 0)
            record.m_ownerSlot = uint8_t(slot);
    }
    // A trap restored whose caster has not been looked up yet keeps its slot.
    if (m_bResolveCaster)
        record.m_ownerSlot = m_casterPortrait;
    effects.clear();
    uint8_t* buffer = nullptr;
    const uint32_t size = m_effects.Marshal(&buffer, false, false);
    if (buffer != nullptr)
        effects.assign(buffer, buffer + size);
    delete[] buffer;
    record.m_effectSize = uint16_t(std::min<size_t>(effects.size(), UINT16_MAX));
}

CProjectileArea* CProjectileArea::CreateFromSaveRecord(CGameArea* area, const CAreaFileProjectileTrap& record,
                                                       const uint8_t* effects, uint32_t size, uint32_t elapsedTicks)
{
    using namespace ProjectileFile;
    CVasGame* game = GameGetGame();
    if (game == nullptr || area == nullptr)
        return nullptr;
    const CResRef name = AreaFileResRef(record.m_projectile);
    CProjectileFileRef file;
    file.SetResRef(name);
    uint32_t dataSize = 0;
    const uint8_t* data = file.GetData(dataSize);
    // A missing, short or other kind of projectile makes no trap.
    if (data == nullptr || ReadU16(data, dataSize, kKind) != kKindArea)
        return nullptr;
    // At 900 elapsed ticks the trap is still restored; at 901 only one with the proximity flag is.
    if (elapsedTicks > kKeepTicks && (ReadU16(data, dataSize, kAreaFlags) & kAreaProximity) == 0)
        return nullptr;
    auto* trap = new CProjectileArea(data, dataSize, nullptr, name);
    // These follow the constructor because they must replace what it took from the resource.
    trap->m_delayCountdown = int16_t(record.m_kept10);
    trap->m_explosionCount = int16_t(record.m_kept12);
    trap->m_targetType.m_ea = record.m_kept1A;
    trap->m_casterPortrait = record.m_ownerSlot;
    // The constructor was given no caster, so the slot is kept until it can be looked up.
    trap->m_bResolveCaster = 1;
    if (record.m_counter != 0)
        trap->SetProjectileType(uint16_t(record.m_counter - 1));
    if (effects != nullptr && size != 0)
        trap->m_effects.Unmarshal(effects, size, nullptr, true);
    trap->m_bArmed = 1;
    if (!trap->m_bVisibleWhileWaiting)
        trap->m_bVisible = 0;
    uint32_t id = 0;
    // If registration fails, the trap is still owned here and has to be deleted.
    if (game->m_objectRegistry.Add(&id, trap, 0) != CGameObjectRegistry::kSuccess) {
        delete trap;
        return nullptr;
    }
    trap->m_id = int32_t(id);
    const CPoint at(record.m_x, record.m_y);
    trap->AddToArea(area, at, record.m_z, trap->m_drawList);
    trap->m_fixedPosition = FixedOf(at);
    trap->m_destination = at;
    return trap;
}
