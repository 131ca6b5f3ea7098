#pragma once
// A volley of missiles fired together at one target: the multi owns its
// ready-built missiles until Fire, gives them one speed and copies of its
// effects, fires them from the caster, pushes each pair apart sideways so
// that they fan out and close in again on the target, and deletes itself.
// Only the missiles are ever seen.

#include "tarvon/projectiles/CProjectileCell.h"

#include <list>

class CGameSprite;

class CProjectileMulti : public CProjectileCell {
public:
    static constexpr int32_t kColourRow = 33;
    // A run of resource ids longer than this is cut short: the identifier
    // list comes from outside and each missile is a live projectile.
    static constexpr int32_t kMostMissiles = 64;

    // count missiles of projectile id missileType + 1; only the first keeps
    // its travel sound, so that one sound plays for the whole volley.
    CProjectileMulti(uint16_t missileType, const char* cellName, int32_t count, int32_t colourFlag);
    // From the resource of projectile id `id`: with a caster, one missile
    // for each id of the run id, id - 1, ... down to the first that is not
    // a multi of this kind; without one, a single missile itself.
    CProjectileMulti(uint16_t id, const uint8_t* data, uint32_t size, CGameSprite* caster);
    // Deletes the missiles never fired.
    ~CProjectileMulti() override;

    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;

    // The missiles in firing order, owned by the multi until fired.
    std::list<CProjectile*> m_missiles;
    uint16_t m_singleMissile = 0;
    uint16_t m_missileType = 0;
    int32_t m_missileCount = 0;
};

class CProjectileMagicMissileMulti : public CProjectileMulti {
public:
    static constexpr uint16_t kMissileType = 36;
    CProjectileMagicMissileMulti(int32_t count, int32_t colourFlag);
};
