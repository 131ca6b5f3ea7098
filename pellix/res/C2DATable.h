#pragma once
// Rows-and-columns text tables: a default value, a line of column labels and
// rows that start with a row label. Labels are kept upper-cased; cells keep
// their case.

#include "pellix/base/CString.h"
#include "pellix/res/CResText.h"
#include "pellix/resman/CResHelper.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CResRef;

class C2DATable {
public:
    static constexpr int kMaxCount = 32767;

    // Binds the table to its text resource (type 1012) and reads it: the
    // column count is the number of labels plus one. A name no source
    // supplies leaves the table empty.
    void Load(const CResRef& name);
    // The same, refusing (left empty, one log line) a table of more cells
    // than the caller still allows.
    void Load(const CResRef& name, uint64_t cellAllowance);
    // The same, each row keeping its whole rest in column 0.
    void LoadLineRest(const CResRef& name);

    // Reads table text directly.
    void LoadText(const char* text, size_t size);
    void LoadLineRestText(const char* text, size_t size);
    void Clear();

    const CString& GetAt(const char* column, const char* row) const;
    long GetAtLong(int column, int row) const;
    // The cell at a position, or the default value outside the table.
    const CString& GetAtPosition(int column, int row) const;
    // (column, row); a label match gives -1 for the other index.
    bool Find(const char* value, std::pair<int, int>& position, bool searchLabels) const;
    bool FindLabels(const char* value, CString& column, CString& row, bool searchLabels) const;

    int16_t GetColumnCount() const { return m_nSizeX; }
    int16_t GetRowCount() const { return m_nSizeY; }
    const CString& GetDefault() const { return m_default; }
    const CString& GetColumnLabel(int i) const { return m_columnLabels.at(size_t(i)); }
    const CString& GetRowLabel(int j) const { return m_rowLabels.at(size_t(j)); }
    const CResHelper<CResText, 1012>& GetResHelper() const { return m_res; }

private:
    // The bound resource's text, or null (size 0) when there is none.
    const CString* BindText(const CResRef& name);
    // Splits off line 1, the default (line 2) and line 3; returns the rows.
    std::string ReadHead(const char* text, size_t size, std::string& labels);
    void LoadTextWithin(const char* text, size_t size, uint64_t cellAllowance);
    // False (table cleared, refusal logged) when a grid of that size would be
    // over the cell budget or the caller's allowance.
    bool CellsWithinBudget(size_t columns, size_t rows, uint64_t cellAllowance);
    CString& Cell(int column, int row) { return m_cells[size_t(row) * size_t(m_nSizeX) + size_t(column)]; }
    const CString& Cell(int column, int row) const
    {
        return m_cells[size_t(row) * size_t(m_nSizeX) + size_t(column)];
    }

    CResHelper<CResText, 1012> m_res;
    std::vector<CString> m_columnLabels;
    std::vector<CString> m_rowLabels;
    std::vector<CString> m_cells;
    CString m_default;
    int16_t m_nSizeX = 0;
    int16_t m_nSizeY = 0;
};
