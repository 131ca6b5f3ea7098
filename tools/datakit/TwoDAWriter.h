#pragma once
// Writes rows-and-columns table text: the signature line, the default value,
// the column labels and one line per row (row label, then the cells).

#include <string>
#include <vector>

namespace datakit {

class TwoDAWriter {
public:
    explicit TwoDAWriter(std::string defaultValue = "****") : m_default(std::move(defaultValue)) {}

    TwoDAWriter& Columns(const std::vector<std::string>& labels);
    TwoDAWriter& Row(const std::string& label, const std::vector<std::string>& cells);
    std::string Build() const;

private:
    std::string m_default;
    std::vector<std::string> m_columns;
    std::vector<std::string> m_rows;
};

} // namespace datakit
