// End to end: a stream played through OpenAL Soft, mixed on a loopback
// device in step with the refills; the mix must hold the decoded samples.

#include "pellix/audio/audioAL.h"
#include "pellix/audio/audioHandle.h"
#include "pellix/audio/audioStream.h"
#include "pellix/base/PellixClock.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <AL/al.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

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

// On the frame clock the program's own device is a loopback device that
// mixes only up to the clock: 120 ms of sound plays through two 50 ms
// frames and has ended after the third, however long the test takes in
// between.
TEST(AudioStreamMixTest, OnTheFrameClockASoundPlaysForItsLengthOfClockTime)
{
    PellixStartFrameClock(1000);
    void* device = nullptr;
    void* context = nullptr;
    ASSERT_TRUE(audioAL().openDevice(&device, &context));
    EXPECT_TRUE(audioRendersByClock());
    const std::vector<int16_t> pcm(5292, 3000);
    ALuint buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2), 44100);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcePlay(source);
    const auto state = [source] {
        ALint value = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &value);
        return value;
    };
    std::vector<ALint> states;
    for (int frame = 0; frame < 3; ++frame) {
        SDL_Delay(60); // a slow frame: the real time does not count
        PellixStepFrameClock(20);
        audioRenderToClock();
        states.push_back(state());
    }
    EXPECT_EQ(states, (std::vector<ALint>{AL_PLAYING, AL_PLAYING, AL_STOPPED}));
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    audioAL().closeDevice(device, context);
    EXPECT_FALSE(audioRendersByClock());
    PellixUnfreezeTicks();
}
