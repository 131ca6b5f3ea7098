#pragma once
// Townsfolk and other bodies that stand or act on the spot with a fixed
// facing (ids 0x4000-0x4FFF): one cell file whose cycles hold sixteen
// facings per cycle group. The cell is named by "resref" in the
// [town_static] section of the animation's INI, else by built-in defaults
// chosen by the id's lower nibbles. A false-colour body takes its seven
// colour ranges from the creature's colour choices.

#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeTownStatic : public CGameAnimationType {
public:
    CGameAnimationTypeTownStatic(uint16_t id, const uint8_t* colors, int32_t facing);

    bool ReadINI(const char* name) override;
    int16_t SetSequence(int16_t sequence) override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    int32_t IsEndOfSequence() const override;
    int32_t IsBeginningOfSequence() const override;
    int32_t CanLieDown() const override { return m_canLieDown; }
    int32_t IsFalseColor() const override { return int32_t(m_falseColor); }
    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    bool GetFrameAndCycle(int16_t& cycle, int16_t& frame) const override;
    bool GetCurrentResRefs(CString& first, CString& second, CString& third, CString& fourth) const override;
    CString GetLayerResRef(int32_t layer) const override
    {
        (void)layer;
        return CString(m_cell.GetResRef());
    }
    // The frame height while no height was given.
    int32_t GetHeight() const override;
    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override;
    // Colour effects on the one cell: by range with false colour, else on
    // the whole image (kind 0 its tint).
    void ClearColorEffects(uint8_t range) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period) override;
    void SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period) override;
    void SetColorRange(uint8_t range, uint8_t gradient) override;
    void SetColorRanges(uint8_t gradient) override;
    void WriteINI(char*& text, uint32_t& length) const override;

    // The built-in cell name and settings of an id without an INI.
    void SetDefaults(uint16_t id);

    // The body cell; the current one is always it for this kind.
    mutable CVidCell m_cell;
    // The seven colour ranges the cell shares while false colour is on.
    CVidColorPalette m_palette{1};
    int16_t m_cycleGroup = 0;
    int16_t m_direction = 0;
    uint32_t m_falseColor = 1;
    uint8_t m_canLieDown = 1;
    // The replacement palette's colours while one is loaded.
    uint32_t m_newPaletteEntries[256] = {};
};
