#pragma once
// The objects a spell leaves hanging in the air of an area: a lingering
// area effect, a temporal object and an expanding fireball ring. Each knows
// the projectile number it was made from, by which a cleansing of the air
// (CGameArea::ClearAirEffects) finds the ones it removes. Their flight,
// drawing and effects come with the projectiles.

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/objects/CGameTemporal.h"
#include "tarvon/projectiles/CAirEffectObject.h"
#include "tarvon/projectiles/CGameFireball3d.h"

#include <cstdint>
#include <vector>

class CProjectileArea : public CAirEffectObject {
public:
    static constexpr uint8_t kType = OBJECT_AREA_PROJECTILE;
    explicit CProjectileArea(uint16_t projectileNumber = 0) : CAirEffectObject(kType, projectileNumber) {}
    // An area's armed trap, made from its record in the area file and the
    // trap's effect data, both kept for the area file; its flight and the
    // effects it carries come with the projectiles.
    CProjectileArea(const CAreaFileProjectileTrap& record, const uint8_t* pEffects, uint32_t nEffectSize);

    // Whether the area file keeps it as a trap.
    bool IsArmedTrap() const { return m_bArmedTrap != 0; }
    // The record (at the trap's current place) and the effect data.
    void GetTrapRecord(CAreaFileProjectileTrap& record, std::vector<uint8_t>& effects) const;
    // A trap waits in its area whatever the time that passed.
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override
    {
        (void)elapsedTicks;
        return 1;
    }

    uint8_t m_bArmedTrap = 0;
    CAreaFileProjectileTrap m_trapRecord = {};
    std::vector<uint8_t> m_trapEffects;
    // The projectile's counter: the record's n less one (n 0 keeps 0).
    uint16_t m_counter = 0;
};
