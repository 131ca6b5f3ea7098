// Sound resources whose PCM comes from the ACM decoder (WAVC), decoded whole.
#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PellixLogSetEcho(false);
    auto bytes = FuzzBytes(data, size);
    CResWave wave;
    if (wave.ParseBytes(bytes.data(), bytes.size()) && wave.IsACM()) {
        std::vector<uint8_t> pcm(wave.GetPCMSize());
        wave.Decode(pcm.data());
    }
    return 0;
}
