/*
 * Neither function keeps state, so repeated or unpaired calls change nothing.
 */
#include "pellix/platform/PlatformAudioSession.h"

void PlatformAudioSessionSuspend()
{
}

void PlatformAudioSessionResume()
{
}
