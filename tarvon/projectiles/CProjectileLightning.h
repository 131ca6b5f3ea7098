#pragma once
// The lightning bolt: it flies in a straight line from its launcher's hand
// through the aimed point, strikes whatever comes within its reach on every
// even game tick, reflects off walls (or ends at the wall hit its count
// names), and dies after its life, at the area's edge or at that wall. The
// ground bolt is its launcher: fired, it builds a fresh bolt, hands it its
// effects and fires it in its place.

#include "tarvon/projectiles/CProjectileCell.h"

#include <cstdint>

class CProjectileLightningBounce : public CProjectileCell {
public:
    static constexpr int32_t kLife = 60;
    CProjectileLightningBounce();
    // The source id is the launcher (the bolt starts at its hand) and the
    // target id the owner (the source of every effect handed out); the bolt
    // has no target.
    void Fire(CGameArea* area, int32_t launcherId, int32_t ownerId, const CPoint& aimed, int32_t height,
              int32_t flag) override;
    void AIUpdate() override;

    int32_t m_life = kLife;

private:
    // Reflects off the wall just entered (same tests as the bouncing cell
    // flight) and faces the new way.
    void Reflect();
    // Hands copies to what lies within reach.
    void Strike();
};

class CProjectileLightningBoltGround : public CProjectileCell {
public:
    CProjectileLightningBoltGround();
    // Builds and fires the bolt with the caster as launcher and owner, then
    // deletes itself: nobody else holds it.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;

    int32_t m_wallHits = 1;
};
