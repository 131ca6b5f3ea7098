#pragma once
// Beams that join the caster's hand to the target: one animation frame is
// drawn again and again along the line between them, and the line follows
// both as they move. The scorcher hands its effects to the target once, when
// fired; the new scorcher (from a projectile resource) keeps its effects and
// hands copies, every third tick, to the target and to whatever the beam
// crosses, each object at most once between clearings of its hit list.

#include "tarvon/projectiles/CProjectileCell.h"

#include <cstdint>

// What the beams share: re-aiming each tick and the segments drawn along
// the beam.
namespace Beam {

// Half the beam's width across its facing, in pixels.
CPoint HalfWidth(int32_t direction);

enum class Aim {
    // The beam was destroyed (its target went or left the area).
    Destroyed,
    // The caster could not be found: nothing more this tick.
    Frozen,
    Aimed,
};

// Re-aims the beam at its target from its caster's hand.
Aim AimAtTarget(CProjectileCell& beam, int32_t& heightDelta);
// Lays out the segments from the beam's position to its destination;
// false when they coincide (the beam is then to end).
bool LaySegments(CProjectileCell& beam, uint8_t& segmentCount, CPoint& step);
// Draws the segments along the beam with the extra draw flags.
void Render(CProjectileCell& beam, uint8_t segmentCount, const CPoint& step, int32_t heightDelta,
            uint32_t extraFlags);

} // namespace Beam

class CProjectileScorcher : public CProjectileCell {
public:
    static constexpr uint32_t kBrightFlags = 0x88;
    static constexpr uint32_t kPlainFlags = 0x01;
    explicit CProjectileScorcher(const char* cellName);
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void AIUpdate() override;
    void Render() override;

    uint8_t m_ticksLeft = 30;
    uint8_t m_segmentCount = 0;
    int32_t m_heightDelta = 0;
    uint8_t m_brightDraw = 1;
    // One segment's step along the beam, in flight space.
    CPoint m_segmentStep{0, 0};
};

class CProjectileNewScorcher : public CProjectileCell {
public:
    static constexpr int16_t kLife = 110;
    static constexpr int32_t kMaxHits = 64;
    CProjectileNewScorcher(const uint8_t* data, uint32_t size);
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void AIUpdate() override;
    void Render() override;
    // The effects stay with the beam for its whole life.
    void DeliverEffects() override {}
    // Hits what stands in the beam and has not been hit since the last
    // clearing.
    virtual void SweepBeam();
    // Hands copies of the effects to one object, as the aimed-at target or
    // as one the beam crosses.
    virtual void HitObject(int32_t objectId, bool bPrimary);

    uint8_t m_segmentCount = 0;
    int32_t m_hitList[kMaxHits] = {};
    int32_t m_hitCount = 0;
    int32_t m_tickCount = 0;
    int32_t m_hitPeriod = 3;
    int32_t m_clearPeriod = 60;
    int32_t m_mainTarget = -1;
    int32_t m_heightDelta = 0;
    CPoint m_segmentStep{0, 0};

private:
    bool Listed(int32_t id) const;
};
