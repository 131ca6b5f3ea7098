// The application's music memory through the real mixer and sequencer,
// mixed by OpenAL Soft's loopback device in step with a frozen clock: the
// song heard when the sound stops comes back, from the section heard, when
// it is restored.

#include "tests/support/TarvonAppSupport.h"

#include "pellix/app/AppServices.h"
#include "pellix/audio/audioStream.h"
#include "pellix/base/PellixClock.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/sound/musSequencer.h"
#include "tests/support/LoopbackAudio.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/SoundFiles.h"
#include "tools/datakit/TwoDAWriter.h"

#include <cmath>

namespace {

constexpr int kRate = 22050;
constexpr int kSectionFrames = 6615; // 0.3 s
constexpr double kTones[3] = {300.0, 600.0, 1200.0};
constexpr int kStepMs = 20;
constexpr int kStepFrames = kRate * kStepMs / 1000;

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

// One letter per 20 ms of the left channel: the strongest of the three
// section tones ('a' to 'c'), or '.' for silence.
std::string Labels(const std::vector<int16_t>& stereo)
{
    std::string labels;
    for (size_t at = 0; at + size_t(kStepFrames) * 2 <= stereo.size(); at += size_t(kStepFrames) * 2) {
        std::vector<int16_t> left(kStepFrames);
        double energy = 0;
        for (int i = 0; i < kStepFrames; ++i) {
            left[size_t(i)] = stereo[at + size_t(i) * 2];
            energy += double(left[size_t(i)]) * left[size_t(i)];
        }
        if (std::sqrt(energy / kStepFrames) < 300) {
            labels += '.';
            continue;
        }
        int best = 0;
        for (int t = 1; t < 3; ++t)
            if (Goertzel(left.data(), kStepFrames, kTones[t]) > Goertzel(left.data(), kStepFrames, kTones[best]))
                best = t;
        labels += char('a' + best);
    }
    return labels;
}

class SaveAndStopMusicTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        m_install.WriteFile("music/song.mus", "song\n3\nlow\nmid\nhigh\n");
        const char* names[3] = {"low", "mid", "high"};
        for (int i = 0; i < 3; ++i)
            m_install.WriteFile(std::string("music/song/song") + names[i] + ".acm",
                                datakit::AcmEncodePcm(datakit::Sine(kSectionFrames, 2, kRate, kTones[i], 12000), 2,
                                                      kRate, 256));
        Override("SONGLIST.2da", datakit::TwoDAWriter().Columns({"NAME", "RESREF"}).Row("0", {"Song", "song.mus"}).Build());
        PellixFreezeTicks(1000);
        SoundSetMixer(&m_mixer);
    }
    void TearDown() override
    {
        m_app.reset();
        m_mixer.CleanUp();
        SoundSetMixer(nullptr);
        PellixUnfreezeTicks();
        TarvonAppTest::TearDown();
    }

    // The program's frames: the update refills the music, then the device
    // mixes that much time.
    std::string Play(const LoopbackAudioTable& loopback, int ms)
    {
        std::vector<int16_t> stereo;
        for (int at = 0; at < ms; at += kStepMs) {
            m_app->Update();
            streamUpdateFades();
            loopback.Render(kStepFrames, &stereo);
            PellixAdvanceTicks(kStepMs);
        }
        return Labels(stereo);
    }

    CSoundMixer m_mixer;
};

TEST_F(SaveAndStopMusicTest, TheStoppedSongResumesFromTheSectionHeard)
{
    LoopbackAudioTable loopback(kRate);
    CTarvonPellix& app = MakeWithEngines();
    // The options record holds nothing until the run loads the options.
    app.LoadOptions();
    // What starting the graphics and sound does for the mixer.
    ASSERT_TRUE(PellixGetAppServices().initSound(8, app.GetSoundChannelCount()));
    app.m_bSoundRunning = 1;
    ASSERT_EQ(m_mixer.GetSongCount(), 1);
    m_mixer.StartSong(0, 1, 1);
    const std::string before = Play(loopback, 440);
    ASSERT_NE(before.find("ab"), std::string::npos) << before;

    ASSERT_TRUE(app.SaveAndStopMusic());
    EXPECT_EQ(app.m_nSongNumber, 0);
    EXPECT_EQ(app.m_songPosition[0], 1); // the middle section was being heard
    EXPECT_EQ(m_mixer.GetCurrentSong(), -1);
    EXPECT_EQ(loopback.Device(), nullptr); // the mixer let its device go
    EXPECT_FALSE(app.SaveAndStopMusic());

    ASSERT_TRUE(app.RestoreMusic());
    EXPECT_EQ(m_mixer.GetCurrentSong(), 0);
    const std::string after = Play(loopback, 300);
    const size_t first = after.find_first_not_of('.');
    ASSERT_NE(first, std::string::npos) << after;
    EXPECT_EQ(after[first], 'b') << after;
    EXPECT_FALSE(app.RestoreMusic());
}

} // namespace
