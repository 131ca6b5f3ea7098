// The operations the creation flow calls for the spell choice, the level
// change and the high-level abilities. Their own issues build them; until
// then each answers "nothing to choose", so the flow passes their steps:
// no spell level to choose or memorise, no level gained. The starting equipment gives what the rule tables
// hold without items: the priest spells a class knows and the gold.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

bool CScreenCreateChar::HasSpellChoice(CGameSprite* sprite)
{
    (void)sprite;
    return false;
}

int32_t CScreenCreateChar::GetShamanSpellChoiceCount(CGameSprite* sprite)
{
    (void)sprite;
    return 0;
}

int32_t CScreenCreateChar::GetSchoolBonusSpells(CGameSprite* sprite)
{
    (void)sprite;
    return 0;
}

void CScreenCreateChar::SetSpellChoiceCount(CGameSprite* sprite)
{
    (void)sprite;
    m_nExtraSpells = 0;
}

void CScreenCreateChar::SetDualClassSpellCount(CGameSprite* sprite)
{
    (void)sprite;
    m_nExtraSpells = 0;
}

void CScreenCreateChar::UpdateSpellChoiceLua(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::UpdateSpellBooksLua(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::LearnChosenSpells(CGameSprite* sprite) { (void)sprite; }

bool CScreenCreateChar::PrepareMageMemorisation(CGameSprite* sprite)
{
    (void)sprite;
    return false;
}

bool CScreenCreateChar::PreparePriestMemorisation(CGameSprite* sprite)
{
    (void)sprite;
    return false;
}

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

void CScreenCreateChar::ComputeLevelChange(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::FinishLevelChangeSpells(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::GrantChosenHLAs(CGameSprite* sprite) { (void)sprite; }
