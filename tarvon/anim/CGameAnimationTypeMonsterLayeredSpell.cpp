/*
 * Builds the spell-casting kind by passing true to the protected layered constructor; all
 * behaviour stays in the base.
 */
#include "tarvon/anim/CGameAnimationTypeMonsterLayeredSpell.h"

CGameAnimationTypeMonsterLayeredSpell::CGameAnimationTypeMonsterLayeredSpell(uint16_t id, const uint8_t* colors,
                                                                             int32_t facing)
    : CGameAnimationTypeMonsterLayered(id, colors, facing, true)
{
}
