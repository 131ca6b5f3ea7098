// The stored form of an effect list: back-to-back 264-byte effect records in
// creature files, saved games and area projectile records, and the 48-byte
// item-effect records of old creature files, read only.

#include "tarvon/effects/CGameEffectList.h"

#include "pellix/base/PellixLog.h"

#include <cstring>

namespace {

bool IsChosen(const CGameEffect& effect, bool bPermanentOnly, bool bSkipEquipped)
{
    // The two flags narrow independently. Once bPermanentOnly holds, an equipped entry is already
    // out, since an entry has one timing mode.
    return (!bPermanentOnly || effect.m_durationType == CGameEffect::kTimingExported)
           && (!bSkipEquipped || effect.m_durationType != CGameEffect::kTimingEquipped);
}

} // namespace

uint32_t CGameEffectList::Marshal(uint8_t** out, bool bPermanentOnly, bool bSkipEquipped) const
{
    *out = nullptr;
    uint32_t count = 0;
    // Counts with the same test as the copying loop below, so the buffer fits exactly; a condition
    // added to one loop alone would overrun it or leave unwritten bytes.
    for (POSITION at = GetHeadPosition(); at;)
        if (IsChosen(*GetNext(at), bPermanentOnly, bSkipEquipped))
            ++count;
    if (count == 0)
        return 0;
    // The copy takes the base part's memory as the record, so a field that changes its size must
    // stop the build.
    static_assert(sizeof(CGameEffectBase) == kRecordSize);
    auto* buffer = new uint8_t[size_t(count) * kRecordSize];
    uint8_t* write = buffer;
    for (POSITION at = GetHeadPosition(); at;) {
        const CGameEffect* effect = GetNext(at);
        if (!IsChosen(*effect, bPermanentOnly, bSkipEquipped))
            continue;
        // Narrowing to the base keeps whatever CGameEffect adds to it out of the record.
        const CGameEffectBase& record = *effect;
        std::memcpy(write, &record, kRecordSize);
        write += kRecordSize;
    }
    *out = buffer;
    return count * kRecordSize;
}

void CGameEffectList::Unmarshal(const uint8_t* records, uint32_t size, CGameSprite* target, bool bLong)
{
    if (records == nullptr)
        return;
    const uint32_t recordSize = bLong ? kRecordSize : kItemRecordSize;
    // Division drops a partial record at the end: 600 bytes of long records give 2, and the last
    // 72 are ignored.
    uint32_t count = size / recordSize;
    if (count > kMostRecords) {
        PellixLog("Effect list: %u %u-byte effect records beyond the first %u were not read", count - kMostRecords,
                  recordSize, kMostRecords);
        count = kMostRecords;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = records + size_t(i) * recordSize;
        if (bLong) {
            CGameEffectBase record;
            // Copied into a local because the byte buffer need not be aligned for the struct.
            std::memcpy(static_cast<void*>(&record), r, kRecordSize);
            // AddEffect skips the null of a record without an effect.
            AddEffect(CGameEffect::CreateFromEffectRecord(record));
            continue;
        }
        // The factory writes its corrections back into the record it reads.
        uint8_t record[kItemRecordSize];
        std::memcpy(record, r, sizeof record);
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        if (effect == nullptr)
            continue;
        // Linked before OnReload, which therefore runs with the effect already at the list's tail.
        AddTail(effect);
        if (target != nullptr)
            effect->OnReload(target);
    }
}
