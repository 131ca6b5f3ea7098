// What a peer sends of a creature's statistics: the 752-byte block and the
// wire images of the colour ranges, colour effects and weapon immunities,
// at any length. The first byte picks the reader; whatever is read is
// written back and looked up.
#include "tarvon/actions/CEffectiveStats.h"

#include "pellix/base/PellixLog.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    PellixLogSetEcho(false);
    const uint8_t* image = data + 1;
    const uint32_t length = uint32_t(size - 1);
    CEffectiveStats stats;
    uint8_t* out = nullptr;
    switch (data[0] % 4) {
    case 0:
        if (stats.UnmarshalBlock(image, length)) {
            stats.ApplyLimits();
            for (int32_t id = -1; id <= 204; ++id)
                stats.GetStat(id);
            CEffectiveStats merged;
            merged += stats;
        }
        stats.MarshalBlock(&out);
        break;
    case 1:
        stats.m_colorRanges.Unmarshal(image, length);
        stats.m_colorRanges.Marshal(&out);
        break;
    case 2:
        stats.m_colorEffects.Unmarshal(image, length);
        stats.GetColorOverride(length != 0 ? image[0] : 0);
        stats.m_colorEffects.Marshal(&out);
        break;
    default:
        stats.m_weaponImmunities.Unmarshal(image, length);
        stats.m_weaponImmunities.Matches(CWeaponIdentification{5, 0x12, 0, 2});
        stats.m_weaponImmunities.Marshal(&out);
        break;
    }
    std::unique_ptr<uint8_t[]> owned(out);
    CEffectiveStats copy(stats);
    return 0;
}
