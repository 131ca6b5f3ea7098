#pragma once
// The application's debug-information switch: set while debug information
// is to be shown; a debug key of the world screen flips it.

#include <cstdint>

extern int32_t g_bDebugInformation;
