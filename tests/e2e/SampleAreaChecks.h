#pragma once
// What the end-to-end run checks of the sample area's screenshot: grass,
// the wall and the pond at the window points the scenario logged for them.

#include <string>

class GameProcess;

void ExpectSampleAreaScreenshot(const std::string& path, const GameProcess& game);
