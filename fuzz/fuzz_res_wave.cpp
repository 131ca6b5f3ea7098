/*
 * Parses the input as a sound and decodes it whole if it is not ACM and its PCM is smaller than 16
 * MiB.
 */
#include "fuzz/FuzzResources.h"
#include "pellix/res/CResWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = FuzzBytes(data, size);
    CResWave wave;
    if (wave.ParseBytes(bytes.data(), bytes.size()) && !wave.IsACM() && wave.GetPCMSize() < (1u << 24)) {
        std::vector<uint8_t> pcm(wave.GetPCMSize());
        wave.Decode(pcm.data());
    }
    return 0;
}
