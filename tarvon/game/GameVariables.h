#pragma once
// The game's GLOBAL script variables as the game state changes them: the
// variable is set here (added when missing) and a message tells every
// machine, with the party leader as caller and target.

#include <cstdint>

struct CVariable;

// Sets the global to the value, adding it when missing.
void GameSetGlobal(const char* name, int32_t value);
// Posts the message that sets the global on every machine.
void GamePostGlobal(const char* name, int32_t value);
// The global of that name, or null (also without a game).
CVariable* GameFindGlobal(const char* name);
// Adds the global with the value (replacing one of that name).
void GameAddGlobal(const char* name, int32_t value);
