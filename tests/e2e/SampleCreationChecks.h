#pragma once
// What the end-to-end run checks of character creation: the introduction
// on the creation screen, the portrait panel before and after its step,
// a human fighter's abilities rolled, stored and recalled, and the made
// character accepted into the sample area.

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
// within the sample's limits for a human fighter and reaches 75; the roll
// after it differs and the recall gives the stored one back; a point moved
// between two scores keeps the total; the screenshot shows
// the abilities menu with its scores written.
void ExpectCreationAbilities(const std::string& path, const GameProcess& game);
// Wren at the last step and accepted: her name, gender, alignment and
// scores in the summary and her portrait beside it; she alone as the party
// in the sample area (one portrait box).
void ExpectMadeCharacter(const std::string& summaryPath, const std::string& areaPath, const GameProcess& game);
// A mage made from New game: its spell choice and memorisation lines,
// its known spells in its exported table, and the memorisation menu's
// screenshot with its first row filled in.
void ExpectMadeMage(const std::string& memorisationPath, const GameProcess& game);
