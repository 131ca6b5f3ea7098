// The operations the creation flow calls for the spell choice, the level
// change, the high-level abilities, the import and export and the dual
// class. Their own issues build them; until then each answers "nothing to
// choose", so the flow passes their steps: no spell level to choose or
// memorise, no level gained, nothing imported or exported, no dual class,
// every item usable. The starting equipment gives what the rule tables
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

void CScreenCreateChar::RaiseToStartExperience(CGameSprite* sprite, int32_t experience)
{
    (void)sprite, (void)experience;
}

void CScreenCreateChar::AcceptLevelChange(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::UndoLevelChange(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::ContinueLevelChangeSpells(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::FinishLevelChangeSpells(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::GrantChosenHLAs(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::ImportChosenRow(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::ExportCharacter(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::ShowExportList(CGameSprite* sprite) { (void)sprite; }

int32_t CScreenCreateChar::CheckEquipmentForClass(CGameSprite* sprite, uint8_t chosenClass)
{
    (void)sprite, (void)chosenClass;
    return 0;
}

void CScreenCreateChar::ResetForDualClass(CGameSprite* sprite, uint8_t cls, int32_t flag)
{
    (void)sprite, (void)cls, (void)flag;
}

void CScreenCreateChar::ApplyDualClass(CGameSprite* sprite) { (void)sprite; }

// The undo copy of a dual class is released; restoring the creature from
// it comes with the dual class.
void CScreenCreateChar::RestoreCharacter(CGameSprite* sprite)
{
    (void)sprite;
    ReleaseSavedStats();
}
