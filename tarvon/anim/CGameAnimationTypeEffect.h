#pragma once
// Effect bodies (family 0): spell visuals and the like: section [effect] of the animation INI.
// The body has no cells of its own yet and draws nothing.

#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeEffect : public CGameAnimationType {
public:
    CGameAnimationTypeEffect(uint16_t id, const uint8_t* colors, int32_t facing);

    void SetDirection(int32_t facing) override { m_direction = int16_t(facing); }
    uint8_t GetListType() const override { return m_listType; }
    void SetListType(uint8_t listType) override { m_listType = listType; }
    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override;
    bool ReadINI(const char* name) override;
    // The second look some effect bodies show (two ring pieces in three of
    // a blast).
    void SetAlternateSwitch(int32_t on) { m_bAlternate = on; }

    int16_t m_direction = 0;
    uint8_t m_listType = 0;
    // The colour choices, one gradient row per range, that its palette's
    // ranges take.
    uint8_t m_colorRanges[7] = {};
    int32_t m_bAlternate = 0;
};
