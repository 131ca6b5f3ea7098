/*
 * Returns the build's version string, or "0.0.0" if none is defined.
 */
#include "pellix/base/BuildInfo.h"

#ifndef TARVON_VERSION
#define TARVON_VERSION "0.0.0"
#endif

const char* TarvonBuildVersion()
{
    return TARVON_VERSION;
}
