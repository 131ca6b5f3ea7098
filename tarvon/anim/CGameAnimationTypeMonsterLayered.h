#pragma once
// Layered monsters with weapon, shield and helmet layers (family 8): section [monster_layered] of the animation INI.
// Until the kind draws its cells it is the stand-in body.

#include "tarvon/anim/CGameAnimationTypeStandIn.h"

class CGameAnimationTypeMonsterLayered : public CGameAnimationTypeStandIn {
public:
    CGameAnimationTypeMonsterLayered(uint16_t id, const uint8_t* colors, int32_t facing);
};
