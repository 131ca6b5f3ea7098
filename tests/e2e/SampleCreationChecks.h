#pragma once
// What the end-to-end run checks of character creation: the introduction
// on the creation screen, the portrait panel before and after its step,
// and a female elf's abilities rolled, stored and recalled.

#include <cstdint>
#include <string>

class GameProcess;

// The creation screen's background with the introduction written over its
// summary area, and no portrait yet; the log names the introduction.
void ExpectCreationIntroduction(const std::string& path, const GameProcess& game);
// The portrait panel shows the large picture of its current portrait in
// that portrait's colour (0xRRGGBB), its lighter band across the middle.
void ExpectCreationPortrait(const std::string& path, uint32_t rgb, const char* what);
// The female gender's help text was published; the stored roll lies
// within the sample's limits for an elf and reaches 75; the roll after it
// differs and the recall gives the stored one back; the screenshot shows
// the abilities menu with its scores written.
void ExpectCreationAbilities(const std::string& path, const GameProcess& game);
