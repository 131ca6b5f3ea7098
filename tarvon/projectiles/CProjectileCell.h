#pragma once
// The projectile that flies across its area as an animated cell: a missile,
// a bolt, a fireball on its way. It works out where it starts and how high,
// aims at its target every tick (following one that walks), turns its
// animation to the direction of flight, leaves sparkles, smoke puffs and
// trail animations behind, may carry a visual effect along, can bounce off
// walls, and hands its effects over on arrival. The area kind and most
// later kinds derive from it and draw through its Render.
//
// The flight works in fixed point of 1/1024 pixel in a space where y is
// stretched by 4/3, so that a circle on the ground is a circle in flight.

#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/projectiles/CProjectile.h"

#include <cstdint>
#include <memory>

class CProjectileCell : public CProjectile {
public:
    // The largest frame the display draws.
    static constexpr int32_t kLargestFrame = 512;
    // Render flag of every cell projectile.
    static constexpr int32_t kRenderBase = 0x20000;
    static constexpr uint32_t kDrawAreaLight = 0x10000;
    static constexpr uint32_t kDrawShadow = 0x4;
    // Duration of the three-phase animation, and of an endless flight.
    static constexpr int16_t kThreePhaseDuration = 50;
    static constexpr int16_t kEndlessDuration = 0x7FFF;
    static constexpr int16_t kCellNameSpeed = 20;

    // A projectile of a hard-wired id drawn with the named cell.
    explicit CProjectileCell(const char* cellName);
    // From a projectile resource of the travelling or area kind (the data
    // covers the travelling section: the factory checks it).
    CProjectileCell(const uint8_t* data, uint32_t size);
    ~CProjectileCell() override;

    void AIUpdate() override;
    void Render() override;
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void OnArrival() override;
    void AddTargetingOverlay(CGameArea* area) override;
    // Aims the velocity at the point and moves one step.
    virtual void SetGoal(const CPoint& point);

    // Gives the cell the projectile's palette and fills the colour range
    // from the row of the game's colour-gradient image.
    void SetPaletteRange(int32_t range, int32_t row);
    // Shows the sequence of the direction of flight (the projectile's own
    // cell for null).
    void UpdateFacingSequence(CVidCell* cell);
    // The rectangle (at 0, 0) and centre the current frame is drawn with,
    // the shadow or light spot joined in; false without a frame.
    bool GetFrameRect(CRect& rect, CPoint& centre, int32_t height, CVidCell* cell) const;

    // The world position of a flight-space point.
    static CPoint WorldOf(const CPoint& fixed);
    // A world point in flight space.
    static CPoint FixedOf(const CPoint& world);
    // The facing from one world point to another, y stretched by 4/3.
    static int16_t FlightDirection(const CPoint& from, const CPoint& to);

    std::unique_ptr<CVidCell> m_cell;
    std::unique_ptr<CVidCell> m_shadowCell;
    CVidColorPalette m_palette;
    CVidBitmapImage m_paletteBitmap;
    std::unique_ptr<uint32_t[]> m_paletteEntries;
    int32_t m_bAreaLighting = 1;
    int32_t m_bHeightMap = 0;
    int32_t m_bLightSpot = 0;
    int32_t m_lightWidth = 0;
    int32_t m_lightHeight = 0;
    uint16_t m_lightIntensity = 0;
    int32_t m_bShadow = 0;
    int16_t m_faceGranularity = 1;
    int16_t m_shownDirection = 0;
    int16_t m_direction = 0;
    int32_t m_bVisible = 1;
    uint8_t m_bBitmapPalette = 0;
    uint8_t m_bTimedFlight = 0;
    int32_t m_bSmoke = 0;
    uint8_t m_smokePeriod = 0;
    uint8_t m_smokeColors[7] = {};
    uint8_t m_smokeCounter = 0;
    uint16_t m_smokeAnimation = 0;
    CResRef m_trails[3];
    uint16_t m_trailPeriods[3] = {};
    uint32_t m_trailFlags = 0;
    int32_t m_trailCounter = 0;

protected:
    // Fire's work; false when the projectile could not start and deleted
    // itself.
    bool StartFlight(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target);
    // One step of the straight bouncing flight; true when the projectile is
    // to be destroyed.
    bool BounceStep();
    // The three-phase or plain animation step; true when it ended the
    // projectile.
    bool AnimateCell();
    void MakeSmoke();
    void LeaveSparkle();
    // Starts the first trail whose period divides the tick counter.
    void LeaveTrail(const CPoint& from);
    // The speed as a divisor: a resource may say 0.
    int32_t Speed() const { return m_speed > 0 ? m_speed : 1; }
};
