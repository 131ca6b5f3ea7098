#pragma once
// The audio session of a phone (interruptions by calls and alarms). A desktop
// has no such session: sound keeps its OpenAL context, so both are no-ops
// kept for the callers that bracket interruptions.

void PlatformAudioSessionSuspend();
void PlatformAudioSessionResume();
