#pragma once
// The older paper-doll characters (families 5 and 6, older subtypes): a body
// whose files follow the armour level, a shadow drawn beneath it and up to
// three item layers (weapon, shield, helmet) laid over or under it in an
// order set by the direction faced. Every file stores eight facing pairs per
// cycle group; the facings above the extend direction live in extend files
// ("E") or, under "Sprite Mirror", are drawn mirrored from the base files.
// Configured by [character_old] of the animation INI, else built-in rows.
// Dressing, layer queries, sounds and colours: CGameAnimationTypeCharacterOldEquip.cpp.

#include "pellix/base/CString.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"

// One drawing layer: the drawn cell, the sequence (base) cell and the
// extend cell, pointing into the layer's own file pairs. A null drawn cell
// means the layer is absent.
class CCharacterOldLayer {
public:
    // File slots; weapon and shield have no CA files.
    enum Slot { kG1, kW2, kCA, kA1, kA3, kA5, kSlots };

    CCharacterOldLayer(CVidCell* cells, bool hasCA) : m_cells(cells), m_hasCA(hasCA) {}
    CCharacterOldLayer(const CCharacterOldLayer&) = delete;
    CCharacterOldLayer& operator=(const CCharacterOldLayer&) = delete;

    // The base (extend false) or extend cell of a slot; null for a slot the
    // layer lacks.
    CVidCell* Cell(int slot, bool extend) const;
    // Sequence and extend cells made the slot's pair.
    void Use(int slot)
    {
        m_sequence = Cell(slot, false);
        m_extend = Cell(slot, true);
    }

    CVidCell* m_drawn = nullptr;
    CVidCell* m_sequence = nullptr;
    CVidCell* m_extend = nullptr;

private:
    CVidCell* m_cells;
    bool m_hasCA;
};

class CGameAnimationTypeCharacterOld : public CGameAnimationType {
public:
    static constexpr uint8_t kStyleSA = 1;
    static constexpr uint8_t kStyleSX = 2;
    static constexpr uint8_t kStyleA1Only = 3;
    static constexpr uint8_t kStyleStart = 28;  // A1, A3 and A5
    static constexpr uint32_t kFlagTwoHanded = 0x2;
    static constexpr uint32_t kFlagOnTop = 0x80;
    static constexpr uint32_t kFlagTwoHandedToo = 0x1000;

    CGameAnimationTypeCharacterOld(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeCharacterOld() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    void EquipArmor(char level, const CEquipColors& colors) override;
    void EquipHeadgear(const CString& code, const CEquipColors& colors) override;
    void EquipShield(const CString& code, const CEquipColors& colors) override;
    void EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                     const uint16_t* values) override;
    const CVidColorPalette* GetLayerPalette(int32_t code) const override;
    CString GetLayerResRef(int32_t code) const override;
    CString GetBaseName() const override { return m_resRef; }
    int32_t CanLieDown() const override { return m_canLieDown; }
    int32_t DetectedByInfravision() const override { return m_detectedByInfravision; }
    int32_t GetPathSmooth() const override { return 1; }
    const char* GetArmorSound() const override;
    const char* GetWalkSound(uint8_t terrainClass) const override;
    int32_t IsFalseColor() const override { return m_falseColor; }
    int32_t IsInvulnerable() const override { return 0; }
    int32_t IsMirrored() const override;
    int32_t IsBeginningOfSequence() const override;
    int32_t IsEndOfSequence() const override;
    int32_t IsFrameCycleDone() const override;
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

    // The built-in configuration of an id without a [character_old] section.
    void SetDefaults(uint16_t id);

    bool HasWeapon() const { return m_weapon.m_drawn != nullptr; }
    bool HasShield() const { return m_shield.m_drawn != nullptr; }
    bool HasHelmet() const { return m_helmet.m_drawn != nullptr; }

    CString m_resRef;
    CString m_resRefShadow{"CSHD"};
    CString m_heightCode;
    CString m_heightCodeHelmet;
    char m_armorCode = '1';
    // '1' before the INI is read, as every built-in row: a section without
    // the key keeps a defined level.
    char m_armorMaxCode = '1';
    CVidCell m_bodyCells[12];
    CCharacterOldLayer m_body{m_bodyCells, true};
    CVidColorPalette m_charPalette{1};
    CString m_weaponCode;
    CVidCell m_weaponCells[10];
    CCharacterOldLayer m_weapon{m_weaponCells, false};
    CVidColorPalette m_weaponPalette{1};
    CString m_shieldCode;
    CVidCell m_shieldCells[10];
    CCharacterOldLayer m_shield{m_shieldCells, false};
    CVidColorPalette m_shieldPalette{1};
    CString m_helmetCode;
    CVidCell m_helmetCells[12];
    CCharacterOldLayer m_helmet{m_helmetCells, true};
    CVidColorPalette m_helmetPalette{1};
    CVidCell m_shadowCells[12];
    CCharacterOldLayer m_shadow{m_shadowCells, true};
    uint16_t m_cycleGroup = 1;
    int16_t m_direction = 0;
    int32_t m_renderWeapons = 1;
    int32_t m_hideWeapons = 0;
    int32_t m_renderHelmet = 1;
    int32_t m_equipHelmet = 1;
    int32_t m_weaponOnTop = 0;
    int32_t m_falseColor = 1;
    uint8_t m_attackStyle = kStyleStart;
    uint8_t m_extendDirection = 9;
    uint8_t m_detectedByInfravision = 1;
    uint8_t m_invulnerable = 0;
    uint8_t m_canLieDown = 1;

private:
    // A layer's files: prefix + suffix into the slot's base cell and, unless
    // "Sprite Mirror" is on, prefix + suffix + "E" into its extend cell (the
    // shadow takes its "X" file there under the setting). Names are cut to
    // eight characters.
    void LoadPair(CCharacterOldLayer& layer, int slot, const CString& prefix, const char* suffix, bool shadow = false);
    // The attack files of the current style into the slots of a layer.
    void LoadStyleFiles(CCharacterOldLayer& layer, const CString& prefix, bool shadow = false);
    // The drawn cell and cycle of an item layer for the current direction
    // and the body's frame.
    void PlaceLayer(CCharacterOldLayer& layer);
    // Whether the body plays its walking files (G1 group 0, or W2).
    bool Walking() const;
    // Cell and cycle of a layer drawn like the body (mirror rule included).
    void OrientLikeBody(CCharacterOldLayer& layer, int32_t frame) const;
    // Applies `apply` to every cell of a layer (the extend cells only while
    // "Sprite Mirror" is off).
    template <class Apply>
    static void ForLayer(CCharacterOldLayer& layer, Apply apply);
    CCharacterOldLayer* LayerOf(int32_t code, CVidColorPalette*& palette);
    void ClearLayerEffects(int32_t layer, int32_t range);

    // Names handed out by the sound operations.
    mutable char m_soundName[9] = {};
    uint32_t m_newPaletteEntries[256] = {};
};
