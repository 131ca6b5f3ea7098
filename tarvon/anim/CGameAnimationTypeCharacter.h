#pragma once
// Paper-doll characters (families 5 and 6, newer subtypes): a body whose
// pictures change with the armour worn and up to three equipment layers
// (weapon, shield, helmet) drawn over or under it in an order set by the
// direction faced. Section [character] of the animation INI, else built-in
// defaults chosen by the id's body family, form and race row. The body and
// its layers store nine facings (0 to 8) per cycle group; 9 to 15 are drawn
// mirrored. One frame counter, the body's, drives every layer.

#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeCharacter : public CGameAnimationType {
public:
    // Attack styles: which attack files every layer holds.
    static constexpr uint8_t kStyleRangedSA = 1;
    static constexpr uint8_t kStyleRangedSX = 2;
    static constexpr uint8_t kStyleRangedSS = 3;
    static constexpr uint8_t kStyleOneHanded = 4;
    static constexpr uint8_t kStyleTwoHanded = 5;
    static constexpr uint8_t kStyleOffHandOnly = 0x11;
    static constexpr uint8_t kStyleTwoWeapons = 0x13;
    static constexpr uint32_t kFlagTwoHanded = 0x2;
    static constexpr uint32_t kFlagOnTop = 0x80;
    static constexpr uint32_t kFlagTwoHandedToo = 0x1000;

    CGameAnimationTypeCharacter(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeCharacter() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    void EquipArmor(char level, const CEquipColors& colors) override;
    void EquipHeadgear(const CString& code, const CEquipColors& colors) override;
    void EquipShield(const CString& code, const CEquipColors& colors) override;
    void EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                     const uint16_t* values) override;
    const CVidColorPalette* GetLayerPalette(int32_t layer) const override;
    CString GetLayerResRef(int32_t layer) const override;
    CString GetBaseName() const override { return m_resRef; }
    int32_t CanLieDown() const override { return m_canLieDown; }
    int32_t DetectedByInfravision() const override { return m_detectedByInfravision; }
    const char* GetArmorSound() const override;
    const char* GetWalkSound(uint8_t terrainClass) const override;
    int32_t IsFalseColor() const override { return m_falseColor; }
    int32_t IsInvulnerable() const override { return 0; }
    int32_t IsMirrored() const override { return m_direction > m_extendDirection ? 1 : 0; }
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
    bool GetCurrentResRefs(CString& body, CString& weapon, CString& shield, CString& helmet) const override;
    void WriteINI(char*& text, uint32_t& length) const override;
    bool ReadINI(const char* name) override;

    // The built-in configuration of an id without a [character] section.
    void SetDefaults(uint16_t id);
    // The stored direction of the current facing (0 to 8).
    int32_t StoredDirection() const;
    // Whether each layer exists (its current cell is set).
    bool HasWeapon() const { return m_currentWeaponCell != nullptr; }
    bool HasShield() const { return m_currentShieldCell != nullptr; }
    bool HasHelmet() const { return m_currentHelmetCell != nullptr; }

    CString m_resRefPaperDoll;
    CString m_resRef;
    CString m_heightCode;
    CString m_heightCodeHelmet;
    CString m_heightCodeShield;
    char m_armorCode = '1';
    char m_armorMaxCode = '4';
    CVidCell* m_currentCell = nullptr;
    CVidCell* m_groupCell = nullptr;
    CVidCell m_cellG1;
    CVidCell m_cellCA;
    CVidCell m_cellAttack1;
    CVidCell m_cellAttack2;
    CVidCell m_cellAttack3;
    CVidColorPalette m_charPalette{1};
    CString m_weaponCode;
    CVidCell* m_currentWeaponCell = nullptr;
    CVidCell* m_weaponGroupCell = nullptr;
    CVidCell m_weaponCellG1;
    CVidCell m_weaponCellAttack1;
    CVidCell m_weaponCellAttack2;
    CVidCell m_weaponCellAttack3;
    CVidColorPalette m_weaponPalette{1};
    CString m_shieldCode;
    CVidCell* m_currentShieldCell = nullptr;
    CVidCell* m_shieldGroupCell = nullptr;
    CVidCell m_shieldCellG1;
    CVidCell m_shieldCellAttack1;
    CVidCell m_shieldCellAttack2;
    CVidCell m_shieldCellAttack3;
    CVidColorPalette m_shieldPalette{1};
    CString m_helmetCode;
    CVidCell* m_currentHelmetCell = nullptr;
    CVidCell* m_helmetGroupCell = nullptr;
    CVidCell m_helmetCellG1;
    CVidCell m_helmetCellCA;
    CVidCell m_helmetCellAttack1;
    CVidCell m_helmetCellAttack2;
    CVidCell m_helmetCellAttack3;
    CVidColorPalette m_helmetPalette{1};
    uint16_t m_cycleGroup = 1;
    int16_t m_direction = 0;
    int32_t m_renderWeapons = 1;
    int32_t m_hideWeapons = 0;
    int32_t m_renderHelmet = 1;
    int32_t m_equipHelmet = 1;
    int32_t m_weaponOnTop = 0;
    int32_t m_falseColor = 1;
    uint8_t m_attackStyle = kStyleOneHanded;
    uint8_t m_extendDirection = 8;
    uint8_t m_detectedByInfravision = 1;
    uint8_t m_canLieDown = 1;
    char m_resRefArmorBase = 'B';
    char m_resRefArmorSpecific = 'C';
    int32_t m_doubleBlit = 0;
    int32_t m_splitCevs = 0;
    char m_splitSuffix = 0;

private:
    // What `SetColorEffectAll` last wrote into every worn layer's cells, kept
    // while no other colour effect was set or cleared since: a pulse writes
    // the same colour tick after tick, and rewriting every range of every
    // cell each time is most of its cost. Never kept for a tint (kind 0 on a
    // body without false colour), which drawing writes over.
    struct CAllColorEffect {
        bool m_bHeld = false;
        uint8_t m_kind = 0;
        uint8_t m_period = 0;
        uint8_t m_layers = 0;
        uint32_t m_color = 0;
    };
    CAllColorEffect m_allColorEffect;
    // The worn layers and the body's false colour, as bits: what decides
    // which cells `SetColorEffectAll` writes.
    uint8_t ColorEffectLayers() const;
    // Layer 0 body, 1 weapon, 2 shield, 3 helmet: its cells (null-ended).
    void LayerCells(int32_t layer, CVidCell* (&cells)[6]);
    // Weapon (1), shield (2) and helmet (3) layers count only while drawn;
    // the body (0) always.
    bool EquipmentLayerWorn(int32_t layer) const;
    CVidColorPalette* LayerPalette(int32_t layer);
    // The body cell of G1 bound to its name with the split digit.
    void LoadBodyG1();
    // Binds a layer's attack cells to prefix + the three suffixes (null:
    // the cell keeps its file).
    static void LoadAttackCells(CVidCell* (&cells)[3], const CString& prefix, const char* a, const char* b,
                                const char* c);
    void BodyAttackCells(const char* a, const char* b, const char* c);
    void WeaponAttackCells(const char* a, const char* b, const char* c);
    void HelmetAttackCells(const char* a, const char* b, const char* c);
    void ShieldAttackCells(const char* a, const char* b, const char* c);
    // The style's three attack files of the body and helmet.
    void StyleFiles(const char*& a, const char*& b, const char*& c) const;
    // Current and group cell at G1, ranges from the colours, cycle and frame
    // of the body.
    void BuildLayer(CVidCell*& current, CVidCell*& group, CVidCell& g1, CVidColorPalette& palette,
                    const CEquipColors& colors);
    void FillRanges(CVidColorPalette& palette, const CEquipColors& colors);
    void SetLayerFrame(int32_t frame);
    void ClearLayerRange(int32_t layer, int32_t range);
    void SetWeaponLayer(const CEquipColors& colors, uint32_t flags);
    void OffHand(const CString& code, const CEquipColors& colors);
    void MainHand(const CString& code, const CEquipColors& colors, uint32_t flags);

    uint8_t m_family = 0;
    // The replacement palette's entries: the body cell keeps a reference to
    // them, so they live as long as the animation.
    uint32_t m_newPaletteEntries[256] = {};
    // Names handed out by the sound operations.
    mutable char m_soundName[9] = {};
};
