#include "tarvon/area/PathSearchNodes.h"

// The budget before the path search first reads its setting.
int32_t g_nPathSearchNodes = 2000;
