#pragma once
// What the end-to-end run checks of character creation: the introduction
// on the creation screen, and the portrait panel before and after its step.

#include <cstdint>
#include <string>

class GameProcess;

// The creation screen's background with the introduction written over its
// summary area, and no portrait yet; the log names the introduction.
void ExpectCreationIntroduction(const std::string& path, const GameProcess& game);
// The portrait panel shows the large picture of its current portrait in
// that portrait's colour (0xRRGGBB), its lighter band across the middle.
void ExpectCreationPortrait(const std::string& path, uint32_t rgb, const char* what);
