#pragma once
// Newer multi-part monsters (family 1, subtype 3): the parts of the general
// monster body, two group files per part, prefix + "G" + file + part, of
// cycle groups of nine stored facings (the others drawn mirrored), in split
// mode one file per cycle group (the group's digit appended), with the
// general body's translucency, infravision, lying down, path smoothing and
// shoot group. Configured by [multi_new] of the animation INI, else by a
// built-in row.

#include "pellix/base/CString.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/anim/MonsterParts.h"

#include <memory>

class CGameAnimationTypeMonsterMultiNew : public CGameAnimationTypeMonsterParts {
public:
    static constexpr int kGroupFiles = 2;

    CGameAnimationTypeMonsterMultiNew(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeMonsterMultiNew() override;

    void SetDirection(int32_t facing) override;
    const CVidColorPalette* GetLayerPalette(int32_t layer) const override;
    CString GetLayerResRef(int32_t layer) const override;
    int32_t CanLieDown() const override { return m_canLieDown & 0xFF; }
    int32_t DetectedByInfravision() const override { return m_detectedByInfravision; }
    int32_t GetPathSmooth() const override { return m_pathSmooth; }
    const char* GetWalkSound(uint8_t terrainClass) const override;
    int32_t IsFalseColor() const override { return int32_t(m_falseColor); }
    int32_t IsMirrored() const override { return m_direction > m_lastStoredDirection ? 1 : 0; }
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

    CString m_resRef;
    CVidCell* m_groupCell = nullptr;
    // The group file of the current sequence (1 or 2).
    int m_groupFile = 1;
    std::unique_ptr<CVidCell[]> m_cells;
    CVidColorPalette m_palette{1};
    int16_t m_cycleGroup = 1;
    int16_t m_direction = 0;
    int16_t m_shootGroup = 3;
    uint32_t m_falseColor = 1;
    uint8_t m_lastStoredDirection = 8;
    int32_t m_splitCevs = 0;
    char m_splitSuffix = 0;
    int32_t m_translucent = 0;
    uint8_t m_detectedByInfravision = 1;
    int32_t m_canLieDown = 1;
    int32_t m_pathSmooth = 0;
    char m_shootSuffix = '3';

private:
    int CellCount() const { return kGroupFiles * m_quadrants; }
    int32_t StoredDirection() const;

    mutable char m_walkSoundName[9] = {};
    uint32_t m_newPaletteEntries[256] = {};
};
