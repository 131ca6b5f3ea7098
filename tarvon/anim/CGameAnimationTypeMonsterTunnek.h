#pragma once
// Tunnek bodies (family 3): section [monster_tunnek] of the animation INI.
// The body has no cells of its own yet and draws nothing.

#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeMonsterTunnek : public CGameAnimationType {
public:
    CGameAnimationTypeMonsterTunnek(uint16_t id, const uint8_t* colors, int32_t facing);

    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override;
    bool ReadINI(const char* name) override;
};
