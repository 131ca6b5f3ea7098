#pragma once
// Checks of the sample run's mage book block: Edda's book with a spell
// memorised (its screenshot and log lines) and the contingency the
// console's charm built, stored and dispelled.

#include <string>

class GameProcess;

void ExpectMageBook(const GameProcess& game, const std::string& home);
