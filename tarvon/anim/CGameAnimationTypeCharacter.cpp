#include "tarvon/anim/CGameAnimationTypeCharacter.h"

CGameAnimationTypeCharacter::CGameAnimationTypeCharacter(uint16_t id, const uint8_t* colors, int32_t facing)
    : CGameAnimationTypeStandIn(id, colors, facing, "character")
{
}
