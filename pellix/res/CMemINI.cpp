#include "pellix/res/CMemINI.h"

#include "pellix/res/ResText.h"

#include <cstdint>
#include <string>
#include <unordered_map>

CMemINIValue* CMemINISection::FindValue(const char* key)
{
    for (auto& v : m_values)
        if (v->m_key.CompareNoCase(key) == 0)
            return v.get();
    return nullptr;
}

void CMemINISection::AddValue(const char* key, const char* value)
{
    if (CMemINIValue* v = FindValue(key))
        v->m_value = value;
    else
        AppendValue(key, value);
}

CMemINIValue* CMemINISection::AppendValue(const char* key, const char* value)
{
    m_values.push_back(std::make_unique<CMemINIValue>(CString(key), CString(value)));
    return m_values.back().get();
}

CMemINISection* CMemINI::FindSection(const char* name)
{
    for (auto& s : m_sections)
        if (s->m_name.CompareNoCase(name) == 0) {
            m_pCurrent = s.get();
            return m_pCurrent;
        }
    return nullptr;
}

void CMemINI::RemoveAllSections()
{
    m_sections.clear();
    m_pCurrent = nullptr;
}

int CMemINI::Read(const CResRef& name)
{
    RemoveAllSections();
    m_res.SetResRef(name);
    CResINI* res = m_res.GetRes();
    const void* data = CRes::Demand(res);
    if (!data)
        return 0;
    return ReadText(static_cast<const char*>(data), size_t(res->m_nSize > 0 ? res->m_nSize : 0));
}

namespace {

std::string Folded(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return folded;
}

} // namespace

int CMemINI::ReadText(const char* text, size_t size)
{
    RemoveAllSections();
    if (!text)
        return 0;
    int pairs = 0;
    CMemINISection* section = nullptr;
    // Sections and keys found while reading, by folded name: reading stays
    // linear however many sections and keys the text holds.
    std::unordered_map<std::string, CMemINISection*> sections;
    std::unordered_map<std::string, CMemINIValue*> values;  // section address + '\n' + key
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
            CMemINISection*& known = sections[Folded(name)];
            if (!known) {
                m_sections.push_back(std::make_unique<CMemINISection>(CString(name.data(), int(name.size()))));
                known = m_sections.back().get();
            }
            section = known;
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || eq == line.size() - 1)
            continue;
        if (!section)
            continue;   // pairs before the first section are dropped
        const std::string key = ResTrimRight(line.substr(0, eq)), value = ResTrimLeft(line.substr(eq + 1));
        CMemINIValue*& known = values[std::to_string(reinterpret_cast<uintptr_t>(section)) + "\n" + Folded(key)];
        if (known)
            known->m_value = value.c_str();
        else
            known = section->AppendValue(key.c_str(), value.c_str());
        ++pairs;
    }
    m_pCurrent = m_sections.empty() ? nullptr : m_sections.front().get();
    return pairs;
}
