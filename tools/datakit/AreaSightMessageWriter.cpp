/*
 * Builds message frames without an object reference, and the name and store payloads that go into
 * messages.
 */
#include "tools/datakit/AreaSightMessageWriter.h"

namespace datakit {

std::string BareMessageFrame(uint8_t subtype, const std::string& payload)
{
    // The literal is split because \xFFC would be read as one hexadecimal escape.
    return std::string("\xFF" "C", 2) + char(subtype) + payload;
}

std::string NameBytes(const std::string& name)
{
    std::string out = name.substr(0, 8);
    out.resize(8, '\0');
    return out;
}

std::string ShortNameBytes(const std::string& name, int lengthOverride)
{
    const int length = lengthOverride >= 0 ? lengthOverride : int(name.size());
    // The length is one byte, so 256 is stated as 0, while all characters are still written.
    return std::string(1, char(uint8_t(length))) + name;
}

std::string EnterStoreModePayloadRest(const std::string& store, const ObjectSpecifierRecord& proprietor,
                                      const ObjectSpecifierRecord& customer, int storeLengthOverride)
{
    return ShortNameBytes(store, storeLengthOverride) + ObjectSpecifierBytes(proprietor)
           + ObjectSpecifierBytes(customer);
}

} // namespace datakit
