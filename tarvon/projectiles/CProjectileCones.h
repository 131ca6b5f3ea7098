#pragma once
// The sprays that stand at the caster's hand and cover a cone towards the
// target: the colour spray hits everything in a triangle, the cone of cold
// does the same and lays a fan of short-lived segment animations over the
// ground, and burning hands shows the spray but hands its effects to the
// target alone. None of them travels; each delivers in Fire and then only
// animates (the sprays keep their caster turned to the target) until its
// life runs out.

#include "tarvon/projectiles/CProjectileCell.h"

#include <cstdint>
#include <vector>

class CGameArea;

// 1000 x the cosine and sine of the 16 facings (d x 22.5 degrees; 0 south,
// 4 west), the turning table of the cones.
namespace ConeGeometry {

int32_t Cos(int32_t direction);
int32_t Sin(int32_t direction);
// The offset of a pixels to the side and b forward, turned to the facing
// and scaled by u; each division truncates toward zero.
CPoint Offset(int32_t a, int32_t b, int32_t direction, int32_t u);

// The hit triangle of a cone from start to far point: the start, the left
// and right far corners and its bounding rectangle (empty when u is 0).
struct Triangle {
    CPoint corners[3];
    CRect bounds;
    int32_t u = 0;
};
Triangle HitTriangle(const CPoint& start, const CPoint& far, int32_t direction, int32_t width, int32_t length);
// The ids of the objects of both object lists inside the triangle, the
// front list first.
void Candidates(CGameArea* area, const Triangle& triangle, std::vector<int32_t>& out);

} // namespace ConeGeometry

class CProjectileColorSpray : public CProjectileCell {
public:
    CProjectileColorSpray();
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void AIUpdate() override;

    int16_t m_life = 55;
    int32_t m_coneWidth = 45;
    int32_t m_coneLength = 70;
};

class CProjectileFireHands : public CProjectileCell {
public:
    CProjectileFireHands();
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void AIUpdate() override;

    int16_t m_life = 30;
};

class CProjectileConeOfCold : public CProjectileCell {
public:
    static constexpr int32_t kDefaultRow = 71;
    // A far point further than this many rows of 32 pixels lays no more:
    // the fan grows with the square of its rows.
    static constexpr int32_t kMaxRows = 48;
    CProjectileConeOfCold();
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void AIUpdate() override;

    int16_t m_life = 55;
    int32_t m_coneWidth = 23;
    int32_t m_coneLength = 50;

private:
    // One step of the fan: the left point and, unless this is a left
    // branch, the right one; then the rows below.
    void Lay(CGameArea* area, const CPoint& point, int32_t rows, bool bRight);
};

// One piece of a cone of cold's fan on the ground: plays until its life
// runs out, then ends itself.
class CProjectileSegment : public CProjectileCell {
public:
    CProjectileSegment(const char* cellName, const CVidColorPalette& palette, int16_t direction, int16_t life);
    void AIUpdate() override;
    // Stands at the point at that height: registered and in the area. One
    // the registry refuses is deleted here.
    virtual void StartAt(CGameArea* area, const CPoint& point, int32_t height);

    int16_t m_life = 0;
};
