#pragma once
// The older monster bodies of family 7: section [monster_old] of the animation INI.
// Until the kind draws its cells it is the stand-in body.

#include "tarvon/anim/CGameAnimationTypeStandIn.h"

class CGameAnimationTypeMonsterOld : public CGameAnimationTypeStandIn {
public:
    CGameAnimationTypeMonsterOld(uint16_t id, const uint8_t* colors, int32_t facing);
};
