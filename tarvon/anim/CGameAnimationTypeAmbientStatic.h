#pragma once
// Animals and people of an area's background that stay on the spot
// (family 11): one base file "G1" of cycle groups of eight stored facing
// pairs, the facings above 7 in the extend file "G1E" or, under "Sprite
// Mirror", drawn mirrored. Configured by [ambient_static] of the animation
// INI, else by built-in rows chosen by the id.

#include "pellix/base/CString.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeAmbientStatic : public CGameAnimationType {
public:
    CGameAnimationTypeAmbientStatic(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeAmbientStatic() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    CString GetLayerResRef(int32_t layer) const override;
    int32_t IsFalseColor() const override { return int32_t(m_falseColor); }
    int32_t IsInvulnerable() const override { return int32_t(m_invulnerable); }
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
    // The cells of a prefix: "G1", and "G1E" unless mirrored drawing.
    void SetCells(const CString& prefix);

    CVidCell* m_currentCell;
    CVidCell* m_groupCell;
    CVidCell* m_groupCellExtend;
    CVidCell m_cellG1;
    CVidCell m_cellG1E;
    CVidColorPalette m_palette{1};
    uint16_t m_cycleGroup = 0;
    int16_t m_direction = 0;
    uint32_t m_falseColor = 1;
    uint32_t m_invulnerable = 0;
    uint8_t m_extendDirection = 7;

private:
    template <class Apply>
    void ForCells(Apply apply);
    uint32_t m_newPaletteEntries[256] = {};
};
