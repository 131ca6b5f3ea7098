// The screens before a game as Lua sees them: the buttons of startEngine,
// createPartyScreen and moviesScreen.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/screens/CScreenCreateParty.h"
#include "tarvon/screens/CScreenMovies.h"
#include "tarvon/screens/CScreenStart.h"

using namespace bindkit;

namespace {

using StartScreen = CScreenStart;

// Most of the buttons hand nothing back, but OnContinueGame returns a boolean, so a script can act
// on its outcome. The campaign goes in and comes out in different forms: OnCampaignButtonClick
// takes a text and a boolean, while GetCampaign answers with a number, so the value read cannot
// simply be passed back as the choice. The Pyl, Zeh and QES buttons each need a boolean from the
// script; the tutorial button takes none.
constexpr BindRow kScreenStartRows[] = {
    Method<StartScreen, "OnQuitButtonClick", &StartScreen::OnQuitButtonClick, None>(),
    Method<StartScreen, "OnCreatePartyButtonClick", &StartScreen::OnCreatePartyButtonClick, None>(),
    Method<StartScreen, "OnPregenSelectButtonClick", &StartScreen::OnPregenSelectButtonClick, None>(),
    Method<StartScreen, "OnLoadGameButtonClick", &StartScreen::OnLoadGameButtonClick, None>(),
    Method<StartScreen, "OnPreGenerateButtonClick", &StartScreen::OnPreGenerateButtonClick, None>(),
    Method<StartScreen, "OnNewGameButtonClick", &StartScreen::OnNewGameButtonClick, None>(),
    Method<StartScreen, "OnOptionsButtonClick", &StartScreen::OnOptionsButtonClick, None>(),
    Method<StartScreen, "OnMultiPlayerButtonClick", &StartScreen::OnMultiPlayerButtonClick, None>(),
    Method<StartScreen, "OnContinueGame", &StartScreen::OnContinueGame, Boolean>(),
    Method<StartScreen, "HasGameToContinue", &StartScreen::HasGameToContinue, Boolean>(),
    // Through the screen base: the screen's own state answers.
    Method<StartScreen, "GetEngineState", &CWarp::GetEngineState, Number>(),
    Method<StartScreen, "SetEngineState", &StartScreen::SetEngineState, None, Int>(),
    Method<StartScreen, "OnPylButtonClick", &StartScreen::OnPylButtonClick, None, Boolean>(),
    Method<StartScreen, "OnZehButtonClick", &StartScreen::OnZehButtonClick, None, Boolean>(),
    Method<StartScreen, "OnQESButtonClick", &StartScreen::OnQESButtonClick, None, Boolean>(),
    Method<StartScreen, "OnTutorialButtonClick", &StartScreen::OnTutorialButtonClick, None>(),
    Method<StartScreen, "OnCampaignButtonClick", &StartScreen::OnCampaignButtonClick, None, Text, Boolean>(),
    Method<StartScreen, "GetCampaign", &StartScreen::GetCampaign, Number>(),
    Method<StartScreen, "OnImportCharacterButtonClick", &StartScreen::OnImportCharacterButtonClick, None>(),
    Method<StartScreen, "DismissChooseCampaignPopup", &StartScreen::DismissChooseCampaignPopup, None>(),
};

using PartyScreen = CScreenCreateParty;

// The create/delete and portrait buttons take one integer from the script, while done and back
// take nothing. A row states the kind of an argument but no range for it, so the limits of that
// integer are not expressed here.
constexpr BindRow kScreenCreatePartyRows[] = {
    Method<PartyScreen, "OnDoneButtonClick", &PartyScreen::OnDoneButtonClick, None>(),
    Method<PartyScreen, "OnBackButtonClick", &PartyScreen::OnBackButtonClick, None>(),
    Method<PartyScreen, "OnCreateDeleteButtonClick", &PartyScreen::OnCreateDeleteButtonClick, None, Int>(),
    Method<PartyScreen, "OnPortraitButtonClick", &PartyScreen::OnPortraitButtonClick, None, Int>(),
};

using MoviesScreen = CScreenMovies;

// The movie is named in OnMovieItemSelect alone. OnPlayButtonClick carries no argument, so a menu
// has to select first and play afterwards. The name is bound as String, a different argument kind
// from the Text used for the campaign above; the kind has to suit the parameter type of the
// member.
constexpr BindRow kScreenMoviesRows[] = {
    Method<MoviesScreen, "OnMovieItemSelect", &MoviesScreen::OnMovieItemSelect, None, String>(),
    Method<MoviesScreen, "IsPlayButtonClickable", &MoviesScreen::IsPlayButtonClickable, Boolean>(),
    Method<MoviesScreen, "OnPlayButtonClick", &MoviesScreen::OnPlayButtonClick, None>(),
    Method<MoviesScreen, "OnCreditsButtonClick", &MoviesScreen::OnCreditsButtonClick, None>(),
    Method<MoviesScreen, "OnDoneButtonClick", &MoviesScreen::OnDoneButtonClick, None>(),
};

} // namespace

// One table for each screen class, because a row is bound to the class named in its Method entry
// and cannot be shared with an unrelated screen.
constinit const BindClassTable kBindScreenStart = {"CScreenStart", "CTarvonEngine", kScreenStartRows};
// A row added to kScreenCreatePartyRows is picked up here without a count to adjust.
constinit const BindClassTable kBindScreenCreateParty = {"CScreenCreateParty", "CTarvonEngine",
                                                         kScreenCreatePartyRows};
// OnDoneButtonClick appears here and in the party table; the class name keeps the two apart.
constinit const BindClassTable kBindScreenMovies = {"CScreenMovies", "CTarvonEngine", kScreenMoviesRows};
