// Reading a VEF's component arrays, each bounded by the data's size.
#include "tarvon/projectiles/VefFile.h"

#include "pellix/base/PellixLog.h"

#include <cstring>

namespace {

uint32_t ReadU32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

CVEFEvent::CVEFEvent(const uint8_t* record)
{
    // Copies a full 224 bytes without a check, so the caller must have bounded the record.
    std::memcpy(m_record, record, sizeof(m_record));
    CResRef::MakeUpper(m_record + VefFile::kResource);
}

int32_t CVEFEvent::ReadI32(uint32_t at) const
{
    return int32_t(ReadU32At(m_record + at));
}

// Writes the tick back into the record in the little-endian order ReadI32 expects, so a
// rescheduled component reads like a loaded one.
void CVEFEvent::SetStartTick(int32_t tick)
{
    const uint32_t v = uint32_t(tick);
    for (int i = 0; i < 4; ++i)
        m_record[VefFile::kStartTick + i] = uint8_t(v >> (8 * i));
}

bool ReadVEFComponents(const uint8_t* data, uint32_t size, const char* label, CVEFEventList& events)
{
    if (data == nullptr || size < VefFile::kHeaderSize) {
        PellixLog("VEF %s refused: %u bytes, a header of %u is needed", label, data ? size : 0u,
                  unsigned(VefFile::kHeaderSize));
        return false;
    }
    uint64_t dropped = 0;
    for (uint32_t field : {VefFile::kComponentsOffset, VefFile::kExtraComponentsOffset}) {
        const uint32_t offset = ReadU32At(data + field);
        const uint32_t count = ReadU32At(data + field + 4);
        // Testing the offset first keeps the unsigned subtraction from wrapping. With 500 bytes
        // and offset 24, two components fit; a count of 5 keeps 2 and drops 3.
        const uint32_t fit = offset <= size ? (size - offset) / VefFile::kComponentSize : 0;
        const uint32_t kept = count < fit ? count : fit;
        // The list holds bare pointers, so whoever removes an event must delete it, as FireEvents
        // does.
        for (uint32_t i = 0; i < kept; ++i)
            events.AddTail(new CVEFEvent(data + offset + uint64_t(i) * VefFile::kComponentSize));
        dropped += count - kept;
    }
    if (dropped != 0)
        PellixLog("VEF %s: %llu components lie outside its %u bytes and were dropped", label,
                  static_cast<unsigned long long>(dropped), size);
    // Dropped components are no failure: the result is true even when none were kept.
    return true;
}
