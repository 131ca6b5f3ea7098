#pragma once
// Layered spell-casting monsters (family 2): section [monster_layered_spell] of the animation INI.
// Until the kind draws its cells it is the stand-in body.

#include "tarvon/anim/CGameAnimationTypeStandIn.h"

class CGameAnimationTypeMonsterLayeredSpell : public CGameAnimationTypeStandIn {
public:
    CGameAnimationTypeMonsterLayeredSpell(uint16_t id, const uint8_t* colors, int32_t facing);
};
