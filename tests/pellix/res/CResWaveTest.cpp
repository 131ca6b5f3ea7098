#include "pellix/res/CResWave.h"
#include "tests/pellix/res/Bytes.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/WavcWriter.h"

#include <gtest/gtest.h>

using datakit::RiffChunk;

TEST(CResWaveTest, WavcDerivesBlockAlignAndAverageRate)
{
    auto data = Bytes(datakit::WriteWavc({88200, 2, 16, 22050}, std::string(40, 'a')));
    CResWave wave;
    ASSERT_TRUE(wave.ParseBytes(data.data(), data.size()));
    const CResWaveFormat* f = wave.GetFormat();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->wFormatTag, 1);
    EXPECT_EQ(f->nChannels, 2);
    EXPECT_EQ(f->nBlockAlign, 4);
    EXPECT_EQ(f->nAvgBytesPerSec, 4u * 22050);
    EXPECT_EQ(wave.GetPCMSize(), 88200u);
    EXPECT_EQ(wave.GetCompressedSize(), 40u);
    EXPECT_EQ(wave.GetPCMData(), data.data() + 28);
    EXPECT_TRUE(wave.IsACM());
}

TEST(CResWaveTest, WavcRejectsWrongVersionAndStreamPastTheEnd)
{
    auto data = Bytes(datakit::WriteWavc({100, 1, 16, 22050}, std::string(40, 'a')));
    CResWave wave;
    EXPECT_FALSE(wave.ParseBytes(data.data(), data.size() - 1));   // stream cut short
    data[5] = '2';
    EXPECT_FALSE(wave.ParseBytes(data.data(), data.size()));
    EXPECT_EQ(wave.GetFormat(), nullptr);
    EXPECT_EQ(wave.GetPCMSize(), 0u);
}

TEST(CResWaveTest, RiffFindsChunksInEitherOrder)
{
    const std::string pcm = "\x01\x02\x03\x04\x05\x06";
    for (bool dataFirst : {false, true}) {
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
        ASSERT_TRUE(wave.Decode(out.data()));
        EXPECT_EQ(std::string(out.begin(), out.end()), pcm);
    }
}

TEST(CResWaveTest, RiffFailures)
{
    struct Case {
        const char* what;
        std::string data;
    };
    std::string full = datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 8000, 8)}, {"data", "abcd"}});
    const Case cases[] = {
        {"fmt shorter than 8", datakit::WriteRiffWave({{"fmt ", std::string(7, '\1')}, {"data", "ab"}})},
        {"no data chunk", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 8000, 8)}})},
        {"data chunk cut short", full.substr(0, full.size() - 1)},
        {"not WAVE", "RIFF\x10\0\0\0AVI " + std::string(8, '\0')},
        {"unknown signature", "ABCD1234"},
    };
    for (const Case& c : cases) {
        auto data = Bytes(c.data);
        CResWave wave;
        EXPECT_FALSE(wave.ParseBytes(data.data(), data.size())) << c.what;
        EXPECT_EQ(wave.GetFormat(), nullptr) << c.what;
    }
}

TEST(CResWaveTest, OggThatIsNoVorbisStreamFails)
{
    auto data = Bytes("OggS" + std::string(60, '\0'));
    CResWave wave;
    EXPECT_FALSE(wave.ParseBytes(data.data(), data.size()));
    EXPECT_EQ(wave.GetFormat(), nullptr);
}
