#pragma once
// Humanoid monsters that carry a visible weapon (family 8; family 2 for the
// spell-casting kind below): a body from two cell files, G1 (standing,
// walking, most sequences) and G2 (attacks, shooting), and a weapon layer
// from the same prefix and the first letter of the weapon's code, built
// only for the two weapon codes the animation names. Eight stored
// directions per cycle group; facings above 9 come from extend ("E") files
// or, with "Sprite Mirror" on, are drawn mirrored. Section
// [monster_layered] of the animation INI, else built-in rows.

#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeMonsterLayered : public CGameAnimationType {
public:
    CGameAnimationTypeMonsterLayered(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeMonsterLayered() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    void EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                     const uint16_t* values) override;
    const CVidColorPalette* GetLayerPalette(int32_t layer) const override;
    CString GetLayerResRef(int32_t layer) const override;
    const char* GetWalkSound(uint8_t terrainClass) const override;
    int32_t IsFalseColor() const override { return m_falseColor; }
    int32_t IsInvulnerable() const override { return m_invulnerable; }
    int32_t IsMirrored() const override { return SpriteMirror() && m_direction > 9 ? 1 : 0; }
    int32_t IsBeginningOfSequence() const override { return m_currentCell->m_nCurrentFrame == 0 ? 1 : 0; }
    int32_t IsEndOfSequence() const override { return m_currentCell->IsEndOfSequence() ? 1 : 0; }
    int32_t IsFrameCycleDone() const override { return m_currentCell->IsFrameCycleDone() ? 1 : 0; }
    void IncrementFrame() override;
    void DecrementFrame() override;
    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override;
    void ClearColorEffects(uint8_t code) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t kind, uint8_t code, uint32_t color, uint8_t period) override;
    void SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period) override;
    void SetColorRange(uint8_t code, uint8_t row) override;
    void SetColorRanges(uint8_t row) override;
    int16_t SetSequence(int16_t sequence) override;
    bool GetFrameAndCycle(int16_t& cycle, int16_t& frame) const override;
    bool GetCurrentResRefs(CString& body, CString& weapon, CString& third, CString& fourth) const override;
    void WriteINI(char*& text, uint32_t& length) const override;
    bool ReadINI(const char* name) override;

    // The program option "Sprite Mirror".
    static bool SpriteMirror();
    bool HasWeapon() const { return m_currentWeaponCell != nullptr; }

    CString m_resRef;
    CVidCell* m_currentCell = nullptr;
    CVidCell* m_groupCell = nullptr;
    CVidCell* m_groupCellE = nullptr;
    CVidCell m_cellG1;
    CVidCell m_cellG1E;
    CVidCell m_cellG2;
    CVidCell m_cellG2E;
    CVidColorPalette m_palette{1};
    CVidCell* m_currentWeaponCell = nullptr;
    CVidCell* m_weaponGroupCell = nullptr;
    CVidCell* m_weaponGroupCellE = nullptr;
    CVidCell m_weaponCellG1;
    CVidCell m_weaponCellG1E;
    CVidCell m_weaponCellG2;
    CVidCell m_weaponCellG2E;
    CVidColorPalette m_weaponPalette{1};
    uint16_t m_cycleGroup = 1;
    int16_t m_direction = 0;
    int32_t m_renderWeapon = 1;
    int32_t m_hideWeapons = 0;
    int32_t m_weaponOnTop = 0;
    uint8_t m_weaponIndex = 0;
    uint8_t m_extendDirection = 9;
    CString m_resRefWeapon1;
    CString m_resRefWeapon2;
    // The spell kind's own settings; the plain kind keeps these values.
    int32_t m_falseColor = 1;
    uint8_t m_invulnerable = 0;
    int32_t m_dualAttack = 0;

protected:
    // The spell kind: its rows, sequence table, section and colours.
    CGameAnimationTypeMonsterLayered(uint16_t id, const uint8_t* colors, int32_t facing, bool spell);

private:
    void Construct(uint16_t id, const uint8_t* colors, int32_t facing);
    void SetDefaults(uint16_t id);
    // The cells of layer 0 (body) or 1 (weapon) loaded now (null-ended).
    void LayerCells(int32_t layer, CVidCell* (&cells)[5]);
    // The body or weapon cell of a stored cycle for the current facing.
    void ApplyDirection(CVidCell*& current, CVidCell* group, CVidCell* groupE) const;
    void ClearLayer(int32_t layer, int32_t range);

    bool m_spell = false;
    mutable char m_soundName[9] = {};
};
