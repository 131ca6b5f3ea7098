#pragma once
// The older monster bodies of family 7 (the ids IsNewMonsterType leaves):
// files prefix + "G1" and "G2" of cycle groups of eight stored facing
// pairs, the facings above the extend direction kept in extend files
// ("G1E", "G2E") or, under "Sprite Mirror", drawn mirrored; no weapon or
// glow layers. Configured by [monster_old] of the animation INI, else by
// built-in rows chosen by the id.

#include "pellix/base/CString.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeMonsterOld : public CGameAnimationType {
public:
    CGameAnimationTypeMonsterOld(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeMonsterOld() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    const CVidColorPalette* GetLayerPalette(int32_t layer) const override;
    CString GetLayerResRef(int32_t layer) const override;
    int32_t DetectedByInfravision() const override { return m_detectedByInfravision; }
    const char* GetWalkSound(uint8_t terrainClass) const override;
    int32_t IsFalseColor() const override { return m_falseColor; }
    int32_t IsMirrored() const override;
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
    bool GetFrameAndCycle(int16_t& cycle, int16_t& frame) const override;
    bool GetCurrentResRefs(CString& first, CString& second, CString& third, CString& fourth) const override;
    void WriteINI(char*& text, uint32_t& length) const override;
    bool ReadINI(const char* name) override;

    // The built-in row of an id, written over what [general] gave.
    void SetDefaults(uint16_t id);

    CString m_resRef;
    CVidCell* m_currentCell;
    CVidCell* m_groupCell;
    CVidCell* m_groupExtendCell;
    CVidCell m_cellG1;
    CVidCell m_cellG1E;
    CVidCell m_cellG2;
    CVidCell m_cellG2E;
    CVidColorPalette m_palette{1};
    uint16_t m_cycleGroup = 1;
    int16_t m_direction = 0;
    int32_t m_falseColor = 1;
    int32_t m_translucent = 0;
    uint8_t m_detectedByInfravision = 1;
    uint8_t m_extendDirection = 9;

private:
    // Applies `apply` to the body cells (the extend ones only while they
    // are in use); codes above 0x0F do nothing.
    template <class Apply>
    void ForBody(uint8_t code, Apply apply);

    mutable char m_walkSoundName[9] = {};
    // The replacement palette's entries as the body draws them.
    uint32_t m_newPaletteEntries[256] = {};
};
