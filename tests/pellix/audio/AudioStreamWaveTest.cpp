// End to end: a stream played through OpenAL Soft's wave backend, which
// writes the mix to a file; the file must hold the decoded samples.

#include "pellix/audio/audioHandle.h"
#include "pellix/audio/audioStream.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaveCapture.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

bool AllCompressed(char*) { return true; }

} // namespace

TEST(AudioStreamWaveTest, WaveBackendWritesTheDecodedSamples)
{
    TempDir dir;
    // A quarter second of a stereo tone, the channels apart in level. Made
    // before the device opens: the wave backend writes silence meanwhile.
    const std::vector<int16_t> pcm = datakit::Sine(5512, 2, 22050, 441.0, 12000);
    const std::string path = dir.WriteFile("tone.acm", datakit::AcmEncodePcm(pcm, 2, 22050, 256));
    const std::string wavePath = dir / "mix.wav";
    const std::string conf = dir.WriteFile("alsoft.conf",
        "[general]\nfrequency = 22050\nchannels = stereo\nsample-type = int16\nperiod_size = 256\n"
        "stereo-mode = speakers\n[wave]\nfile = " + wavePath + "\n");
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);

    ALCdevice* device = alcOpenDevice(nullptr);
    ASSERT_NE(device, nullptr);
    ALCcontext* context = alcCreateContext(device, nullptr);
    ASSERT_NE(context, nullptr);
    alcMakeContextCurrent(context);

    audioInit(AllCompressed);
    ASSERT_EQ(streamInit(4, 2048), kStreamOk);
    yfStream* s = streamCreate(kStreamKindStreamed, 0);
    ASSERT_EQ(streamOpen(s, path.c_str()), kStreamOk);
    ASSERT_EQ(streamPlay(s, 0), kStreamOk);
    for (int i = 0; i < 400 && !(streamGetState(s) & kStreamStateFinished); ++i) {
        streamRefillAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(streamGetState(s) & kStreamStateFinished);
    streamShutdown();
    audioShutdown();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    setenv("ALSOFT_DRIVERS", "null", 1);

    const std::vector<int16_t> mix = WaveCaptureSamples(dir.ReadFile("mix.wav"));
    ASSERT_GE(mix.size(), pcm.size());
    // The mix starts after some silence (as long as the machine took to start
    // the stream); find the lag (in frames) near the first sound and the
    // mixer's gain that match best, then require a close match.
    size_t first = 0;
    while (first < mix.size() && std::abs(mix[first]) < 64)
        ++first;
    first /= 2;
    double bestErr = 1e300, bestGain = 0;
    size_t bestLag = 0;
    for (size_t lag = first > 64 ? first - 64 : 0;
         lag + pcm.size() / 2 <= mix.size() / 2 && lag < first + 64; ++lag) {
        double xy = 0, xx = 0;
        for (size_t i = 0; i < pcm.size(); i += 7) {
            xy += double(pcm[i]) * mix[lag * 2 + i];
            xx += double(pcm[i]) * pcm[i];
        }
        const double g = xy / xx;
        double err = 0;
        for (size_t i = 0; i < pcm.size(); i += 7)
            err += std::pow(mix[lag * 2 + i] - g * pcm[i], 2);
        if (err < bestErr) {
            bestErr = err;
            bestGain = g;
            bestLag = lag;
        }
    }
    double energy = 0;
    for (size_t i = 0; i < pcm.size(); i += 7)
        energy += double(pcm[i]) * pcm[i];
    EXPECT_GT(bestGain, 0.5) << "lag " << bestLag;
    EXPECT_LT(bestErr / energy, 0.01) << "lag " << bestLag << " gain " << bestGain;
}
