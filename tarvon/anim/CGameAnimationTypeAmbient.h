#pragma once
// Small creatures and townsfolk of an area's background that move about
// (family 12): one base file "G1" of cycle groups of five stored facings,
// the facings above 9 in the extend file "G1E" or, under "Sprite Mirror",
// drawn mirrored; footsteps by terrain, and list type 2 keeps a body in
// the flying list and to flight-only sequences. Configured by [ambient] of
// the animation INI, else by built-in rows chosen by the id.

#include "pellix/base/CString.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeAmbient : public CGameAnimationType {
public:
    // The bat flock: flies, draws no wall mask and keeps its own tint.
    static constexpr uint16_t kFlock = 0xC500;

    CGameAnimationTypeAmbient(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeAmbient() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    const CVidColorPalette* GetLayerPalette(int32_t layer) const override;
    CString GetLayerResRef(int32_t layer) const override { return layer == 0 ? m_resRef : CString(); }
    int32_t DetectedByInfravision() const override { return m_listType != 2 ? 1 : 0; }
    uint8_t GetListType() const override { return m_listType; }
    void SetListType(uint8_t listType) override { m_listType = listType; }
    int32_t GetPathSmooth() const override { return int32_t(m_pathSmooth); }
    const char* GetWalkSound(uint8_t terrainClass) const override;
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
    void WriteINI(char*& text, uint32_t& length) const override;
    bool ReadINI(const char* name) override;

    // The built-in row of an id, written over what [general] gave.
    void SetDefaults(uint16_t id);

    CString m_resRef;
    CVidCell* m_currentCell;
    CVidCell* m_groupCell;
    CVidCell* m_groupCellExtend;
    CVidCell m_cellG1;
    CVidCell m_cellG1E;
    CVidColorPalette m_palette{1};
    uint16_t m_cycleGroup = 1;
    int16_t m_direction = 0;
    uint32_t m_falseColor = 1;
    uint32_t m_invulnerable = 0;
    uint32_t m_pathSmooth = 0;
    uint8_t m_listType = 0;
    uint8_t m_extendDirection = 9;

private:
    template <class Apply>
    void ForCells(Apply apply);
    mutable char m_walkSoundName[9] = {};
    uint32_t m_newPaletteEntries[256] = {};
};
