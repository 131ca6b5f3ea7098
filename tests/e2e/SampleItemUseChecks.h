#pragma once
// Checks of the sample run's item uses from the inventory's item panel,
// after the fights and the magic: the lines the step logged and its two
// screenshots, found by their place among the requested ones.

#include <string>

class GameProcess;

// Rowan's draught drunk through "Drink" (his hit points back up from the
// thorn's prick, one draught fewer); Edda's scroll learnt through "Learn"
// (the spell in her book, the scroll gone, the popup on screen); her
// plain ring identified once shown (its true name in the panel, its icon
// in her pack beside the scroll's empty slot); her amulet, beyond her lore,
// identified by "Identify" with her scroll of true names, which is spent.
void ExpectItemUses(const GameProcess& game, const std::string& home);
