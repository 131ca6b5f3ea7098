#pragma once
// Rows-and-columns text tables: a default value, a line of column labels and
// rows that start with a row label. Labels are kept upper-cased; cells keep
// their case.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class C2DATable {
public:
    static constexpr int kMaxCount = 32767;

    // Reads table text: the column count is the number of labels plus one.
    void LoadText(const char* text, size_t size);
    // Reads table text whose rows keep their whole rest in column 0.
    void LoadLineRestText(const char* text, size_t size);
    void Clear();

    const std::string& GetAt(const std::string& column, const std::string& row) const;
    long GetAtLong(int column, int row) const;
    // (column, row); a label match gives -1 for the other index.
    bool Find(const std::string& value, std::pair<int, int>& position, bool searchLabels) const;
    bool FindLabels(const std::string& value, std::string& column, std::string& row, bool searchLabels) const;

    int16_t GetColumnCount() const { return m_nSizeX; }
    int16_t GetRowCount() const { return m_nSizeY; }
    const std::string& GetDefault() const { return m_default; }
    const std::string& GetColumnLabel(int i) const { return m_columnLabels.at(size_t(i)); }
    const std::string& GetRowLabel(int j) const { return m_rowLabels.at(size_t(j)); }

private:
    // Splits off line 1, the default (line 2) and line 3; returns the rows.
    std::string ReadHead(const char* text, size_t size, std::string& labels);
    std::string& Cell(int column, int row) { return m_cells[size_t(row) * size_t(m_nSizeX) + size_t(column)]; }
    const std::string& Cell(int column, int row) const
    {
        return m_cells[size_t(row) * size_t(m_nSizeX) + size_t(column)];
    }

    std::vector<std::string> m_columnLabels;
    std::vector<std::string> m_rowLabels;
    std::vector<std::string> m_cells;
    std::string m_default;
    int16_t m_nSizeX = 0;
    int16_t m_nSizeY = 0;
};
