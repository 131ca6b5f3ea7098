#pragma once
// The kinds that come down on their target instead of travelling to it: the
// strike from the sky hands its effects over at once and shows a column of
// its animation standing on the target for a while, its sequences one above
// the other from the ground up; the column kind made from a projectile
// resource draws the same column while it moves and delivers as a cell
// projectile; the falling projectile drops from the top of the view onto its
// target, maybe on a slant, and delivers on landing.

#include "pellix/base/CResRef.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/projectiles/CProjectileCell.h"
#include "tarvon/script/CAIObjectType.h"

class CProjectileSkyStrike : public CProjectile {
public:
    static constexpr uint8_t kNoGradient = 255;
    // The strike stands this far below its target's position.
    static constexpr int32_t kBelowTarget = 13;
    // Extended flag: every tick shows a random frame.
    static constexpr uint32_t kExtRandomFrame = 0x40;
    static constexpr uint32_t kBrightFlags = 0x88;
    static constexpr uint32_t kPlainFlags = 0x01;

    // The gradient row fills palette range 0 unless it is 255; the life is
    // in ticks.
    CProjectileSkyStrike(const CResRef& animation, const CResRef& sound, uint8_t gradient, int32_t bright,
                         int32_t life);
    // Delivers at once, then stands under the target (or at the point for a
    // target id of -1); a parent counts it as arrived now.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void AIUpdate() override;
    void Render() override;

    CResRef m_animation;
    CVidCell m_cell;
    CVidColorPalette m_palette;
    int32_t m_bright = 0;
    int16_t m_life = 0;
    uint8_t m_tint = 0;
};

// Draws the sequences first .. first + count - 1 of the cell one above the
// other from the projectile's ground point up, the frame index kept, through
// the view's effect buffer: the blit with blitFlags, every other step with
// drawFlags. It stops above the top of the area, at the first place in fog,
// and at the first frame outside the view. The cell is left on the last
// sequence it tried.
void RenderStrikeColumn(const CProjectile& projectile, CVidCell& cell, int32_t first, int32_t count,
                        uint32_t drawFlags, uint32_t blitFlags);

// The column kind made from a projectile resource (extended flag 0x80).
class CProjectileSkyStrikeCell : public CProjectileCell {
public:
    static constexpr int16_t kThreePhaseLife = 45;
    CProjectileSkyStrikeCell(const uint8_t* data, uint32_t size);
    void Render() override;
};

class CProjectileFall : public CProjectileCell {
public:
    CProjectileFall();
    // Starts at the height of the view's screen above the point, or the
    // target's position.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void AIUpdate() override;

    int32_t m_slanted = 0;
    int32_t m_slantStep = 10;
    int32_t m_burst = 0;
    int16_t m_burstRadius = 0;
    CAIObjectType m_burstType;

private:
    // With the burst on, an instant hit for every object near the landing.
    void Burst();
};
