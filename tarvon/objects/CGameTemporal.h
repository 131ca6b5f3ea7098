#pragma once
// A short-lived animation in an area: it drifts at a constant velocity for
// a number of ticks (or for ever), reacts to walls by its blocked mode and
// leaves, unregisters and deletes itself when done. Projectiles and blast
// rings scatter them; the projectile number it stands for lets a cleansing
// of the air find it.

#include "pellix/base/CRect.h"
#include "tarvon/projectiles/CAirEffectObject.h"

#include <cstdint>
#include <memory>

class CGameAnimationType;
class CResRef;
class CSound;
class CTemporalAnimationModel;

class CGameTemporal : public CAirEffectObject {
public:
    static constexpr uint8_t kType = OBJECT_TEMPORAL;
    // Saving is refused while a temporal with an end exists.
    static constexpr uint32_t kStrrefCannotSave = 0xF00078;
    // The packed value: the duration (0xFFFF: without end) in the low 16
    // bits, the fade start above it, the blocked mode in bits 24 to 31, and
    // a looping sound for any bit above the low 32.
    static constexpr uint64_t kLoopingSound = uint64_t(1) << 32;
    static constexpr uint16_t kForever = 0xFFFF;
    // Blocked modes: bounce off a wall, disappear there; any other stops.
    enum : uint8_t { kBlockedBounce = 0, kBlockedDisappear = 1 };
    // The draw flags of a temporal: the animation's plain ones, and with the
    // highlight of a hovered object.
    static constexpr uint32_t kDrawFlags = 0x30000;
    static constexpr uint32_t kDrawHighlight = 0x10000000;

    // A temporal known only by its projectile number, placed by hand
    // (tests of the area's queries).
    explicit CGameTemporal(uint16_t projectileNumber = 0);
    // Makes, registers and adds a temporal to the area at the position (in
    // 1/1024 pixel) in the list type; null, with nothing left behind, when
    // it cannot be registered. The value's low 16 bits are the projectile
    // number.
    static CGameTemporal* Create(uint16_t animationId, uint32_t value, const uint8_t* colors, const CResRef& sound,
                                 CGameArea* area, const CPoint& position, int32_t height, const CPoint& velocity,
                                 uint64_t packed, uint8_t listType, CTemporalAnimationModel* model = nullptr);
    ~CGameTemporal() override;

    // Drift and duration, once a tick.
    void AIUpdate() override;
    // Only a temporal without an end lets the game be saved.
    bool CanSaveGame(uint32_t& strref) override;
    // A temporal without an end waits out any time; the others leave.
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override;
    // Leaving the area ends it: unregistered and deleted.
    void RemoveFromArea() override;
    // The animation, while moving and over explored ground.
    void Render() override;

    bool IsPermanent() const { return m_bPermanent != 0; }

    std::unique_ptr<CGameAnimationType> m_animation;
    std::unique_ptr<CSound> m_sound;
    uint16_t m_animationId = 0;
    // The value it was made with; its low 16 bits are the projectile number.
    uint32_t m_value = 0;
    int32_t m_bMoving = 1;
    // Position and velocity in 1/1024 pixel.
    CPoint m_exactPosition;
    CPoint m_velocity;
    int16_t m_duration = 0;
    uint8_t m_fadeStart = 0;
    uint8_t m_blockedMode = kBlockedBounce;
    // Set when the duration is without end; kept once for the update and
    // once for saving.
    int32_t m_bPermanent = 0;
    int32_t m_bPermanentSave = 0;
    // The render bit a blast ring hands on (0x40 of its render bits).
    uint32_t m_renderBit = 0;
    // Cost per search-map terrain class: walls (0, 10, 13) blocked.
    uint8_t m_terrainTable[16] = {};

private:
    CGameTemporal(uint16_t animationId, uint32_t value, const uint8_t* colors, const CResRef& sound,
                  const CPoint& velocity, uint64_t packed, CTemporalAnimationModel* model);
    // Answers whether the temporal goes on this tick.
    bool RunsOn();
    // The new cell is a wall: bounce, disappear (true) or stop.
    bool MeetWall(const CPoint& before, const CPoint& after);
};
