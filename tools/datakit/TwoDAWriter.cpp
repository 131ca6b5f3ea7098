/*
 * Collects a table through chained calls and joins it into text in Build, which changes nothing
 * and can be called again after more rows.
 */
#include "tools/datakit/TwoDAWriter.h"

namespace datakit {

TwoDAWriter& TwoDAWriter::Columns(const std::vector<std::string>& labels)
{
    // Replaces earlier labels, whereas Row appends.
    m_columns = labels;
    return *this;
}

TwoDAWriter& TwoDAWriter::Row(const std::string& label, const std::vector<std::string>& cells)
{
    // The row is joined at once, and its number of cells is not compared with the columns.
    std::string line = label;
    for (const std::string& cell : cells)
        line += "    " + cell;
    m_rows.push_back(line);
    return *this;
}

std::string TwoDAWriter::Build() const
{
    std::string text = "2DA V1.0\n" + m_default + "\n";
    for (const std::string& label : m_columns)
        text += "        " + label;
    text += "\n";
    for (const std::string& row : m_rows)
        text += row + "\n";
    return text;
}

} // namespace datakit
