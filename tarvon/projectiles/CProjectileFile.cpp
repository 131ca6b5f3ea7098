/*
 * Decides whether a raw projectile resource is long enough for its kind and reads little-endian
 * fields out of it. GetData takes the kind from the header, asks RequiredSize how far that kind
 * reaches, and hands out the data in place with its length. Callers pass that pair on to the Read
 * functions.
 */
#include "tarvon/projectiles/CProjectileFile.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/objects/CGameObject.h"

namespace ProjectileFile {

uint8_t ReadU8(const uint8_t* data, uint32_t size, uint32_t at)
{
    return data != nullptr && at < size ? data[at] : 0;
}

uint16_t ReadU16(const uint8_t* data, uint32_t size, uint32_t at)
{
    // Testing size first keeps size - 2 from wrapping below zero. With 10 bytes, offset 8 is read
    // and offset 9 gives 0.
    return data != nullptr && size >= 2 && at <= size - 2 ? uint16_t(data[at] | data[at + 1] << 8) : 0;
}

uint32_t ReadU32(const uint8_t* data, uint32_t size, uint32_t at)
{
    if (data == nullptr || size < 4 || at > size - 4)
        return 0;
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16
           | uint32_t(data[at + 3]) << 24;
}

uint32_t RequiredSize(uint16_t kind)
{
    switch (kind) {
    case kKindArea:
        return kAreaEnd;
    case kKindTravelling:
        return kTravellingEnd;
    default:
        return kHeaderEnd;
    }
}

uint8_t DrawListOf(uint32_t flags)
{
    // Both flags together (0x120) choose a list of their own, not one of the two.
    const bool back = (flags & kFlagBackList) != 0, flight = (flags & kFlagFlightList) != 0;
    return back && flight ? DRAW_LIST_UNDER : flight ? DRAW_LIST_FLIGHT : back ? DRAW_LIST_BACK : DRAW_LIST_FRONT;
}

} // namespace ProjectileFile

const uint8_t* CProjectileFileRef::GetData(uint32_t& size) const
{
    size = 0;
    CResBinary* res = GetRes();
    const auto* data = res != nullptr ? static_cast<const uint8_t*>(res->Demand()) : nullptr;
    if (data == nullptr)
        return nullptr;
    const uint32_t length = res->m_nSize > 0 ? uint32_t(res->m_nSize) : 0;
    const CString name = m_resRef.GetResRefStr();
    if (length <= 8) {
        PellixLog("Projectile %s refused: %u bytes, more than 8 are needed", name.GetString(), length);
        return nullptr;
    }
    // With 9 bytes the field is cut off and reads as 0, which needs the whole header and is
    // refused below.
    const uint16_t kind = ProjectileFile::ReadU16(data, length, ProjectileFile::kKind);
    const uint32_t needed = ProjectileFile::RequiredSize(kind);
    if (length < needed) {
        PellixLog("Projectile %s refused: kind %u needs %u bytes, it has %u", name.GetString(), unsigned(kind),
                  needed, length);
        return nullptr;
    }
    size = length;
    return data;
}
