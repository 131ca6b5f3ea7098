#pragma once
// Kelvane-style monsters (family 14): section [monster_kelvane] of the animation INI.
// Until the kind draws its cells it is the stand-in body.

#include "tarvon/anim/CGameAnimationTypeStandIn.h"

class CGameAnimationTypeMonsterKelvane : public CGameAnimationTypeStandIn {
public:
    CGameAnimationTypeMonsterKelvane(uint16_t id, const uint8_t* colors, int32_t facing);
};
