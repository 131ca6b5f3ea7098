#pragma once
// What the end-to-end run checks of the party's poses and the smoke's
// puffs, pictured after the quick save before the party's deaths: the
// member the scenario chose shows his paper doll's hit, sleep, getting-up
// and falling frames as the character kind picks them; the smoke bolt's
// puffs lie over the ground half see-through, and where they overlap each
// one over the other, on a picture against the same ground before the
// cast.

#include <string>

class GameProcess;

void ExpectPartyPoses(const GameProcess& game, const std::string& home);
void ExpectSmokePuffs(const GameProcess& game, const std::string& home);
