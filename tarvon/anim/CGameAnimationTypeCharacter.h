#pragma once
// Paper-doll characters (families 5 and 6, newer subtypes): section [character] of the animation INI.
// Until the kind draws its cells it is the stand-in body.

#include "tarvon/anim/CGameAnimationTypeStandIn.h"

class CGameAnimationTypeCharacter : public CGameAnimationTypeStandIn {
public:
    CGameAnimationTypeCharacter(uint16_t id, const uint8_t* colors, int32_t facing);
};
