#pragma once
// Writes a chat line as it travels between the machines of a session: no
// frame mark, the label's length and bytes, the text's length and bytes.
// The lengths are those of the strings unless a test sets them on purpose.

#include <cstdint>
#include <optional>
#include <string>

namespace datakit {

std::string ChatFrame(const std::string& label, const std::string& text,
                      std::optional<uint8_t> labelLength = std::nullopt,
                      std::optional<uint8_t> textLength = std::nullopt);

} // namespace datakit
