#include "tarvon/anim/CGameAnimationTypeMonsterKelvane.h"

CGameAnimationTypeMonsterKelvane::CGameAnimationTypeMonsterKelvane(uint16_t id, const uint8_t* colors, int32_t facing)
    : CGameAnimationTypeStandIn(id, nullptr, facing, "monster_kelvane")
{
    (void)colors;
}
