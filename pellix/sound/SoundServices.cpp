/*
 * Gives the sound code its access to the application's settings and to decoded wave data. Settings
 * are read through a replaceable function table, whose default entries ask the application object
 * on each call and fall back to fixed values while it is null. Wave queries share one path: the
 * resource is demanded, then parsed into a temporary reader, and SoundLoadWave goes on to decode
 * it into a new buffer.
 */
#include "pellix/sound/SoundServices.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResWave.h"
#include "pellix/resman/CRes.h"

#include <cstdlib>

namespace {

// The application object's answers; the game's values before it exists.
int ChannelCount() { return g_pPellix ? g_pPellix->GetSoundChannelCount() : 21; }
bool DucksDialog() { return g_pPellix && g_pPellix->DucksDialogChannel(); }
bool ChannelPositional(int channel) { return g_pPellix && g_pPellix->IsChannelPositional(channel); }

// The game's environmental-audio option switches positional sound.
bool PositionalSound() { return g_pPellix && g_pPellix->GetEnvironmentalAudio() != 0; }
// The virtual screen's height once the display is sized.
int ScreenHeight()
{
    const CAppDisplay* display = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    return display && display->m_nVirtualHeight > 0 ? display->m_nVirtualHeight : 768;
}

const SoundAppServices kDefaults = {
    ChannelCount,
    DucksDialog,
    ChannelPositional,
    PositionalSound,
    ScreenHeight,
};

// The setters replace null with a default, so the table and the sink can be used without a check.
// g_mixer has no such default.
const SoundAppServices* g_services = &kDefaults;
void DiscardLine(const char*) {}
audioLogSink g_musicLogSink = DiscardLine;
CSoundMixer* g_mixer = nullptr;

// Parses the resource's bytes (located and parsed by the resource table).
bool ParseWave(CRes* res, CResWave* wave)
{
    // Data and size are read after Demand has succeeded. The sign check comes before the cast to
    // size_t, where a negative size would turn huge.
    if (!res || !CRes::Demand(res) || !res->m_pData || res->m_nSize <= 0)
        return false;
    // Named, so that the reader's refusals say which sound they refused.
    wave->m_pName = res->m_pName;
    wave->m_nType = res->m_nType;
    return wave->ParseBytes(static_cast<const uint8_t*>(res->m_pData), size_t(res->m_nSize)) &&
           wave->GetFormat() != nullptr;
}

} // namespace

const SoundAppServices& SoundApp() { return *g_services; }
// Keeps the pointer, not a copy, so the caller's table must outlive its use here.
void SoundSetAppServices(const SoundAppServices* services) { g_services = services ? services : &kDefaults; }
void SoundSetMusicLogSink(audioLogSink sink) { g_musicLogSink = sink ? sink : DiscardLine; }
audioLogSink SoundMusicLogSink() { return g_musicLogSink; }
CSoundMixer* SoundGetMixer() { return g_mixer; }
void SoundSetMixer(CSoundMixer* mixer) { g_mixer = mixer; }

bool SoundLoadWave(CRes* res, SoundPcm* out)
{
    CResWave wave;
    if (!ParseWave(res, &wave))
        return false;
    const CResWaveFormat* format = wave.GetFormat();
    const uint32_t size = wave.GetPCMSize();
    // Refusing size 0 here also keeps it from malloc, which may return null for it and would be
    // logged as lack of memory.
    if (size == 0 || (format->nChannels != 1 && format->nChannels != 2) || format->nSamplesPerSec == 0) {
        PellixLog("Sound %s refused: %u bytes of %u channels at %u Hz cannot be played", res->GetLabel().c_str(), size,
                  format->nChannels, format->nSamplesPerSec);
        return false;
    }
    auto* data = static_cast<uint8_t*>(malloc(size));
    if (!data) {
        PellixLog("Sound %s refused: no memory for %u bytes", res->GetLabel().c_str(), size);
        return false;
    }
    if (!wave.Decode(data)) {
        PellixLog("Sound %s refused: its data does not decode", res->GetLabel().c_str());
        free(data);
        return false;
    }
    // Filled in after decoding has succeeded, so on failure the caller's struct is unchanged and
    // holds nothing new to free.
    out->data = data;
    out->size = size;
    out->channels = format->nChannels;
    out->bitsPerSample = format->wBitsPerSample;
    out->rate = int(format->nSamplesPerSec);
    return true;
}

// Parses the resource anew on each call and skips SoundLoadWave's checks, so a nonzero rate does
// not promise that the sound can be loaded.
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
