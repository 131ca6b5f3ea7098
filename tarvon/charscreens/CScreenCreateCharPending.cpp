// What the creation flow calls that no issue has built yet. The starting
// equipment gives what the rule tables hold without items: the priest
// spells a class knows and the gold; the biography text and the end of a
// level change's spells do nothing.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

void CScreenCreateChar::GiveStartingEquipment(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    sprite->AddKnownPriestSpells();
    sprite->m_baseStats.m_gold = uint32_t(game->m_ruleTables.RollStartingGold(sprite));
    sprite->m_bStatsChanged = 1;
    sprite->RefreshDerivedStats(1);
}

void CScreenCreateChar::ApplyBiographyText(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::FinishLevelChangeSpells(CGameSprite* sprite) { (void)sprite; }
