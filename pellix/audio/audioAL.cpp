#include "pellix/audio/audioAL.h"

#include <AL/alc.h>

namespace {

bool HasContext() { return alcGetCurrentContext() != nullptr; }

bool OpenDevice(void** device, void** context)
{
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d)
        return false;
    ALCcontext* c = alcCreateContext(d, nullptr);
    if (!c) {
        alcCloseDevice(d);
        return false;
    }
    alcMakeContextCurrent(c);
    *device = d;
    *context = c;
    return true;
}

void CloseDevice(void* device, void* context)
{
    alcMakeContextCurrent(nullptr);
    if (context)
        alcDestroyContext(static_cast<ALCcontext*>(context));
    if (device)
        alcCloseDevice(static_cast<ALCdevice*>(device));
}

const AudioALTable kOpenAL = {
    HasContext,     alGenSources, alDeleteSources, alGenBuffers,         alDeleteBuffers,
    alSourcei,      alSourcef,    alSource3f,      alGetSourcei,         alGetSourcef,
    alSourcePlay,   alSourceStop, alSourcePause,   alSourceQueueBuffers, alSourceUnqueueBuffers,
    alBufferData,   alIsBuffer,   alListenerf,     alListener3f,         alListenerfv,
    alDistanceModel, OpenDevice,  CloseDevice,
};

const AudioALTable* g_table = &kOpenAL;

} // namespace

const AudioALTable& audioAL() { return *g_table; }

void audioSetAL(const AudioALTable* table) { g_table = table ? table : &kOpenAL; }
