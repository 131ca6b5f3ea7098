#pragma once
// Layered spell-casting monsters (family 2): the layered body with G2 also
// for casting, a "dual_attack" that readies in place of shooting, and
// without false colour a tinted body. Section [monster_layered_spell].

#include "tarvon/anim/CGameAnimationTypeMonsterLayered.h"

class CGameAnimationTypeMonsterLayeredSpell : public CGameAnimationTypeMonsterLayered {
public:
    CGameAnimationTypeMonsterLayeredSpell(uint16_t id, const uint8_t* colors, int32_t facing);
};
