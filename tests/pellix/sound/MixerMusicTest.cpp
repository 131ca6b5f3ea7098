// The mixer's music front: song starts by kind, fades, stops with saved
// positions, volume and dimming.

#include "pellix/base/PellixClock.h"
#include "tests/pellix/sound/MusicFixture.h"

#include <gtest/gtest.h>

namespace {
// Checks how the mixer turns song requests into calls on the sequencer below it, by comparing the
// mixer's own song number with musGetCurrentSong, the stream and the log. A song's number is its
// index in this list. The clock is frozen in SetUp, so a fade moves on just when a test calls
// Advance.
const char* const kSongs[] = {"one.mus", "two.mus"};

// Walks the log from its end and returns the newest line that begins with forceSong; rfind with
// position 0 tests the beginning of the line alone. The result is empty when no song was started.
std::string LastStart(const std::vector<std::string>& log)
{
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->rfind("forceSong", 0) == 0)
            return *it;
    return "";
}
} // namespace

class MixerMusicTest : public MusicTest {
protected:
    // The playlists and section files have to exist before the mixer starts and is given its song
    // list. Each list names its folder, the number of sections and then the sections.
    void SetUp() override
    {
        MusicTest::SetUp();
        PellixFreezeTicks(1000);
        WriteList("one.mus", "one\n3\na\nb\nc\n");
        WriteList("two.mus", "two\n2\nw\nx\n");
        for (char c : {'a', 'b', 'c'})
            WriteSection("one", std::string(1, c), c, 1000, "acm");
        WriteSection("two", "w", 'w', 1000, "acm");
        WriteSection("two", "x", 'x', 1000, "acm");
        StartMixer();
        m_mixer->SetSongList(2, kSongs);
    }
    void TearDown() override
    {
        PellixUnfreezeTicks();
        MusicTest::TearDown();
    }
    // Moves the frozen clock first and then lets the fades catch up; without the second call the
    // stream volume would stay as it was.
    void Advance(uint32_t ms)
    {
        PellixAdvanceTicks(ms);
        streamUpdateFades();
    }
};

TEST_F(MixerMusicTest, StartSongKindsSwitchQueueOrFadeFirst)
{
    struct Case {
        // Kind 1 switches at once and kind 2 waits in the queue. Kinds 3 to 7 fade the old song
        // out first, and kind 8 starts nothing.
        int kind;
        int fadeMs;  // 0: at once; -1: queued; -2: nothing starts
    } cases[] = {{1, 0}, {2, -1}, {3, 1500}, {4, 15000}, {5, 200}, {6, 15000}, {7, 10}, {8, -2}};
    for (const Case& c : cases) {
        m_mixer->StartSong(0, 1, 1);
        ASSERT_EQ(musGetCurrentSong(), 0) << c.kind;
        m_mixer->StartSong(1, c.kind, 1);
        if (c.fadeMs > 0) {
            // One millisecond before the end of the fade the old song must still be current and
            // quieter; the last millisecond makes the switch. For kind 3 that is 1499 and then 1.
            Advance(uint32_t(c.fadeMs - 1));
            EXPECT_EQ(musGetCurrentSong(), 0) << c.kind;
            EXPECT_LT(streamGetVolume(musGetStream()), 0x7FFF) << c.kind;
            Advance(1);
        }
        EXPECT_EQ(musGetCurrentSong(), c.fadeMs >= 0 ? 1 : 0) << c.kind;
        EXPECT_EQ(musGetNextSong(), c.fadeMs == -2 ? 0 : 1) << c.kind;
        // The mixer reports the requested song from the moment of the request, even while the
        // sequencer still plays song 0 and even for kind 8, which starts nothing.
        EXPECT_EQ(m_mixer->GetCurrentSong(), 1) << c.kind;
        if (c.fadeMs > 0) {
            // The new song must not inherit the faded volume of the old one.
            EXPECT_EQ(streamGetVolume(musGetStream()), 0x7FFF) << c.kind;
        }
        m_mixer->StopMusic(1);
    }
}

TEST_F(MixerMusicTest, SameSongOrSilentMusicIsIgnored)
{
    m_mixer->StartSong(0, 1, 0);
    // An unchanged log length shows that the repeated request did not get as far as the sequencer.
    const size_t lines = s_log.size();
    m_mixer->StartSong(0, 1, 0);
    EXPECT_EQ(s_log.size(), lines);

    m_mixer->SetMusicVolume(0);
    m_mixer->StartSong(1, 1, 0);
    EXPECT_EQ(m_mixer->GetCurrentSong(), 0);
    // The count of OpenAL calls shows whether the stream was touched: at volume 0 an update must
    // make none.
    const int calls = m_al.calls;
    m_mixer->UpdateMusic();
    EXPECT_EQ(m_al.calls, calls);  // no refill
    m_mixer->SetMusicVolume(100);
    // Counted again after the volume change, so that calls made by SetMusicVolume are not taken
    // for a refill.
    const int before = m_al.calls;
    m_mixer->UpdateMusic();
    EXPECT_GT(m_al.calls, before);
}

TEST_F(MixerMusicTest, EndingTheMusicByKind)
{
    m_mixer->StartSong(0, 1, 0);
    // Song -1 asks for the music to end. The mixer reports -1 at once, while the stream lives on
    // until the 200 ms fade is over.
    m_mixer->StartSong(-1, 5, 0);
    EXPECT_EQ(m_mixer->GetCurrentSong(), -1);
    ASSERT_NE(musGetStream(), nullptr);  // fading out
    Advance(199);
    EXPECT_NE(musGetStream(), nullptr);
    Advance(1);
    EXPECT_EQ(musGetStream(), nullptr);
    EXPECT_EQ(musGetCurrentSong(), -1);

    m_mixer->StartSong(0, 1, 0);
    m_mixer->StartSong(-1, 2, 0);  // ends at the next tag: none here, so it plays on
    EXPECT_NE(musGetStream(), nullptr);
    // The list holds songs 0 and 1, so a next song of 2, one past the end, stands for the end of
    // the music.
    EXPECT_EQ(musGetNextSong(), 2);
    EXPECT_EQ(m_mixer->GetLastSong(), -1);
}

TEST_F(MixerMusicTest, StoppedSongResumesWhereItWasHeard)
{
    m_mixer->StartSong(0, 1, 0);
    // Sections are 1000 bytes long, so byte 2500 lies in section 2 at offset 500. This is the
    // position StopMusic has to save.
    m_al.sources.at(streamGetSource(musGetStream())).byteOffset = 2500;
    m_mixer->StopMusic(1);
    EXPECT_EQ(musGetStream(), nullptr);
    EXPECT_EQ(m_mixer->GetLastSong(), 0);
    int section = -1, offset = -1;
    m_mixer->GetSongPosition(0, &section, &offset);
    EXPECT_EQ(section, 2);
    EXPECT_EQ(offset, 500);
    // With a last argument of 0 the song takes up its saved position; with 1 it begins at the top
    // although a position was saved.
    m_mixer->StartSong(0, 1, 0);
    EXPECT_EQ(LastStart(s_log), "forceSong(0, 2, 500)\n");
    m_mixer->StopMusic(0);
    m_mixer->StartSong(0, 1, 1);  // restart: from the top
    EXPECT_EQ(LastStart(s_log), "forceSong(0, 0, 0)\n");
    m_mixer->GetSongPosition(1, &section, &offset);  // never played
    EXPECT_EQ(section, 0);
    EXPECT_EQ(offset, 0);
}

TEST_F(MixerMusicTest, DimmingKeepsTheFirstSavedVolume)
{
    m_mixer->SetMusicVolume(100);
    EXPECT_EQ(musGetVolume(), 0x7FFF);
    m_mixer->SetMusicDimmed(1);
    EXPECT_EQ(musGetVolume(), 0x7FFF * 35 / 100);
    // Dimming twice must not scale twice: 32767 gives 11468 at 35 percent, and a second pass would
    // give 4013.
    m_mixer->SetMusicDimmed(1);
    EXPECT_EQ(musGetVolume(), 0x7FFF * 35 / 100);
    m_mixer->SetMusicVolume(50);  // while dimmed: stays dimmed at the new level
    EXPECT_EQ(musGetVolume(), (0x7FFF * 50 / 100) * 35 / 100);
    // Undimming brings back the level set while dimmed, 16383, and not the full volume from
    // before.
    m_mixer->SetMusicDimmed(0);
    EXPECT_EQ(musGetVolume(), 0x7FFF * 50 / 100);
}
