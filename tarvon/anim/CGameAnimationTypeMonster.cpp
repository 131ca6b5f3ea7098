#include "tarvon/anim/CGameAnimationTypeMonster.h"

CGameAnimationTypeMonster::CGameAnimationTypeMonster(uint16_t id, const uint8_t* colors, int32_t facing)
    : CGameAnimationTypeStandIn(id, colors, facing, "monster")
{
}
