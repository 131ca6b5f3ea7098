#pragma once
// Monsters drawn in several parts (family 1 but subtypes 0, 1 and 3): every
// part has five group files, prefix + "G" + file + part, each group file
// its own replacement palette; facings above 8 are drawn mirrored. In
// split mode every cycle group and stored facing of a part lives in a file
// of its own, prefix + file + part + group digit + facing digit, loaded
// when the sequence or the facing changes. Configured by [monster_multi]
// of the animation INI, else by built-in rows for subtype 2.

#include "pellix/base/CString.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/anim/MonsterParts.h"

#include <memory>

class CGameAnimationTypeMonsterMulti : public CGameAnimationTypeMonsterParts {
public:
    static constexpr int kGroupFiles = 5;

    CGameAnimationTypeMonsterMulti(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeMonsterMulti() override;

    void SetDirection(int32_t facing) override;
    int32_t GetPathSmooth() const override { return 1; }
    const char* GetWalkSound(uint8_t terrainClass) const override;
    int32_t IsFalseColor() const override { return 0; }
    int32_t IsMirrored() const override { return m_direction > m_lastStoredDirection ? 1 : 0; }
    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override;
    void ClearColorEffects(uint8_t range) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period) override;
    void SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period) override;
    int16_t SetSequence(int16_t sequence) override;
    void GetExtent(CRect& rect, CPoint& centre, int32_t height) const override;
    int32_t GetHitHeight() const override;
    void GetLaunchOffset(CPoint& offset) const override;
    bool GetCurrentResRefs(CString& first, CString& second, CString& third, CString& fourth) const override;
    void WriteINI(char*& text, uint32_t& length) const override;
    bool ReadINI(const char* name) override;

    // Part `part` of group file `file` (1 to 5).
    CVidCell& Part(int file, int part) { return m_cells[size_t((file - 1) * m_quadrants + part)]; }

    CString m_resRef;
    CVidCell* m_groupCell = nullptr;
    // The group file of m_groupCell (1 to 5).
    int m_groupFile = 2;
    std::unique_ptr<CVidCell[]> m_cells;
    uint16_t m_cycleGroup = 0;
    int16_t m_direction = 0;
    CVidBitmapImage* m_currentPalette = nullptr;
    CVidBitmapImage m_palettes[kGroupFiles];
    uint8_t m_lastStoredDirection = 8;
    uint32_t m_doubleBlit = 0;
    uint32_t m_splitCevs = 0;
    char m_splitGroupSuffix = '0';
    char m_splitDirectionSuffix = '0';

private:
    void SetDefaults(uint16_t id);
    // The ids with built-in rows: subtype 2, low nibble 0 to 8.
    bool HasRow() const;
    int32_t StoredDirection() const;
    // Gives a part its file for the current group digit and facing.
    void LoadSplitPart(int file, int part);

    mutable char m_walkSoundName[9] = {};
    uint32_t m_newPaletteEntries[256] = {};
};
