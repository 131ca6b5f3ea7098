#pragma once
// The older paper-doll characters (families 5 and 6, older subtypes): section [character_old] of the animation INI.
// Until the kind draws its cells it is the stand-in body.

#include "tarvon/anim/CGameAnimationTypeStandIn.h"

class CGameAnimationTypeCharacterOld : public CGameAnimationTypeStandIn {
public:
    CGameAnimationTypeCharacterOld(uint16_t id, const uint8_t* colors, int32_t facing);
};
