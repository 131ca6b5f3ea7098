// End to end: a playlist of three ACM sections played by the mixer through
// OpenAL Soft, mixed on a loopback device in step with a frozen clock; the
// captured mix must hold the sections in the sequencer's order and end in
// the fade the song stop asked for.

#include "pellix/audio/audioStream.h"
#include "pellix/base/PellixClock.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/sound/musSequencer.h"
#include "tests/support/EngineStateFixture.h"
#include "tests/support/LoopbackAudio.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int kRate = 22050;
constexpr int kSectionFrames = 6615;  // 0.3 s
constexpr double kTones[3] = {300.0, 600.0, 1200.0};
constexpr int kWindow = 441;  // 20 ms
// One step of the run: the program's update, then that much sound mixed.
constexpr int kStepMs = 20;
constexpr int kStepFrames = kRate * kStepMs / 1000;

std::vector<int16_t> LeftChannel(const std::vector<int16_t>& both)
{
    std::vector<int16_t> left(both.size() / 2);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = both[i * 2];
    return left;
}

double Goertzel(const int16_t* x, int n, double hz)
{
    const double w = 2.0 * M_PI * hz / kRate, c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
        const double s = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

double Rms(const int16_t* x, int n)
{
    double e = 0;
    for (int i = 0; i < n; ++i)
        e += double(x[i]) * x[i];
    return std::sqrt(e / n);
}

class MusicMixTest : public EngineStateTest {
protected:
    void TearDown() override
    {
        PellixUnfreezeTicks();
        EngineStateTest::TearDown();
    }

    TempDir m_install;
};

} // namespace

TEST_F(MusicMixTest, SectionsPlayInOrderAndTheStopFadesOut)
{
    dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
    m_install.WriteFile("music/song.mus", "song\n3\nlow\nmid\nhigh\n");
    const char* names[3] = {"low", "mid", "high"};
    for (int i = 0; i < 3; ++i) {
        const std::vector<int16_t> pcm = datakit::Sine(kSectionFrames, 2, kRate, kTones[i], 12000);
        m_install.WriteFile(std::string("music/song/song") + names[i] + ".acm",
                            datakit::AcmEncodePcm(pcm, 2, kRate, 256));
    }
    // The mix advances only when rendered, and the clock (which times the
    // fades) only when moved, both by the same step: the capture is the
    // same however busy the machine is.
    PellixFreezeTicks(1000);
    std::vector<int16_t> stereo;
    {
        LoopbackAudioTable loopback(kRate);
        CSoundMixer mixer;
        SoundSetMixer(&mixer);
        mixer.Initialize(8, 21);
        ASSERT_NE(loopback.Device(), nullptr);
        ASSERT_EQ(mixer.IsMusicEnabled(), 1);
        const char* const songs[] = {"song.mus"};
        mixer.SetSongList(1, songs);
        mixer.StartSong(0, 1, 1);
        ASSERT_NE(musGetStream(), nullptr);
        for (int ms = 0; ms < 1800; ms += kStepMs) {
            if (ms == 1300)
                mixer.StartSong(-1, 5, 0);  // fade out over 200 ms
            mixer.UpdateMusic();
            streamUpdateFades();
            loopback.Render(kStepFrames, &stereo);
            PellixAdvanceTicks(kStepMs);
        }
        EXPECT_EQ(musGetStream(), nullptr);
        mixer.CleanUp();
    }
    dimmResetAll();

    const std::vector<int16_t> mix = LeftChannel(stereo);
    // One label per 20 ms window: the strongest tone, or '.' for silence.
    std::string labels;
    std::vector<double> levels;
    for (size_t at = 0; at + kWindow <= mix.size(); at += kWindow) {
        const double rms = Rms(&mix[at], kWindow);
        levels.push_back(rms);
        int best = 0;
        double power[3];
        for (int t = 0; t < 3; ++t) {
            power[t] = Goertzel(&mix[at], kWindow, kTones[t]);
            if (power[t] > power[best])
                best = t;
        }
        labels += rms < 300 ? '.' : char('a' + best);
    }
    const size_t first = labels.find_first_not_of('.');
    const size_t last = labels.find_last_not_of('.');
    ASSERT_NE(first, std::string::npos) << labels;
    const std::string heard = labels.substr(first, last - first + 1);
    ASSERT_EQ(heard.find('.'), std::string::npos) << labels;  // one unbroken stretch

    // Sections in order a, b, c, a, ... each about 0.3 s (15 windows) long.
    std::string order;
    std::vector<int> lengths;
    for (size_t i = 0; i < heard.size(); ++i) {
        if (i == 0 || heard[i] != heard[i - 1]) {
            order += heard[i];
            lengths.push_back(0);
        }
        ++lengths.back();
    }
    ASSERT_GE(order.size(), 4u) << labels;
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], "abc"[i % 3]) << labels;
    for (size_t i = 0; i + 1 < lengths.size(); ++i)
        EXPECT_NEAR(lengths[i], 15, 2) << labels;

    // The music plays at full level until the stop, then falls to nothing
    // over about 200 ms (10 windows).
    const double full = levels[first + 5];
    size_t fadeStart = last;
    while (fadeStart > first && levels[fadeStart - 1] < 0.95 * full)
        --fadeStart;
    const size_t fadeWindows = last - fadeStart + 1;
    EXPECT_GE(fadeWindows, 7u) << labels;
    EXPECT_LE(fadeWindows, 13u) << labels;
    EXPECT_LT(levels[last], 0.35 * full);
    for (size_t i = fadeStart + 1; i <= last; ++i)
        EXPECT_LE(levels[i], levels[i - 1] * 1.05) << i;
    // About 1.3 s of music was heard before the stop.
    EXPECT_NEAR(double(fadeStart - first) * 0.02, 1.3, 0.25) << labels;
}
