/*
 * Serialises item message payloads by appending fields in order, so the sequence of writer calls
 * is the layout. ReplaceItemPayloadRest embeds the block from ItemBlockBytes, so a length override
 * there carries through to it.
 */
#include "tools/datakit/ItemMessageWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string ItemBlockBytes(const ItemBlockFields& item)
{
    ByteWriter w;
    // The length is one byte, so 256 wraps to 0. An override changes this byte alone: 200 with the
    // name "AB" is still followed by two characters.
    w.U8(uint8_t(item.nameLengthOverride >= 0 ? item.nameLengthOverride : int(item.name.size())));
    w.Bytes(item.name);
    for (uint16_t usage : item.usage)
        w.U16(usage);
    w.U16(item.expiry);
    w.U32(item.flags);
    return w.Str();
}

std::string ReplaceItemPayloadRest(const ItemBlockFields& item, const std::string& oldName)
{
    ByteWriter w;
    w.Bytes(ItemBlockBytes(item));
    w.Fixed(oldName, 8);
    return w.Str();
}

std::string TransformItemPayloadRest(const std::string& oldName, const std::string& newName)
{
    ByteWriter w;
    w.Fixed(oldName, 8);
    w.Fixed(newName, 8);
    return w.Str();
}

std::string TakeItemsPayloadRest(const ObjectReference& taker, int32_t kind)
{
    ByteWriter w;
    w.U32(taker.player);
    w.U32(taker.remote);
    w.I32(kind);
    return w.Str();
}

std::string Int16Bytes(std::initializer_list<int16_t> values)
{
    ByteWriter w;
    for (int16_t value : values)
        w.U16(uint16_t(value));
    return w.Str();
}

} // namespace datakit
