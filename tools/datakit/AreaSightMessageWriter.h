#pragma once
// The payloads of the messages on spawn points, statics, highlights, sight
// and stores that the general frame writer does not state: frames without
// an object reference, names in their 8-byte and length-prefixed forms and
// the store-mode payload, field by field so tests and fuzz seeds can damage
// single fields.

#include "tools/datakit/MessageFrameWriter.h"

#include <cstdint>
#include <string>

namespace datakit {

// [0xFF, 'C', subtype] + the payload, for classes without a reference.
std::string BareMessageFrame(uint8_t subtype, const std::string& payload);
// A resource name cut or zero-padded to 8 bytes.
std::string NameBytes(const std::string& name);
// The name's length (lengthOverride >= 0 states another) and characters.
std::string ShortNameBytes(const std::string& name, int lengthOverride = -1);
// After the target's reference: the store name with its length, then the
// proprietor's and the customer's specifier records.
std::string EnterStoreModePayloadRest(const std::string& store, const ObjectSpecifierRecord& proprietor,
                                      const ObjectSpecifierRecord& customer, int storeLengthOverride = -1);

} // namespace datakit
