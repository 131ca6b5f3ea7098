#pragma once
// Big monsters drawn in several parts (family 1, subtypes 0 and 1; four by
// default): the three group files of the large bodies per part, prefix +
// "G" + file + part, cycle groups of sixteen facings, and the facings above
// the extend direction either from extend files (+ "E") or mirrored, by
// "extend_direction" and the "Sprite Mirror" setting at construction.
// Configured by [monster_quadrant] of the animation INI, else by built-in
// rows.

#include "pellix/base/CString.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/anim/MonsterParts.h"

#include <memory>

class CGameAnimationTypeMonsterQuadrant : public CGameAnimationTypeMonsterParts {
public:
    static constexpr int kGroupFiles = 3;

    CGameAnimationTypeMonsterQuadrant(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeMonsterQuadrant() override;

    void SetDirection(int32_t facing) override;
    const CVidColorPalette* GetLayerPalette(int32_t layer) const override;
    CString GetLayerResRef(int32_t layer) const override;
    int32_t GetPathSmooth() const override { return int32_t(m_pathSmooth); }
    const char* GetWalkSoundAlt() const override;
    const char* GetWalkSound(uint8_t terrainClass) const override;
    int32_t IsFalseColor() const override { return int32_t(m_falseColor); }
    int32_t IsMirrored() const override;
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
    bool GetCurrentResRefs(CString& first, CString& second, CString& third, CString& fourth) const override;
    void WriteINI(char*& text, uint32_t& length) const override;
    bool ReadINI(const char* name) override;

    // The facings above the extend direction come from extend files now.
    bool DrawsExtend() const;

    CString m_resRef;
    CVidCell* m_groupCell = nullptr;
    CVidCell* m_groupCellExtend = nullptr;
    // The group file of the current sequence (1 to 3).
    int m_groupFile = 1;
    std::unique_ptr<CVidCell[]> m_cells;
    // Made only when extend files are used.
    std::unique_ptr<CVidCell[]> m_extendCells;
    CVidColorPalette m_palette{1};
    uint16_t m_cycleGroup = 1;
    int16_t m_direction = 0;
    uint32_t m_falseColor = 1;
    uint8_t m_extendDirectionTest = 9;
    int32_t m_caster = 0;
    uint32_t m_bExtendDirection = 1;
    uint32_t m_pathSmooth = 0;

private:
    void SetDefaults(uint16_t id);
    int CellCount() const { return kGroupFiles * m_quadrants; }
    // Applies `apply` to every part of every loaded file.
    template <class Apply>
    void ForCells(Apply apply);

    mutable char m_walkSoundName[9] = {};
    uint32_t m_newPaletteEntries[256] = {};
};
