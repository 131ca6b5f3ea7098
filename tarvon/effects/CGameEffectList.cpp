#include "tarvon/effects/CGameEffectList.h"

#include "tarvon/effects/EffectFile.h"

#include <cstring>

namespace {

int32_t ReadI32(const uint8_t* at)
{
    int32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

} // namespace

void CGameEffectList::Unmarshal(const uint8_t* records, uint32_t size, bool bLong)
{
    if (records == nullptr)
        return;
    const uint32_t recordSize = bLong ? 264 : 48;
    for (uint32_t at = 0; size - at >= recordSize; at += recordSize) {
        const uint8_t* r = records + at;
        if (bLong)
            AddEffect(EffectFromRecord(r, recordSize));
        else
            AddEffect(new CGameEffect(int32_t(r[0] | r[1] << 8), ReadI32(r + 4), ReadI32(r + 8)));
    }
}
