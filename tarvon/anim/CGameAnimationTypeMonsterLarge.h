#pragma once
// Big monsters drawn from one cell at a time (family 9): three files,
// prefix + "G1", "G2", "G3", of cycle groups of eight facing pairs, the
// facings above the extend direction kept in extend files ("G1E" ...) or,
// under "Sprite Mirror", drawn mirrored from the other side. Configured by
// [monster_large] of the animation INI, else by a built-in row. The
// sixteen-facing family shares the body and differs where m_sixteen says.

#include "pellix/base/CString.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeMonsterLarge : public CGameAnimationType {
public:
    CGameAnimationTypeMonsterLarge(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeMonsterLarge() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    const CVidColorPalette* GetLayerPalette(int32_t layer) const override;
    CString GetLayerResRef(int32_t layer) const override;
    const char* GetWalkSound(uint8_t terrainClass) const override;
    int32_t IsFalseColor() const override { return int32_t(m_falseColor); }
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

    CString m_resRef;
    CVidCell* m_currentCell;
    CVidCell* m_groupCell;
    CVidCell* m_groupCellExtend;
    CVidCell m_cellG1;
    CVidCell m_cellG1E;
    CVidCell m_cellG2;
    CVidCell m_cellG2E;
    CVidCell m_cellG3;
    CVidCell m_cellG3E;
    CVidColorPalette m_palette{1};
    uint16_t m_cycleGroup = 1;
    int16_t m_direction = 0;
    uint32_t m_falseColor = 1;
    uint8_t m_extendDirection = 9;

protected:
    // The sixteen-facing family: one cycle per facing, its own rows,
    // footsteps, section and whole-image colour effects.
    struct Sixteen {};
    CGameAnimationTypeMonsterLarge(uint16_t id, const uint8_t* colors, int32_t facing, Sixteen);

    const bool m_sixteen;
    mutable char m_walkSoundName[9] = {};

private:
    void Build(uint16_t id, const uint8_t* colors, int32_t facing);
    void SetDefaults(uint16_t id);
    // The cycle of a facing drawn as it is.
    int32_t PlainCycle(int32_t facing) const;
    // The body cells the colour operations reach (the extend files only
    // when they were loaded); returns how many.
    int BodyCells(CVidCell* (&cells)[6]);

    // The replacement palette's entries as the body draws them.
    uint32_t m_newPaletteEntries[256] = {};
};
