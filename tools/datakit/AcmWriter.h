#pragma once
// Writer of ACM sound streams: a header and blocks of columns, each column
// coded with the filler the caller names (or the cheapest one that fits).
// Values are given as amplitude indices k (the decoded value is k x step).

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

class AcmBitWriter {
public:
    // n bits of v, least significant first (the order the reader takes them).
    void Bits(uint32_t v, int n);
    std::string Finish();

private:
    std::string m_bytes;
    uint64_t m_acc = 0;
    int m_count = 0;
};

class AcmWriter {
public:
    AcmWriter(int channels, int sampleRate, int level, int rows, uint32_t totalSamples);

    // One block: ampBits (p), step (v), one filler code per column and the
    // rows x columns amplitude indices in decoded order (index c + r x columns).
    // A filler that cannot code a column's values returns false.
    bool Block(int ampBits, int16_t step, const std::vector<int>& fillers,
               const std::vector<int>& indices);
    // Picks for every column the filler that codes it in the fewest bits.
    bool Block(int ampBits, int16_t step, const std::vector<int>& indices);
    // Raw bits (to write invalid filler codes and the like).
    void Bits(uint32_t v, int n) { m_bits.Bits(v, n); }
    std::string Finish() { return m_bits.Finish(); }

    int Columns() const { return 1 << m_level; }
    int Rows() const { return m_rows; }

    // Bits a filler needs for a column of values, or -1 when it cannot code it.
    static int FillerCost(int code, const std::vector<int>& column);

private:
    static bool CodeColumn(AcmBitWriter* out, int code, const std::vector<int>& column);
    int m_level;
    int m_rows;
    AcmBitWriter m_bits;
};

// Level-0 stream of the given PCM (step 1: the decoded samples equal the
// input exactly), every column coded with its cheapest filler.
std::string AcmEncodePcm(const std::vector<int16_t>& pcm, int channels, int sampleRate,
                         int rows);

} // namespace datakit
