#pragma once
// The sequencer over raw section files (read as they stand, so the stream's
// bytes show which section they came from) and the recording OpenAL fake.

#include "pellix/audio/audioStream.h"
#include "pellix/sound/musSequencer.h"
#include "tests/pellix/sound/SoundFixture.h"

#include <string>
#include <vector>

class MusicTest : public SoundTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // music/NAME (a playlist) and music/F/F+N.ext filled with one letter.
    void WriteList(const std::string& name, const std::string& text);
    void WriteSection(const std::string& folder, const std::string& name, char letter, int bytes = 1000,
                      const std::string& ext = "raw");
    void Load(const std::vector<const char*>& names);
    // The mixer started as the application does, its music reading raw
    // section files with the extension "acm".
    void StartMixer();
    // One letter per run of equal bytes ('.' for zeros).
    static std::string Runs(const std::string& bytes);
    // OpenAL finishes the first queued buffer of the music; the stream refills.
    void PlayOneBuffer();
    // The bytes queued since the mark.
    std::string Since(size_t mark) const { return m_al.QueuedBytes().substr(mark); }

    static std::vector<std::string> s_log;
};
