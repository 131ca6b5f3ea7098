#pragma once
// What sounds and the mixer ask of the application object and of the sound
// resources, behind small replaceable functions: the application installs
// its answers when it starts, tests install their own.

#include "pellix/audio/audioHandle.h"

#include <cstdint>

class CRes;
class CResRef;
class CSoundMixer;

struct SoundAppServices {
    // The application's sound-channel count (21 in the game).
    int (*channelCount)();
    // Whether a dialog voice on channel 6 should duck the other channels.
    bool (*ducksDialogChannel)();
    // Whether OpenAL should place sounds of this channel in space itself.
    bool (*isChannelPositional)(int channel);
    // The game's positional-sound switch.
    bool (*positionalSound)();
    // Height of the virtual screen (the default audible range is at least this).
    int (*screenHeight)();
};

// The installed services (never null); null restores the defaults: the
// application object's answers (its channel count, dialog ducking,
// positional channels and environmental-audio switch, its display's virtual
// height; before it exists 21 channels, nothing positional, 768 rows).
const SoundAppServices& SoundApp();
void SoundSetAppServices(const SoundAppServices* services);

// Where the music layers' diagnostic lines go once the mixer has started
// its music: nowhere unless the program names a sink (it sends them to the
// log). Null restores the default.
void SoundSetMusicLogSink(audioLogSink sink);
audioLogSink SoundMusicLogSink();

// The one mixer of the program (null before the application makes it).
CSoundMixer* SoundGetMixer();
void SoundSetMixer(CSoundMixer* mixer);

// Decoded sound data of a wave resource.
struct SoundPcm {
    uint8_t* data = nullptr;  // malloc'd; the caller frees it
    uint32_t size = 0;
    int channels = 0;
    int bitsPerSample = 0;
    int rate = 0;
};

// Demands the resource's data and decodes it; false when it has none or
// the data does not parse.
bool SoundLoadWave(CRes* wave, SoundPcm* out);
// Bytes per second of the wave's format (0 when unknown), for play times.
uint32_t SoundWaveBytesPerSecond(CRes* wave);
// The wave's PCM size in bytes (0 when unknown).
uint32_t SoundWaveDataSize(CRes* wave);
