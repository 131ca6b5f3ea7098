// Sound files through the handles music and streams use: an ACM stream, an
// SFAD block before one, or Ogg Vorbis, opened by path and read to the end.
#include "fuzz/FuzzResources.h"
#include "pellix/audio/audioHandle.h"
#include "pellix/base/PellixLog.h"

namespace {
bool Compressed(char*) { return true; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        PellixLogSetEcho(false);
        audioInit(Compressed);
        return true;
    }();
    (void)ready;
    const std::string path = FuzzScratchFolder() + "/sound.acm";
    if (!FuzzWriteFile(path, data, size))
        return 0;
    const int handle = audioOpen(path.c_str(), kAudioOpenBinary);
    if (handle <= 0)
        return 0;
    audioGetLength(handle);
    audioGetRate(handle);
    audioGetChannels(handle);
    // Read to the end, bounded: a stream may honestly be long (a header may
    // promise two billion samples of silence, which streaming plays out).
    static uint8_t buffer[16384];
    size_t total = 0;
    for (int got; total < (1u << 20) && (got = audioRead(handle, buffer, int(sizeof buffer))) > 0;)
        total += size_t(got);
    audioSeek(handle, 0, SEEK_SET);
    audioRead(handle, buffer, 4096);
    audioClose(handle);
    return 0;
}
