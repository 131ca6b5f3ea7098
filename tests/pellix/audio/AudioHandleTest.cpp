/*
 * Exercises the audio handle layer from opening a file, through reads and seeks, to closing, with
 * sounds generated on the spot so that decoded samples can be compared with their source PCM. The
 * fixture starts the layer, gathers its log lines in a global, and checks after shutdown that no
 * decoder is left open. Sizes and positions passed to the audio calls are in bytes, while the
 * vectors hold 16-bit samples, hence the doubling and halving throughout.
 */
#include "pellix/audio/acmDecoder.h"
#include "pellix/audio/audioHandle.h"
#include "pellix/resman/ResRoots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Says yes to any path, so the extension plays no part; the raw sibling test swaps in the default
// predicate instead.
bool AllCompressed(char*) { return true; }

std::vector<std::string> g_sinkLines;
void Sink(const char* line) { g_sinkLines.push_back(line); }

class AudioHandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        audioInit(AllCompressed);
        audioSetLogSink(Sink);
        g_sinkLines.clear();
        m_pcm = datakit::Sine(3000, 2, 22050, 440.0, 9000);
        m_acm = datakit::AcmEncodePcm(m_pcm, 2, 22050, 256);
    }
    void TearDown() override
    {
        audioShutdown();
        audioSetLogSink(nullptr);
        // Checked after shutdown, since some tests leave handles open and shutdown has to release
        // their decoders.
        EXPECT_EQ(acmOpenCount(), 0);
    }
    // Reads piece bytes at a time until a read yields nothing. The last read may be short, so only
    // the got / 2 samples it delivered are appended.
    std::vector<int16_t> ReadAll(int h, int piece = 1000)
    {
        std::vector<int16_t> out;
        std::vector<int16_t> buf(size_t(piece / 2));
        int got;
        while ((got = audioRead(h, buf.data(), piece)) > 0)
            out.insert(out.end(), buf.begin(), buf.begin() + got / 2);
        return out;
    }
    TempDir m_dir;
    std::vector<int16_t> m_pcm;
    std::string m_acm;
};

} // namespace

TEST_F(AudioHandleTest, AcmFileReadsItsPcmWithHeaderFacts)
{
    const int h = audioOpen(m_dir.WriteFile("a.acm", m_acm).c_str(), kAudioOpenBinary);
    ASSERT_GE(h, 1);
    EXPECT_EQ(audioGetChannels(h), 2);
    EXPECT_EQ(audioGetRate(h), 22050);
    EXPECT_EQ(audioGetLength(h), int(m_pcm.size() * 2));
    EXPECT_EQ(acmOpenCount(), 1);
    EXPECT_EQ(ReadAll(h, 999), m_pcm);
    EXPECT_EQ(audioTell(h), int(m_pcm.size() * 2));
    EXPECT_EQ(audioClose(h), 0);
    EXPECT_EQ(audioRead(h, nullptr, 10), 0);
}

TEST_F(AudioHandleTest, SfadBlockTakesThePlaceOfTheFirstDecodedBytes)
{
    std::vector<int16_t> block(500);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = int16_t(20000 + i);
    const std::string path = m_dir.WriteFile("s.acm", datakit::SfadWrap(datakit::PcmBytes(block), m_acm));
    const int h = audioOpen(path.c_str(), kAudioOpenBinary);
    ASSERT_GE(h, 1);
    // The block replaces audio instead of preceding it: its 1000 bytes cover the first 500
    // samples, and the length stays at 3000 stereo frames, 12000 bytes.
    EXPECT_EQ(audioGetLength(h), int(m_pcm.size() * 2));
    std::vector<int16_t> expect = m_pcm;
    std::copy(block.begin(), block.end(), expect.begin());
    // With 600-byte reads the second one spans bytes 600 to 1199 and so crosses from the block
    // into decoded data at byte 1000.
    EXPECT_EQ(ReadAll(h, 600), expect);

    // Seeking back reads the block again.
    EXPECT_EQ(audioSeek(h, 0, 0), 0);
    EXPECT_EQ(ReadAll(h, 4096), expect);
}

TEST_F(AudioHandleTest, CorruptHeadersLeaveAHandleThatReadsNothing)
{
    // Byte counts are passed explicitly because a literal holding zero bytes would otherwise stop
    // at the first one: the cut-short case would be 4 bytes instead of 6.
    const struct { const char* what; std::string bytes; } cases[] = {
        {"block larger than the file", std::string("SFAD\x7f\xff\xff\xf0", 8) + m_acm},
        {"block size cut short", std::string("SFAD\x00\x00", 6)},
        {"block then no stream", datakit::SfadWrap(std::string(100, 'x'), "")},
        {"not a sound", "RIFF....WAVEfmt "},
        {"Ogg page that is not Vorbis", std::string("OggS") + std::string(60, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const std::string path = m_dir.WriteFile("bad.acm", c.bytes);
        const int h = audioOpen(path.c_str(), kAudioOpenBinary);
        // A file that exists but is refused still gets a handle, unlike a missing one, which gives
        // -1; the refusal shows as empty reads and a log line.
        ASSERT_GE(h, 1);
        char buf[256];
        EXPECT_EQ(audioRead(h, buf, sizeof buf), 0);
        EXPECT_FALSE(log.Lines().empty());
        // The refusal names the file it refused.
        EXPECT_TRUE(log.Contains("audioOpen: " + path + " refused: "));
        audioClose(h);
    }
}

TEST_F(AudioHandleTest, SeekDecodesForwardOrReopensAndLogs)
{
    const int h = audioOpen(m_dir.WriteFile("a.acm", m_acm).c_str(), kAudioOpenBinary);
    ASSERT_GE(h, 1);
    int16_t buf[100];
    ASSERT_EQ(audioRead(h, buf, 200), 200);
    EXPECT_EQ(audioSeek(h, 0, 0), 0);
    EXPECT_EQ(audioTell(h), 0);
    EXPECT_EQ(audioRead(h, buf, 16), 16);
    EXPECT_EQ(buf[3], m_pcm[3]);

    // Whence 1 counts from the current position: 16 bytes read plus 500 gives 516, which is sample
    // 258.
    EXPECT_EQ(audioSeek(h, 500, 1), 516);
    EXPECT_EQ(audioRead(h, buf, 16), 16);
    EXPECT_EQ(buf[0], m_pcm[258]);

    const int length = audioGetLength(h);
    // Whence 2 counts from the end; a 16-byte read there gets the 8 bytes left, four samples, so
    // buf[3] is the last one.
    EXPECT_EQ(audioSeek(h, -8, 2), length - 8);
    EXPECT_EQ(audioRead(h, buf, 16), 8);
    EXPECT_EQ(buf[3], m_pcm.back());

    EXPECT_EQ(g_sinkLines.front(), "audioSeek: " + std::to_string(h) + " 0 0\n");
    EXPECT_EQ(g_sinkLines.size(), 3u);
}

TEST_F(AudioHandleTest, HandlesReuseTheFirstFreeRecord)
{
    const std::string path = m_dir.WriteFile("a.acm", m_acm);
    const int a = audioOpen(path.c_str(), kAudioOpenBinary);
    const int b = audioOpen(path.c_str(), kAudioOpenBinary);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(acmOpenCount(), 2);
    audioClose(a);
    EXPECT_EQ(audioOpen(path.c_str(), kAudioOpenBinary), 1);
    EXPECT_EQ(audioOpen((m_dir / "missing.acm").c_str(), kAudioOpenBinary), -1);
    char buf[4];
    EXPECT_EQ(audioRead(0, buf, 4), 0);
    EXPECT_EQ(audioRead(7, buf, 4), 0);
}

TEST_F(AudioHandleTest, DefaultPredicateOpensTheRawSiblingByLength)
{
    audioInit(audioDefaultCompressedPredicate);
    m_dir.WriteFile("tune.raw", std::string(1234, 'r'));
    // Only tune.raw exists; asking for tune.acm falls back to it, and the length is the plain file
    // size with no decoder opened.
    const int h = audioOpen((m_dir / "tune.acm").c_str(), kAudioOpenBinary);
    ASSERT_GE(h, 1);
    EXPECT_EQ(audioGetLength(h), 1234);
    EXPECT_EQ(acmOpenCount(), 0);
    audioInit(AllCompressed);
}

TEST_F(AudioHandleTest, OggVorbisDecodesThroughTremorAndCountsWithAcm)
{
    const std::vector<int16_t> pcm = datakit::Sine(11025, 2, 22050, 500.0, 12000);
    const std::string path = m_dir / "tone.ogg";
    ASSERT_TRUE(datakit::OggEncode(pcm, 2, 22050, path));
    const int h = audioOpen(path.c_str(), kAudioOpenBinary);
    ASSERT_GE(h, 1);
    EXPECT_EQ(acmOpenCount(), 1);
    EXPECT_EQ(audioGetChannels(h), 2);
    EXPECT_EQ(audioGetRate(h), 22050);
    EXPECT_EQ(audioGetLength(h), int(pcm.size() * 2));
    const std::vector<int16_t> got = ReadAll(h, 4096);
    ASSERT_EQ(got.size(), pcm.size());
    // Lossy: the error stays far below the signal.
    double err = 0, sig = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        err += std::pow(double(got[i]) - pcm[i], 2);
        sig += std::pow(double(pcm[i]), 2);
    }
    EXPECT_LT(err / sig, 0.01);

    // A backward seek reopens the Ogg stream.
    EXPECT_EQ(audioSeek(h, 4000, 0), 4000);
    int16_t buf[2];
    ASSERT_EQ(audioRead(h, buf, 4), 4);
    // Byte 4000 is sample 2000. It is compared with the first decode, not the source PCM, because
    // the codec is lossy.
    EXPECT_EQ(buf[0], got[2000]);
    audioClose(h);
    EXPECT_EQ(acmOpenCount(), 0);
}

TEST_F(AudioHandleTest, RootPrefixedPathsAreResolved)
{
    // Both roots point at the same folder, so the install: and home: prefixes lead to the same
    // files.
    dimmSetRootPaths(m_dir.Path().c_str(), m_dir.Path().c_str());
    m_dir.WriteFile("music/theme.acm", m_acm);
    const int h = audioOpen("install:/music/theme.acm", kAudioOpenBinary);
    ASSERT_GE(h, 1);
    EXPECT_EQ(audioGetLength(h), int(m_pcm.size() * 2));
    EXPECT_EQ(audioOpen("home:/music/none.acm", kAudioOpenBinary), -1);
}
