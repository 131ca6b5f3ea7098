#pragma once
// The blast of an area-effect projectile: a ring of points flying from the
// blast centre out to its radius, dropping short-lived temporals as it goes
// while a central cell plays. The projectile builds it with one of the
// built-in kinds (or kind 254, which it configures itself), adds it to its
// area and forgets it; the ring removes and deletes itself when done.
//
// Points are kept in 1/1024 pixel relative to the centre, y in the square
// scale (4/3 of the screen's); the visit grid has one byte per step-sized
// cell around the centre, so that one ring temporal is made per such cell
// and update.

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"
#include "tarvon/objects/CTemporalAnimationModel.h"
#include "tarvon/projectiles/CAirEffectObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGameTemporal;
class CSound;
class CVidBitmapImage;
class CVidCell;
class CVidColorPalette;

class CGameFireball3d : public CAirEffectObject {
public:
    static constexpr uint8_t kType = OBJECT_FIREBALL_RING;
    // The kind the projectile configures itself.
    static constexpr uint8_t kKindCustom = 254;
    // Render bits of the constructor: 0x40 goes to every temporal; 0x80 is
    // the keep flag a projectile may set for custom temporals.
    static constexpr uint32_t kRenderBitTemporal = 0x40;
    static constexpr uint32_t kRenderBitKeep = 0x80;
    // SetFlags bits.
    static constexpr uint32_t kFlagCustomCellTemporal = 0x1;
    static constexpr uint32_t kFlagRandom = 0x2;
    static constexpr uint32_t kFlagCustomRingTemporal = 0x20;
    static constexpr uint32_t kFlagRenderB = 0x2000;
    static constexpr uint32_t kFlagRenderA = 0x4000;
    // Point states.
    enum : uint8_t { kPointMoving = 0, kPointEmitted = 1, kPointStopped = 2 };
    // Modes: points bounce off walls, stop there, or (any other) count as
    // done once they have made their cell temporal.
    enum : uint8_t { kModeBounce = 0, kModeStop = 1 };

    // The base duration's high half is the cone flag; the colours are four
    // bytes (null: all 0).
    CGameFireball3d(uint8_t kind, uint32_t temporalValue, const uint8_t* colors, int32_t range, int32_t speed,
                    uint8_t mode, uint32_t renderBits, uint32_t baseDuration, uint16_t coneWidth,
                    const CPoint& conePoint);
    ~CGameFireball3d() override;

    // Replaces the central cell (frame and sequence 0); with the flag it
    // takes the ring's palette.
    void SetCell(const char* name, int32_t usePalette);
    // The explosion sound, played at once at the ring's position.
    void SetSound(const char* name);
    void SetFlags(uint32_t bits);
    // Sets the ring up around the centre, registers it and adds it to the
    // area; false, with the ring deleted, when it cannot be registered.
    bool AddRingToArea(CGameArea* area, const CPoint& centre, int32_t height, uint8_t listType);
    // The same for a caller that adds any object (the result is lost).
    void AddToArea(CGameArea* area, const CPoint& centre, int32_t height, uint8_t listType) override
    {
        AddRingToArea(area, centre, height, listType);
    }

    void AIUpdate() override;
    // Only the keep flag lets the game be saved.
    bool CanSaveGame(uint32_t& strref) override;
    // Leaving the area ends it: unregistered and deleted.
    void RemoveFromArea() override;
    void Render() override;

    // The effect-buffer flags by the two render switches.
    uint32_t GetRenderFlags() const;
    // Whether the central cell has a resource and plays on.
    bool CellPlays() const;
    int32_t GetPointCount() const { return int32_t(m_states.size()); }
    // Whether every point is done for this update.
    bool PointsDone() const { return m_bPointsDone != 0; }

    uint8_t m_kind = 0;
    std::unique_ptr<CVidCell> m_cell;
    CString m_cellName;
    std::unique_ptr<CVidColorPalette> m_palette;
    std::unique_ptr<CVidBitmapImage> m_paletteBitmap;
    // The palette bitmap's colours as the central cell draws with them.
    std::unique_ptr<uint32_t[]> m_paletteEntries;
    int32_t m_bPaletteBitmap = 0;
    std::unique_ptr<CSound> m_sound;
    CString m_temporalSound;
    uint8_t m_colors[4] = {};
    uint16_t m_ringTemporalId = 0;
    uint16_t m_cellTemporalId = 0;
    CString m_ringCustomCell;
    CString m_cellCustomCell;
    uint16_t m_step = 24;
    int32_t m_range = 0;
    int32_t m_speed = 0;
    uint8_t m_life = 0;
    uint8_t m_mode = kModeBounce;
    uint32_t m_renderBits = 0;
    uint32_t m_baseDuration = 0;
    uint32_t m_temporalValue = 0;
    int32_t m_bKeep = 0;
    int32_t m_bRingEmission = 1;
    int32_t m_bCellEmission = 1;
    int32_t m_bRandom = 0;
    int32_t m_temporalOption = 0;
    int32_t m_bRenderA = 0;
    int32_t m_bRenderB = 0;
    int32_t m_bRingCustomCell = 0;
    int32_t m_bCellCustomCell = 0;
    int32_t m_bCone = 0;
    uint16_t m_coneWidth = 0;
    CPoint m_conePoint;

    // Geometry, set by AddToArea: grid half sizes, the two halves of a
    // quadrant, the points (x, y, vx, vy) and their states.
    int32_t m_gridW = 0;
    int32_t m_gridH = 0;
    int32_t m_nearCount = 0;
    int32_t m_farCount = 0;
    std::vector<uint8_t> m_visits;
    std::vector<uint8_t> m_stepFlags;
    struct Point {
        int32_t x, y, vx, vy;
    };
    std::vector<Point> m_points;
    std::vector<uint8_t> m_states;
    uint8_t m_moveTable[16] = {};
    uint8_t m_emitTable[16] = {};
    int32_t m_bPointsDone = 0;

private:
    void SetUpKind();
    void BuildPoints(const CPoint& centre);
    // Steps one point; true when it is done for this update.
    bool UpdatePoint(int32_t index);
    bool InCone(const CPoint& world) const;
    // The duration word of a temporal: the mode byte over the duration.
    uint64_t DurationWord(uint32_t duration) const;
    CGameTemporal* MakeRingTemporal(const CPoint& exact, const CPoint& velocity, uint32_t duration,
                                    bool central = false);
    CGameTemporal* MakeCellTemporal(const CPoint& exact, const CPoint& velocity);
    // A custom flag below 0 marks the central temporal, which takes neither
    // the custom cell nor the random second look.
    void DressTemporal(CGameTemporal* temporal, const CString& customCell, int32_t customFlag, uint16_t id,
                       bool ringTemporal);
    void EndRing();
    // The colour ranges its temporals take: the four colour bytes, the
    // other locations plain.
    void TemporalColors(uint8_t (&colors)[7]) const;

    // Read once for all the temporals of each kind the ring makes.
    CTemporalAnimationModel m_ringAnimations;
    CTemporalAnimationModel m_cellAnimations;
};
