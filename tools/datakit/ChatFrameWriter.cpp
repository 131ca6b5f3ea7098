/*
 * Joins a label and a text, each behind a one-byte length that can describe at most 255 bytes; an
 * override changes just that byte.
 */
#include "tools/datakit/ChatFrameWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string ChatFrame(const std::string& label, const std::string& text, std::optional<uint8_t> labelLength,
                      std::optional<uint8_t> textLength)
{
    ByteWriter w;
    w.U8(labelLength.value_or(uint8_t(label.size())));
    w.Bytes(label);
    w.U8(textLength.value_or(uint8_t(text.size())));
    w.Bytes(text);
    return w.Str();
}

} // namespace datakit
