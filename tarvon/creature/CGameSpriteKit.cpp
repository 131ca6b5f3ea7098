/*
 * Resolves a creature's kit: a base kit with the list bit and a nonzero row yields the hexadecimal
 * number at position 8 of that row.
 */
#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstdlib>

int32_t CGameSprite::GetKit() const
{
    const int32_t kit = int32_t(m_baseKit);
    const int32_t row = kit & ~CRuleTables::kKitListBit;
    CVasGame* game = GameGetGame();
    if ((kit & CRuleTables::kKitListBit) == 0 || row == 0 || game == nullptr)
        return kit;
    return int32_t(std::strtoul(game->m_ruleTables.m_tabKitList.GetAtPosition(8, row), nullptr, 16));
}
