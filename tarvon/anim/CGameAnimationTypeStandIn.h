#pragma once
// What the monster and character kinds do until their cells are drawn: a
// body that keeps what it was last told (facing, sequence and a frame
// count, colours, the equipment parts with their colour sets) and answers
// with it, moves at the speed table's pace (9 without an entry) and draws
// nothing. The kinds derive from it until they own their cells.

#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeStandIn : public CGameAnimationType {
public:
    // A body that is one of these kinds, else null.
    static CGameAnimationTypeStandIn* Of(CGameAnimationType* animation)
    {
        return dynamic_cast<CGameAnimationTypeStandIn*>(animation);
    }
    static const CGameAnimationTypeStandIn* Of(const CGameAnimationType* animation)
    {
        return dynamic_cast<const CGameAnimationTypeStandIn*>(animation);
    }

    void GetBoundingRect(CRect& rect, CPoint& centre) const override
    {
        rect = m_boundingRect;
        centre = CPoint(rect.right / 2, rect.bottom / 2);
    }
    void SetDirection(int32_t facing) override { m_nFacing = facing; }
    void EquipArmor(char level, const CEquipColors& colors) override;
    void EquipHeadgear(const CString& code, const CEquipColors& colors) override;
    void EquipShield(const CString& code, const CEquipColors& colors) override;
    void EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                     const uint16_t* values) override;
    int32_t CanLieDown() const override { return m_bCanLieDown; }
    int32_t GetPathSmooth() const override { return m_pathSmooth; }
    int32_t IsAboveGround() const override { return m_bAboveGround; }
    const char* GetArmorSound() const override { return m_armorSound.GetString(); }
    const char* GetWalkSoundAlt() const override { return m_walkSoundAlt.GetString(); }
    const char* GetWalkSound(uint8_t terrainClass) const override
    {
        (void)terrainClass;
        return m_walkSound.GetString();
    }
    // m_nFrameCount frames a sequence (one while that is 0).
    int32_t IsBeginningOfSequence() const override { return m_nFrame == 0 ? 1 : 0; }
    int32_t IsEndOfSequence() const override { return m_nFrame + 1 >= m_nFrameCount ? 1 : 0; }
    void IncrementFrame() override
    {
        ++m_nFrameSteps;
        if (m_nFrame + 1 < m_nFrameCount)
            ++m_nFrame;
    }
    void DecrementFrame() override
    {
        if (m_nFrame > 0)
            --m_nFrame;
    }
    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override
    {
        (void)view, (void)point, (void)flags, (void)tint, (void)transparency;
    }
    void SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period) override
    {
        m_colorEffectType = kind;
        m_colorEffect = color;
        m_colorEffectValue = period;
    }
    void SetColorRange(uint8_t range, uint8_t gradient) override
    {
        if (range < 7)
            m_colorRanges[range] = gradient;
    }
    int16_t SetSequence(int16_t sequence) override
    {
        m_nSequence = sequence;
        m_nFrame = 0;
        return sequence;
    }
    // The variant attacker plays its lying-down frames forwards.
    int32_t IsAwakeReversed() const override { return m_animationID != 0x7F3D ? 1 : 0; }
    bool GetFrameAndCycle(int16_t& cycle, int16_t& frame) const override
    {
        cycle = m_nSequence;
        frame = int16_t(m_nFrame);
        return true;
    }
    bool ReadINI(const char* name) override;

    CRect m_boundingRect;
    int32_t m_nFacing = 0;
    int16_t m_nSequence = -1;
    int32_t m_nFrame = 0;
    int32_t m_nFrameCount = 0;
    int32_t m_nFrameSteps = 0;
    int32_t m_bCanLieDown = 1;
    int32_t m_pathSmooth = 1;
    int32_t m_bAboveGround = 1;
    CString m_armorSound;
    CString m_walkSoundAlt;
    uint8_t m_colorRanges[7] = {};
    uint8_t m_colorEffectType = 0;
    uint32_t m_colorEffect = 0;
    uint8_t m_colorEffectValue = 0;
    char m_armorLevel = '1';
    CEquipColors m_armorColors;
    CString m_headgearCode;
    CEquipColors m_headgearColors;
    CString m_shieldCode;
    CEquipColors m_shieldColors;
    CString m_weaponCode;
    CEquipColors m_weaponColors;
    uint32_t m_weaponFlags = 0;
    uint16_t m_weaponValues[6] = {};
    // Calls received, per part.
    int32_t m_nArmorCalls = 0;
    int32_t m_nHeadgearCalls = 0;
    int32_t m_nShieldCalls = 0;
    int32_t m_nWeaponCalls = 0;

protected:
    // The base, the INI's [general] and the kind's section (the speed
    // table's speed, the ellipse, the direction offsets), then the facing.
    CGameAnimationTypeStandIn(uint16_t id, const uint8_t* colors, int32_t facing, const char* section);

    const char* m_section;
};
