#pragma once
// Checks of the sample run's visit to the ford's house: the keeper's three
// stores opened from her dialog, each service's gold read against the
// store files in the install root (the shrine's cure, the inn's first room
// for each round of the rest, the taproom's first drink), the donation's
// reputation against the reputation table the sample writes, both drinks'
// rumours told in turn, and the thief's two tries: the draught in his pack
// from the taproom, nothing from the inn.

#include <string>

class GameProcess;

void ExpectShopVisits(const GameProcess& game, const std::string& installRoot);
