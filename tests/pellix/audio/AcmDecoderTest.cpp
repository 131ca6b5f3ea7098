/*
 * Feeds the ACM audio decoder with streams built in memory and compares the samples with values
 * known beforehand. A stream is written block by block, or as raw bits where it must be invalid,
 * then served through MemoryInput::Read to acmOpen, acmDecode and acmClose. DecodeAll wraps that
 * sequence for tests that need only the final samples; the others call the decoder directly to
 * watch single calls. Request and return sizes are in bytes, two for each sample. The amplitude
 * table is shared by all open decoders, so the order of decode calls can change the output.
 */
#include "pellix/audio/acmDecoder.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/AcmWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Serves a byte string through the decoder's read function, in pieces of at
// most `piece` bytes so that refills happen mid-block.
struct MemoryInput {
    std::string bytes;
    size_t pos = 0;
    int piece = 97;
    static int Read(void* self, void* buffer, int size)
    {
        auto* in = static_cast<MemoryInput*>(self);
        // The smallest of the three limits wins, so pos never passes the end, and once the input
        // is used up the function returns 0.
        size_t n = std::min({size_t(size), size_t(in->piece), in->bytes.size() - in->pos});
        memcpy(buffer, in->bytes.data() + in->pos, n);
        in->pos += n;
        return int(n);
    }
};

// The numbers start at -1 so that a failed open which writes 0 can be told from one that writes
// nothing.
struct Decoded {
    bool opened = false;
    int channels = -1, rate = -1, total = -1;
    std::vector<int16_t> pcm;
};

// Decodes the whole stream in requests of `request` bytes.
Decoded DecodeAll(const std::string& bytes, int request = 1000)
{
    MemoryInput in{bytes};
    Decoded out;
    ACMDecoder* d = acmOpen(&MemoryInput::Read, &in, &out.channels, &out.rate, &out.total);
    out.opened = d != nullptr;
    if (!d)
        return out;
    // One sample more than request / 2 leaves room for the last byte of an odd request.
    std::vector<int16_t> buf(size_t(request / 2 + 1));
    for (;;) {
        const int got = acmDecode(d, buf.data(), request);
        // A result of 0 ends the loop, so request must be at least 2: a one-byte request gets 0
        // even while samples remain.
        if (got <= 0)
            break;
        out.pcm.insert(out.pcm.end(), buf.begin(), buf.begin() + got / 2);
    }
    acmClose(d);
    return out;
}

// A column each filler can code: its whole value range, zeros alone and in
// pairs, and an odd length so that two-row steps meet the column's end.
std::vector<int> PatternFor(int code)
{
    switch (code) {
    case 0: return {0, 0, 0, 0, 0, 0, 0};
    case 17: case 18: case 19: return {1, 0, 0, -1, 0, 1, 1, 0, -1, 0, 0};
    case 20: case 21: return {2, 0, 0, -1, 1, 0, -2, 2, 0};
    case 22: return {-2, -1, 0, 1, 2, 2, -2, 0, 0, 1, 0};
    case 23: case 24: return {3, 0, 0, -3, 2, -2, 1, -1, 0, 3, 0};
    case 26: case 27: return {-4, -3, 0, 0, -2, -1, 1, 2, 0, 3, 4};
    case 29: return {-5, 5, 0, 4, -4, 0, 0, 3, -3};
    default: { // linear codes: both ends of the range
        // A code of n bits holds -2^(n-1) to 2^(n-1) - 1: code 3 gives -4 to 3, and code 16 gives
        // the full 16-bit range.
        const int half = 1 << (code - 1);
        return {-half, half - 1, 0, 1, -1, half / 2, 0};
    }
    }
}

} // namespace

TEST(AcmDecoderTest, EveryValidFillerDecodesTheValuesItWasGiven)
{
    // The linear codes are sampled, not listed in full. The codes that must be refused have their
    // own test below.
    const int codes[] = {0, 3, 4, 7, 10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 29};
    for (int code : codes) {
        SCOPED_TRACE(code);
        const std::vector<int> col = PatternFor(code);
        const int rows = int(col.size());
        // Two blocks, the second one cut short by the sample count.
        datakit::AcmWriter w(1, 22050, 0, rows, uint32_t(rows + 3));
        // Exponent 15 with step 1 makes each amplitude equal to its index over the whole 16-bit
        // range, so the decoder must return the column unchanged.
        ASSERT_TRUE(w.Block(15, 1, {code}, col));
        ASSERT_TRUE(w.Block(15, 1, {code}, col));
        // Six bytes are three samples, which does not divide a 7-row block evenly, so calls stop
        // in the middle of blocks.
        Decoded d = DecodeAll(w.Finish(), 6);
        ASSERT_TRUE(d.opened);
        EXPECT_EQ(d.channels, 1);
        EXPECT_EQ(d.rate, 22050);
        EXPECT_EQ(d.total, rows + 3);
        std::vector<int16_t> expect(col.begin(), col.end());
        expect.insert(expect.end(), col.begin(), col.begin() + 3);
        EXPECT_EQ(d.pcm, expect);
    }
}

TEST(AcmDecoderTest, LevelZeroStreamReproducesArbitraryPcm)
{
    std::vector<int16_t> pcm;
    // A fixed seed gives the same samples on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int section = i / 500; // silence, +-1, +-3, +-5, wide, full range
        const int spans[] = {0, 1, 3, 5, 300, 32767};
        const int span = spans[section];
        // The remainder is shifted to lie evenly around zero: span 3 takes modulo 7 and subtracts
        // 3, giving -3 to 3. The low bits of such a generator repeat quickly, hence the shift by
        // 8.
        const int v = span ? int((seed >> 8) % uint32_t(2 * span + 1)) - span : 0;
        pcm.push_back(int16_t(v));
    }
    Decoded d = DecodeAll(datakit::AcmEncodePcm(pcm, 2, 44100, 64), 4096);
    ASSERT_TRUE(d.opened);
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.pcm, pcm);
}

TEST(AcmDecoderTest, StepIsTruncatedToSixteenBits)
{
    datakit::AcmWriter w(1, 8000, 0, 4, 4);
    // With step 30000, index 2 gives 60000, which wraps to -5536 in 16 bits, and -2 gives 5536.
    // The decoder must wrap here, not clip.
    ASSERT_TRUE(w.Block(4, 30000, {5}, {2, -2, 1, 0}));
    Decoded d = DecodeAll(w.Finish());
    EXPECT_EQ(d.pcm, (std::vector<int16_t>{int16_t(60000 - 65536), int16_t(65536 - 60000), 30000, 0}));
}

TEST(AcmDecoderTest, AmplitudesOutsideABlocksRangeKeepTheStepsOfEarlierBlocks)
{
    // A block sets amp[k] = k x step only for -2^p <= k < 2^p; a filler that
    // reads further sees what earlier blocks wrote there, also when another
    // decoder wrote it.
    const std::vector<int> col = {-32, 31, -9, 8, -5, 4, -4, 3, -1, 1, 0, -17, 16, -2};
    const int rows = int(col.size());
    struct Block {
        int p;
        int16_t step;
    };
    // The first block has exponent 6 and so fills -64 to 63, everything a 7-bit code can index; no
    // result depends on older table contents. The next covers only -4 to 3: index 3 becomes 3 x 5
    // = 15, while index 4 keeps 4 x 3 = 12.
    const Block blocks[] = {{6, 3}, {2, 5}, {3, 7}, {0, 11}, {4, 13}, {6, 2}};
    datakit::AcmWriter w(1, 8000, 0, rows, uint32_t(rows * 6));
    for (const Block& b : blocks)
        ASSERT_TRUE(w.Block(b.p, b.step, {7}, col));  // 7 bits: indices -64..63
    const std::string bytes = w.Finish();

    // What each table entry holds after each block, worked from the rule.
    std::vector<int16_t> expect;
    std::vector<int> held(129, 0);  // amp[-64..64]
    for (const Block& b : blocks) {
        for (int k = -(1 << b.p); k < (1 << b.p); ++k)
            held[size_t(k + 64)] = k * b.step;
        for (int k : col)
            expect.push_back(int16_t(held[size_t(k + 64)]));
    }
    Decoded alone = DecodeAll(bytes, 2 * rows);
    EXPECT_EQ(alone.pcm, expect);

    // A second decoder that writes wide steps between the first one's blocks
    // changes the entries the first one reads outside its ranges.
    datakit::AcmWriter other(1, 8000, 0, 1, 6);
    // Exponent 15 covers the whole table, so each one-sample block of this stream overwrites every
    // entry the first decoder can read.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(other.Block(15, int16_t(100 + i), {0}, {0}));
    const std::string otherBytes = other.Finish();
    MemoryInput in{bytes}, otherIn{otherBytes};
    int ch, rate, total;
    ACMDecoder* a = acmOpen(&MemoryInput::Read, &in, &ch, &rate, &total);
    ACMDecoder* b = acmOpen(&MemoryInput::Read, &otherIn, &ch, &rate, &total);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::fill(held.begin(), held.end(), 0);
    std::vector<int16_t> buf(static_cast<size_t>(rows));
    for (int i = 0; i < 6; ++i) {
        int16_t one = 0;
        // The second decoder must go first in each round, as the model below lays its step down
        // first and then the first decoder's range on top. In round 1, index 4 reads 4 x 101 = 404
        // but index 3 reads 3 x 5 = 15.
        ASSERT_EQ(acmDecode(b, &one, 2), 2);
        for (int k = -64; k < 64; ++k)
            held[size_t(k + 64)] = k * (100 + i);
        ASSERT_EQ(acmDecode(a, buf.data(), 2 * rows), 2 * rows);
        for (int k = -(1 << blocks[i].p); k < (1 << blocks[i].p); ++k)
            held[size_t(k + 64)] = k * blocks[i].step;
        for (int r = 0; r < rows; ++r)
            EXPECT_EQ(buf[size_t(r)], int16_t(held[size_t(col[size_t(r)] + 64)])) << "block " << i << " row " << r;
    }
    acmClose(a);
    acmClose(b);
}

TEST(AcmDecoderTest, LevelOneRunsOnlyTheFirstStageAndCarriesAcrossBlocks)
{
    // Columns 2; the single view column sees the values in order.
    datakit::AcmWriter w(1, 8000, 1, 2, 8);
    ASSERT_TRUE(w.Block(4, 1, {10, 4, 3, -2}));
    // All values here are zero, so the 1 in the second half of the result can come only from the
    // values carried over.
    ASSERT_TRUE(w.Block(4, 1, {0, 0, 0, 0}));
    Decoded d = DecodeAll(w.Finish());
    // Worked by hand: pairs (10,4) and (3,-2) against carry (0,0) then (10,4);
    // the second block starts from the carried (3,-2).
    EXPECT_EQ(d.pcm, (std::vector<int16_t>{5, 8, 11, 2, 0, 1, 0, 0}));
}

TEST(AcmDecoderTest, LevelTwoRunsTheLaterStageOnSingleValueRows)
{
    // Level 2 has four columns, so one row already holds all four samples. Step 16 turns the
    // indices into 16, 32, 48 and 64, large enough to leave visible results after the scaling
    // down.
    datakit::AcmWriter w(1, 8000, 2, 1, 4);
    ASSERT_TRUE(w.Block(4, 16, {1, 2, 3, 4}));
    Decoded d = DecodeAll(w.Finish());
    EXPECT_EQ(d.pcm, (std::vector<int16_t>{4, 0, 16, -16}));
}

TEST(AcmDecoderTest, InvalidFillerEndsTheCallAndDropsTheBlock)
{
    for (int bad : {1, 2, 25, 28, 30, 31}) {
        SCOPED_TRACE(bad);
        datakit::AcmWriter w(1, 8000, 0, 3, 9);
        ASSERT_TRUE(w.Block(4, 1, {16}, {1, 2, 3}));
        // Written by hand as raw bits: 4 for the exponent, 16 for the step and 5 for the filler
        // code, with no column data after it.
        w.Bits(4, 4);
        w.Bits(1, 16);
        w.Bits(uint32_t(bad), 5); // the next block starts right after the code
        ASSERT_TRUE(w.Block(4, 1, {16}, {7, 8, 9}));
        const std::string bytes = w.Finish();

        LogCapture log;
        MemoryInput in{bytes};
        int ch, rate, total;
        ACMDecoder* d = acmOpen(&MemoryInput::Read, &in, &ch, &rate, &total);
        ASSERT_NE(d, nullptr);
        int16_t buf[16] = {};
        // The buffer has room for more, but the call ends at the bad block and returns the three
        // good samples before it. The next call carries on with the block that follows.
        EXPECT_EQ(acmDecode(d, buf, sizeof buf), 6);
        EXPECT_EQ(buf[2], 3);
        EXPECT_TRUE(log.Contains("invalid filler"));
        EXPECT_EQ(acmDecode(d, buf, sizeof buf), 6);
        EXPECT_EQ(buf[0], 7);
        // The header promises nine samples and only six came out. Missing input would decode as
        // silence up to that count, so 0 here means the dropped block used up its three.
        EXPECT_EQ(acmDecode(d, buf, sizeof buf), 0);
        acmClose(d);
    }
}

TEST(AcmDecoderTest, MissingInputDecodesAsSilenceUpToTheSampleCount)
{
    // The header promises 1001 samples but only one block of four is written, so everything from
    // index 4 on must be silence, and the total must still be exact.
    datakit::AcmWriter w(1, 8000, 0, 4, 1001);
    ASSERT_TRUE(w.Block(4, 1, {-8, 7, 1, 2}));
    Decoded d = DecodeAll(w.Finish(), 64);
    ASSERT_EQ(d.pcm.size(), 1001u);
    EXPECT_EQ(d.pcm[1], 7);
    for (size_t i = 4; i < d.pcm.size(); ++i)
        ASSERT_EQ(d.pcm[i], 0) << i;
}

TEST(AcmDecoderTest, OddRequestsAreServedEven)
{
    datakit::AcmWriter w(1, 8000, 0, 4, 4);
    ASSERT_TRUE(w.Block(4, 1, {1, 2, 3, 4}));
    const std::string bytes = w.Finish();
    MemoryInput in{bytes};
    int ch, rate, total;
    ACMDecoder* d = acmOpen(&MemoryInput::Read, &in, &ch, &rate, &total);
    ASSERT_NE(d, nullptr);
    int16_t buf[4] = {};
    // Requests are rounded down to whole samples: 3 bytes give 2, 1 gives 0 and 7 give 6. The 0
    // does not end the stream, as the next call still delivers the other three samples.
    EXPECT_EQ(acmDecode(d, buf, 3), 2);
    EXPECT_EQ(acmDecode(d, buf, 1), 0);
    EXPECT_EQ(acmDecode(d, buf, 7), 6);
    EXPECT_EQ(buf[2], 4);
    acmClose(d);
}

TEST(AcmDecoderTest, BadHeadersFailWithZeroOutputs)
{
    // Builds a 14-byte header field by field. The zero bytes after it keep a case from being
    // refused merely because the input is short.
    auto header = [](uint32_t sig, int version, int level, int rows, int channels = 2, int rate = 22050) {
        datakit::AcmBitWriter b;
        b.Bits(sig, 24);
        b.Bits(uint32_t(version), 8);
        b.Bits(100, 32);
        b.Bits(uint32_t(channels), 16);
        b.Bits(uint32_t(rate), 16);
        b.Bits(uint32_t(level), 4);
        b.Bits(uint32_t(rows), 12);
        return b.Finish() + std::string(64, '\0');
    };
    // Each header differs from a good one only in what its label says. The huge block uses the
    // largest values the fields can hold: 4095 rows of 2^15 columns, over 134 million values.
    const struct { const char* what; std::string bytes; } cases[] = {
        {"signature", header(0x032898, 1, 4, 16)},
        {"version", header(0x032897, 2, 4, 16)},
        {"no rows", header(0x032897, 1, 4, 0)},
        {"huge block", header(0x032897, 1, 15, 4095)},
        {"empty file", ""},
        {"no channels", header(0x032897, 1, 4, 16, 0, 22050)},
        {"no sample rate", header(0x032897, 1, 4, 16, 2, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded d = DecodeAll(c.bytes);
        EXPECT_FALSE(d.opened);
        EXPECT_EQ(d.channels, 0);
        EXPECT_EQ(d.rate, 0);
        EXPECT_EQ(d.total, 0);
        // A failed open must leave no decoder counted, and this also relies on the earlier tests
        // having closed theirs.
        EXPECT_EQ(acmOpenCount(), 0);
    }
    // The unchanged header must open; without this check the refusals above could come from a
    // fault in the builder itself.
    EXPECT_TRUE(DecodeAll(header(0x032897, 1, 4, 16)).opened);
}
