// Reading a VVC record field by field, little-endian, into the cell's copy.
#include "tarvon/projectiles/VvcFile.h"

#include "pellix/base/PellixLog.h"

#include <algorithm>
#include <cstring>

namespace {

// A cursor over the record: each read moves it on, with no bounds check, so it relies on a buffer
// of the full record size.
class RecordReader {
public:
    explicit RecordReader(const uint8_t* record) : m_record(record) {}
    void Name(char* out)
    {
        // Copies eight raw bytes; a name that fills them has no terminating zero.
        std::memcpy(out, m_record + m_at, 8);
        m_at += 8;
    }
    uint32_t U32()
    {
        const uint8_t* p = m_record + m_at;
        m_at += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int32_t I32() { return int32_t(U32()); }
    void Bytes(uint8_t* out, uint32_t length)
    {
        std::memcpy(out, m_record + m_at, length);
        m_at += length;
    }

private:
    const uint8_t* m_record;
    uint32_t m_at = 0;
};

} // namespace

bool CVEFVidCellBase::ReadVVC(const uint8_t* data, uint32_t size, const char* label)
{
    // Refusal comes before any field is written, so the cell keeps its earlier values.
    if (data == nullptr || size < VvcFile::kMinimumSize) {
        PellixLog("VVC %s refused: %u bytes, at least %u are needed", label, data ? size : 0u,
                  unsigned(VvcFile::kMinimumSize));
        return false;
    }
    // The zeroed buffer supplies what short data lacks: 156 bytes fill the first 148 and leave
    // m_reserved zero.
    uint8_t record[VvcFile::kRecordSize] = {};
    std::memcpy(record, data + VvcFile::kRecordStart,
                std::min<uint32_t>(size - VvcFile::kRecordStart, VvcFile::kRecordSize));
    RecordReader r(record);
    // The reads must follow the record's field order; one left out or swapped shifts the fields
    // after it.
    r.Name(m_animation);
    r.Name(m_underlayAnimation);
    m_displayFlags = r.U32();
    m_reserved1C = r.U32();
    m_sequenceFlags = r.U32();
    m_reserved24 = r.U32();
    m_offsetX = r.I32();
    m_offsetY = r.I32();
    m_offsetFlags = r.U32();
    m_frameRate = r.I32();
    m_directionCount = r.I32();
    m_direction = r.I32();
    m_facingFlags = r.U32();
    r.Name(m_paletteBitmap);
    m_vvcHeight = r.I32();
    m_lightWidth = r.I32();
    m_lightHeight = r.I32();
    m_lightIntensity = r.I32();
    m_duration = r.I32();
    // This overwrites m_vvcName with the record's bytes, so a name set by the caller must be
    // stored after this call.
    r.Name(m_vvcName);
    m_firstSequence = r.I32();
    m_secondSequence = r.I32();
    m_currentSequence = r.I32();
    m_runFlags = r.U32();
    r.Name(m_startSound);
    r.Name(m_loopSound);
    r.Name(m_overlayAnimation);
    m_endingSequence = r.I32();
    r.Name(m_endSound);
    r.Bytes(m_reserved, sizeof(m_reserved));
    return true;
}
