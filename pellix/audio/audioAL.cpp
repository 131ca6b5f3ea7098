#include "pellix/audio/audioAL.h"

#include "pellix/base/PellixClock.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr ALCint kLoopbackRate = 44100;
// A mix rendered after a long pause covers at most this much of it.
constexpr uint32_t kLoopbackMaxRenderMs = 10000;

// The device the mix is rendered on by the frames, while the frame clock
// runs.
struct LoopbackDevice {
    ALCdevice* device = nullptr;
    uint32_t renderedTo = 0;
    // The part of a sample carried between renders, in 1/1000 samples.
    uint32_t remainder = 0;
};
LoopbackDevice g_loopback;

bool HasContext() { return alcGetCurrentContext() != nullptr; }

// On the frame clock the mix is rendered by the frames (audioRenderToClock),
// so a sound ends after the same frames in every run; otherwise the default
// device plays in real time.
bool OpenDevice(void** device, void** context)
{
    if (PellixFrameClockRuns() && audioOpenLoopback(kLoopbackRate, device, context)) {
        g_loopback.device = static_cast<ALCdevice*>(*device);
        g_loopback.renderedTo = PellixGetTicks();
        g_loopback.remainder = 0;
        return true;
    }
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
    if (device == g_loopback.device)
        g_loopback = LoopbackDevice();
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

bool audioOpenLoopback(int rate, void** device, void** context)
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    ALCdevice* d = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!d)
        return false;
    const ALCint attributes[] = {ALC_FREQUENCY,        rate,           ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, 0};
    ALCcontext* c = alcIsRenderFormatSupportedSOFT(d, rate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)
                        ? alcCreateContext(d, attributes)
                        : nullptr;
    if (!c) {
        alcCloseDevice(d);
        return false;
    }
    alcMakeContextCurrent(c);
    *device = d;
    *context = c;
    return true;
}

bool audioRendersByClock() { return g_loopback.device != nullptr; }

void audioRenderToClock()
{
    if (!g_loopback.device)
        return;
    const uint32_t now = PellixGetTicks();
    const uint32_t ms = std::min(now - g_loopback.renderedTo, kLoopbackMaxRenderMs);
    g_loopback.renderedTo = now;
    const uint64_t due = uint64_t(ms) * kLoopbackRate + g_loopback.remainder;
    g_loopback.remainder = uint32_t(due % 1000);
    // The mix itself goes nowhere: only the sources' progress counts.
    constexpr uint32_t kChunk = 1024;
    static int16_t scratch[2 * kChunk];
    for (uint32_t samples = uint32_t(due / 1000); samples > 0;) {
        const uint32_t n = std::min(samples, kChunk);
        alcRenderSamplesSOFT(g_loopback.device, scratch, ALCsizei(n));
        samples -= n;
    }
}
