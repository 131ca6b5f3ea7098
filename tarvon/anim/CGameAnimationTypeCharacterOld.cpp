#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"

CGameAnimationTypeCharacterOld::CGameAnimationTypeCharacterOld(uint16_t id, const uint8_t* colors, int32_t facing)
    : CGameAnimationTypeStandIn(id, colors, facing, "character_old")
{
}
