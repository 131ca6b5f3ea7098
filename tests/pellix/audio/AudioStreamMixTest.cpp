// End to end: a stream played through OpenAL Soft, mixed on a loopback
// device in step with the refills; the mix must hold the decoded samples.

#include "pellix/audio/audioHandle.h"
#include "pellix/audio/audioStream.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

bool AllCompressed(char*) { return true; }

} // namespace

TEST(AudioStreamMixTest, MixHoldsTheDecodedSamples)
{
    TempDir dir;
    // A quarter second of a stereo tone, the channels apart in level.
    const std::vector<int16_t> pcm = datakit::Sine(5512, 2, 22050, 441.0, 12000);
    const std::string path = dir.WriteFile("tone.acm", datakit::AcmEncodePcm(pcm, 2, 22050, 256));

    void* device = nullptr;
    void* context = nullptr;
    ASSERT_TRUE(LoopbackOpen(22050, &device, &context));
    audioInit(AllCompressed);
    ASSERT_EQ(streamInit(4, 2048), kStreamOk);
    yfStream* s = streamCreate(kStreamKindStreamed, 0);
    ASSERT_EQ(streamOpen(s, path.c_str()), kStreamOk);
    ASSERT_EQ(streamPlay(s, 0), kStreamOk);
    // Refill, then mix 5 ms: the mix only moves when the test renders it.
    std::vector<int16_t> mix;
    for (int i = 0; i < 400 && !(streamGetState(s) & kStreamStateFinished); ++i) {
        streamRefillAll();
        LoopbackRender(device, 110, &mix);
    }
    EXPECT_TRUE(streamGetState(s) & kStreamStateFinished);
    streamShutdown();
    audioShutdown();
    LoopbackClose(device, context);

    ASSERT_GE(mix.size(), pcm.size());
    // Find the lag (in frames) near the first sound and the mixer's gain
    // that match best, then require a close match.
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
