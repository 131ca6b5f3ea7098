// The start screen's buttons: the campaign buttons, which only prepare a
// campaign, and those that leave for the screen that starts a game.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenCreateParty.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/screens/SaveGameSlots.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <cstdio>

namespace {

CVasGame* ButtonGame() { return g_pTarvonPellix ? g_pTarvonPellix->m_pGame : nullptr; }

// Clears only these three flags. A handler that wants one of them set must do so after this call,
// as OnQESButtonClick does.
void ButtonResetCampaignFlags(CVasGame& game)
{
    game.m_bMissionPack = 0;
    game.m_bMissionPack25 = 0;
    game.m_bMissionPackQES = 0;
}

// Hands the movie over with PlayMovie, while the first start uses QueueMovie. The song is started
// even when there is no projector.
void ButtonPlayIntro(const CString& movie)
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->StartSong(-1, 5, 0);
    if (g_pTarvonPellix && g_pTarvonPellix->m_pProjector)
        g_pTarvonPellix->m_pProjector->PlayMovie(CResRef(movie));
}

void ButtonShowDefaultPointer()
{
    if (CGameCursor* cursor = GameCursorGet()) {
        cursor->SetCursor(0, false, -1);
        cursor->m_bShown = 1;
    }
}

void ButtonSetActiveCampaign(CVasGame& game, int32_t campaign)
{
    // Twelve bytes hold the longest 32-bit value, "-2147483648" with 11 characters, and the
    // terminator.
    char text[12];
    std::snprintf(text, sizeof text, "%d", int(campaign));
    WritePrivateProfileString("Program Options", "Active Campaign", text);
    // The option in memory is kept in step with the setting, since RunFirstStart chooses the
    // campaign from the option: 0 for OnPylButtonClick, 1 for OnQESButtonClick, 2 for a named
    // campaign.
    game.m_options.m_nActiveCampaign = campaign;
}

// A new game whose first character is made on the character creation
// screen.
void ButtonStartCreation(CScreenStart& screen, int32_t slot, int32_t mode)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = ButtonGame();
    if (!app || !game || !app->m_pScreenCreateChar)
        return;
    // The game is set up before a slot is marked and before the creation screen is told. Slot -1,
    // passed by OnPreGenerateButtonClick, marks no slot but still reaches StartNewCharacter.
    game->NewGame(1, 0);
    if (slot != -1)
        game->m_multiplayerSettings.SetCharacterStatus(slot, 8, 1, 1);
    app->m_pScreenCreateChar->StartNewCharacter(slot, mode);
    screen.SelectEngine(app->m_pScreenCreateChar);
}

} // namespace

void CScreenStart::OnPylButtonClick(bool playIntro)
{
    CVasGame* game = ButtonGame();
    if (!game)
        return;
    game->SetCampaign(CString());
    // Engine mode 1 has its own intro; the other modes share "INTRO". The start table further down
    // is loaded in mode 2 only.
    if (playIntro)
        ButtonPlayIntro(g_engineIdentity.engineMode == 1 ? "INTRO15F" : "INTRO");
    ButtonResetCampaignFlags(*game);
    game->ReadStartExperience("STARTARE");
    if (g_engineIdentity.engineMode == 2)
        game->LoadCampaignStartTable("KFMPARTY");
    ButtonShowDefaultPointer();
    ButtonSetActiveCampaign(*game, 0);
    m_nEngineState = 0;
}

void CScreenStart::OnQESButtonClick(bool playIntro)
{
    CVasGame* game = ButtonGame();
    if (!game)
        return;
    if (playIntro)
        ButtonPlayIntro("karsdell");
    game->SetCampaign(CString());
    ButtonResetCampaignFlags(*game);
    // Has to follow the reset, which clears this same flag. GetCampaign and OnNewGameButtonClick
    // both read it.
    game->m_bMissionPackQES = 1;
    game->ReadStartExperience("STARTXJ");
    if (g_engineIdentity.engineMode == 2)
        game->LoadCampaignStartTable("QESPARTY");
    ButtonSetActiveCampaign(*game, 1);
    m_nEngineState = 0;
}

void CScreenStart::OnZehButtonClick(bool playIntro)
{
    CVasGame* game = ButtonGame();
    if (!game)
        return;
    game->SetCampaign(CString());
    if (playIntro) {
        ButtonPlayIntro(g_engineIdentity.engineMode == 2 ? "QORSEER" : "INTRO");
        // Only a played intro leaves the arena add-on behind.
        game->m_bMissionPackQES = 0;
    }
    game->m_bMissionPack = 0;
    // The other campaign buttons clear this flag through ButtonResetCampaignFlags; this one sets
    // it.
    game->m_bMissionPack25 = 1;
    game->ReadStartExperience("STARTARE");
    if (g_engineIdentity.engineMode == 2)
        game->LoadCampaignStartTable("QORPARTY");
    m_nEngineState = 0;
}

// Unlike its siblings it reads no start experience and loads no start table itself. The intro's
// name comes from the CAMPAIGN table by the campaign's name. RunFirstStart comes here with "WEM"
// when the stored campaign is 2.
void CScreenStart::OnCampaignButtonClick(const CString& name, bool playIntro)
{
    CVasGame* game = ButtonGame();
    if (!game)
        return;
    game->SetCampaign(name);
    if (playIntro)
        ButtonPlayIntro(game->m_ruleTables.m_tabCAMPAIGN.GetAt("INTRO_MOVIE", name.GetString()));
    ButtonResetCampaignFlags(*game);
    ButtonShowDefaultPointer();
    ButtonSetActiveCampaign(*game, 2);
    m_nEngineState = 0;
}

int32_t CScreenStart::GetCampaign() const
{
    const CVasGame* game = ButtonGame();
    if (!game)
        return 1;
    // A named campaign wins over the add-on: with both flags set the result is 3. The other two
    // mission pack flags are not looked at, so they alone give 1.
    return game->m_bCampaignSet ? 3 : game->m_bMissionPackQES ? 2 : 1;
}

void CScreenStart::OnNewGameButtonClick()
{
    uiResetInputState();
    CVasGame* game = ButtonGame();
    // The add-on starts with a whole party, so it leaves for the party screen instead of creating
    // one character in slot 0.
    if (game && game->m_bMissionPackQES) {
        OnCreatePartyButtonClick();
        return;
    }
    ButtonStartCreation(*this, 0, 1);
}

void CScreenStart::OnTutorialButtonClick()
{
    CVasGame* game = ButtonGame();
    if (!game)
        return;
    game->SetCampaign(CString());
    game->m_bMissionPack = 1;
    game->ReadStartExperience("STARTARE");
    // Must be cleared before OnNewGameButtonClick, which would otherwise turn to the party screen
    // instead of character creation.
    game->m_bMissionPackQES = 0;
    OnNewGameButtonClick();
}

void CScreenStart::OnPregenSelectButtonClick()
{
    uiResetInputState();
    if (CVasGame* game = ButtonGame())
        game->m_bDeathmatch = 0;
    // Same slot and mode as a plain new game, but without the add-on's detour to the party screen.
    ButtonStartCreation(*this, 0, 1);
    m_nEngineState = 0;
}

void CScreenStart::OnPreGenerateButtonClick()
{
    uiResetInputState();
    ButtonStartCreation(*this, -1, 4);
}

void CScreenStart::OnImportCharacterButtonClick()
{
    // Creation is entered in mode 7 first; only then is the import step opened on that screen.
    ButtonStartCreation(*this, 0, 7);
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenCreateChar)
        g_pTarvonPellix->m_pScreenCreateChar->OnImportSaveButtonClick();
}

void CScreenStart::OnCreatePartyButtonClick()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = ButtonGame();
    if (!app || !game || !app->m_pScreenCreateParty)
        return;
    game->m_bDeathmatch = 0;
    // The new game comes first, then the switch, and the default party is filled in last, on the
    // screen already selected.
    game->NewGame(1, 0);
    SelectEngine(app->m_pScreenCreateParty);
    app->m_pScreenCreateParty->FillWithDefaultParty(false);
    m_nEngineState = 0;
}

void CScreenStart::OnLoadGameButtonClick()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = ButtonGame();
    if (!app || !game || !app->m_pScreenLoad)
        return;
    game->m_bDeathmatch = 0;
    uiResetInputState();
    // The list is refreshed before the switch. OnContinueGame makes the same call but goes
    // straight on to loading, without selecting the screen here.
    app->m_pScreenLoad->RefreshForMode(0);
    SelectEngine(app->m_pScreenLoad);
    m_nEngineState = 0;
}

// Also called by OnUpdate for a session start from the command line, so it must work without a
// click. The state is left as it was.
void CScreenStart::OnMultiPlayerButtonClick()
{
    uiResetInputState();
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenConnection) {
        g_pTarvonPellix->m_pScreenConnection->EnterFromStartScreen();
        SelectEngine(g_pTarvonPellix->m_pScreenConnection);
    }
}

void CScreenStart::OnOptionsButtonClick()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = ButtonGame();
    if (!app || !game || !app->m_pScreenOptions)
        return;
    uiResetInputState();
    app->m_pScreenOptions->m_bOpenedFromStart = 1;
    game->ReadGameOptions();
    SelectEngine(app->m_pScreenOptions);
}

void CScreenStart::OnQuitButtonClick()
{
    const CVasGame* game = ButtonGame();
    // With confirmation on, nothing is requested yet: the "QuitMenu" menu takes over. Otherwise
    // the flag makes the next OnRender end the program.
    if (game && game->m_options.m_bOverConfirmEverything) {
        uiPushMenu("QuitMenu");
        return;
    }
    uiResetInputState();
    m_bQuitRequested = 1;
}

// The 1 means that the name went to LoadSavedGame, not that the load succeeded. HasGameToContinue
// is the test for whether the folder exists.
int32_t CScreenStart::OnContinueGame()
{
    const CString name = GetLastSaveName();
    CScreenLoad* load = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenLoad : nullptr;
    if (name.IsEmpty() || !load)
        return 0;
    load->RefreshForMode(0);
    load->LoadSavedGame(name);
    return 1;
}

bool CScreenStart::HasGameToContinue()
{
    const CVasGame* game = ButtonGame();
    const CString name = GetLastSaveName();
    // The name comes from the settings: it must name a folder inside the
    // save folder, as the load asks.
    return game && !name.IsEmpty() && IsSafeSaveFolderName(name, "Continue") && game->SaveGameExists(name, 0);
}

void CScreenStart::DismissChooseCampaignPopup()
{
    uiPopMenu(kCampaignMenu);
    WritePrivateProfileString("Program Options", "Never Show Nuisance WEM", "1");
    // OnUpdate tests this option, not the setting, so both are written for the choice to hold in
    // this run as well.
    if (CVasGame* game = ButtonGame())
        game->m_options.m_bNeverShowNuisanceWem = 1;
}
