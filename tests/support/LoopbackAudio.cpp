/*
 * Opens, renders and closes OpenAL Soft loopback devices, directly or through a replaced audio
 * call table. The table's open and close functions receive no object, so they share the rate and
 * the open device through file-level variables: the constructor sets the rate, opening records the
 * device, and Render mixes the recorded one.
 */
#include "tests/support/LoopbackAudio.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alc.h>
#include <AL/alext.h>

namespace {

int g_rate = 0;
void* g_device = nullptr;

bool OpenThroughTable(void** device, void** context)
{
    if (!LoopbackOpen(g_rate, device, context))
        return false;
    g_device = *device;
    return true;
}

void CloseThroughTable(void* device, void* context)
{
    if (device == g_device)
        g_device = nullptr;
    LoopbackClose(device, context);
}

} // namespace

bool LoopbackOpen(int rate, void** device, void** context)
{
    return audioOpenLoopback(rate, device, context);
}

void LoopbackClose(void* device, void* context)
{
    // OpenAL does not destroy a current context, and a device closes only after its contexts are
    // gone, hence this order.
    alcMakeContextCurrent(nullptr);
    if (context)
        alcDestroyContext(static_cast<ALCcontext*>(context));
    if (device)
        alcCloseDevice(static_cast<ALCdevice*>(device));
}

void LoopbackRender(void* device, int frames, std::vector<int16_t>* out)
{
    const size_t at = out->size();
    // Two samples per stereo frame: 480 frames add 960 values after those already there.
    out->resize(at + size_t(frames) * 2);
    alcRenderSamplesSOFT(static_cast<ALCdevice*>(device), out->data() + at, frames);
}

LoopbackAudioTable::LoopbackAudioTable(int rate) : m_pPrevious(&audioAL()), m_table(audioAL())
{
    g_rate = rate;
    g_device = nullptr;
    m_table.openDevice = OpenThroughTable;
    m_table.closeDevice = CloseThroughTable;
    audioSetAL(&m_table);
}

LoopbackAudioTable::~LoopbackAudioTable() { audioSetAL(m_pPrevious); }

void* LoopbackAudioTable::Device() const { return g_device; }

void LoopbackAudioTable::Render(int frames, std::vector<int16_t>* out) const
{
    if (g_device)
        LoopbackRender(g_device, frames, out);
}
