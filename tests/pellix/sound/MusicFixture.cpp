/*
 * Runs the music sequencer over the sound fixture: the streams come up before the sequencer and go
 * down after it, and log lines collect in one list that SetUp empties. A test writes a playlist
 * and its sections, loads it, then steps playback with PlayOneBuffer.
 */
#include "tests/pellix/sound/MusicFixture.h"

#include <gtest/gtest.h>

// Static because the log sink is a lambda without captures, which can reach no fixture instance.
std::vector<std::string> MusicTest::s_log;

namespace {
bool RawFiles(char*) { return false; }
} // namespace

void MusicTest::SetUp()
{
    SoundTest::SetUp();
    s_log.clear();
    ASSERT_EQ(streamInit(4, 0x8000), kStreamOk);
    musInit(RawFiles);
    audioSetLogSink([](const char* line) { s_log.push_back(line); });
    musSetFolder("install:/music", "raw");
}

void MusicTest::StartMixer()
{
    Start();
    ASSERT_EQ(m_mixer->IsMusicEnabled(), 1);
    // Set again after Start so that this callback and the recording sink are the last ones
    // installed.
    musInit(RawFiles);
    audioSetLogSink([](const char* line) { s_log.push_back(line); });
}

void MusicTest::TearDown()
{
    musShutdown();
    streamShutdown();
    audioSetLogSink(nullptr);
    SoundTest::TearDown();
}

void MusicTest::WriteList(const std::string& name, const std::string& text) { m_install.WriteFile("music/" + name, text); }

void MusicTest::WriteSection(const std::string& folder, const std::string& name, char letter, int bytes,
                             const std::string& ext)
{
    m_install.WriteFile("music/" + folder + "/" + folder + name + "." + ext, std::string(size_t(bytes), letter));
}

void MusicTest::Load(const std::vector<const char*>& names) { ASSERT_EQ(musLoad(names.data(), int(names.size())), 0); }

std::string MusicTest::Runs(const std::string& bytes)
{
    // For example, "aaab" followed by two zero bytes gives "ab.".
    std::string runs;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (i == 0 || bytes[i] != bytes[i - 1])
            runs += bytes[i] ? bytes[i] : '.';
    return runs;
}

void MusicTest::PlayOneBuffer()
{
    m_al.Play(streamGetSource(musGetStream()), 1);
    m_al.sources.at(streamGetSource(musGetStream())).state = AL_PLAYING;
    streamRefill(musGetStream());
}
