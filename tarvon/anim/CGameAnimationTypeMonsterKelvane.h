#pragma once
// Monsters of family 14 that keep every sequence in a cell file of its own
// (fourteen files, each with an extend file for the facings above the
// extend direction, or drawn mirrored under "Sprite Mirror"), one cycle per
// facing pair and no colour ranges; a weapon layer named by the body prefix
// and the first letter of the weapon's code is drawn in front of or behind
// the body by facing and by the hand that holds it. Configured by
// [monster_kelvane] of the animation INI, else by built-in rows.

#include "pellix/base/CString.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeMonsterKelvane : public CGameAnimationType {
public:
    // The body files in their order; the weapon has all but De and Tw.
    enum File { kA1, kA2, kA3, kA4, kGu, kSl, kDe, kGH, kSd, kSc, kSp, kCa, kTw, kWk, kFileCount };
    static constexpr int kWeaponFileCount = 12;

    CGameAnimationTypeMonsterKelvane(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeMonsterKelvane() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    void EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                     const uint16_t* values) override;
    const CVidColorPalette* GetLayerPalette(int32_t layer) const override
    {
        (void)layer;
        return nullptr;
    }
    CString GetLayerResRef(int32_t layer) const override { return layer == 0 ? m_resRef : CString(); }
    int32_t DetectedByInfravision() const override { return m_detectedByInfravision; }
    const char* GetWalkSound(uint8_t terrainClass) const override;
    int32_t IsFalseColor() const override { return 0; }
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
    int16_t SetSequence(int16_t sequence) override;
    int32_t IsAwakeReversed() const override { return 0; }
    bool GetFrameAndCycle(int16_t& cycle, int16_t& frame) const override;
    bool GetCurrentResRefs(CString& first, CString& second, CString& third, CString& fourth) const override;
    void WriteINI(char*& text, uint32_t& length) const override;
    bool ReadINI(const char* name) override;

    // The built-in row of an id, written over what [general] gave.
    void SetDefaults(uint16_t id);

    CVidCell& BodyCell(File file) { return m_bodyCells[2 * file]; }
    CVidCell& BodyExtendCell(File file) { return m_bodyCells[2 * file + 1]; }
    // The weapon file of a body file (the walk file's for De and Tw).
    static int WeaponFileOf(File file);

    CString m_resRef;
    CVidCell* m_currentCell;
    CVidCell* m_groupCell;
    CVidCell* m_groupExtendCell;
    // Each body file's base cell, then its extend cell.
    CVidCell m_bodyCells[2 * kFileCount];
    CVidCell* m_currentWeaponCell = nullptr;
    CVidCell* m_weaponGroupCell = nullptr;
    CVidCell* m_weaponGroupExtendCell = nullptr;
    CVidCell m_weaponCells[2 * kWeaponFileCount];
    int16_t m_direction = 0;
    int32_t m_renderWeapon = 1;
    int32_t m_hideWeapons = 0;
    int32_t m_weaponLeftHand = 0;
    uint8_t m_detectedByInfravision = 1;
    uint8_t m_extendDirection = 9;

private:
    // The body file m_groupCell is.
    File GroupFile() const { return File((m_groupCell - m_bodyCells) / 2); }
    // Points the weapon pair at the weapon file of a body file.
    void ChooseWeaponFile(File file);
    template <class Apply>
    void ForLayer(uint8_t code, Apply apply);

    mutable char m_walkSoundName[9] = {};
    // The replacement palette's entries as the body draws them.
    uint32_t m_newPaletteEntries[256] = {};
};
