#pragma once
// The portrait tooltip of the party member in a portrait slot (0-5): its
// name and hit points. False for an empty slot or without a game.

#include <string>

bool CreaturePortraitTooltip(int portraitIndex, std::string* text);
