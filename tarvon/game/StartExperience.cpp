/*
 * Defines the four values as plain writable globals, so later assignments replace them.
 */
#include "tarvon/game/StartExperience.h"

int32_t START_XP = 89000;
int32_t START_XP_CAP = 161000;
int32_t START_MP_XP = 2500000;
int32_t START_MP_XP_CAP = 2950000;
