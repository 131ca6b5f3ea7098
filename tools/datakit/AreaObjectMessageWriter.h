#pragma once
// The payloads of the door, region and container messages behind their
// object reference, field by field in wire order, so tests and fuzz seeds
// can state them as a peer sends them and damage single fields.

#include "tools/datakit/ItemMessageWriter.h"
#include "tools/datakit/MessageFrameWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datakit {

// Slot index, compress byte, item block.
std::string ContainerAddItemPayloadRest(uint16_t slot, uint8_t compress, const ItemBlockFields& item);
// Slot count, record count (recordCountOverride >= 0 states another), then
// each record's slot index and item block.
std::string ContainerItemsPayloadRest(uint16_t slots, const std::vector<std::pair<uint16_t, ItemBlockFields>>& records,
                                      int recordCountOverride = -1);
// Flags, trapped, trap detected (container and region status).
std::string TrapStatePayloadRest(uint32_t flags, uint16_t trapped, uint16_t detected);
// The opener's reference and the open byte.
std::string DoorOpenPayloadRest(const ObjectReference& opener, uint8_t open);
// Open byte, flags, trapped, trap detected.
std::string DoorStatusPayloadRest(uint8_t open, uint32_t flags, uint16_t trapped, uint16_t detected);

} // namespace datakit
