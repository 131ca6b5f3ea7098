#pragma once
// What the record's and the creation's voice choices share for their
// samples: the interface's queued voice channel they play on (stopped
// before the next sample), the sound entries the DEFAULT voice's letters
// 'a' to 'm' stand for, and one fire-and-forget sample.

#include "pellix/base/CResRef.h"
#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"

inline constexpr int kVoiceSampleChannel = 14;
inline constexpr int kVoiceWaveType = 4;

// 'a' to 'e' and 'l', 'm' one entry each, 'f' to 'h' and 'i' to 'k' three
// in a row from their own bases; other letters none (-1).
inline int VoiceDefaultSampleEntry(int letter)
{
    constexpr int kEntries[13] = {0, 1, 2, 3, 4, 18, 19, 20, 27, 28, 29, 35, 36};
    const int at = letter - 'a';
    return at >= 0 && at < 13 ? kEntries[at] : -1;
}

inline void StopVoiceSamples()
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->StopChannel(kVoiceSampleChannel);
}

inline void PlayVoiceSample(const CResRef& name)
{
    CSound sound(name, 0, kVoiceSampleChannel, 0, 0);
    sound.SetFireForget(1);
    sound.Play(0);
}
