#pragma once
// The cone, beam, lightning, chain, multi-missile and falling kinds as they
// stand today: each is made with its own cell, colours and fields, and
// otherwise flies as the travelling cell projectile does, so that what it
// carries reaches its target. Their own moves and drawing come later.

#include "tarvon/projectiles/CProjectileCell.h"
#include "tarvon/script/CAIObjectType.h"

#include <list>

class CGameSprite;

// Sprays from the caster's hand over a triangle.
class CProjectileColorSpray : public CProjectileCell {
public:
    CProjectileColorSpray();
    int16_t m_life = 55;
    int32_t m_coneWidth = 45;
    int32_t m_coneLength = 70;
};

class CProjectileFireHands : public CProjectileCell {
public:
    CProjectileFireHands();
    int16_t m_life = 30;
};

class CProjectileConeOfCold : public CProjectileCell {
public:
    static constexpr int32_t kDefaultRow = 71;
    CProjectileConeOfCold();
    int16_t m_life = 55;
    int32_t m_coneWidth = 23;
    int32_t m_coneLength = 50;
};

// A beam drawn from the caster's hand to the target.
class CProjectileScorcher : public CProjectileCell {
public:
    explicit CProjectileScorcher(const char* cellName);
    uint8_t m_ticksLeft = 30;
    uint8_t m_segmentCount = 0;
    int32_t m_heightDelta = 0;
    uint8_t m_brightDraw = 1;
};

class CProjectileNewScorcher : public CProjectileCell {
public:
    using CProjectileCell::CProjectileCell;
};

class CProjectileLightningBounce : public CProjectileCell {
public:
    CProjectileLightningBounce();
    int32_t m_life = 60;
};

class CProjectileLightningBoltGround : public CProjectileCell {
public:
    CProjectileLightningBoltGround();
    int32_t m_wallHits = 1;
};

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
