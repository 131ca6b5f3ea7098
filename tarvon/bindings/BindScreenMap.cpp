// The area map and journal screens as Lua sees them: the map's note
// operations. The journal screen answers only the left-panel and rest
// buttons of every screen.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/screens/CScreenMap.h"

using namespace bindkit;

namespace {

using MapScreen = CScreenMap;

void MapAddNote(MapScreen& map, int32_t x, int32_t y) { map.OnMapAddNote(CPoint(x, y)); }

constexpr BindRow kScreenMapRows[] = {
    Method<MapScreen, "OnMapAddNote", &MapAddNote, None, Int, Int>(),
    Method<MapScreen, "OnUserNoteDoneButtonClick", &MapScreen::OnUserNoteDoneButtonClick, None>(),
    Method<MapScreen, "OnUserNoteDeleteButtonClick", &MapScreen::OnUserNoteDeleteButtonClick, None>(),
    Method<MapScreen, "OnUserNoteClick", &MapScreen::OnUserNoteClick, None, Int, Int, Int>(),
    Method<MapScreen, "OnColorChoice", &MapScreen::OnColorChoice, None, Int>(),
    Method<MapScreen, "GetColorChoice", &MapScreen::GetColorChoice, Number>(),
    Method<MapScreen, "IsNoteVisible", &MapScreen::IsNoteVisible, Boolean, Int, Int>(),
    Method<MapScreen, "ToggleDisplayExploredMap", &MapScreen::ToggleDisplayExploredMap, None>(),
    Method<MapScreen, "DisplayExploredMap", &MapScreen::DisplayExploredMap, Boolean>(),
};

} // namespace

constinit const BindClassTable kBindScreenMap = {"CScreenMap", "CTarvonEngine", kScreenMapRows};
constinit const BindClassTable kBindScreenJournal = {"CScreenJournal", "CTarvonEngine", {}};
