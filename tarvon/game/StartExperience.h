#pragma once
// The start-experience values, kept for the whole run: what created
// characters start with and may reach, in a single-player and in a
// multiplayer game. A campaign's start table replaces the built-in values.

#include <cstdint>

extern int32_t START_XP;
extern int32_t START_XP_CAP;
extern int32_t START_MP_XP;
extern int32_t START_MP_XP_CAP;
