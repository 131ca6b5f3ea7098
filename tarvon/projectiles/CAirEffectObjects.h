#pragma once
// The objects a spell leaves hanging in the air of an area: a lingering
// area effect, a temporal object and an expanding fireball ring. Each knows
// the projectile number it was made from, by which a cleansing of the air
// (CGameArea::ClearAirEffects) finds the ones it removes. Their flight,
// drawing and effects come with the projectiles.

#include "tarvon/objects/CGameObject.h"

#include <cstdint>

// Shared by the three kinds: the projectile number they stand for.
class CAirEffectObject : public CGameObject {
public:
    uint16_t m_projectileNumber = 0;

protected:
    CAirEffectObject(uint8_t type, uint16_t projectileNumber) : m_projectileNumber(projectileNumber) { m_type = type; }
};

class CProjectileArea : public CAirEffectObject {
public:
    static constexpr uint8_t kType = OBJECT_AREA_PROJECTILE;
    explicit CProjectileArea(uint16_t projectileNumber = 0) : CAirEffectObject(kType, projectileNumber) {}
};

class CGameTemporal : public CAirEffectObject {
public:
    static constexpr uint8_t kType = OBJECT_TEMPORAL;
    explicit CGameTemporal(uint16_t projectileNumber = 0) : CAirEffectObject(kType, projectileNumber) {}
};

class CGameFireball3d : public CAirEffectObject {
public:
    static constexpr uint8_t kType = OBJECT_FIREBALL_RING;
    explicit CGameFireball3d(uint16_t projectileNumber = 0) : CAirEffectObject(kType, projectileNumber) {}
};
