// The world map screen as Lua sees it: the operations of worldMapScreen's
// menu.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/screens/CScreenWorldMap.h"

using namespace bindkit;

namespace {

using WorldMapScreen = CScreenWorldMap;

// StartWorldMap takes one integer from Lua and two fixed values from the row: StartWorldMap(3) in
// a script reaches the member as StartWorldMap(3, 8, 0). The script has no way to choose the last
// two. TravelToSelected takes no destination, so the target has to be settled on the screen before
// it is called.
constexpr BindRow kScreenWorldMapRows[] = {
    Method<WorldMapScreen, "OnMapMouseDown", &WorldMapScreen::OnMapMouseDown, None, Int, Int>(),
    Method<WorldMapScreen, "OnMapMouseMove", &WorldMapScreen::OnMapMouseMove, None, Int, Int>(),
    // From the south, no journey.
    Method<WorldMapScreen, "StartWorldMap", &WorldMapScreen::StartWorldMap, None, Int, Fixed<8, 0>>(),
    Method<WorldMapScreen, "TravelToSelected", &WorldMapScreen::TravelToSelected, None>(),
    Method<WorldMapScreen, "IsTravelButtonVisible", &WorldMapScreen::IsTravelButtonVisible, Boolean>(),
    Method<WorldMapScreen, "IsTravelButtonClickable", &WorldMapScreen::IsTravelButtonClickable, Boolean>(),
    Method<WorldMapScreen, "OnCancelButtonClick", &WorldMapScreen::OnCancelButtonClick, None>(),
    Method<WorldMapScreen, "CenterMarker", &WorldMapScreen::CenterMarker, None>(),
};

} // namespace

// The table is constant data, so the rows cannot be changed while the game runs.
constinit const BindClassTable kBindScreenWorldMap = {"CScreenWorldMap", "CTarvonEngine", kScreenWorldMapRows};
