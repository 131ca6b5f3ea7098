#pragma once
// Big monsters of sixteen stored facings (family 10): the large body with
// one cycle per facing in each cycle group, section [monster_large16] of
// the animation INI, whole-image colour effects without false colour and
// a second footstep for the flying family.

#include "tarvon/anim/CGameAnimationTypeMonsterLarge.h"

class CGameAnimationTypeMonsterLarge16 : public CGameAnimationTypeMonsterLarge {
public:
    CGameAnimationTypeMonsterLarge16(uint16_t id, const uint8_t* colors, int32_t facing);

    int32_t GetPathSmooth() const override { return 1; }
    const char* GetWalkSoundAlt() const override;
};
