#pragma once
// The short visuals that effects show where a spell struck: a spell-hit
// animation with its sound and palette, a strike from the sky, and a
// mushroom cloud of one colour gradient. Each keeps what it was made with,
// joins the area where it is fired or placed and leaves it at its next
// update; its animation is drawn once the projectile kinds draw theirs.

#include "pellix/base/CResRef.h"
#include "tarvon/projectiles/CProjectile.h"

// Registers the object, adds it to the area at the point; an object the
// registry refuses is deleted (false).
bool ProjectileVisualEnterArea(CProjectile* visual, CGameArea* area, const CPoint& point, int32_t height);

class CProjectileSpellHit : public CProjectile {
public:
    CProjectileSpellHit(const CResRef& animation, const CResRef& sound, const CResRef& palette, int32_t speed,
                        int32_t flags);
    // Joins the area at the target point and plays its sound there.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void AIUpdate() override;

    CResRef m_animation;
    CResRef m_soundName;
    CResRef m_palette;
    int32_t m_speed = 0;
    int32_t m_flags = 0;
};

class CProjectileSkyStrike : public CProjectile {
public:
    CProjectileSkyStrike(const CResRef& animation, const CResRef& sound, uint8_t gradient, int32_t flag,
                         int32_t value);
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void AIUpdate() override;

    CResRef m_animation;
    CResRef m_soundName;
    uint8_t m_gradient = 255;
    int32_t m_strikeFlag = 0;
    int32_t m_value = 0;
};

class CProjectileMushroom : public CProjectile {
public:
    CProjectileMushroom() = default;
    void SetGradient(uint8_t gradient) { m_gradient = gradient; }
    // Joins the area at the point.
    void PlaceAt(CGameArea* area, const CPoint& point);
    void AIUpdate() override;

    uint8_t m_gradient = 0;
};
