#include "pellix/sound/SoundServices.h"

#include "pellix/res/CResWave.h"
#include "pellix/resman/CRes.h"

#include <cstdlib>

namespace {

// Channels OpenAL places in space in the game's channel table.
bool DefaultPositional(int channel)
{
    switch (channel) {
    case 0: case 1: case 5: case 16: case 17:
        return false;
    default:
        return channel >= 0 && channel <= 20;
    }
}

const SoundAppServices kDefaults = {
    [] { return 21; },
    [] { return false; },
    DefaultPositional,
    [] { return false; },
    [] { return 768; },
};

const SoundAppServices* g_services = &kDefaults;
CSoundMixer* g_mixer = nullptr;

// Parses the resource's bytes (located and parsed by the resource table).
bool ParseWave(CRes* res, CResWave* wave)
{
    if (!res || !CRes::Demand(res) || !res->m_pData || res->m_nSize <= 0)
        return false;
    return wave->ParseBytes(static_cast<const uint8_t*>(res->m_pData), size_t(res->m_nSize)) &&
           wave->GetFormat() != nullptr;
}

} // namespace

const SoundAppServices& SoundApp() { return *g_services; }
void SoundSetAppServices(const SoundAppServices* services) { g_services = services ? services : &kDefaults; }
CSoundMixer* SoundGetMixer() { return g_mixer; }
void SoundSetMixer(CSoundMixer* mixer) { g_mixer = mixer; }

bool SoundLoadWave(CRes* res, SoundPcm* out)
{
    CResWave wave;
    if (!ParseWave(res, &wave))
        return false;
    const CResWaveFormat* format = wave.GetFormat();
    const uint32_t size = wave.GetPCMSize();
    if (size == 0 || (format->nChannels != 1 && format->nChannels != 2) || format->nSamplesPerSec == 0)
        return false;
    auto* data = static_cast<uint8_t*>(malloc(size));
    if (!data)
        return false;
    if (!wave.Decode(data)) {
        free(data);
        return false;
    }
    out->data = data;
    out->size = size;
    out->channels = format->nChannels;
    out->bitsPerSample = format->wBitsPerSample;
    out->rate = int(format->nSamplesPerSec);
    return true;
}

uint32_t SoundWaveBytesPerSecond(CRes* res)
{
    CResWave wave;
    return ParseWave(res, &wave) ? wave.GetFormat()->nAvgBytesPerSec : 0;
}

uint32_t SoundWaveDataSize(CRes* res)
{
    CResWave wave;
    return ParseWave(res, &wave) ? wave.GetPCMSize() : 0;
}
