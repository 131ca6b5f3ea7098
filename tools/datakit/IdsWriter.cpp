/*
 * Collects the lines of an identifier list in call order and joins them behind the header in
 * Build. The line ending is chosen in Build, so CarriageReturns also affects lines added before
 * it. Build leaves the collected lines in place and can be repeated.
 */
#include "tools/datakit/IdsWriter.h"

#include <cinttypes>
#include <cstdio>

namespace datakit {

IdsWriter& IdsWriter::Entry(int64_t number, const std::string& word, Notation notation)
{
    const bool negative = number < 0;
    // Negating as unsigned also works for the smallest int64_t. The sign goes before the prefix,
    // so -16 in hex becomes "-0x10".
    const uint64_t magnitude = negative ? 0 - uint64_t(number) : uint64_t(number);
    char digits[32];
    switch (notation) {
    case kHex:
        std::snprintf(digits, sizeof digits, "0x%" PRIX64, magnitude);
        break;
    case kOctal:
        std::snprintf(digits, sizeof digits, "0%" PRIo64, magnitude);
        break;
    default:
        std::snprintf(digits, sizeof digits, "%" PRIu64, magnitude);
        break;
    }
    m_lines.push_back(std::string(negative ? "-" : "") + digits + " " + word);
    return *this;
}

IdsWriter& IdsWriter::Line(const std::string& text)
{
    m_lines.push_back(text);
    return *this;
}

IdsWriter& IdsWriter::CarriageReturns(bool on)
{
    m_crlf = on;
    return *this;
}

std::string IdsWriter::Build() const
{
    const char* eol = m_crlf ? "\r\n" : "\n";
    std::string text = m_header + eol;
    for (const std::string& line : m_lines)
        text += line + eol;
    return text;
}

} // namespace datakit
