#pragma once
// Monsters drawn from two group files of nine facings each: section [monster] of the animation INI.
// Until the kind draws its cells it is the stand-in body.

#include "tarvon/anim/CGameAnimationTypeStandIn.h"

class CGameAnimationTypeMonster : public CGameAnimationTypeStandIn {
public:
    CGameAnimationTypeMonster(uint16_t id, const uint8_t* colors, int32_t facing);

    // The creature's choice for the variant attacker's shot: the cycle
    // group and the file suffix it is drawn from.
    virtual void SetShootGroup(int32_t group) { m_shootGroup = group; }
    virtual void SetShootSuffix(char suffix) { m_shootSuffix = suffix; }

    int32_t m_shootGroup = 0;
    char m_shootSuffix = 0;
};
