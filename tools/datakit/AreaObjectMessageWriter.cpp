/*
 * Serialises the part of door, region and container messages that follows the object reference;
 * each function fills its own ByteWriter in wire order and returns the bytes without frame or
 * reference.
 */
#include "tools/datakit/AreaObjectMessageWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string ContainerAddItemPayloadRest(uint16_t slot, uint8_t compress, const ItemBlockFields& item)
{
    ByteWriter w;
    w.U16(slot);
    w.U8(compress);
    w.Bytes(ItemBlockBytes(item));
    return w.Str();
}

std::string ContainerItemsPayloadRest(uint16_t slots, const std::vector<std::pair<uint16_t, ItemBlockFields>>& records,
                                      int recordCountOverride)
{
    ByteWriter w;
    w.U16(slots);
    // The override changes only the stated number: two records with an override of 5 announce 5
    // and still write two. Zero is a real override; only negative values mean the true count.
    w.U16(uint16_t(recordCountOverride >= 0 ? recordCountOverride : int(records.size())));
    for (const auto& [slot, item] : records) {
        w.U16(slot);
        w.Bytes(ItemBlockBytes(item));
    }
    return w.Str();
}

std::string TrapStatePayloadRest(uint32_t flags, uint16_t trapped, uint16_t detected)
{
    ByteWriter w;
    w.U32(flags);
    w.U16(trapped);
    w.U16(detected);
    return w.Str();
}

std::string DoorOpenPayloadRest(const ObjectReference& opener, uint8_t open)
{
    ByteWriter w;
    w.U32(opener.player);
    w.U32(opener.remote);
    w.U8(open);
    return w.Str();
}

std::string DoorStatusPayloadRest(uint8_t open, uint32_t flags, uint16_t trapped, uint16_t detected)
{
    ByteWriter w;
    // The open byte comes first; the rest has the layout of TrapStatePayloadRest.
    w.U8(open);
    w.U32(flags);
    w.U16(trapped);
    w.U16(detected);
    return w.Str();
}

} // namespace datakit
