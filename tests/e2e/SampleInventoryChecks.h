#pragma once
// Checks of the sample run's inventory step: its screenshot found by its
// place among the requested ones, and its log lines.

#include <string>

class GameProcess;

// Rowan's inventory with his wand moved into the pack's first slot: the
// wand's icon there, its quick slot empty beside the draught, the weight's
// backdrop below; the gifts through the portraits came back and the gear
// of the party ended as it began.
void ExpectInventoryStep(const GameProcess& game, const std::string& home);
// Edda's note read from the item panel on the riverbank: its "Read"
// button, the popup over the inventory (screenshot), the journal entry.
void ExpectNoteRead(const GameProcess& game, const std::string& home);
