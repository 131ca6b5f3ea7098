/*
 * Drives streams from opening to their end against a fake OpenAL and a frozen clock, so nothing
 * moves by itself: the tests play queued buffers, call the refill and advance the ticks. The file
 * on disk is encoded from known PCM, which lets the queued bytes be compared with it. Results show
 * up as return codes, state flags, volumes and callback events, and as the sources and buffers the
 * fake holds.
 */
#include "pellix/audio/audioHandle.h"
#include "pellix/audio/audioStream.h"
#include "pellix/base/PellixClock.h"
#include "tests/support/FakeAL.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool AllCompressed(char*) { return true; }

// Collects callback events in order; the stream is given the address of an instance as its
// context, and Record casts it back.
struct EndEvents {
    std::vector<int> events;
    static void Record(void* self, int event) { static_cast<EndEvents*>(self)->events.push_back(event); }
};

class AudioStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PellixFreezeTicks(10000);
        audioInit(AllCompressed);
        ASSERT_EQ(streamInit(4, 1024), kStreamOk);
        // 20000 stereo 16-bit frames make 80000 bytes, far more than the 16384 that the four
        // buffers hold at once, so playing it through needs refills.
        m_pcm = datakit::Sine(20000, 2, 22050, 300.0, 8000);
        m_path = m_dir.WriteFile("music.acm", datakit::AcmEncodePcm(m_pcm, 2, 22050, 512));
    }
    void TearDown() override
    {
        // Streams go down before the handle layer they read through.
        streamShutdown();
        audioShutdown();
        PellixUnfreezeTicks();
    }
    // Returns a stream with the test file opened but not yet playing. It uses EXPECT because the
    // ASSERT macros return without a value, which a function returning a pointer can't do.
    yfStream* Opened(uint32_t kind = kStreamKindStreamed)
    {
        yfStream* s = streamCreate(kind, 0);
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(streamOpen(s, m_path.c_str()), kStreamOk);
        return s;
    }
    FakeAL m_al;
    TempDir m_dir;
    std::vector<int16_t> m_pcm;
    std::string m_path;
};

} // namespace

TEST_F(AudioStreamTest, InitNeedsACurrentContext)
{
    // SetUp has already initialised the streams, so they are shut down first; the successful init
    // further on also leaves TearDown a running system.
    streamShutdown();
    m_al.context = false;
    EXPECT_EQ(streamInit(4, 1024), kStreamNoContext);
    EXPECT_EQ(streamCreate(kStreamKindStreamed, 0), nullptr);
    EXPECT_EQ(streamGetLastError(), kStreamNotInitialised);
    m_al.context = true;
    EXPECT_EQ(streamInit(4, 1024), kStreamOk);
    EXPECT_EQ(streamGetMasterVolume(), 0x7FFF);
}

TEST_F(AudioStreamTest, ResultCodesAreReturnedAndKeptAsLastError)
{
    yfStream* s = Opened();
    yfStream* bare = streamCreate(kStreamKindStreamed, 0);
    // The rows are a script as well as a table: a braced list is evaluated from top to bottom, so
    // all the calls have run, in this order, before the loop checks a code. Moving a row changes
    // the state that later rows depend on, as "pause again" does on "pause". The failing last row
    // sets the last error checked below.
    const struct { const char* what; int got; int want; } cases[] = {
        {"stop never played", streamStop(s), kStreamNotPlaying},
        {"pause never played", streamPause(s), kStreamNotPlaying},
        {"refill never played", streamRefill(s), kStreamNotPlaying},
        {"no stream", streamPlay(nullptr, 0), kStreamNoSource},
        {"no source", streamRefill(bare), kStreamNoSource},
        {"open fails", streamOpen(bare, (m_dir / "none.acm").c_str()), kStreamOpenFailed},
        {"play", streamPlay(s, 0), kStreamOk},
        {"pause", streamPause(s), kStreamOk},
        {"pause again", streamPause(s), kStreamAlreadyPaused},
        {"refill paused", streamRefill(s), kStreamNotPlaying},
        {"master too loud", streamSetMasterVolume(0x8000), kStreamFinishedOrRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
    EXPECT_EQ(streamGetLastError(), kStreamFinishedOrRange);
    EXPECT_EQ(streamGetMasterVolume(), 0x7FFF);
}

TEST_F(AudioStreamTest, GainFollowsMasterAndStreamVolume)
{
    yfStream* s = Opened();
    const ALuint src = streamGetSource(s);
    EXPECT_EQ(m_al.sources.at(src).relative, 1);
    EXPECT_EQ(streamSetVolume(s, 0x4000), kStreamOk);
    EXPECT_FLOAT_EQ(m_al.sources.at(src).gain, 16384.0f / 32767.0f);
    EXPECT_EQ(streamSetMasterVolume(0x2000), kStreamOk);
    // 8192 * 16384 / 32767 is cut to the whole number 4096 before it becomes a gain of about
    // 0.125.
    EXPECT_FLOAT_EQ(m_al.sources.at(src).gain, float(0x2000 * 0x4000 / 0x7FFF) / 32767.0f);
    // Within 20 of the stored volume the stored one is reported; else the gain's.
    EXPECT_NEAR(streamGetVolume(s), 0x1000, 1);
    EXPECT_EQ(streamSetMasterVolume(0x7FFF), kStreamOk);
    // Set by hand to volume 16399, 15 above the stored 16384, so the stored value is reported;
    // before this, the gain's 4096 was too far from it.
    m_al.sources.at(src).gain = float(0x4000 + 15) / 0x7FFF;
    EXPECT_EQ(streamGetVolume(s), 0x4000);
}

TEST_F(AudioStreamTest, StreamQueuesEveryDecodedByteInOrderThenEnds)
{
    yfStream* s = Opened();
    EndEvents ends;
    streamSetEndCallback(s, EndEvents::Record, &ends);
    ASSERT_EQ(streamPlay(s, 0), kStreamOk);
    const ALuint src = streamGetSource(s);
    EXPECT_EQ(streamPlayingCount(), 1);
    // Positioning fills each buffer with count x size bytes.
    EXPECT_EQ(m_al.QueuedBytes().size(), 4u * 4096u);
    EXPECT_EQ(m_al.buffers.at(m_al.sources.at(src).queue.front()).format, AL_FORMAT_STEREO16);
    EXPECT_EQ(m_al.buffers.at(m_al.sources.at(src).queue.front()).rate, 22050);

    int guard = 0;
    while (!(streamGetState(s) & kStreamStateFinished) && ++guard < 1000) {
        // Each round plays two of the four buffers for the refill to fill again; the guard keeps a
        // stream that doesn't finish from hanging the test.
        m_al.Play(src, 2);
        ASSERT_EQ(streamRefill(s), kStreamOk);
    }
    EXPECT_EQ(m_al.QueuedBytes(), datakit::PcmBytes(m_pcm));
    EXPECT_EQ(ends.events, std::vector<int>{kStreamEventEnd});
    EXPECT_EQ(streamPlayingCount(), 0);
    EXPECT_EQ(streamRefill(s), kStreamFinishedOrRange);
}

TEST_F(AudioStreamTest, ShortReadEndsOnceQueuedSoundIsPlayed)
{
    for (uint32_t kind : {kStreamKindStreamed, kStreamKindStreamed | kStreamKindAutoDestroy}) {
        SCOPED_TRACE(kind);
        yfStream* s = Opened(kind);
        EndEvents ends;
        streamSetEndCallback(s, EndEvents::Record, &ends);
        ASSERT_EQ(streamPlay(s, 80000 - 4096), kStreamOk); // the first read comes back short
        // Fetched now because an auto-destroy stream is gone after its end, when s must not be
        // used and only the source number can be looked up.
        const ALuint src = streamGetSource(s);
        EXPECT_EQ(streamRefill(s), kStreamOk);
        EXPECT_TRUE(ends.events.empty()) << "the queued tail is still playing";
        m_al.Play(src, 4);
        EXPECT_EQ(streamRefill(s), kStreamOk);
        EXPECT_EQ(ends.events, std::vector<int>{kStreamEventEnd});
        if (kind & kStreamKindAutoDestroy)
            EXPECT_EQ(m_al.sources.count(src), 0u);
        else
            EXPECT_EQ(streamGetState(s) & (kStreamStateFinished | kStreamStatePlaying), kStreamStateFinished);
    }
}

TEST_F(AudioStreamTest, FadesRunOnTheFrozenClock)
{
    yfStream* s = Opened();
    EndEvents ends;
    streamSetEndCallback(s, EndEvents::Record, &ends);
    ASSERT_EQ(streamFadeOut(s, 1000, 0), kStreamOk);
    EXPECT_TRUE(streamGetState(s) & kStreamStatePlaying) << "a fade starts a silent stream";
    PellixAdvanceTicks(500);
    streamUpdateFades();
    EXPECT_NEAR(streamGetVolume(s), 0x7FFF / 2, 2);
    PellixAdvanceTicks(500);
    streamUpdateFades();
    EXPECT_TRUE(streamGetState(s) & kStreamStatePaused);
    EXPECT_EQ(streamGetVolume(s), 0x7FFF) << "kind 1 restores the start volume";
    EXPECT_EQ(ends.events, std::vector<int>{kStreamEventFadeDone});
    EXPECT_FALSE(streamGetState(s) & kStreamStateFading);

    // 0 ms lasts 1 ms; kind 0 stops and stays silent.
    streamPlay(s, 0);
    ASSERT_EQ(streamFade(s, 0, 0, kFadeStop), kStreamOk);
    // No tick has passed since the fade began, so this update can't finish it; the single tick
    // below does.
    streamUpdateFades();
    EXPECT_TRUE(streamGetState(s) & kStreamStateFading);
    PellixAdvanceTicks(1);
    streamUpdateFades();
    EXPECT_FALSE(streamGetState(s) & kStreamStatePlaying);
    EXPECT_EQ(streamGetVolume(s), 0);

    // Kind 2 to a non-zero target keeps playing at the target.
    streamPlay(s, 0);
    ASSERT_EQ(streamFadeTo(s, 100, 0x1000), kStreamOk);
    PellixAdvanceTicks(100);
    streamUpdateFades();
    EXPECT_EQ(streamGetVolume(s), 0x1000);
    EXPECT_TRUE(streamGetState(s) & kStreamStatePlaying);

    // A destroy-at-end stream faded out is destroyed without a callback.
    yfStream* once = Opened(kStreamKindStreamed | kStreamKindAutoDestroy);
    EndEvents onceEnds;
    streamSetEndCallback(once, EndEvents::Record, &onceEnds);
    const ALuint onceSrc = streamGetSource(once);
    ASSERT_EQ(streamFade(once, 10, 0, kFadeStop), kStreamOk);
    PellixAdvanceTicks(10);
    streamUpdateFades();
    EXPECT_EQ(m_al.sources.count(onceSrc), 0u);
    // This differs from reaching the end of the sound, which does report to an auto-destroy
    // stream's callback.
    EXPECT_TRUE(onceEnds.events.empty());
}

TEST_F(AudioStreamTest, CancelledFadesLeaveTheVolume)
{
    yfStream* s = Opened();
    streamPlay(s, 0);
    streamFadeTo(s, 1000, 0);
    PellixAdvanceTicks(250);
    streamUpdateFades();
    const int v = streamGetVolume(s);
    EXPECT_EQ(streamCancelFades(), kStreamOk);
    // Goes past the fade's original end at 1000 ms, by which time a fade still running would have
    // reached 0.
    PellixAdvanceTicks(1000);
    streamUpdateFades();
    EXPECT_EQ(streamGetVolume(s), v);
    EXPECT_FALSE(streamGetState(s) & kStreamStateFading);
}
