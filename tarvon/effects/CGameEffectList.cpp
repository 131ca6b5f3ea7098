#include "tarvon/effects/CGameEffectList.h"


#include <cstring>

namespace {

// An old creature file's 48-byte record, with its timing, as items and
// spells hand effects out; null for an opcode no effect has.
CGameEffect* FromItemEffect(const uint8_t* r)
{
    uint8_t record[48];
    std::memcpy(record, r, sizeof record);
    return CGameEffect::CreateFromItemEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

} // namespace

void CGameEffectList::Unmarshal(const uint8_t* records, uint32_t size, bool bLong)
{
    if (records == nullptr)
        return;
    const uint32_t recordSize = bLong ? 264 : 48;
    for (uint32_t at = 0; size - at >= recordSize; at += recordSize) {
        const uint8_t* r = records + at;
        if (bLong) {
            CGameEffectBase record;
            std::memcpy(&record, r, sizeof record);
            AddEffect(CGameEffect::CreateFromEffectRecord(record));
        } else {
            AddEffect(FromItemEffect(r));
        }
    }
}
