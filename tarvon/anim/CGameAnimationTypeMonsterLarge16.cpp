#include "tarvon/anim/CGameAnimationTypeMonsterLarge16.h"

#include "pellix/base/PellixRandom.h"

CGameAnimationTypeMonsterLarge16::CGameAnimationTypeMonsterLarge16(uint16_t id, const uint8_t* colors,
                                                                   int32_t facing)
    : CGameAnimationTypeMonsterLarge(id, colors, facing, Sixteen{})
{
}

const char* CGameAnimationTypeMonsterLarge16::GetWalkSoundAlt() const
{
    if (((m_animationID >> 8) & 0xF) != 0)
        return "";
    // Wing beats: the second sound with or without its letter, half each.
    return (PellixRand() & 0x4000) == 0 ? "WAL_77a" : "WAL_77";
}
