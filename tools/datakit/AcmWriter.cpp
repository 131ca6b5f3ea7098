/*
 * Writes ACM audio as a bit stream: a header, then blocks in which each column of values is packed
 * with one of several numbered codes, the fillers. AcmBitWriter collects the bits, CodeColumn
 * packs one column, and the two Block overloads write a block with given fillers or with the
 * cheapest ones they find. AcmEncodePcm sits on top and turns plain samples into a complete
 * stream. The order of the calls is the order in the stream, so the header, written by the
 * constructor, comes first and Finish is called last.
 */
#include "tools/datakit/AcmWriter.h"

#include <algorithm>

namespace datakit {

// Appends the low n bits of v, lowest bit first, and ignores higher ones. Bytes fill from their
// low end, so Bits(1, 2) writes a 1 and then a 0. Fewer than 8 bits wait in m_acc between calls.
void AcmBitWriter::Bits(uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) {
        m_acc |= uint64_t((v >> i) & 1) << m_count;
        if (++m_count == 8) {
            m_bytes.push_back(char(m_acc));
            m_acc = 0;
            m_count = 0;
        }
    }
}

// Works on a copy and leaves the writer as it was, so it can be called at any point. A last
// partial byte is filled up with zero bits.
std::string AcmBitWriter::Finish()
{
    std::string out = m_bytes;
    if (m_count > 0)
        out.push_back(char(m_acc));
    return out;
}

AcmWriter::AcmWriter(int channels, int sampleRate, int level, int rows, uint32_t totalSamples)
    : m_level(level), m_rows(rows)
{
    // The header takes 112 bits, or 14 bytes, so the first block starts on a byte boundary. Low
    // bits go first, so this value lands as the bytes 97 28 03.
    m_bits.Bits(0x032897, 24);
    m_bits.Bits(1, 8);
    // Low half first, which gives the same bytes as one little-endian 32-bit number.
    m_bits.Bits(totalSamples & 0xFFFF, 16);
    m_bits.Bits(totalSamples >> 16, 16);
    m_bits.Bits(uint32_t(channels), 16);
    m_bits.Bits(uint32_t(sampleRate), 16);
    m_bits.Bits(uint32_t(level), 4);
    m_bits.Bits(uint32_t(rows), 12);
}

namespace {

// Index of s in a four-entry selection table, or -1.
int Sel(const int (&table)[4], int s)
{
    for (int i = 0; i < 4; ++i)
        if (table[i] == s)
            return i;
    return -1;
}
// The position in the table is what gets written, so the order of the entries is part of the
// format. Values missing here (0, and for kSel3 also 1 and -1) have codes of their own and are
// handled before the lookup.
const int kSel2[4] = {-2, -1, 1, 2};
const int kSel3[4] = {-3, -2, 2, 3};

// Zero must not get here: it would give 3, the same as -1. Callers write zeros with a shorter code
// first.
int WideCode(int s) { return s < 0 ? s + 4 : s + 3; } // -4..-1 -> 0..3, 1..4 -> 4..7

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

} // namespace

// Packs one column with the given code, or returns false when a value does not fit it. The bits
// written before such a value stay in out, so a failed attempt belongs in a throwaway writer, as
// in FillerCost.
bool AcmWriter::CodeColumn(AcmBitWriter* out, int code, const std::vector<int>& col)
{
    const size_t n = col.size();
    // A zero whose next row is also zero (or the column's end) takes the short
    // two-row code of the fillers that have one.
    auto zeroPair = [&](size_t r) { return col[r] == 0 && (r + 1 >= n || col[r + 1] == 0); };
    size_t r = 0;
    switch (code) {
    case 0:
        // Filler 0 writes no bits at all; the filler number alone says that the column is zero.
        return std::all_of(col.begin(), col.end(), [](int v) { return v == 0; });
    case 17: case 20: case 23: case 26: // fillers with a two-row zero code
        while (r < n) {
            const int v = col[r];
            // At the last row this steps one past the end, so the loop must test r < n and not r
            // != n. With filler 17 the column 0, 0, 1, 0 takes 1 + 3 + 1 = 5 bits.
            if (zeroPair(r)) { out->Bits(0, 1); r += 2; continue; }
            if (v == 0) { out->Bits(1, 2); ++r; continue; }
            if (code == 17) {
                if (!In(v, -1, 1)) return false;
                out->Bits(3 | (v > 0 ? 4 : 0), 3);
            } else if (code == 20) {
                const int i = Sel(kSel2, v);
                if (i < 0) return false;
                out->Bits(3 | (uint32_t(i) << 2), 4);
            } else if (code == 23) {
                if (v == 1 || v == -1) {
                    // The third bit tells the two forms apart: clear for 1 and -1 with a sign bit
                    // after it, set for 2 and 3 of either sign with a two-bit table index after
                    // it.
                    out->Bits(3 | (v > 0 ? 8 : 0), 4);
                } else {
                    const int i = Sel(kSel3, v);
                    if (i < 0) return false;
                    out->Bits(7 | (uint32_t(i) << 3), 5);
                }
            } else {
                if (!In(v, -4, 4)) return false;
                out->Bits(3 | (uint32_t(WideCode(v)) << 2), 5);
            }
            ++r;
        }
        return true;
    case 18: case 21: case 24: case 27: // one row per step
        for (; r < n; ++r) {
            const int v = col[r];
            if (v == 0) { out->Bits(0, 1); continue; }
            if (code == 18) {
                if (!In(v, -1, 1)) return false;
                out->Bits(1 | (v > 0 ? 2 : 0), 2);
            } else if (code == 21) {
                const int i = Sel(kSel2, v);
                if (i < 0) return false;
                out->Bits(1 | (uint32_t(i) << 1), 3);
            } else if (code == 24) {
                if (v == 1 || v == -1) {
                    out->Bits(1 | (v > 0 ? 4 : 0), 3);
                } else {
                    const int i = Sel(kSel3, v);
                    if (i < 0) return false;
                    out->Bits(3 | (uint32_t(i) << 2), 4);
                }
            } else {
                if (!In(v, -4, 4)) return false;
                out->Bits(1 | (uint32_t(WideCode(v)) << 1), 4);
            }
        }
        return true;
    case 19: case 22: case 29: { // packed groups of three (or two) rows
        // A group is one number in base 2 * span + 1, its first row being the lowest digit. With
        // filler 19 the rows 1, 0, -1 become the digits 2, 1, 0 and so 2 + 3 + 0 = 5. The largest
        // values are 26, 124 and 120, which fit the 5, 7 and 7 bits written.
        const int span = code == 19 ? 1 : code == 22 ? 2 : 5;
        const int radix = 2 * span + 1;
        const int group = code == 29 ? 2 : 3;
        for (; r < n; r += size_t(group)) {
            int u = 0, scale = 1;
            for (int g = 0; g < group; ++g, scale *= radix) {
                // Rows past the end of the column count as zero, so the last group is always
                // whole.
                const int v = r + size_t(g) < n ? col[r + size_t(g)] : 0;
                if (!In(v, -span, span)) return false;
                u += (v + span) * scale;
            }
            out->Bits(uint32_t(u), code == 19 ? 5 : 7);
        }
        return true;
    }
    default:
        if (code >= 3 && code <= 16) {
            // Plain numbers of code bits, shifted to start at zero: code 3 holds -4 to 3 and
            // writes them as 0 to 7. Code 16 covers the whole int16_t range.
            const int bias = 1 << (code - 1);
            for (; r < n; ++r) {
                if (!In(col[r], -bias, bias - 1)) return false;
                out->Bits(uint32_t(col[r] + bias), code);
            }
            return true;
        }
        return false; // invalid codes carry no values
    }
}

// Packs the column into a throwaway writer and returns its size in bits, or -1 when the code
// cannot hold it.
int AcmWriter::FillerCost(int code, const std::vector<int>& column)
{
    AcmBitWriter probe;
    if (!CodeColumn(&probe, code, column))
        return -1;
    return int(probe.Finish().size()) * 8; // byte-rounded is precise enough to rank
}

// Values come row by row, so column c takes every columns-th value starting at c: with 2 columns
// and 3 rows, column 1 gets the values 1, 3 and 5. Wrong sizes are refused before anything is
// written, but a value that does not fit its filler is noticed only after the block has begun.
bool AcmWriter::Block(int ampBits, int16_t step, const std::vector<int>& fillers,
                      const std::vector<int>& indices)
{
    const int columns = Columns();
    if (int(fillers.size()) != columns || int(indices.size()) != columns * m_rows)
        return false;
    m_bits.Bits(uint32_t(ampBits), 4);
    m_bits.Bits(uint16_t(step), 16);
    for (int c = 0; c < columns; ++c) {
        std::vector<int> col(static_cast<size_t>(m_rows));
        for (int r = 0; r < m_rows; ++r)
            col[size_t(r)] = indices[size_t(c + r * columns)];
        m_bits.Bits(uint32_t(fillers[size_t(c)]), 5);
        if (!CodeColumn(&m_bits, fillers[size_t(c)], col))
            return false;
    }
    return true;
}

// Chooses all fillers before writing, so a value that no filler can hold returns false with the
// stream untouched.
bool AcmWriter::Block(int ampBits, int16_t step, const std::vector<int>& indices)
{
    const int columns = Columns();
    if (int(indices.size()) != columns * m_rows)
        return false;
    std::vector<int> fillers(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        std::vector<int> col(static_cast<size_t>(m_rows));
        for (int r = 0; r < m_rows; ++r)
            col[size_t(r)] = indices[size_t(c + r * columns)];
        int best = -1, bestCost = 0;
        for (int code = 0; code < 32; ++code) {
            const int cost = FillerCost(code, col);
            // On equal cost the lower code stays. An all-zero column gets filler 0, which costs
            // nothing.
            if (cost >= 0 && (best < 0 || cost < bestCost)) {
                best = code;
                bestCost = cost;
            }
        }
        if (best < 0)
            return false;
        fillers[size_t(c)] = best;
    }
    return Block(ampBits, step, fillers, indices);
}

// The header carries the true number of values over all channels, because the last block is filled
// up with zeros: 10 values at 4 rows make 3 blocks, the last with two zeros. Each block holds just
// rows values, which matches Block's size check only with a single column. Empty input gives the
// header alone.
std::string AcmEncodePcm(const std::vector<int16_t>& pcm, int channels, int sampleRate, int rows)
{
    AcmWriter w(channels, sampleRate, 0, rows, uint32_t(pcm.size()));
    for (size_t at = 0; at < pcm.size(); at += size_t(rows)) {
        std::vector<int> block(size_t(rows), 0);
        for (size_t i = 0; i < size_t(rows) && at + i < pcm.size(); ++i)
            block[i] = pcm[at + i];
        w.Block(15, 1, block);
    }
    return w.Finish();
}

} // namespace datakit
