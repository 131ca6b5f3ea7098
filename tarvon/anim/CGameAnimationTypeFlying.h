#pragma once
// Flying creatures (family 13), filed in the flight list: section [flying] of the animation INI.
// The body has no cells of its own yet and draws nothing.

#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeFlying : public CGameAnimationType {
public:
    CGameAnimationTypeFlying(uint16_t id, const uint8_t* colors, int32_t facing);

    uint8_t GetListType() const override { return 2; }
    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override;
    bool ReadINI(const char* name) override;
};
