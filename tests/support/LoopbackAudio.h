#pragma once
// OpenAL Soft's loopback device: nothing is mixed until a test asks for
// frames, so a capture holds the same samples however late the test's own
// thread runs. (A real-time backend mixes on its own clock and thread; a
// busy machine then shifts what it captures against the test's steps.)

#include "pellix/audio/audioAL.h"

#include <cstdint>
#include <vector>

// Opens a loopback device of 16-bit stereo at `rate` with one context made
// current; false, with nothing left open, when the library lacks it.
bool LoopbackOpen(int rate, void** device, void** context);
void LoopbackClose(void* device, void* context);
// Mixes `frames` stereo frames and appends them, interleaved, to `out`.
void LoopbackRender(void* device, int frames, std::vector<int16_t>* out);

// Installs an audio call table like the one in use whose devices are
// loopback devices of the rate, for code that opens its device through the
// table (the mixer). The previous table comes back on destruction. One at
// a time.
class LoopbackAudioTable {
public:
    explicit LoopbackAudioTable(int rate);
    ~LoopbackAudioTable();
    LoopbackAudioTable(const LoopbackAudioTable&) = delete;
    LoopbackAudioTable& operator=(const LoopbackAudioTable&) = delete;

    // The device opened through the table and not yet closed (or null).
    void* Device() const;
    // Mixes frames of that device; nothing is appended while none is open.
    void Render(int frames, std::vector<int16_t>* out) const;

private:
    const AudioALTable* m_pPrevious;
    AudioALTable m_table;
};
