#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenCreateParty.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuRegistry.h"

void CScreenCreateChar::StartCreation(int32_t partySlot, int32_t mode)
{
    m_nPartySlot = partySlot;
    m_nCreationMode = mode;
    m_nStep = 0;
    m_nEngineState = 0;
}

void CScreenCreateChar::OnImportSaveButtonClick()
{
    m_nStep = kStepImport;
    m_nImportSource = m_nCreationMode == 5 || m_nCreationMode == 3 ? 4 : 1;
    uiPushMenu(kLoadMenu);
}

void CScreenCreateChar::BuildSummary(CGameSprite* sprite)
{
    if (sprite != nullptr)
        ++m_nSummaryCount;
}

void CScreenCreateChar::InitCharacterDefaults(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::CompleteCharacter(CGameSprite* sprite) { (void)sprite; }

void CScreenCreateChar::AcceptCharacter(int32_t difficulty)
{
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = g_pTarvonPellix;
    CGameSprite* sprite = game ? game->ResolveCreature(m_nGameSprite) : nullptr;
    if (sprite == nullptr) {
        PellixLog("Accept character: the edited character %d does not resolve", int(m_nGameSprite));
        return;
    }
    if (m_nCreationMode == 5) {
        if (game->FindCharacterSlot(sprite->m_id) < 0)
            game->AddCharacterToParty(sprite->m_id, -1);
        m_nPartySlot = -1;
        m_nCreationMode = 0;
        game->RebuildParty();
        if (app && app->m_pScreenCreateParty)
            SelectEngine(app->m_pScreenCreateParty);
        return;
    }
    if ((m_nCreationMode == 1 || m_nCreationMode == 7) && difficulty == -1) {
        uiPushMenu(kDifficultyMenu);
        return;
    }
    uiPopMenu(kDifficultyMenu);
    game->m_options.SetDifficulty(difficulty, 1);
    if (game->FindCharacterSlot(sprite->m_id) < 0)
        game->AddCharacterToParty(sprite->m_id, m_nPartySlot);
    sprite->m_baseStats.m_gold = 0;
    sprite->m_derivedStats.m_gold = 0;
    m_nPartySlot = -1;
    m_nCreationMode = 0;
    m_nEngineState = 0;
    game->RebuildParty();
    // The party creation screen's done entered the start area already; a
    // second entry would load the area again.
    if (sprite->m_area == nullptr)
        game->EnterStartArea(0);
    if (app && app->m_pScreenWorld)
        SelectEngine(app->m_pScreenWorld);
    // Selecting toggles: the party creation screen's done may have
    // selected the leader already.
    const CGameSprite* leader = game->ResolveCreature(game->GetPartyLeaderId());
    if (leader != nullptr && !leader->m_bSelected)
        game->SelectCharacter(leader->m_id, 0);
    game->UpdateButtonArrayForSelection();
}
