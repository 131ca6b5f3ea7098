// The operations the creation flow calls for the import and export, the
// dual class and accepting or undoing a level change. Their own issues
// build them; until then each answers "nothing to choose", so the flow
// passes their steps: nothing imported or exported, no dual class, every
// item usable, a level change kept as it was worked out and no spells
// offered after it. The starting equipment gives what the rule tables hold
// without items: the priest spells a class knows and the gold.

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

void CScreenCreateChar::RaiseToStartExperience(CGameSprite* sprite, int32_t experience)
{
    (void)sprite, (void)experience;
}

// A level change is kept as it was worked out: the copies of before go.
void CScreenCreateChar::AcceptLevelChange(CGameSprite* sprite)
{
    ReleaseOldLevelStats();
    delete m_pLevelChanges;
    m_pLevelChanges = nullptr;
    m_nOldConHitPoints = 0;
    if (sprite != nullptr) {
        sprite->m_bStatsChanged = 1;
        sprite->RefreshDerivedStats(1);
    }
}

void CScreenCreateChar::UndoLevelChange(CGameSprite* sprite) { (void)sprite; }

// No new spells are offered after a level change: a party member goes
// back to the record screen, a new character on to its colours.
void CScreenCreateChar::ContinueLevelChangeSpells(CGameSprite* sprite)
{
    if (m_nCreationMode != kModeChange) {
        m_nCurrentStep = kStepColours;
        return;
    }
    if (sprite == nullptr)
        return;
    sprite->m_bLevelChanging = 0;
    ReturnToRecordScreen(sprite);
}

void CScreenCreateChar::FinishLevelChangeSpells(CGameSprite* sprite) { (void)sprite; }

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
