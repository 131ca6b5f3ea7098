/*
 * Turns table text into a grid of strings, stored row by row in one flat vector, and answers
 * lookups by label, position or value. The two text loaders share the head split and the budget
 * check but cut rows differently: one fills cells word by word, the other keeps a line's whole
 * rest in the first cell. Each load clears the old table before reading, so a missing or refused
 * one leaves nothing behind. Labels are upper-cased on load, and the label lookups rely on that.
 */
#include "pellix/res/C2DATable.h"

#include "pellix/base/DataBudgets.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/ResText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

CString ToCString(const std::string& s)
{
    return CString(s.data(), int(s.size()));
}

// A label (kept in upper case) against a key in any case, as the label
// would compare with the key turned to upper case.
bool LabelMatches(const CString& label, const char* key)
{
    const int length = label.GetLength();
    for (int i = 0; i < length; ++i) {
        // The key's end is tested before its character is used, so a key shorter than the label
        // stops here and is not read past its terminator.
        if (key[i] == '\0' || label[i] != char(std::toupper(uint8_t(key[i]))))
            return false;
    }
    // A key that goes on after the label is no match: label "AB" against key "abc" passes the loop
    // and fails here.
    return key[length] == '\0';
}

// Runs of blanks give no empty words: " a  b " yields "a" and "b". Tabs need no test because
// ReadHead has already turned them into blanks.
std::vector<std::string> Tokens(const std::string& s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        size_t b = i;
        while (i < s.size() && s[i] != ' ')
            ++i;
        if (i > b)
            out.push_back(s.substr(b, i - b));
    }
    return out;
}

// Returns the text up to the next '\n' and moves pos past that break. A caller that loops until
// pos reaches the size gets no extra empty line after a final break.
std::string NextLine(const std::string& text, size_t& pos)
{
    size_t end = text.find('\n', pos);
    if (end == std::string::npos)
        end = text.size();
    std::string line = text.substr(pos, end - pos);
    // Held to the size because substr throws for a start beyond it, which a text with fewer than
    // three lines would otherwise cause in ReadHead.
    pos = std::min(text.size(), end + 1);
    return line;
}

} // namespace

bool C2DATable::CellsWithinBudget(size_t columns, size_t rows, uint64_t cellAllowance)
{
    // Widened before multiplying, so the product cannot wrap where size_t has only 32 bits.
    const uint64_t cells = uint64_t(columns) * rows;
    if (cells <= kMaxTableCells && cells <= cellAllowance)
        return true;
    const CString name = m_res.GetResRef().GetResRefStr();
    if (cells > kMaxTableCells)
        PellixLog("2DA: %s refused: %zu columns x %zu rows is over the table budget",
                  name.IsEmpty() ? "(unnamed)" : name.GetString(), columns, rows);
    else
        PellixLog("2DA: %s refused: %zu columns x %zu rows is over the %llu cells its loader still allows",
                  name.IsEmpty() ? "(unnamed)" : name.GetString(), columns, rows,
                  static_cast<unsigned long long>(cellAllowance));
    // Also drops the default value and the column labels, which the loaders have already set by
    // the time they ask.
    Clear();
    return false;
}

// Only the contents go; the binding in m_res stays.
void C2DATable::Clear()
{
    m_columnLabels.clear();
    m_rowLabels.clear();
    m_cells.clear();
    m_default.Empty();
    m_nSizeX = m_nSizeY = 0;
}

// Clears before binding, so a name without a resource, or a failed Demand, cannot leave the
// previous table's rows in place.
const CString* C2DATable::BindText(const CResRef& name)
{
    Clear();
    m_res.SetResRef(name);
    CResText* res = m_res.GetRes();
    return res && res->Demand() ? &res->GetText() : nullptr;
}

void C2DATable::Load(const CResRef& name)
{
    Load(name, kMaxTableCells);
}

void C2DATable::Load(const CResRef& name, uint64_t cellAllowance)
{
    if (const CString* text = BindText(name))
        LoadTextWithin(text->GetString(), size_t(text->GetLength()), cellAllowance);
}

void C2DATable::LoadLineRest(const CResRef& name)
{
    if (const CString* text = BindText(name))
        LoadLineRestText(text->GetString(), size_t(text->GetLength()));
}

std::string C2DATable::ReadHead(const char* text, size_t size, std::string& labels)
{
    // Null text reads as empty text, whatever size is given.
    std::string all(text ? text : "", text ? size : 0);
    std::replace(all.begin(), all.end(), '\t', ' ');
    size_t pos = 0;
    // The first line is passed over without a look at what it says.
    NextLine(all, pos);
    m_default = ToCString(ResTrim(NextLine(all, pos)));
    labels = ResTrim(NextLine(all, pos));
    return all.substr(pos);
}

void C2DATable::LoadText(const char* text, size_t size)
{
    LoadTextWithin(text, size, kMaxTableCells);
}

void C2DATable::LoadTextWithin(const char* text, size_t size, uint64_t cellAllowance)
{
    Clear();
    std::string labelLine;
    std::string rows = ReadHead(text, size, labelLine);

    std::vector<std::string> labels = Tokens(labelLine);
    // A blank label line still gives a table of two columns: this empty label and the extra one
    // added below.
    if (labels.empty())
        labels.push_back("");
    // One below the limit leaves room for the extra column: 32766 labels + 1 = 32767, the largest
    // int16_t.
    labels.resize(std::min<size_t>(labels.size(), kMaxCount - 1));
    m_nSizeX = int16_t(labels.size() + 1);
    for (auto& l : labels)
        m_columnLabels.push_back(ToCString(ResUpper(l)));
    // The extra column has an empty label, which keeps one label per column. Labels "A B" give
    // three columns, so the row "r 1 2 3" fits whole.
    m_columnLabels.push_back(CString());

    // Rows: pieces between line breaks; a piece that starts with a blank is
    // no row (skipped here and when filling, so the two agree).
    std::vector<std::pair<size_t, size_t>> pieces;
    size_t pos = 0;
    while (pos < rows.size()) {
        size_t end = rows.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = rows.size();
        // A CR LF pair leaves an empty piece between its two characters; the first test drops it.
        if (end > pos && rows[pos] != ' ')
            pieces.emplace_back(pos, end);
        pos = end + 1;
    }
    if (pieces.size() > size_t(kMaxCount)) {
        PellixLog("2DA: %zu rows, only %d kept", pieces.size(), kMaxCount);
        pieces.resize(kMaxCount);
    }
    // Asked before any cell is reserved, so an oversized table costs no cell memory.
    if (!CellsWithinBudget(labels.size() + 1, pieces.size(), cellAllowance))
        return;
    m_nSizeY = int16_t(pieces.size());
    m_rowLabels.reserve(pieces.size());
    m_cells.reserve(size_t(m_nSizeX) * size_t(m_nSizeY));
    // Words are cut straight out of the text: the first is the row label,
    // the others fill the row's cells in order, the rest stay empty.
    for (const auto& [first, last] : pieces) {
        const char* text = rows.data();
        size_t i = first;
        size_t filled = 0;
        bool label = true;
        while (i < last) {
            while (i < last && text[i] == ' ')
                ++i;
            const size_t b = i;
            while (i < last && text[i] != ' ')
                ++i;
            // Trailing blanks end in an empty word, which must not be stored as a cell.
            if (i == b)
                break;
            if (label) {
                m_rowLabels.push_back(ToCString(ResUpper(std::string(text + b, i - b))));
                label = false;
            } else if (filled < size_t(m_nSizeX)) {
                m_cells.emplace_back(text + b, int(i - b));
                ++filled;
            }
        }
        if (label)
            m_rowLabels.emplace_back();
        // Short rows are padded to the full width. Cell works out its index from that width, so
        // one cell too few would shift all later rows.
        for (; filled < size_t(m_nSizeX); ++filled)
            m_cells.emplace_back();
    }
}

// Unlike LoadTextWithin, this adds no extra column: the width is exactly the number of labels and
// may be 0, in which case just the row labels are kept.
void C2DATable::LoadLineRestText(const char* text, size_t size)
{
    Clear();
    std::string labelLine;
    std::string rows = ReadHead(text, size, labelLine);

    std::vector<std::string> labels = Tokens(labelLine);
    labels.resize(std::min<size_t>(labels.size(), kMaxCount));
    m_nSizeX = int16_t(labels.size());
    for (auto& l : labels)
        m_columnLabels.push_back(ToCString(ResUpper(l)));

    // Every line counts, empty ones too (a final line break ends the last line).
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < rows.size())
        lines.push_back(NextLine(rows, pos));
    if (lines.size() > size_t(kMaxCount)) {
        PellixLog("2DA: %zu rows, only %d kept", lines.size(), kMaxCount);
        lines.resize(kMaxCount);
    }
    if (!CellsWithinBudget(labels.size(), lines.size(), kMaxTableCells))
        return;
    m_nSizeY = int16_t(lines.size());
    m_rowLabels.resize(lines.size());
    m_cells.assign(size_t(m_nSizeX) * size_t(m_nSizeY), CString());
    for (size_t j = 0; j < lines.size(); ++j) {
        std::string line = ResTrimRight(lines[j]);
        size_t space = line.find(' ');
        // With no blank in the line, substr takes all of it: a single word becomes a row label and
        // its cells stay empty.
        m_rowLabels[j] = ToCString(ResUpper(line.substr(0, space)));
        if (space == std::string::npos || m_nSizeX == 0)
            continue;
        std::string rest = ResTrim(line.substr(space + 1));
        Cell(0, int(j)) = ToCString(rest);
        std::vector<std::string> t = Tokens(rest);
        // Starts at word 1, since word 0 would overwrite the whole rest in column 0. With three
        // columns, "r a b c" gives "a b c", "b" and "c".
        for (size_t k = 1; k < t.size() && k < size_t(m_nSizeX); ++k)
            Cell(int(k), int(j)) = ToCString(t[k]);
    }
}

// A null key is matched as an empty one, and the first of several equal labels wins. The reference
// points into the table's own storage, so it must not be kept across a load or Clear.
const CString& C2DATable::GetAt(const char* column, const char* row) const
{
    // Looked up many times a frame (one per effect object made): the keys
    // are matched in place rather than copied to upper case first.
    const char* c = column ? column : "";
    const char* r = row ? row : "";
    auto ci = std::find_if(m_columnLabels.begin(), m_columnLabels.end(),
                           [c](const CString& label) { return LabelMatches(label, c); });
    auto ri = std::find_if(m_rowLabels.begin(), m_rowLabels.end(),
                           [r](const CString& label) { return LabelMatches(label, r); });
    if (ci == m_columnLabels.end() || ri == m_rowLabels.end())
        return m_default;
    return Cell(int(ci - m_columnLabels.begin()), int(ri - m_rowLabels.begin()));
}

// The default is used outside the table only. An empty or non-numeric cell inside it gives 0, as
// atol does, and so looks the same as "0".
long C2DATable::GetAtLong(int column, int row) const
{
    if (column >= 0 && column < m_nSizeX && row >= 0 && row < m_nSizeY)
        return std::atol(Cell(column, row));
    return std::atol(m_default);
}

const CString& C2DATable::GetAtPosition(int column, int row) const
{
    if (column >= 0 && column < m_nSizeX && row >= 0 && row < m_nSizeY)
        return Cell(column, row);
    return m_default;
}

// Scans column by column, each from the top, and stops at the first hit. With searchLabels, a
// column's label is tested before its cells, and the row labels are tested during column 0, each
// just before the cell beside it. The position is left untouched when nothing matches.
bool C2DATable::Find(const char* value, std::pair<int, int>& position, bool searchLabels) const
{
    const CString v = ToCString(ResUpper(value ? value : ""));
    for (int i = 0; i < m_nSizeX; ++i) {
        if (searchLabels && m_columnLabels[size_t(i)] == v) {
            position = {i, -1};
            return true;
        }
        for (int j = 0; j < m_nSizeY; ++j) {
            if (searchLabels && i == 0 && m_rowLabels[size_t(j)] == v) {
                position = {-1, j};
                return true;
            }
            if (Cell(i, j) == v) {
                position = {i, j};
                return true;
            }
        }
    }
    return false;
}

bool C2DATable::FindLabels(const char* value, CString& column, CString& row, bool searchLabels) const
{
    std::pair<int, int> at;
    if (!Find(value, at, searchLabels))
        return false;
    // The -1 of a label match becomes an empty string: a value found as a row label gives an empty
    // column and that row's label.
    column = at.first >= 0 ? m_columnLabels[size_t(at.first)] : CString();
    row = at.second >= 0 ? m_rowLabels[size_t(at.second)] : CString();
    return true;
}
