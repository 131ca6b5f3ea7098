/*
 * Parses INI text into a list of sections, each with its own list of pairs, and finds either by
 * name without regard to case. While parsing, two hash maps lead from folded names to sections and
 * from section plus key to values, so repeats are found without scanning the lists. The maps hold
 * plain pointers to objects the lists own; each object has its own allocation and stays put as the
 * lists grow.
 */
#include "pellix/res/CMemINISections.h"

#include "pellix/res/ResText.h"

#include <cstdint>

namespace {

// Folds A to Z only, so the result does not depend on the locale and other bytes must match
// exactly.
std::string Folded(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

} // namespace

const CMemINIValue* CMemINISection::FindValue(const char* key) const
{
    for (const auto& v : m_values)
        if (v->m_key.CompareNoCase(key) == 0)
            return v.get();
    return nullptr;
}

CMemINIValue* CMemINISection::FindOwnValue(const char* key)
{
    for (auto& v : m_values)
        if (v->m_key.CompareNoCase(key) == 0)
            return v.get();
    return nullptr;
}

void CMemINISection::AddValue(const char* key, const char* value)
{
    if (CMemINIValue* v = FindOwnValue(key))
        v->m_value = value;
    else
        AppendValue(key, value);
}

CMemINIValue* CMemINISection::AppendValue(const char* key, const char* value)
{
    m_values.push_back(std::make_unique<CMemINIValue>(CString(key), CString(value)));
    return m_values.back().get();
}

const CMemINISection* CMemINISections::Find(const char* name) const
{
    const auto found = m_byFoldedName.find(Folded(name));
    return found == m_byFoldedName.end() ? nullptr : found->second;
}

std::shared_ptr<const CMemINISections> CMemINISections::Parse(const char* text, size_t size)
{
    auto parsed = std::make_shared<CMemINISections>();
    // Null text gives an empty set of sections, not a null pointer.
    if (!text)
        return parsed;
    CMemINISection* section = nullptr;
    // Keys found while reading, by section address and folded key: reading
    // stays linear however many sections and keys the text holds.
    std::unordered_map<std::string, CMemINIValue*> values;
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        std::string line = ResTrim(std::string(text + pos, end - pos));
        pos = end;
        while (pos < size && (text[pos] == '\r' || text[pos] == '\n'))
            ++pos;

        if (line.size() <= 2 || line[0] == '/' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close == std::string::npos || close == 0)
                continue;
            std::string name = ResTrim(line.substr(1, close - 1));
            // A new name gets a null entry here, filled in below; a repeated header finds the
            // earlier section and goes on adding to it.
            CMemINISection*& known = parsed->m_byFoldedName[Folded(name)];
            if (!known) {
                parsed->m_sections.push_back(
                    std::make_unique<CMemINISection>(CString(name.data(), int(name.size()))));
                known = parsed->m_sections.back().get();
            }
            section = known;
            continue;
        }
        size_t eq = line.find('=');
        // Both "=x" and "x=" are skipped, so a key with an empty value is not stored.
        if (eq == std::string::npos || eq == 0 || eq == line.size() - 1)
            continue;
        if (!section)
            continue;   // pairs before the first section are dropped
        const std::string key = ResTrimRight(line.substr(0, eq)), value = ResTrimLeft(line.substr(eq + 1));
        // The section's address keeps equal keys of different sections apart. The '\n' is a sure
        // divider, since no line contains one.
        CMemINIValue*& known = values[std::to_string(reinterpret_cast<uintptr_t>(section)) + "\n" + Folded(key)];
        if (known)
            known->m_value = value.c_str();
        else
            known = section->AppendValue(key.c_str(), value.c_str());
        ++parsed->m_nPairs;
    }
    return parsed;
}
