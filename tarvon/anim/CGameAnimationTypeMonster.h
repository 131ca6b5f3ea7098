#pragma once
// The general monster body (family 7, the ids IsNewMonsterType gives it):
// two cell files, prefix + "G1" and prefix + "G2", of cycle groups of nine
// stored facings (the seven others drawn mirrored), in split mode one file
// per cycle group; over the body an optional weapon layer (files named by
// the prefix, the file and the weapon's two-letter code) and an optional
// glow layer drawn bright. Configured by [monster] of the animation INI,
// else by built-in rows chosen by the id.

#include "pellix/base/CString.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeMonster : public CGameAnimationType {
public:
    static constexpr uint16_t kVariantAttacker = 0x7F3D;

    CGameAnimationTypeMonster(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeMonster() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    void EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                     const uint16_t* values) override;
    const CVidColorPalette* GetLayerPalette(int32_t layer) const override;
    CString GetLayerResRef(int32_t layer) const override;
    int32_t CanLieDown() const override { return m_canLieDown & 0xFF; }
    int32_t DetectedByInfravision() const override { return m_detectedByInfravision; }
    int32_t GetPathSmooth() const override { return m_pathSmooth; }
    const char* GetWalkSoundAlt() const override;
    const char* GetWalkSound(uint8_t terrainClass) const override;
    int32_t IsFalseColor() const override { return m_falseColor; }
    int32_t IsMirrored() const override { return m_direction > m_lastStoredDirection ? 1 : 0; }
    int32_t IsBeginningOfSequence() const override;
    int32_t IsEndOfSequence() const override;
    int32_t IsFrameCycleDone() const override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override;
    void ClearColorEffects(uint8_t range) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period) override;
    void SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period) override;
    void SetColorRange(uint8_t range, uint8_t gradient) override;
    void SetColorRanges(uint8_t gradient) override;
    int16_t SetSequence(int16_t sequence) override;
    void GetExtent(CRect& rect, CPoint& centre, int32_t height) const override;
    int32_t IsAwakeReversed() const override { return m_animationID != kVariantAttacker ? 1 : 0; }
    bool GetFrameAndCycle(int16_t& cycle, int16_t& frame) const override;
    bool GetCurrentResRefs(CString& first, CString& second, CString& third, CString& fourth) const override;
    void WriteINI(char*& text, uint32_t& length) const override;
    bool ReadINI(const char* name) override;

    // The creature's choice for the variant attacker's shot: the cycle
    // group and the file digit it is drawn from.
    virtual void SetShootGroup(int32_t group) { m_shootGroup = int16_t(group); }
    virtual void SetShootSuffix(char suffix) { m_shootSuffix = suffix; }

    // The built-in row of an id, written over what [general] gave.
    void SetDefaults(uint16_t id);

    CString m_resRef;
    CVidCell* m_currentCell;
    CVidCell* m_groupCell;
    CVidCell m_cellG1;
    CVidCell m_cellG2;
    CVidColorPalette m_palette{1};
    CVidCell* m_currentWeaponCell = nullptr;
    CVidCell* m_weaponGroupCell = nullptr;
    CVidCell m_weaponCellG1;
    CVidCell m_weaponCellG2;
    CVidColorPalette m_weaponPalette{1};
    int16_t m_cycleGroup = 1;
    int16_t m_direction = 0;
    int16_t m_shootGroup = 3;
    int32_t m_falseColor = 1;
    int32_t m_translucent = 0;
    int32_t m_bPalettes = 0;
    CResRef m_palette1;
    CResRef m_palette2;
    int32_t m_renderWeapon = 1;
    int32_t m_hideWeapons = 0;
    uint8_t m_detectedByInfravision = 1;
    uint8_t m_lastStoredDirection = 8;
    int32_t m_canLieDown = 1;
    int32_t m_pathSmooth = 0;
    int32_t m_splitCevs = 0;
    char m_splitSuffix = 0;
    char m_shootSuffix = '3';
    int32_t m_bGlow = 0;
    CString m_resRefGlow;
    CVidCell* m_currentGlowCell;
    CVidCell* m_glowGroupCell;
    CVidCell m_glowCellG1;
    CVidCell m_glowCellG2;

private:
    // The stored direction of a facing: 16 - d above the last stored one.
    int32_t StoredDirection(int32_t facing) const;
    // Applies `apply` to the layer's cells: the body for codes 0x00-0x0F,
    // the weapon for 0x10-0x1F while one is current; nothing else.
    template <class Apply>
    void ForLayer(uint8_t code, Apply apply);

    // The footstep name handed out last.
    mutable char m_walkSoundName[9] = {};
    // The replacement palette's entries as the body draws them.
    uint32_t m_newPaletteEntries[256] = {};
};
