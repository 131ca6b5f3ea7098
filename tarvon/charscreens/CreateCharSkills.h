#pragma once
// The thief skills' ceiling and the room left under it in given skills,
// which the creation's points and a level change both weigh.

#include "tarvon/creature/CGameSprite.h"

#include <cstdint>
#include <initializer_list>

inline constexpr int kCreateCharMaxSkill = 250;

inline int32_t CreateCharSkillRoom(CGameSprite* sprite, std::initializer_list<int> skills)
{
    int32_t room = 0;
    for (int skill : skills)
        room += kCreateCharMaxSkill - sprite->GetThiefSkill(skill, 1);
    return room;
}
