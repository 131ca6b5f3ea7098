#pragma once
// Newer multi-part monsters (family 1, subtype 3): section [multi_new] of the animation INI.
// The body has no cells of its own yet and draws nothing.

#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeMonsterMultiNew : public CGameAnimationType {
public:
    CGameAnimationTypeMonsterMultiNew(uint16_t id, const uint8_t* colors, int32_t facing);

    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override;
    bool ReadINI(const char* name) override;
};
