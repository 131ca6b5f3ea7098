#pragma once
// Checks of the sample run's store step: the rows the buy and sell panel
// listed, read against the stall's store file and its items' files in the
// install root, and the chooser's icon on its screenshot.

#include <string>

class GameProcess;

// The stall's stock in file order: each entry's item, its stock (65535 for
// an endless entry) and, for an item without charges, the store's selling
// price at the customer's charisma of 9, which the sample's price tables
// leave unchanged; the customer's pack listed; the kind's icon shown over
// the darkened world.
void ExpectStoreStep(const GameProcess& game, const std::string& installRoot, const std::string& home);
