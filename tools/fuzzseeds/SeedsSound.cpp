// Seeds of the sound readers: RIFF and WAVC resources and the files the
// sound handles open (ACM, SFAD).

#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/SoundFiles.h"
#include "tools/datakit/WavcWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

namespace {

std::string Acm(int channels, int frames)
{
    return datakit::AcmEncodePcm(datakit::Sine(frames, channels, 22050, 440.0, 8000), channels, 22050, 16);
}

} // namespace

Seeds WaveSeeds()
{
    const std::string pcm = datakit::PcmBytes(datakit::Sine(64, 2, 22050, 440.0, 8000));
    return {
        datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(2, 22050, 16)}, {"data", pcm}}),
        datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 11025, 8)}, {"LIST", "info"}, {"data", "\x80\x81\x7F"}}),
        datakit::WriteWavc({64, 65535, 65535, 22050}, Acm(2, 64)),
    };
}

Seeds WavcSeeds()
{
    return {
        datakit::WriteWavc({uint32_t(256 * 2 * 2), 2, 16, 22050}, Acm(2, 256)),
        datakit::WriteWavc({uint32_t(300 * 2), 1, 16, 22050}, Acm(1, 300)),
        // Found by the fuzzer: channels times bits overflowed an int.
        datakit::WriteWavc({64, 65535, 65535, 22050}, Acm(2, 64)),
    };
}

Seeds AudioSeeds()
{
    const std::string block = datakit::PcmBytes(datakit::Sine(32, 2, 22050, 220.0, 4000));
    // A header that promises two billion samples from a few bytes, at level 2.
    datakit::AcmBitWriter endless;
    endless.Bits(0x032897, 24);
    endless.Bits(1, 8);
    endless.Bits(0x7FFFFFFF, 32);
    endless.Bits(2, 16);
    endless.Bits(22050, 16);
    endless.Bits(2, 4);
    endless.Bits(64, 12);
    return {Acm(1, 512), Acm(2, 256), datakit::SfadWrap(block, Acm(2, 128)), endless.Finish() + std::string(32, '\x5A')};
}

} // namespace fuzzseeds
