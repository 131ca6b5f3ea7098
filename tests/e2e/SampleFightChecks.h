#pragma once
// Checks of the sample run's fight on the riverbank (a block of its own):
// its log lines and its four pictures, whose bodies carry their badges and
// whose arrow flies where the scenario logged it.

#include <string>

class GameProcess;

// The raiders saw the party and the game paused; Rowan swung at the raider
// (his body and the raider's drawn where their points say), Bryn's arrow
// flew (drawn at its logged point), the lookout and the poacher fell (their
// bodies on the ground in a death sequence) and the raider who yielded
// stood; the party took the loot, rested, saved and loaded.
void ExpectRiverbankFight(const GameProcess& game, const std::string& home);
