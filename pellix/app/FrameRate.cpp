/*
 * Holds one process-wide rate, 30 until a caller or the settings change it.
 */
#include "pellix/app/FrameRate.h"

#include "pellix/settings/PellixSettings.h"

namespace {
const unsigned kDefaultFrameRate = 30;
unsigned g_frameRate = kDefaultFrameRate;
} // namespace

unsigned PellixGetFrameRate()
{
    return g_frameRate;
}

void PellixSetFrameRate(unsigned rate)
{
    // Stored unchecked: the range of 10 to 90 is applied only when the setting is read.
    g_frameRate = rate;
}

unsigned ApplyMaximumFrameRate()
{
    int rate = GetPrivateProfileInt("Program Options", "Maximum Frame Rate", kDefaultFrameRate);
    g_frameRate = (rate >= 10 && rate <= 90) ? static_cast<unsigned>(rate) : kDefaultFrameRate;
    return g_frameRate;
}
