/*
 * Holds the default movement and sight costs, indexed by terrain class.
 */
#include "tarvon/area/AreaSearchCells.h"

const uint8_t DEFAULT_TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
const uint8_t DEFAULT_VISIBLE_TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
