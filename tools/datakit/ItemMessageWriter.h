#pragma once
// The payloads of the item messages behind their object reference, field
// by field in wire order, so tests and fuzz seeds can state them as a peer
// sends them and damage single fields.

#include "tools/datakit/MessageFrameWriter.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace datakit {

struct ItemBlockFields {
    std::string name;
    uint16_t usage[3] = {0, 0, 0};
    uint16_t expiry = 0;
    uint32_t flags = 0;
    // A length other than -1 is written as given (a damaged block).
    int nameLengthOverride = -1;
};

// Name length, name, three usage counts, expiry, flags: 13 + n bytes.
std::string ItemBlockBytes(const ItemBlockFields& item);
// The replace message's rest: the new item's block, the old name in 8 bytes.
std::string ReplaceItemPayloadRest(const ItemBlockFields& item, const std::string& oldName);
// The transform message's rest: the old and the new name, 8 bytes each.
std::string TransformItemPayloadRest(const std::string& oldName, const std::string& newName);
// The take message's rest: the taker's reference and the kind.
std::string TakeItemsPayloadRest(const ObjectReference& taker, int32_t kind);
// Three 16-bit values (the remove message's slot, or the charges message's
// slot, amount and ability).
std::string Int16Bytes(std::initializer_list<int16_t> values);

} // namespace datakit
