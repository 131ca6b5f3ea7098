#include "pellix/audio/audioAL.h"

#include <AL/alc.h>

namespace {

bool HasContext() { return alcGetCurrentContext() != nullptr; }

const AudioALTable kOpenAL = {
    HasContext,     alGenSources, alDeleteSources, alGenBuffers,         alDeleteBuffers,
    alSourcei,      alSourcef,    alSource3f,      alGetSourcei,         alGetSourcef,
    alSourcePlay,   alSourceStop, alSourcePause,   alSourceQueueBuffers, alSourceUnqueueBuffers,
    alBufferData,
};

const AudioALTable* g_table = &kOpenAL;

} // namespace

const AudioALTable& audioAL() { return *g_table; }

void audioSetAL(const AudioALTable* table) { g_table = table ? table : &kOpenAL; }
