// The one list of hook and service entries that wait for a subsystem that
// is not built yet. Every other entry is filled at start-up with its real
// provider. When the subsystem named here lands, its work fills the entry
// (or replaces the hook by a direct call to the real class) and deletes the
// line; the game application's start-up test fails while a filled entry is
// still listed or an empty one is not.

#include "pellix/app/WiringCheck.h"

const std::vector<PellixWaitingEntry>& PellixWaitingWiring()
{
    static const std::vector<PellixWaitingEntry> kWaiting = {
        {"PellixAppServices.servicePathSearches", "area (tarvon/area): path searches"},
        {"PellixAppServices.pumpNetwork", "network (tarvon/network): the session transport"},
        {"VastriumHooks.worldTimer", "game (tarvon/game): the world timer"},
        {"VastriumHooks.scriptVariable", "script (tarvon/script): global script variables"},
        {"VastriumHooks.timeText", "game (tarvon/game): the game time text"},
        {"VastriumHooks.activeMovieName", "screens (tarvon/screens): the movie screen"},
        {"VastriumAutomationServices.pWorldToWindow", "area (tarvon/area): the area view"},
        {"VastriumAutomationServices.pFindObjectPoint", "area (tarvon/area): objects by script name"},
        {"VastriumAutomationServices.pLookAtObject", "area (tarvon/area): the area view"},
        {"VastriumSettingsServices.pRefreshSaveList", "screens (tarvon/screens): the load screen"},
        {"VastriumSettingsServices.pSetFirstShownSave", "screens (tarvon/screens): the load screen"},
        {"MenuInputHooks.portraitCursor", "creature (tarvon/creature): party members by portrait"},
        {"MenuInputHooks.clearWorldInput", "screens (tarvon/screens): the world screen's input"},
        {"MenuInputHooks.mapMouseMove", "screens (tarvon/screens): the world map screen"},
        {"MenuInputHooks.pickInventoryItem", "charscreens (tarvon/charscreens): the inventory"},
        {"MenuHooks.reapplyWorldView", "area (tarvon/area): the world view"},
        {"GameCursorServices.keyNamesInTooltips", "game (tarvon/game): the option for key names in tooltips"},
    };
    return kWaiting;
}
