#pragma once
// Birds and other flyers that circle over an area (family 13): one cell
// file of cycle groups of nine stored facings, the others drawn mirrored;
// filed in the flight list, never lying down, unseen by infravision, on
// smoothed paths, and only flying or standing. Configured by [flying] of
// the animation INI, else by built-in rows chosen by the id.

#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeFlying : public CGameAnimationType {
public:
    // The flyer that is lit and masked by walls like a walking body.
    static constexpr uint16_t kLowFlyer = 0xD400;

    CGameAnimationTypeFlying(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeFlying() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    CString GetLayerResRef(int32_t layer) const override
    {
        (void)layer;
        return CString(m_cell.GetResRef());
    }
    int32_t CanLieDown() const override { return 0; }
    int32_t DetectedByInfravision() const override { return 0; }
    uint8_t GetListType() const override { return 2; }
    int32_t GetPathSmooth() const override { return 1; }
    int32_t IsFalseColor() const override { return int32_t(m_falseColor); }
    int32_t IsMirrored() const override { return m_direction > m_extendDirection ? 1 : 0; }
    int32_t IsBeginningOfSequence() const override { return m_currentCell->m_nCurrentFrame == 0 ? 1 : 0; }
    int32_t IsEndOfSequence() const override;
    int32_t IsFrameCycleDone() const override;
    void IncrementFrame() override { m_currentCell->FrameAdvance(); }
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

    // The built-in row of an id.
    void SetDefaults(uint16_t id);

    CVidCell* m_currentCell;
    CVidCell* m_groupCell;
    CVidCell m_cell;
    CVidColorPalette m_palette{1};
    int16_t m_cycleGroup = 1;
    int16_t m_direction = 0;
    uint32_t m_falseColor = 1;
    uint8_t m_extendDirection = 8;

private:
    uint32_t m_newPaletteEntries[256] = {};
};
