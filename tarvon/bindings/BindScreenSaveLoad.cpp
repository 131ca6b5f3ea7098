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
    Method<SaveScreen, "DeleteGame", &SaveScreen::DeleteGame, None, Int>(),
    // Whether the game was saved is not handed back.
    Method<SaveScreen, "SaveGame", &SaveScreen::SaveGame, None, Int, Text>(),
    Method<SaveScreen, "OnMainCancelButtonClick", &SaveScreen::OnMainCancelButtonClick, None>(),
    Method<SaveScreen, "RefreshGameSlots", &SaveScreen::RefreshGameSlots, None>(),
};

using LoadScreen = CScreenLoad;
// Loading a saved game by its folder name; true when it loaded.
bool LoadScreenLoadGame(LoadScreen& screen, const char* name) { return screen.LoadSavedGame(CString(name)) != 0; }
constexpr BindRow kScreenLoadRows[] = {
    Method<LoadScreen, "LoadGame", &LoadScreenLoadGame, Boolean, Text>(),
    Method<LoadScreen, "DeleteGame", &LoadScreen::DeleteGame, None, Int>(),
    Method<LoadScreen, "OnMainCancelButtonClick", &LoadScreen::OnMainCancelButtonClick, None>(),
};

using OptionsScreen = CScreenOptions;
constexpr BindRow kScreenOptionsRows[] = {
    Method<OptionsScreen, "SaveGame", &OptionsScreen::SaveGame, None, Int>(),
    Method<OptionsScreen, "LoadGame", &OptionsScreen::LoadGame, None>(),
    Method<OptionsScreen, "QuitGame", &OptionsScreen::QuitGame, None>(),
    Method<OptionsScreen, "SetEngineState", &OptionsScreen::SetEngineState, None, Int>(),
};

} // namespace

constinit const BindClassTable kBindScreenSave = {"CScreenSave", "CTarvonEngine", kScreenSaveRows};
constinit const BindClassTable kBindScreenLoad = {"CScreenLoad", "CTarvonEngine", kScreenLoadRows};
constinit const BindClassTable kBindScreenOptions = {"CScreenOptions", "CTarvonEngine", kScreenOptionsRows};
