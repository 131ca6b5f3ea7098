#pragma once
// The small projectile kinds and the rules every kind's update shares: an
// instant that hands its effects over the moment it is fired, an invisible
// travelling projectile that only carries a visual effect to its target,
// and the mushroom cloud that stands where it is put until its animation
// ends.

#include "tarvon/projectiles/CProjectileCell.h"

class CGameArea;

// A projectile waits while time is stopped by anyone but itself.
bool ProjectileTimeStopped(const CProjectile& projectile);
// Leaves the area and lets the id go; deletes the projectile only when the
// registry let the id go (a projectile still held elsewhere stays alive).
void ProjectileEnd(CProjectile* projectile);

class CProjectileInstant : public CProjectile {
public:
    CProjectileInstant() = default;
    // Arrives at once. It is never registered, so the arrival cannot delete
    // it: it deletes itself, with any effects the target could not take.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
};

class CProjectileInvisibleTravelling : public CProjectileCell {
public:
    static constexpr int32_t kGradientRow = 67;
    CProjectileInvisibleTravelling();
};

class CProjectileMushroom : public CProjectileCell {
public:
    static constexpr int32_t kDefaultRow = 67;
    CProjectileMushroom();
    // Recolours the cloud from another row of the colour gradients.
    void SetGradientRow(int32_t row);
    void AIUpdate() override;
    // Stands at the point: registered, in the area at height 0, its sound
    // playing. One the registry refuses is deleted here.
    virtual void StartAt(CGameArea* area, const CPoint& point);

    int32_t m_gradient = kDefaultRow;
};
