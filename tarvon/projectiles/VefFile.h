#pragma once
// The VEF resource (type 1020): the timetable of a visual effect. A header
// names two arrays of 224-byte components (both read alike, the first
// array first); each component fires at a tick, maybe repeats, and places a
// cell, starts a nested visual effect or plays a sound.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "pellix/res/CResBinary.h"
#include "pellix/resman/CResHelper.h"

#include <cstdint>

namespace VefFile {

constexpr int kResourceType = 1020;
constexpr uint32_t kComponentsOffset = 0x08;
constexpr uint32_t kComponentsCount = 0x0C;
constexpr uint32_t kExtraComponentsOffset = 0x10;
constexpr uint32_t kExtraComponentsCount = 0x14;
constexpr uint32_t kHeaderSize = 0x18;
constexpr uint32_t kComponentSize = 224;

// Component fields.
constexpr uint32_t kStartTick = 0x00;
constexpr uint32_t kRepeatInterval = 0x08;
constexpr uint32_t kType = 0x0C;
constexpr uint32_t kResource = 0x10;
constexpr uint32_t kComponentFlags = 0x18;

// Component types; any other plays a sound.
constexpr int32_t kTypeVisual = 1;
constexpr int32_t kTypeVisualEffect = 2;
// Component flag: a visual plays every sequence of its animation in turn.
constexpr uint8_t kFlagContinuous = 0x1;

} // namespace VefFile

// One component as the effect keeps it: the record's 224 bytes, its name
// upper-cased and cleared after the first zero.
class CVEFEvent {
public:
    explicit CVEFEvent(const uint8_t* record);
    int32_t GetStartTick() const { return ReadI32(VefFile::kStartTick); }
    void SetStartTick(int32_t tick);
    int32_t GetRepeatInterval() const { return ReadI32(VefFile::kRepeatInterval); }
    int32_t GetType() const { return ReadI32(VefFile::kType); }
    CResRef GetResource() const { return CResRef(m_record + VefFile::kResource); }
    uint8_t GetComponentFlags() const { return m_record[VefFile::kComponentFlags]; }

    uint8_t m_record[VefFile::kComponentSize];

private:
    int32_t ReadI32(uint32_t at) const;
};

using CVEFEventList = CTypedPtrList<CPtrList, CVEFEvent*>;
using CVEFResHelper = CResHelper<CResBinary, VefFile::kResourceType>;

// Appends a CVEFEvent for every component of the data that lies wholly
// inside it, first array first; false, with a log line naming the
// resource, when the header itself is cut short. Components outside the
// data are dropped with one log line.
bool ReadVEFComponents(const uint8_t* data, uint32_t size, const char* label, CVEFEventList& events);
