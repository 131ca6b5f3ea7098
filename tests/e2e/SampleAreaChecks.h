#pragma once
// What the end-to-end run checks of the sample area's screenshot: grass,
// the wall and the pond at the window points the scenario logged for them.

#include <string>

class GameProcess;

void ExpectSampleAreaScreenshot(const std::string& path, const GameProcess& game);

// The member walked from its start cell to within two cells of the cell it
// was sent to, never entering or jumping across a blocked cell of the
// search map (read from the install root), and passed the wall through its
// doorway.
void ExpectWalkThroughTheDoorway(const GameProcess& game, const std::string& installRoot);
