#pragma once
// The chain, multi-missile and falling kinds as they stand today: each is
// made with its own cell, colours and fields, and otherwise flies as the
// travelling cell projectile does, so that what it carries reaches its
// target. Their own moves and drawing come later. The cones, beams and
// lightning bolts have their own headers, included here for the factory.

#include "tarvon/projectiles/CProjectileBeams.h"
#include "tarvon/projectiles/CProjectileCell.h"
#include "tarvon/projectiles/CProjectileCones.h"
#include "tarvon/projectiles/CProjectileLightning.h"
#include "tarvon/script/CAIObjectType.h"

#include <list>

class CGameSprite;

// Jumps from target to target through child projectiles.
class CProjectileChain : public CProjectileCell {
public:
    CProjectileChain(uint16_t childType, const char* cellName, int16_t strikes, int16_t delay, int32_t keepSource,
                     const CAIObjectType& targetType);
    CAIObjectType GetTargetType() const override { return m_targetType; }
    void SetTargetType(const CAIObjectType& type) override { m_targetType = type; }
    void OnChildArrived(int32_t childId) override
    {
        (void)childId;
        m_ready = 1;
    }

    int16_t m_strikesLeft = 0;
    int16_t m_delay = 0;
    int16_t m_delayLeft = 0;
    int32_t m_keepSource = 0;
    uint16_t m_childType = 0;
    int32_t m_ready = 0;
    CAIObjectType m_targetType;
    int32_t m_fireHeight = 0;
    int32_t m_lineOfSight = 0;
};

class CProjectileLightningStorm : public CProjectileChain {
public:
    static constexpr uint16_t kChildType = 22;
    static constexpr int16_t kDelay = 90;
    // Matches every allegiance above 30.
    static constexpr uint8_t kAnyoneAbove30 = 31;
    explicit CProjectileLightningStorm(int16_t strikes);
};

// Several missiles fired together.
class CProjectileMulti : public CProjectileCell {
public:
    static constexpr int32_t kColourRow = 33;
    CProjectileMulti(uint16_t missileType, const char* cellName, int32_t count, int32_t colourFlag);
    CProjectileMulti(uint16_t id, const uint8_t* data, uint32_t size, CGameSprite* caster);

    // The missiles in firing order (the list owns no projectile).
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

class CProjectileSkyStrikeCell : public CProjectileCell {
public:
    static constexpr int16_t kThreePhaseLife = 45;
    CProjectileSkyStrikeCell(const uint8_t* data, uint32_t size);
};

class CProjectileFall : public CProjectileCell {
public:
    CProjectileFall();
    int32_t m_slanted = 0;
    int32_t m_slantStep = 10;
    int32_t m_burst = 0;
    int16_t m_burstRadius = 0;
    CAIObjectType m_burstType;
};
