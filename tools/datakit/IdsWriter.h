#pragma once
// Writes identifier-list text: a header line, then one "<number> <word>"
// line per entry, the number in decimal, hexadecimal ("0x") or octal
// (leading zero) notation.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

class IdsWriter {
public:
    enum Notation { kDecimal, kHex, kOctal };

    explicit IdsWriter(std::string header = "IDS V1.0") : m_header(std::move(header)) {}

    IdsWriter& Entry(int64_t number, const std::string& word, Notation notation = kDecimal);
    // A line as it stands (no number, a number alone, odd spacing...).
    IdsWriter& Line(const std::string& text);
    // Lines end with "\r\n" instead of "\n".
    IdsWriter& CarriageReturns(bool on = true);
    std::string Build() const;

private:
    std::string m_header;
    std::vector<std::string> m_lines;
    bool m_crlf = false;
};

} // namespace datakit
