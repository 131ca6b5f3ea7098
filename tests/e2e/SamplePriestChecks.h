#pragma once
// Checks of the sample run's priest book, debug keys and cheat console
// block: its screenshots found by their place among the requested ones,
// and its log lines.

#include "tests/e2e/SampleScreenshot.h"

#include <string>

class GameProcess;

// Tamsin's priest book at level 1 with her two spells and two free slots;
// then the first spell memorised into the first slot, sparkling there.
void ExpectPriestBook(const GameProcess& game, const std::string& home);
// Ctrl + 't' moved the clock on by an hour, Ctrl + 'x' showed the position
// line; the cheat console stood over the action bar's place and its
// command added the gold.
void ExpectDebugKeysAndConsole(const GameProcess& game, const std::string& home);
