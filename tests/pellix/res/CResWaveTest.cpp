/*
 * Runs CResWave over its three kinds of sound: WAVC with an ACM stream, RIFF and Ogg. ParseBytes
 * recognises the kind, works out the format and the size of the PCM, and refuses headers that
 * cannot be right; Decode then fills a buffer that the caller has sized with GetPCMSize. Sounds
 * are made by the datakit encoders, so decoded output can be compared with what went in.
 */
#include "pellix/res/CResWave.h"
#include "tests/pellix/res/Bytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RefusalLog.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/SoundFiles.h"
#include "tools/datakit/WavcWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

using datakit::RiffChunk;

namespace {

// An ACM stream of a stereo sine, `frames` frames long.
std::string StereoAcm(int frames)
{
    return datakit::AcmEncodePcm(datakit::Sine(frames, 2, 22050, 440.0, 9000), 2, 22050, 16);
}

} // namespace

TEST(CResWaveTest, WavcDerivesBlockAlignAndAverageRate)
{
    // One second of stereo at 16 bits: 22050 frames of 4 bytes are the 88200 stated in the header.
    const std::string stream = StereoAcm(22050);
    auto data = Bytes(datakit::WriteWavc({88200, 2, 16, 22050}, stream));
    CResWave wave;
    ASSERT_TRUE(wave.ParseBytes(data.data(), data.size()));
    const CResWaveFormat* f = wave.GetFormat();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->wFormatTag, 1);
    EXPECT_EQ(f->nChannels, 2);
    // The header given to WriteWavc has no such field, so it is worked out: 2 channels of 16 bits
    // make 4 bytes a frame, and 4 * 22050 the bytes per second.
    EXPECT_EQ(f->nBlockAlign, 4);
    EXPECT_EQ(f->nAvgBytesPerSec, 4u * 22050);
    EXPECT_EQ(wave.GetPCMSize(), 88200u);
    EXPECT_EQ(wave.GetCompressedSize(), stream.size());
    // Despite its name this points at the stream still compressed, right after the 28-byte header
    // and inside the caller's buffer, which must stay alive.
    EXPECT_EQ(wave.GetPCMData(), data.data() + 28);
    EXPECT_TRUE(wave.IsACM());
}

TEST(CResWaveTest, WavcRejectsWrongVersionAndStreamPastTheEnd)
{
    auto data = Bytes(datakit::WriteWavc({100, 1, 16, 22050}, StereoAcm(64)));
    CResWave wave;
    EXPECT_FALSE(wave.ParseBytes(data.data(), data.size() - 1));   // stream cut short
    // Changes a digit of the version. The full size is passed this time, so the length cannot be
    // what fails.
    data[5] = '2';
    EXPECT_FALSE(wave.ParseBytes(data.data(), data.size()));
    EXPECT_EQ(wave.GetFormat(), nullptr);
    EXPECT_EQ(wave.GetPCMSize(), 0u);
}

TEST(CResWaveTest, RiffFindsChunksInEitherOrder)
{
    const std::string pcm = "\x01\x02\x03\x04\x05\x06";
    for (bool dataFirst : {false, true}) {
        // The "LIST" chunk has an odd length of 3, and RIFF pads chunks to an even boundary. A
        // reader that does not step over the padding would miss the chunk behind it, whichever of
        // the two that is.
        std::vector<RiffChunk> chunks = {{"fmt ", datakit::RiffPcmFormat(1, 8000, 16)}, {"LIST", "odd"},
                                         {"data", pcm}};
        if (dataFirst)
            std::swap(chunks[0], chunks[2]);
        auto data = Bytes(datakit::WriteRiffWave(chunks));
        CResWave wave;
        ASSERT_TRUE(wave.ParseBytes(data.data(), data.size())) << dataFirst;
        EXPECT_EQ(wave.GetFormat()->nSamplesPerSec, 8000u);
        EXPECT_EQ(wave.GetFormat()->nBlockAlign, 2);
        EXPECT_EQ(wave.GetFormat()->cbSize, 0);
        ASSERT_EQ(wave.GetPCMSize(), pcm.size());
        std::vector<uint8_t> out(pcm.size());
        // PCM from a RIFF file is handed over unchanged.
        ASSERT_TRUE(wave.Decode(out.data()));
        EXPECT_EQ(std::string(out.begin(), out.end()), pcm);
    }
}

TEST(CResWaveTest, RiffFailuresAreLoggedWithTheirName)
{
    struct Case {
        const char* what;
        std::string data;
        const char* fault;
    };
    // Its last chunk is the data, so cutting one byte leaves 3 of the 4 bytes the chunk claims.
    std::string full = datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 8000, 8)}, {"data", "abcd"}});
    const Case cases[] = {
        {"fmt shorter than 8", datakit::WriteRiffWave({{"fmt ", std::string(7, '\1')}, {"data", "ab"}}),
         "RIFF: RIFFY.wav refused: format chunk of 7 bytes"},
        {"no data chunk", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 8000, 8)}}),
         "RIFF: RIFFY.wav refused: no data chunk"},
        {"data chunk cut short", full.substr(0, full.size() - 1), "RIFF: RIFFY.wav refused: chunk data of 4 bytes"},
        {"not WAVE", "RIFF\x10\0\0\0AVI " + std::string(8, '\0'), "RIFF: RIFFY.wav refused: no WAVE header"},
        {"RIFF size of 4", "RIFF\x04\0\0\0WAVE" + std::string(8, '\0'), "RIFF: RIFFY.wav refused: no WAVE header"},
        {"cut before WAVE", "RIFF\x10\0\0", "RIFF: RIFFY.wav refused: no WAVE header"},
        {"unknown signature", "ABCD1234", "Sound: RIFFY.wav refused: not a WAVC, RIFF or Ogg sound (8 bytes)"},
        {"three bytes", "RIF", "Sound: RIFFY.wav refused: not a WAVC, RIFF or Ogg sound (3 bytes)"},
    };
    // The prefix shows how far parsing came: "RIFF:" once that signature is recognised, "Sound:"
    // when none of the known kinds matches.
    for (const Case& c : cases) {
        auto data = Bytes(c.data);
        CResWave wave;
        wave.m_pName = "RIFFY";
        wave.m_nType = 4;
        LogCapture log;
        EXPECT_FALSE(wave.ParseBytes(data.data(), data.size())) << c.what;
        EXPECT_EQ(wave.GetFormat(), nullptr) << c.what;
        EXPECT_TRUE(LoggedOneLine(log, {c.fault})) << c.what;
    }
}

TEST(CResWaveTest, OggThatIsNoVorbisStreamFails)
{
    // The signature alone selects the Ogg path; the failure comes from the zeros behind it, which
    // hold no stream to open.
    auto data = Bytes("OggS" + std::string(60, '\0'));
    CResWave wave;
    EXPECT_FALSE(wave.ParseBytes(data.data(), data.size()));
    EXPECT_EQ(wave.GetFormat(), nullptr);
}

TEST(CResWaveTest, WavcDecodesItsAcmStream)
{
    const std::vector<int16_t> pcm = datakit::Sine(512, 2, 22050, 440.0, 9000);
    const std::string stream = datakit::AcmEncodePcm(pcm, 2, 22050, 16);
    const std::string bytes = datakit::PcmBytes(pcm);
    auto data = Bytes(datakit::WriteWavc({uint32_t(bytes.size()), 2, 16, 22050}, stream));
    CResWave wave;
    ASSERT_TRUE(wave.ParseBytes(data.data(), data.size()));
    // Filled with 0xAB so that bytes Decode leaves untouched cannot pass for decoded sound or
    // silence.
    std::vector<uint8_t> out(wave.GetPCMSize(), 0xAB);
    ASSERT_TRUE(wave.Decode(out.data()));
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes);

    // A header that promises more than the stream holds ends in silence.
    auto longer = Bytes(datakit::WriteWavc({uint32_t(bytes.size() + 64), 2, 16, 22050}, stream));
    // The stream gives 2048 bytes and the header asks for 2112. That is still accepted, and Decode
    // must clear the 64 bytes left over.
    ASSERT_TRUE(wave.ParseBytes(longer.data(), longer.size()));
    out.assign(wave.GetPCMSize(), 0xAB);
    ASSERT_TRUE(wave.Decode(out.data()));
    EXPECT_EQ(std::string(out.begin(), out.begin() + long(bytes.size())), bytes);
    EXPECT_EQ(std::string(out.end() - 64, out.end()), std::string(64, '\0'));

    // A stream that is no ACM stream can give nothing: refused at once.
    auto junk = Bytes(datakit::WriteWavc({64, 1, 16, 22050}, std::string(40, 'j')));
    EXPECT_FALSE(wave.ParseBytes(junk.data(), junk.size()));
}

TEST(CResWaveTest, SoundHeadersThatMakeNoSenseAreRefusedWithTheirName)
{
    // 256 stereo frames come to 1024 bytes, the size stated in the first three cases, so that only
    // the zero field is at fault there.
    const std::string stream = StereoAcm(256);
    const struct Case {
        const char* what;
        std::string data;
        const char* logged;
    } cases[] = {
        {"WAVC without channels", datakit::WriteWavc({1024, 0, 16, 22050}, stream), "0 channels, 16 bits, 22050 Hz"},
        {"WAVC without bits", datakit::WriteWavc({1024, 2, 0, 22050}, stream), "2 channels, 0 bits, 22050 Hz"},
        {"WAVC without rate", datakit::WriteWavc({1024, 2, 16, 0}, stream), "2 channels, 16 bits, 0 Hz"},
        // A 4 GiB claim from a stream of a few hundred bytes.
        {"WAVC PCM beyond its stream", datakit::WriteWavc({0xFFFFFFFF, 2, 16, 22050}, stream),
         "4294967295 bytes of PCM from a stream that can give"},
        {"RIFF without channels", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(0, 8000, 16)}, {"data", "ab"}}),
         "0 channels, 16 bits, 8000 Hz"},
        {"RIFF without rate", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 0, 16)}, {"data", "ab"}}),
         "1 channels, 16 bits, 0 Hz"},
        {"RIFF PCM without bits", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 8000, 0)}, {"data", "ab"}}),
         "1 channels, 0 bits, 8000 Hz"},
    };
    for (const Case& c : cases) {
        auto data = Bytes(c.data);
        CResWave wave;
        wave.m_pName = "BADSOUND";
        wave.m_nType = 4;
        LogCapture log;
        EXPECT_FALSE(wave.ParseBytes(data.data(), data.size())) << c.what;
        // The PCM size is what callers allocate by, so a refused sound must report 0 and not the
        // size its header claimed.
        EXPECT_EQ(wave.GetPCMSize(), 0u) << c.what;
        // An ASSERT, since the next lines index the first log line and need it to exist.
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_NE(log.Lines()[0].find("BADSOUND.wav refused: "), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << log.Lines()[0];
    }
}

TEST(CResWaveTest, OggGivesSixteenBitFormatAndDecodes)
{
    TempDir dir;
    const std::vector<int16_t> pcm = datakit::Sine(4410, 2, 22050, 440.0, 12000);
    // The encoder writes to a file, so the bytes are read back below; a failed encode stops the
    // test before that.
    ASSERT_TRUE(datakit::OggEncode(pcm, 2, 22050, dir / "tone.ogg"));
    std::ifstream in(dir / "tone.ogg", std::ios::binary);
    // The extra brackets around the first iterator keep this line from being read as a function
    // declaration.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CResWave wave;
    ASSERT_TRUE(wave.ParseBytes(data.data(), data.size()));
    EXPECT_TRUE(wave.IsOgg());
    const CResWaveFormat* f = wave.GetFormat();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nChannels, 2);
    EXPECT_EQ(f->nSamplesPerSec, 22050u);
    EXPECT_EQ(f->nBlockAlign, 4);
    EXPECT_EQ(f->wBitsPerSample, 16);
    EXPECT_EQ(f->nAvgBytesPerSec, 4u * 22050);
    EXPECT_EQ(wave.GetPCMSize(), 4410u * 4);
    // Samples of 16 bits, so half as many elements as bytes: 17640 bytes make 8820 samples, left
    // and right in turn.
    std::vector<int16_t> out(wave.GetPCMSize() / 2);
    ASSERT_TRUE(wave.Decode(reinterpret_cast<uint8_t*>(out.data())));
    // Lossy, but the tone is there: the left channel peaks near its amplitude.
    int16_t peak = 0;
    // Steps of 2 visit the left channel only.
    for (size_t i = 0; i < out.size(); i += 2)
        peak = std::max<int16_t>(peak, int16_t(std::abs(out[i])));
    // The tone was encoded with amplitude 12000, and a quarter either way is allowed for the loss.
    EXPECT_GT(peak, 9000);
    EXPECT_LT(peak, 15000);
}
