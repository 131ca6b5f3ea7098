// The save, load and options screens as Lua sees them: the operations the
// menus of saveScreen, loadScreen and optionsScreen call.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenSave.h"

using namespace bindkit;

namespace {

using SaveScreen = CScreenSave;
constexpr BindRow kScreenSaveRows[] = {
    Method<SaveScreen, "RefreshGameSlots", &SaveScreen::RefreshGameSlots, None>(),
    Method<SaveScreen, "SaveGame", &SaveScreen::SaveGame, None, Int, String>(),
    Method<SaveScreen, "DeleteGame", &SaveScreen::DeleteGame, None, Int>(),
    Method<SaveScreen, "OnMainCancelButtonClick", &SaveScreen::OnMainCancelButtonClick, None>(),
    Method<SaveScreen, "GetEngineState", &SaveScreen::GetEngineState, Number>(),
};

using LoadScreen = CScreenLoad;
// Loading a slot's game; its result is not handed back.
void LoadScreenLoadGame(LoadScreen& screen, const CString& name) { screen.LoadSavedGame(name); }
constexpr BindRow kScreenLoadRows[] = {
    Method<LoadScreen, "LoadGame", &LoadScreenLoadGame, None, String>(),
    Method<LoadScreen, "DeleteGame", &LoadScreen::DeleteGame, None, Int>(),
    Method<LoadScreen, "OnMainCancelButtonClick", &LoadScreen::OnMainCancelButtonClick, None>(),
    Method<LoadScreen, "GetEngineState", &LoadScreen::GetEngineState, Number>(),
};

using OptionsScreen = CScreenOptions;
constexpr BindRow kScreenOptionsRows[] = {
    Method<OptionsScreen, "SaveGame", &OptionsScreen::SaveGame, None, Int>(),
    Method<OptionsScreen, "LoadGame", &OptionsScreen::LoadGame, None>(),
    Method<OptionsScreen, "QuitGame", &OptionsScreen::QuitGame, None>(),
    Method<OptionsScreen, "SetEngineState", &OptionsScreen::SetEngineState, None, Int>(),
    Method<OptionsScreen, "GetEngineState", &OptionsScreen::GetEngineState, Number>(),
};

} // namespace

constinit const BindClassTable kBindScreenSave = {"CScreenSave", "CTarvonEngine", kScreenSaveRows};
constinit const BindClassTable kBindScreenLoad = {"CScreenLoad", "CTarvonEngine", kScreenLoadRows};
constinit const BindClassTable kBindScreenOptions = {"CScreenOptions", "CTarvonEngine", kScreenOptionsRows};
