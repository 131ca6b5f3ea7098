#pragma once
// What the end-to-end run checks of the sample area's screenshot: grass,
// the wall, the pond and the open door at the window points the scenario
// logged for them.

#include <string>

class GameProcess;

void ExpectSampleAreaScreenshot(const std::string& path, const GameProcess& game);
// The party panel's portrait boxes in the members' colours.
void ExpectPortraitBoxes(const std::string& path);

// The walking member (Rowan) is drawn at the window point logged for him
// on the area screenshot before the walk and at his end point after it,
// and no longer at his start.
void ExpectMemberDrawn(const std::string& before, const std::string& after, const GameProcess& game);

// The member walked from its start cell to within two cells of the cell it
// was sent to, never entering or jumping across a blocked cell of the
// search map (read from the install root), and passed the wall through its
// doorway.
void ExpectWalkThroughTheDoorway(const GameProcess& game, const std::string& installRoot);

// The quick save under the home root holds the game file (eight hours on
// after the rest), the archive, the screenshot and the two members'
// portraits in their colours; the quick load put the member back at the
// point logged when saving.
void ExpectSavedAndLoaded(const std::string& home, const GameProcess& game);

// The paused screenshot shows red text (the pause line's colour) in the
// message box at the action bar's right; the next one shows the journal
// panel's colour at its centre.
void ExpectMessageBoxAndJournal(const std::string& paused, const std::string& journal);
// The help overlay's panel (world.menu "HELP", centred 480 x 200) stands
// over the middle of the area on the help screenshot and not on the one
// before it.
void ExpectHelpOverlay(const std::string& before, const std::string& help);
// The zoomed-in screenshot: the wall landmark moved from where the area
// screenshot showed it, still shows wall there, and lies farther from the
// doorway than before (the view grew).
void ExpectZoomedAreaScreenshot(const std::string& path, const GameProcess& game);
// The save through the escape menu: a folder "<nine figures>-Sample" whose
// number is above every other save's, the member back where that save
// found him after its load, the escape menu's save button on the first
// screenshot and the load list's cancel button on the second.
void ExpectMenuSaveAndLoad(const std::string& home, const std::string& escapeMenu, const std::string& loadList,
                           const GameProcess& game);
// The player's note written into the journal is listed (the log and the
// journal screenshot's first row); the chest's panel ("WORLD_CONTAINER")
// showed the gold and ring icons in its first two slots; the purse grew by
// the chest's 25 gold, Rowan carries the ring, and the quick load after
// kept the gold, the ring and the note.
void ExpectJournalNoteAndLoot(const std::string& journal, const std::string& chest, const GameProcess& game);
// The area map ("AREA_MAP"): the small map's grass, wall and pond drawn in
// the map item's rectangle over the menu's background.
void ExpectAreaMap(const std::string& path);
// The villager's dialog: the scenario logged the greeting, both replies,
// the chosen one's echo and the journal entry's line under its header, and
// found the entry the first reply writes; the screenshot shows the dialog panel with the greeting over
// both replies' buttons, each with its text.
void ExpectPartyPicker(const std::string& picker, const std::string& chosen, const std::string& after,
                       const GameProcess& game);
void ExpectVillagerDialog(const std::string& path, const GameProcess& game);
// The cow and the pilgrim, whose cells their animation ids name, drawn at
// the window points the scenario logged for them.
void ExpectStandingBodies(const std::string& path, const GameProcess& game);
// The world map opened from the area map: the picture, the village's icon
// white (visited) and the riverbank's orange (reachable) at the logged
// points, their labels in their colours and the party's marker at the
// village.
void ExpectWorldMap(const std::string& path, const GameProcess& game);
// The journey to the riverbank: the clock moved by the road's time, and
// the six members arrived together on its east side, each drawn in its
// tunic's colour on the riverbank's sand.
void ExpectJourney(const std::string& path, const GameProcess& game);
// The six members at the points "SCENARIO: <prefix> NAME at X Y, window WX
// WY" lines logged: each drawn in its tunic's colour there, on the
// riverbank's sand; on arrival (`atTheEntry`) together on its east side.
void ExpectPartyOnTheRiverbank(const std::string& path, const GameProcess& game, const std::string& prefix,
                               bool atTheEntry);
