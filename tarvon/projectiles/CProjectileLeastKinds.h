#pragma once
// The cone, beam and lightning kinds as they
// stand today: each is made with its own cell, colours and fields, and
// otherwise flies as the travelling cell projectile does, so that what it
// carries reaches its target. Their own moves and drawing come later.

#include "tarvon/projectiles/CProjectileCell.h"
#include "tarvon/script/CAIObjectType.h"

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

// The chain, multi-missile and strike kinds have their own headers; those
// who include this one for every kind still find them here.
#include "tarvon/projectiles/CProjectileChain.h"
#include "tarvon/projectiles/CProjectileMulti.h"
#include "tarvon/projectiles/CProjectileStrike.h"
