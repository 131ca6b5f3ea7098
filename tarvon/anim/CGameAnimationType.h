#pragma once
// The animated body of a creature, a gore chunk or a short-lived object.
// The base holds what every kind shares (id, speed, selection ellipse,
// height, outline, blood and chunk colours, death and footstep sounds,
// personal space, cast frame, the drawing switches, twenty sequence sound
// lists, the five combat-round bitmaps and an optional replacement
// palette) and declares the operations through which holders drive every
// kind; a kind chosen by the id's top four bits owns cells and draws them.
// Objects are made only by CreateAnimationType.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/video/CVidBitmapImage.h"
#include "tarvon/anim/CSequenceSound.h"

#include <cstdint>

class CAreaView;
class CGameSprite;
class CMemINISection;
class CVidColorPalette;

// The colour set handed with an equipment part: seven colour ranges and a
// closing value.
struct CEquipColors {
    uint16_t m_values[8] = {};
    bool operator==(const CEquipColors&) const = default;
    // Zero but the closing value 0x7FFF: what a removed part shows.
    static CEquipColors Blank()
    {
        CEquipColors blank;
        blank.m_values[7] = 0x7FFF;
        return blank;
    }
};

class CGameAnimationType {
public:
    static constexpr uint32_t kWeaponOffHand = 0x400;
    // Sound lists beyond the sequences: battle cry, selection, body fall.
    static constexpr int32_t kSoundListBattleCry = 17;
    static constexpr int32_t kSoundListSelection = 18;
    static constexpr int32_t kSoundListFall = 19;
    static constexpr int32_t kSoundLists = 20;

    // The body's drawing. Flags: kDrawTint applies the tint, kDrawMirror
    // mirrors the frame about the foot point, kDrawNearest filters the
    // nearest pixel. Transparency 0 is opaque, 255 invisible.
    static constexpr uint32_t kDrawMirror = 0x10;
    static constexpr uint32_t kDrawNoGreyscale = 0x800;
    static constexpr uint32_t kDrawNoSepia = 0x1000;
    static constexpr uint32_t kDrawKeepTint = 0x10000;
    static constexpr uint32_t kDrawTint = 0x20000;
    static constexpr uint32_t kDrawNearest = 0x8000000;
    static constexpr uint32_t kDrawHighlight = 0x10000000;

    // The object for an id, owned by the caller; null for family 15. Only
    // the facing's low four bits are used.
    static CGameAnimationType* CreateAnimationType(uint16_t id, const uint8_t* colors, int32_t facing);
    // Family 7: whether the id is drawn by the newer monster kind.
    static bool IsNewMonsterType(uint16_t id);
    // The INI resource name of an id: four lower-case hexadecimal digits.
    static void GetININame(uint16_t id, char (&name)[5]);

    CGameAnimationType();
    CGameAnimationType(const CGameAnimationType&) = delete;
    CGameAnimationType& operator=(const CGameAnimationType&) = delete;

    // The operations every kind answers, in the order the kinds refer to.
    virtual ~CGameAnimationType();
    // Frame rectangle (0, 0, width, height) with its centre point.
    virtual void GetBoundingRect(CRect& rect, CPoint& centre) const
    {
        (void)rect;
        (void)centre;
    }
    // The rectangle the current frame covers with its foot point at the
    // world point; empty for a body without a frame.
    virtual CRect GetRenderRect(const CPoint& point) const { return CRect(point.x, point.y, point.x, point.y); }
    virtual void SetDirection(int32_t facing) { (void)facing; }
    // '1' is the plain level.
    virtual void EquipArmor(char level, const CEquipColors& colors)
    {
        (void)level;
        (void)colors;
    }
    // An empty code removes the part.
    virtual void EquipHeadgear(const CString& code, const CEquipColors& colors)
    {
        (void)code;
        (void)colors;
    }
    virtual void EquipShield(const CString& code, const CEquipColors& colors)
    {
        (void)code;
        (void)colors;
    }
    // Flag 0x400: the off-hand weapon; six words of the weapon's attack.
    virtual void EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags, const uint16_t* values)
    {
        (void)code;
        (void)colors;
        (void)flags;
        (void)values;
    }
    // The palette and cell name of a layer (0 body, 16 weapon, 32 shield,
    // 48 headgear); kinds drawn from one cell have no layers.
    virtual const CVidColorPalette* GetLayerPalette(int32_t layer) const
    {
        (void)layer;
        return nullptr;
    }
    virtual CString GetLayerResRef(int32_t layer) const
    {
        (void)layer;
        return CString();
    }
    // The name the paper doll's body picture starts with (followed by "1"
    // and "INV"); empty for kinds without one.
    virtual CString GetBaseName() const { return CString(); }
    virtual int32_t CanLieDown() const { return 1; }
    virtual int32_t DetectedByInfravision() const { return 1; }
    virtual uint16_t GetCastFrame() const { return m_castFrame; }
    virtual uint8_t GetColorBlood() const { return m_colorBlood; }
    virtual uint8_t GetColorChunks() const { return m_colorChunks; }
    // The list the holder files the object under in its area.
    virtual uint8_t GetListType() const { return 0; }
    virtual void SetListType(uint8_t listType) { (void)listType; }
    virtual uint8_t GetMoveScale() const { return m_moveScaleCurrent; }
    virtual void SetMoveScale(uint8_t speed) { m_moveScaleCurrent = speed; }
    virtual void ResetMoveScale() { m_moveScaleCurrent = m_moveScale; }
    // The speed before effects changed it.
    virtual uint8_t GetMoveScaleBase() const { return m_moveScale; }
    // The point of facing / 2: x in the low, y in the high 16 bits.
    virtual uint32_t GetDirectionOffset(int32_t facing) const;
    // The selection ellipse around the foot point.
    virtual const CRect& GetEllipseRect() const { return m_rEllipse; }
    virtual int32_t GetPathSmooth() const { return 0; }
    // Whether the creature shows above ground; only the burrowing kinds
    // (id 0x3000) can be below it and must change before they move.
    virtual int32_t IsAboveGround() const { return 1; }
    virtual uint8_t GetPersonalSpace() const { return m_personalSpace; }
    // The armour sound, the second footstep played with the first and the
    // footstep of a terrain class; empty names play nothing.
    virtual const char* GetArmorSound() const { return ""; }
    virtual const char* GetDeathSound() const { return m_deathSound != nullptr ? m_deathSound : ""; }
    virtual const char* GetWalkSoundAlt() const { return ""; }
    virtual const char* GetWalkSound(uint8_t terrainClass) const
    {
        (void)terrainClass;
        return "";
    }
    virtual int32_t GetSoundFreq() const { return m_soundFreq; }
    // Colour ranges and range effects apply only to false-colour bodies.
    virtual int32_t IsFalseColor() const { return 1; }
    virtual int32_t IsInvulnerable() const { return 0; }
    // The current facing is drawn as a mirror image.
    virtual int32_t IsMirrored() const { return 0; }
    virtual int32_t IsBeginningOfSequence() const { return 1; }
    virtual int32_t IsEndOfSequence() const { return 1; }
    virtual int32_t IsFrameCycleDone() const { return 1; }
    virtual void IncrementFrame() {}
    virtual void DecrementFrame() {}
    // Draws the current frame with its foot point at the world point
    // (height z already added to y) into the area's view.
    virtual void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                        int32_t transparency) = 0;
    virtual void ClearColorEffects(uint8_t range) { (void)range; }
    virtual void ClearColorEffectsAll() {}
    virtual void SetColorEffect(uint8_t kind, uint8_t range, uint32_t color, uint8_t period)
    {
        (void)kind, (void)range, (void)color, (void)period;
    }
    // A tint over the whole body (kind 0 plain).
    virtual void SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
    {
        (void)kind, (void)color, (void)period;
    }
    virtual void SetColorRange(uint8_t range, uint8_t gradient) { (void)range, (void)gradient; }
    virtual void SetColorRanges(uint8_t gradient) { (void)gradient; }
    // Maps a creature sequence to the kind's own; the holder keeps the one
    // returned.
    virtual int16_t SetSequence(int16_t sequence) { return sequence; }
    virtual int32_t GetHeight() const { return m_height; }
    // The largest area the body may cover around its foot point.
    virtual void GetExtent(CRect& rect, CPoint& centre, int32_t height) const;
    // The radius from the stored right edge (or the personal space), made
    // into an ellipse three fifths as high and scaled for touch: called
    // exactly once, at the end of a kind's construction.
    virtual void CalculateEllipse();
    // x0, y0, x1, y1 ... x7, y7.
    virtual void SetDirectionOffsets(const int16_t (&offsets)[16]);
    // The palette index of a combat-round bitmap at (column, row); 15 past
    // column 100, 0 for anything else out of reach.
    virtual uint8_t GetCombatRoundEntry(uint32_t bitmap, uint32_t row, uint32_t column) const;
    // 0 while a kind that can sink out of sight (a burrowing monster) is
    // hidden: object searches skip such a creature.
    virtual int32_t IsTargetable() const { return 1; }
    // Getting up runs the lying-down frames backwards.
    virtual int32_t IsAwakeReversed() const { return 1; }
    virtual void SetBrightest(uint8_t flag) { m_brightest = flag; }
    virtual void SetMultiplyBlend(uint8_t flag) { m_multiplyBlend = flag; }
    // Height above the foot point at which missiles hit.
    virtual int32_t GetHitHeight() const { return 35; }
    virtual void GetLaunchOffset(CPoint& offset) const { offset = CPoint(0, 0); }
    // Where missiles aim at the creature, from its foot point; (0, 0) lets
    // the aim fall on the edge of its ellipse in the direction it faces.
    virtual CPoint GetAimOffset() const { return CPoint(0, 0); }
    // The cycle and frame of the current cell; false when the kind has none.
    virtual bool GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
    {
        (void)cycle;
        (void)frame;
        return false;
    }
    // The names of up to four cells drawn now; false when the kind has none.
    virtual bool GetCurrentResRefs(CString& first, CString& second, CString& third, CString& fourth) const
    {
        first = second = third = fourth = CString();
        return false;
    }
    // A holder's own cell in place of the kind's main cell.
    virtual void SetResRef(const CString& name, int32_t usePalette)
    {
        (void)name;
        (void)usePalette;
    }
    // The configuration as INI text in a new heap buffer the caller frees
    // with delete[]; the length excludes the closing zero.
    virtual void WriteINI(char*& text, uint32_t& length) const;
    // Reads [general] of the named INI; false when it or the INI is missing.
    virtual bool ReadINI(const char* name);

    // Applies the pairs of [general] in file order; false for no section.
    bool ReadGeneralSection(const CMemINISection* section);
    // Counts the footstep variants of m_walkSound that exist (0 to 10).
    void CountWalkSounds();
    // Sound lists: a random entry of a list made current, and the current
    // entry of the current sequence played when its frame comes, then the
    // creature's battle-cry and selection requests served.
    void PickSequenceSound(int32_t sequence);
    void PlaySequenceSound(int32_t sequence, CGameSprite& creature);
    // Fills the lists from [sounds] of the id's INI, else from the table
    // m_soundRef names.
    void LoadSequenceSounds();
    // The outline blit's clip: moved in from the right and bottom and over
    // by the outline's width.
    void GetOutlineClipRect(CRect& rect) const;

    uint16_t m_animationID = 0;
    uint8_t m_moveScale = 0;
    uint8_t m_moveScaleCurrent = 0;
    CRect m_rEllipse;
    // Set from the current frame by the bounding rule while it is 0.
    mutable int32_t m_height = 0;
    uint8_t m_bOutline = 0;
    uint8_t m_colorBlood = 47;
    uint8_t m_colorChunks = 0;
    int32_t m_soundFreq = -1;
    const char* m_deathSound = "FAL_02B";
    int16_t m_directionOffsets[16] = {};
    CVidBitmapImage m_combatRound[5];
    uint8_t m_personalSpace = 3;
    uint8_t m_walkSoundCount = 0;
    uint16_t m_castFrame = 4;
    uint8_t m_brightest = 0;
    uint8_t m_multiplyBlend = 0;
    uint8_t m_lightSource = 0;
    CResRef m_soundRef;
    CString m_walkSound;
    CSequenceSoundList m_sequenceSounds[kSoundLists];
    int32_t m_bNewPalette = 0;
    CVidBitmapImage m_newPalette;

protected:
    // The frame every kind's ReadINI follows: [general] first, then the
    // kind's own section, each pair of which goes to `apply` in file order.
    // False when either section (or the INI) is missing.
    using KindPairFn = void (*)(CGameAnimationType& animation, const char* key, const char* value);
    bool ReadINIFrame(const char* name, const char* section, KindPairFn apply);
    // The base's text followed by the kind's section header and its keys
    // (already formatted), in a new heap buffer.
    void WriteKindINI(const char* section, const char* keys, char*& text, uint32_t& length) const;
    // Every kind but the effect kind: a point ten pixels away in the
    // direction faced.
    void SetStandardDirectionOffsets();
    // The first steps every kind but the effect kind builds with: its id,
    // the standard offsets and its INI, read through the kind's own reader
    // (call it from the kind's constructor). False when the INI was not read.
    bool ReadKindINI(uint16_t id);
    // Kinds that move take their speed from the speed table, the INI's or
    // `fallback` when the table has none.
    void SetMoveScaleFromTable(uint8_t fallback);
    // The bounding rule of the kinds drawn from one cell.
    void GetCellBoundingRect(const class CVidCell& cell, CRect& rect, CPoint& centre) const;
};
