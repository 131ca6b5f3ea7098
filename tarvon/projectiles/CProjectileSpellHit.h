#pragma once
// The one-shot animations at a point: a spell hit plays one animation on
// its target (or at a point), an ambient hit plays it at the point with its
// sound, a travel door opens, pulses four times and closes. All three hand
// their effects over the moment they are fired and then only show their
// animation, drawn through the area view's effect buffer with an optional
// palette taken from a bitmap.

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/projectiles/CProjectile.h"

#include <memory>

// What a one-shot animation shows: its cell, the bitmap whose palette
// recolours it, and how it is drawn.
class CProjectileOneShotLook {
public:
    CProjectileOneShotLook(const CResRef& palette, int32_t drawFlags, int32_t transparency);
    // The draw flags the effect buffer gets: the builder's plus 0x80, or 0x01
    // when the builder gave none.
    uint32_t EffectiveDrawFlags() const;
    // True on the last frame of the sequence (or without one).
    bool AtLastFrame() const;
    // Draws the current frame at the projectile through the area view's
    // effect buffer.
    void RenderAt(const CProjectile& projectile);

    CVidCell m_cell;
    CVidBitmapImage m_paletteImage;
    uint8_t m_usePaletteImage = 0;
    int32_t m_drawFlags = 0;
    uint8_t m_transparency = 0;
    CResRef m_animation;
    CResRef m_paletteName;

private:
    std::unique_ptr<uint32_t[]> m_paletteEntries;
};

class CProjectileSpellHit : public CProjectile, public CProjectileOneShotLook {
public:
    CProjectileSpellHit(const CResRef& animation, const CResRef& sound, const CResRef& palette, int32_t drawFlags,
                        int32_t transparency);
    void AIUpdate() override;
    void Render() override { RenderAt(*this); }
    // Delivers at once, then stands 1 pixel below the target's aim point (or
    // the point for a target id of -1 or one that no longer resolves).
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
};

class CProjectileAmbiant : public CProjectileSpellHit {
public:
    using CProjectileSpellHit::CProjectileSpellHit;
    // Stands at the point itself and plays its travel sound.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
};

class CProjectileTravelDoor : public CProjectile, public CProjectileOneShotLook {
public:
    enum : uint8_t { kOpening, kPulse1, kPulse2, kPulse3, kPulse4, kClosing };
    CProjectileTravelDoor(const CResRef& baseName, const CResRef& sound, const CResRef& palette, int32_t drawFlags,
                          int32_t transparency);
    void AIUpdate() override;
    void Render() override { RenderAt(*this); }
    // Stands 1 pixel above the aim point (or the point) at height 0 and
    // plays its travel sound.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;

    CString m_baseName;
    uint8_t m_doorState = kOpening;

private:
    void ShowAnimation(char suffix);
};

#include "tarvon/projectiles/CProjectileStrike.h"
