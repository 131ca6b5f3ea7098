#include "pellix/audio/acmDecoder.h"

#include "pellix/base/PellixLog.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kAcmSignature = 0x032897;
constexpr int kInputSize = 512;
// A block is rows x 2^level 64-bit values; the header may ask for up to
// 4095 x 32768 of them. Real streams use far less, so a header asking more
// is treated as corrupt rather than allocated.
constexpr int64_t kMaxBlockSamples = int64_t(1) << 20;

int g_openCount = 0;
int16_t* g_ampBase = nullptr; // 65536 entries
int16_t* g_amp = nullptr;     // g_ampBase + 32768: indexed -32768..32767

// Every block sets amp[k] = k x step over the range its amplitude bits give,
// and entries outside that range keep what earlier blocks wrote. The table is
// kept in magnitude bands: band 0 holds amp[0] and amp[-1], band q > 0 holds
// amp[2^(q-1) .. 2^q - 1] and amp[-2^q .. -2^(q-1) - 1]; a block of p bits
// covers bands 0..p. A block only notes its step per band; a band is written
// when a filler is about to read it and holds another step, so the values
// read are those of a table refilled at every block, without the refill.
constexpr int kBands = 16;
int16_t g_bandStep[kBands];   // the step each band should hold
int16_t g_bandWritten[kBands]; // the step each band holds

// Packed lookup tables; the entries past the valid codes decode as zeros.
uint8_t g_t27[32];
uint16_t g_t125[128];
uint8_t g_t121[128];
bool g_tablesReady = false;

void FillTables()
{
    for (int i = 0; i < 32; ++i)
        g_t27[i] = 1 + 4 * 1 + 16 * 1;
    for (int c = 0; c < 3; ++c)
        for (int b = 0; b < 3; ++b)
            for (int a = 0; a < 3; ++a)
                g_t27[a + 3 * b + 9 * c] = uint8_t(a + 4 * b + 16 * c);
    for (int i = 0; i < 128; ++i)
        g_t125[i] = 2 + 8 * 2 + 64 * 2;
    for (int c = 0; c < 5; ++c)
        for (int b = 0; b < 5; ++b)
            for (int a = 0; a < 5; ++a)
                g_t125[a + 5 * b + 25 * c] = uint16_t(a + 8 * b + 64 * c);
    for (int i = 0; i < 128; ++i)
        g_t121[i] = 5 + 16 * 5;
    for (int b = 0; b < 11; ++b)
        for (int a = 0; a < 11; ++a)
            g_t121[a + 11 * b] = uint8_t(a + 16 * b);
    g_tablesReady = true;
}

} // namespace

struct ACMDecoder {
    acmReadFunc read;
    void* userData;
    uint8_t* input;
    int inputSize;
    int inputLeft;
    int inputPos;
    uint64_t bits;
    int32_t bitCount;
    int32_t level;
    int32_t columns;
    int32_t rows;
    int32_t blockSize;
    int32_t groupRows;
    int32_t groupSize;
    int64_t* carry;
    int64_t* block;
    int channels;
    int sampleRate;
    int64_t samplesLeft;
    int32_t blockPos;
    int32_t blockLeft;
};

bool acmRetainShared()
{
    if (g_openCount == 0) {
        g_ampBase = static_cast<int16_t*>(calloc(65536, sizeof(int16_t)));
        if (!g_ampBase)
            return false;
        g_amp = g_ampBase + 32768;
        memset(g_bandStep, 0, sizeof g_bandStep);  // a zeroed table holds k x 0
        memset(g_bandWritten, 0, sizeof g_bandWritten);
    }
    ++g_openCount;
    return true;
}

void acmReleaseShared()
{
    if (g_openCount <= 0)
        return;
    if (--g_openCount == 0) {
        free(g_ampBase);
        g_ampBase = nullptr;
        g_amp = nullptr;
    }
}

int acmOpenCount() { return g_openCount; }

namespace {

void FillInput(ACMDecoder* d)
{
    int got = d->read ? d->read(d->userData, d->input, kInputSize) : 0;
    if (got <= 0) {
        // Missing input decodes as zero bits; the sample count ends the stream.
        memset(d->input, 0, kInputSize);
        got = kInputSize;
    } else if (got > kInputSize) {
        got = kInputSize;
    }
    d->inputSize = got;
    d->inputLeft = got;
    d->inputPos = 0;
}

// Tops the accumulator up from the buffer; the read function is called only
// when bits are needed and the buffer is empty, as a byte-wise reader would.
void Refill(ACMDecoder* d, int n)
{
    do {
        if (d->inputLeft == 0)
            FillInput(d);
        while (d->bitCount <= 56 && d->inputLeft > 0) {
            d->bits |= uint64_t(d->input[d->inputPos++]) << d->bitCount;
            --d->inputLeft;
            d->bitCount += 8;
        }
    } while (d->bitCount < n);
}

inline void Need(ACMDecoder* d, int n)
{
    if (d->bitCount < n)
        Refill(d, n);
}

uint32_t Peek(ACMDecoder* d, int n)
{
    Need(d, n);
    return uint32_t(d->bits & ((uint64_t(1) << n) - 1));
}

void Consume(ACMDecoder* d, int n)
{
    d->bits >>= n;
    d->bitCount -= n;
}

uint32_t Read(ACMDecoder* d, int n)
{
    uint32_t v = Peek(d, n);
    Consume(d, n);
    return v;
}

// The bit reader's accumulator held in locals while a filler runs: the block
// it writes is 64-bit too, so through the decoder every store to the block
// would reload the accumulator.
struct BitCursor {
    ACMDecoder* d;
    uint64_t bits;
    int32_t count;
    explicit BitCursor(ACMDecoder* decoder) : d(decoder), bits(decoder->bits), count(decoder->bitCount) {}
    ~BitCursor()
    {
        d->bits = bits;
        d->bitCount = count;
    }
    BitCursor(const BitCursor&) = delete;
    BitCursor& operator=(const BitCursor&) = delete;
    uint32_t Peek(int n)
    {
        if (count < n) {
            d->bits = bits;
            d->bitCount = count;
            Refill(d, n);
            bits = d->bits;
            count = d->bitCount;
        }
        return uint32_t(bits & ((uint64_t(1) << n) - 1));
    }
    void Consume(int n)
    {
        bits >>= n;
        count -= n;
    }
    uint32_t Read(int n)
    {
        const uint32_t v = Peek(n);
        Consume(n);
        return v;
    }
};

// Writes rows of one column in order; a step that yields more rows than are
// left stops at the column's end.
struct ColumnWriter {
    int64_t* at;
    int stride;
    int left;
    void Put(int64_t v)
    {
        if (left <= 0)
            return;
        *at = v;
        at += stride;
        --left;
    }
};

// Brings bands 0..top of the amplitude table up to their steps.
void WriteBands(int top)
{
    for (int q = 0; q <= top; ++q) {
        const int v = g_bandStep[q];
        if (g_bandWritten[q] == v)
            continue;
        g_bandWritten[q] = int16_t(v);
        const int low = q == 0 ? 0 : 1 << (q - 1);
        const int high = q == 0 ? 0 : (1 << q) - 1;
        for (int k = low; k <= high; ++k) {
            g_amp[k] = int16_t(k * v);
            g_amp[-k - 1] = int16_t((-k - 1) * v);
        }
    }
}

// The highest band a filler reads: linear codes read amp[-2^(code-1) ..
// 2^(code-1) - 1], the others at most amp[-5 .. 5].
int TopBand(int code)
{
    if (code >= 3 && code <= 16)
        return code - 1;
    return code == 0 ? -1 : 3;
}

// Values -2,-1,+1,+2 (or -3,-2,+2,+3) selected by two bits.
const int kSel2[4] = {-2, -1, 1, 2};
const int kSel3[4] = {-3, -2, 2, 3};

int SelectWide(uint32_t u) { return u < 4 ? int(u) - 4 : int(u) - 3; }

bool RunFiller(ACMDecoder* d, int code, int column)
{
    ColumnWriter w{d->block + column, d->columns, d->rows};
    const int16_t* amp = g_amp;
    BitCursor bc(d);
    switch (code) {
    case 0:
        while (w.left > 0)
            w.Put(0);
        return true;
    case 17:
        while (w.left > 0) {
            uint32_t b = bc.Peek(3);
            if (!(b & 1)) { bc.Consume(1); w.Put(0); w.Put(0); }
            else if (!(b & 2)) { bc.Consume(2); w.Put(0); }
            else { bc.Consume(3); w.Put(amp[(b & 4) ? 1 : -1]); }
        }
        return true;
    case 18:
        while (w.left > 0) {
            uint32_t b = bc.Peek(2);
            if (!(b & 1)) { bc.Consume(1); w.Put(0); }
            else { bc.Consume(2); w.Put(amp[(b & 2) ? 1 : -1]); }
        }
        return true;
    case 19:
        while (w.left > 0) {
            int t = g_t27[bc.Read(5)];
            w.Put(amp[(t & 3) - 1]);
            w.Put(amp[((t >> 2) & 3) - 1]);
            w.Put(amp[(t >> 4) - 1]);
        }
        return true;
    case 20:
        while (w.left > 0) {
            uint32_t b = bc.Peek(4);
            if (!(b & 1)) { bc.Consume(1); w.Put(0); w.Put(0); }
            else if (!(b & 2)) { bc.Consume(2); w.Put(0); }
            else { bc.Consume(4); w.Put(amp[kSel2[(b >> 2) & 3]]); }
        }
        return true;
    case 21:
        while (w.left > 0) {
            uint32_t b = bc.Peek(3);
            if (!(b & 1)) { bc.Consume(1); w.Put(0); }
            else { bc.Consume(3); w.Put(amp[kSel2[(b >> 1) & 3]]); }
        }
        return true;
    case 22:
        while (w.left > 0) {
            int t = g_t125[bc.Read(7)];
            w.Put(amp[(t & 7) - 2]);
            w.Put(amp[((t >> 3) & 7) - 2]);
            w.Put(amp[(t >> 6) - 2]);
        }
        return true;
    case 23:
        while (w.left > 0) {
            uint32_t b = bc.Peek(5);
            if (!(b & 1)) { bc.Consume(1); w.Put(0); w.Put(0); }
            else if (!(b & 2)) { bc.Consume(2); w.Put(0); }
            else if (!(b & 4)) { bc.Consume(4); w.Put(amp[(b & 8) ? 1 : -1]); }
            else { bc.Consume(5); w.Put(amp[kSel3[(b >> 3) & 3]]); }
        }
        return true;
    case 24:
        while (w.left > 0) {
            uint32_t b = bc.Peek(4);
            if (!(b & 1)) { bc.Consume(1); w.Put(0); }
            else if (!(b & 2)) { bc.Consume(3); w.Put(amp[(b & 4) ? 1 : -1]); }
            else { bc.Consume(4); w.Put(amp[kSel3[(b >> 2) & 3]]); }
        }
        return true;
    case 26:
        while (w.left > 0) {
            uint32_t b = bc.Peek(5);
            if (!(b & 1)) { bc.Consume(1); w.Put(0); w.Put(0); }
            else if (!(b & 2)) { bc.Consume(2); w.Put(0); }
            else { bc.Consume(5); w.Put(amp[SelectWide((b >> 2) & 7)]); }
        }
        return true;
    case 27:
        while (w.left > 0) {
            uint32_t b = bc.Peek(4);
            if (!(b & 1)) { bc.Consume(1); w.Put(0); }
            else { bc.Consume(4); w.Put(amp[SelectWide((b >> 1) & 7)]); }
        }
        return true;
    case 29:
        while (w.left > 0) {
            int t = g_t121[bc.Read(7)];
            w.Put(amp[(t & 15) - 5]);
            w.Put(amp[(t >> 4) - 5]);
        }
        return true;
    default:
        if (code >= 3 && code <= 16) {
            const int bias = 1 << (code - 1);
            while (w.left > 0)
                w.Put(amp[int(bc.Read(code)) - bias]);
            return true;
        }
        return false; // 1, 2, 25, 28, 30, 31
    }
}

// One elementary step over a column's consecutive pair with its carry.
inline void Step(int64_t& r0, int64_t& r1, int64_t* a, int64_t* b)
{
    const int64_t oa = *a, ob = *b;
    *a = r0 + 2 * r1 + oa;
    *b = 2 * oa - r1 - ob;
    r0 = oa;
    r1 = ob;
}

void InverseTransform(ACMDecoder* d)
{
    const int columns = d->columns;
    const int half = columns / 2;
    int16_t* carry16 = reinterpret_cast<int16_t*>(d->carry);
    int64_t* carryLater = d->carry + half;
    for (int start = 0; start < d->rows; start += d->groupRows) {
        const int n = (d->rows - start < d->groupRows) ? d->rows - start : d->groupRows;
        int64_t* g = d->block + int64_t(start) * columns;
        // First stage: 2n rows of half values; the carried pairs stay 16-bit.
        for (int i = 0; i < half; ++i) {
            int64_t r0 = carry16[2 * i], r1 = carry16[2 * i + 1];
            for (int j = 0; j < 2 * n; j += 2)
                Step(r0, r1, g + j * half + i, g + (j + 1) * half + i);
            carry16[2 * i] = int16_t(r0);
            carry16[2 * i + 1] = int16_t(r1);
        }
        for (int j = 0; j < 2 * n; ++j)
            g[j * half] += 1;
        // Later stages on ever narrower rows, 64-bit carried pairs.
        int64_t* pair = carryLater;
        int viewRows = 4 * n;
        for (int sub = columns / 4; sub >= 1; sub /= 2, viewRows *= 2) {
            for (int i = 0; i < sub; ++i, pair += 2) {
                int64_t r0 = pair[0], r1 = pair[1];
                for (int j = 0; j < viewRows; j += 2)
                    Step(r0, r1, g + int64_t(j) * sub + i, g + int64_t(j + 1) * sub + i);
                pair[0] = r0;
                pair[1] = r1;
            }
        }
    }
}

bool DecodeBlock(ACMDecoder* d)
{
    const int p = int(Read(d, 4));
    const int16_t v = int16_t(Read(d, 16));
    for (int q = 0; q <= p; ++q)
        g_bandStep[q] = v;
    if (!g_tablesReady)
        FillTables();
    for (int c = 0; c < d->columns; ++c) {
        const int code = int(Read(d, 5));
        WriteBands(TopBand(code));
        if (!RunFiller(d, code, c)) {
            PellixLog("acmDecode: invalid filler %d in column %d, block dropped", code, c);
            return false;
        }
    }
    if (d->level > 0)
        InverseTransform(d);
    return true;
}

} // namespace

ACMDecoder* acmOpen(acmReadFunc read, void* userData, int* channels, int* sampleRate,
                    int* totalSamples)
{
    if (channels) *channels = 0;
    if (sampleRate) *sampleRate = 0;
    if (totalSamples) *totalSamples = 0;

    ACMDecoder* d = static_cast<ACMDecoder*>(calloc(1, sizeof(ACMDecoder)));
    if (!d)
        return nullptr;
    if (!acmRetainShared()) {
        free(d);
        return nullptr;
    }
    d->read = read;
    d->userData = userData;
    d->input = static_cast<uint8_t*>(malloc(kInputSize));
    if (!d->input) {
        acmClose(d);
        return nullptr;
    }
    if (Read(d, 24) != kAcmSignature || Read(d, 8) != 1) {
        acmClose(d);
        return nullptr;
    }
    uint32_t total = Read(d, 16);
    total |= Read(d, 16) << 16;
    d->channels = int(Read(d, 16));
    d->sampleRate = int(Read(d, 16));
    d->level = int32_t(Read(d, 4));
    d->rows = int32_t(Read(d, 12));
    d->columns = 1 << d->level;
    const int64_t blockSize = int64_t(d->rows) * d->columns;
    if (d->rows == 0 || blockSize > kMaxBlockSamples || total > 0x7FFFFFFFu) {
        PellixLog("acmOpen: unusable header (level %d, rows %d, samples %u)", int(d->level),
                  int(d->rows), total);
        acmClose(d);
        return nullptr;
    }
    if (d->channels == 0 || d->sampleRate == 0) {
        PellixLog("acmOpen: unusable header (%d channels, %d Hz)", d->channels, d->sampleRate);
        acmClose(d);
        return nullptr;
    }
    d->blockSize = int32_t(blockSize);
    d->groupRows = ((2048 >> d->level) - 2 > 1) ? (2048 >> d->level) - 2 : 1;
    d->groupSize = d->groupRows * d->columns;
    if (d->level > 0) {
        d->carry = static_cast<int64_t*>(calloc(size_t(d->columns + d->columns / 2 - 2),
                                                sizeof(int64_t)));
        if (!d->carry) {
            acmClose(d);
            return nullptr;
        }
    }
    d->block = static_cast<int64_t*>(calloc(size_t(d->blockSize), sizeof(int64_t)));
    if (!d->block) {
        acmClose(d);
        return nullptr;
    }
    d->samplesLeft = total;
    if (channels) *channels = d->channels;
    if (sampleRate) *sampleRate = d->sampleRate;
    if (totalSamples) *totalSamples = int(total);
    return d;
}

int acmDecode(ACMDecoder* d, void* buffer, int bytes)
{
    if (!d || !buffer || bytes < 2)
        return 0;
    int16_t* out = static_cast<int16_t*>(buffer);
    const int wanted = bytes / 2;
    int written = 0;
    while (written < wanted) {
        if (d->blockLeft == 0) {
            if (d->samplesLeft <= 0)
                break;
            const int64_t usable = d->samplesLeft < d->blockSize ? d->samplesLeft : d->blockSize;
            d->samplesLeft -= usable;
            if (!DecodeBlock(d))
                break; // the block's samples are lost with it
            d->blockPos = 0;
            d->blockLeft = int32_t(usable);
        }
        int n = wanted - written;
        if (n > d->blockLeft)
            n = d->blockLeft;
        const int64_t* src = d->block + d->blockPos;
        for (int i = 0; i < n; ++i)
            out[written + i] = int16_t(src[i] >> d->level);
        written += n;
        d->blockPos += n;
        d->blockLeft -= n;
    }
    return written * 2;
}

void acmClose(ACMDecoder* d)
{
    if (!d)
        return;
    free(d->input);
    free(d->carry);
    free(d->block);
    free(d);
    acmReleaseShared();
}

uint64_t acmMaxSamples(const uint8_t* stream, size_t size)
{
    // Signature, version, total samples, channels, rate, level and rows. The
    // header's total does not count: a shorter stream decodes to silence.
    constexpr size_t kHeaderBytes = 14;
    if (stream == nullptr || size < kHeaderBytes)
        return 0;
    const uint32_t signature = uint32_t(stream[0]) | uint32_t(stream[1]) << 8 | uint32_t(stream[2]) << 16;
    if (signature != kAcmSignature || stream[3] != 1)
        return 0;
    const uint32_t packed = uint32_t(stream[12]) | uint32_t(stream[13]) << 8;
    const uint64_t columns = uint64_t(1) << (packed & 0xF);
    const uint64_t rows = packed >> 4;
    // A block takes at least its 20-bit header and a 5-bit filler code per
    // column; a last, cut block decodes too (missing input reads as zeros).
    const uint64_t bits = uint64_t(size - kHeaderBytes) * 8;
    const uint64_t blocks = bits / (20 + 5 * columns) + 1;
    return blocks * rows * columns;
}
