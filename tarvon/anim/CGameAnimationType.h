#pragma once
// A creature's animation: the body's size (selection ellipse, height,
// personal space), speed and sounds, what equipping shows on it (armour
// level, headgear, shield and weapon with their colour sets), and the
// drawing of its current frame. The base draws nothing; a kind chosen by
// the top four bits of the animation id owns cells and draws them. The
// base keeps what it was last told, per equipment part.

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"

#include <cstdint>

class CAreaView;
class CVidColorPalette;
class CMemINISection;

// The colour set handed with an equipment part: seven colour ranges and a
// closing value.
struct CColorRanges {
    uint16_t m_values[8] = {};
    bool operator==(const CColorRanges&) const = default;
    // Zero but the closing value 0x7FFF: what a removed part shows.
    static CColorRanges Blank()
    {
        CColorRanges blank;
        blank.m_values[7] = 0x7FFF;
        return blank;
    }
};

class CGameAnimationType {
public:
    static constexpr uint32_t kWeaponOffHand = 0x400;

    virtual ~CGameAnimationType() = default;

    // The animation for an id: family 4 (top four bits) is the town-static
    // kind drawn from one cell; a flying family (13) lists in the flight
    // list; family 15 gives none. The other kinds' frames and sounds are
    // not drawn yet: such a body moves at the speed the rule tables give
    // its id (9 without an entry) and may try a straight walk.
    static CGameAnimationType* CreateAnimationType(uint16_t id, const uint8_t* colors, int32_t facing);

    virtual void GetBoundingRect(CRect& rect, CPoint& centre) const
    {
        rect = m_boundingRect;
        centre = CPoint(rect.right / 2, rect.bottom / 2);
    }
    virtual void SetDirection(int32_t facing) { m_nFacing = facing; }
    virtual uint8_t GetListType() const { return m_listType; }
    virtual uint8_t GetMoveScale() const { return m_moveScaleCurrent; }
    // The speed before effects changed it.
    virtual uint8_t GetBaseMoveScale() const { return m_moveScale; }
    virtual void SetMoveScale(uint8_t speed) { m_moveScaleCurrent = speed; }
    virtual int32_t GetPathSmooth() const { return m_pathSmooth; }
    virtual uint8_t GetPersonalSpace() const { return m_personalSpace; }
    virtual const char* GetDeathSound() const { return m_deathSound.GetString(); }
    // The armour sound, the looping sequence sound and the footstep of a
    // terrain class; empty names play nothing.
    virtual const char* GetSoundResRefA() const { return m_armorSound.GetString(); }
    virtual const char* GetWalkSoundAlt() const { return m_walkSoundAlt.GetString(); }
    virtual const char* GetWalkSound(uint8_t terrainClass) const
    {
        (void)terrainClass;
        return m_walkSound.GetString();
    }
    virtual int32_t GetSoundFreq() const { return m_soundFreq; }
    virtual int32_t IsFalseColor() const { return 1; }
    // Maps a creature sequence to the animation's own; the base keeps it.
    virtual int16_t SetSequence(int16_t sequence)
    {
        m_nSequence = sequence;
        m_nFrame = 0;
        return sequence;
    }
    // A tint over every colour range (type 0 plain) and one colour range.
    virtual void SetColorEffectAll(uint8_t type, uint32_t color, uint8_t value)
    {
        m_colorEffectType = type;
        m_colorEffect = color;
        m_colorEffectValue = value;
        ++m_nColorEffectCalls;
    }
    virtual void SetColorRange(uint8_t location, uint8_t gradient)
    {
        if (location < 7)
            m_colorRanges[location] = gradient;
    }
    // The two operations the monster kinds add: the attack variant and the
    // resource character of its frames.
    virtual void SetAttackVariant(int32_t variant) { m_nAttackVariant = variant; }
    virtual void SetResourceCharacter(char c) { m_resourceCharacter = c; }
    // The frame step and the end of the current sequence; the base has
    // m_nFrameCount frames a sequence (one while that is 0).
    virtual void IncrementFrame()
    {
        ++m_nFrameSteps;
        if (m_nFrame + 1 < m_nFrameCount)
            ++m_nFrame;
    }
    virtual int32_t IsEndOfSequence() const { return m_nFrame + 1 >= m_nFrameCount ? 1 : 0; }
    // Stepping back, and whether the first frame shows.
    virtual void DecrementFrame()
    {
        if (m_nFrame > 0)
            --m_nFrame;
    }
    virtual int32_t IsBeginningOfSequence() const { return m_nFrame == 0 ? 1 : 0; }
    // The four resource names of the cells the current frame is drawn
    // from; the base draws none and names none.
    virtual void GetCurrentResRefs(CString& first, CString& second, CString& third, CString& fourth) const
    {
        first = second = third = fourth = CString();
    }
    // The current frame and the animation's own sequence.
    virtual void GetFrameAndCycle(int32_t& frame, int32_t& cycle) const
    {
        frame = m_nFrame;
        cycle = m_nSequence;
    }
    // Whether a dead creature lies in the back list, and whether getting up
    // runs the lying-down frames backwards (not for the variant attacker).
    virtual int32_t CanLieDown() const { return m_bCanLieDown; }
    virtual int32_t GetsUpBackwards() const { return m_animationID != 0x7F3D ? 1 : 0; }
    // 0 while a kind that can sink out of sight (a burrowing monster) is
    // hidden; every other kind is always visible.
    virtual int32_t IsVisible() const { return 1; }
    // The frame sound of a sequence, and a random entry of a per-sequence
    // sound list played with the current sequence's sounds; the base has
    // no sounds and counts the requests.
    virtual void PlayFrameSound(int16_t sequence)
    {
        (void)sequence;
        ++m_nFrameSoundCalls;
    }
    virtual void PlaySoundList(int32_t list) { m_nLastSoundList = list, ++m_nSoundListPlays; }
    // The two render switches an effect's animation draws by, the switch
    // that shows some kinds' second look, and the effect kinds' own cell
    // (other kinds keep the switches and ignore the cell).
    virtual void SetRenderSwitchA(int32_t on) { m_bRenderSwitchA = on; }
    virtual void SetRenderSwitchB(int32_t on) { m_bRenderSwitchB = on; }
    virtual void SetAlternateSwitch(int32_t on) { m_bAlternate = on; }
    virtual void SetCustomCell(const CString& name, int32_t usePalette)
    {
        (void)name;
        (void)usePalette;
    }
    int32_t m_bRenderSwitchA = 0;
    int32_t m_bRenderSwitchB = 0;
    int32_t m_bAlternate = 0;

    uint16_t m_animationID = 0;
    uint8_t m_listType = 0;
    uint8_t m_moveScale = 0;
    uint8_t m_moveScaleCurrent = 0;
    int32_t m_pathSmooth = 0;
    uint8_t m_personalSpace = 3;
    int32_t m_soundFreq = -1;
    CString m_deathSound = "FAL_02B";
    CString m_armorSound;
    CString m_walkSoundAlt;
    CString m_walkSound;
    CRect m_boundingRect;
    int32_t m_nFacing = 0;
    int16_t m_nSequence = -1;
    uint8_t m_colorRanges[7] = {};
    uint8_t m_colorEffectType = 0;
    uint32_t m_colorEffect = 0;
    uint8_t m_colorEffectValue = 0;
    int32_t m_nColorEffectCalls = 0;
    int32_t m_nAttackVariant = 0;
    char m_resourceCharacter = 0;
    int32_t m_nFrameSteps = 0;
    int32_t m_nFrame = 0;
    int32_t m_nFrameCount = 0;
    int32_t m_bCanLieDown = 1;
    int32_t m_nFrameSoundCalls = 0;
    int32_t m_nLastSoundList = -1;
    int32_t m_nSoundListPlays = 0;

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
    // Draws the current frame with its foot point at the world point
    // (height z already added to y) into the area's view, clipped to the
    // view. The base has no cells and draws nothing.
    virtual void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                        int32_t transparency)
    {
        (void)view, (void)point, (void)flags, (void)tint, (void)transparency;
    }
    // The rectangle the current frame covers with its foot point at the
    // world point; empty for a body without a frame.
    virtual CRect GetFrameRect(const CPoint& point) const
    {
        return CRect(point.x, point.y, point.x, point.y);
    }
    // The selection ellipse around the foot point, once CalculateEllipse
    // has scaled it.
    virtual const CRect& GetEllipseRect() const { return m_rEllipse; }
    // The radius from the stored right edge (or the personal space), made
    // into an ellipse three fifths as high and scaled for touch: called
    // exactly once, at the end of a kind's construction.
    void CalculateEllipse();
    virtual int32_t GetHeight() const { return m_height; }
    // Seen by infravision.
    virtual int32_t DetectedByInfravision() const { return 1; }
    int32_t IsWarmBlooded() const { return DetectedByInfravision(); }
    virtual int32_t ShowsHealthBar() const { return 1; }
    virtual int32_t MirrorsDamageVisual() const { return 0; }
    virtual int32_t IsMirrored() const { return 0; }
    // Reads the animation's INI resource: the base its [general] section;
    // false when the resource or the section is missing.
    virtual bool ReadINI(const char* name);
    // Applies the pairs of [general] in file order; false for no section.
    bool ReadGeneralSection(const CMemINISection* section);
    // The INI resource name of an id: four lower-case hexadecimal digits.
    static void GetININame(uint16_t id, char (&name)[5]);

    CRect m_rEllipse;
    int32_t m_height = 0;
    uint8_t m_bOutline = 0;
    uint8_t m_colorBlood = 47;
    uint8_t m_colorChunks = 0;
    uint16_t m_castFrame = 4;
    uint8_t m_brightest = 0;
    uint8_t m_multiplyBlend = 0;
    uint8_t m_lightSource = 0;
    CString m_soundRef;

    // The layers a body is drawn in (0 body, 16 weapon, 32 shield, 48
    // headgear): each layer's resource name and palette, and the body's
    // base name. Kinds drawn from one cell have no layers.
    virtual CString GetLayerResRef(int32_t layer) const
    {
        (void)layer;
        return CString();
    }
    virtual const CVidColorPalette* GetLayerPalette(int32_t layer) const
    {
        (void)layer;
        return nullptr;
    }
    virtual CString GetBaseName() const { return CString(); }

    // '1' is the plain level.
    virtual void EquipArmor(char level, const CColorRanges& colors);
    // An empty code removes the part.
    virtual void EquipHeadgear(const CString& code, const CColorRanges& colors);
    virtual void EquipShield(const CString& code, const CColorRanges& colors);
    // Flag 0x400: the off-hand weapon.
    virtual void EquipWeapon(const CString& code, const CColorRanges& colors, uint32_t flags,
                             const uint16_t* values);

    char m_armorLevel = '1';
    CColorRanges m_armorColors;
    CString m_headgearCode;
    CColorRanges m_headgearColors;
    CString m_shieldCode;
    CColorRanges m_shieldColors;
    CString m_weaponCode;
    CColorRanges m_weaponColors;
    uint32_t m_weaponFlags = 0;
    uint16_t m_weaponValues[6] = {};
    // Calls received, per part.
    int32_t m_nArmorCalls = 0;
    int32_t m_nHeadgearCalls = 0;
    int32_t m_nShieldCalls = 0;
    int32_t m_nWeaponCalls = 0;
};
