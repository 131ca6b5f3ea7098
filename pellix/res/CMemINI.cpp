#include "pellix/res/CMemINI.h"

#include "pellix/res/ResText.h"

#include <string>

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
        m_values.push_back(std::make_unique<CMemINIValue>(CString(key), CString(value)));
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

int CMemINI::ReadText(const char* text, size_t size)
{
    RemoveAllSections();
    if (!text)
        return 0;
    int pairs = 0;
    CMemINISection* section = nullptr;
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
            section = FindSection(name.c_str());
            if (!section) {
                m_sections.push_back(std::make_unique<CMemINISection>(CString(name.data(), int(name.size()))));
                section = m_sections.back().get();
            }
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || eq == line.size() - 1)
            continue;
        if (!section)
            continue;   // pairs before the first section are dropped
        section->AddValue(ResTrimRight(line.substr(0, eq)).c_str(), ResTrimLeft(line.substr(eq + 1)).c_str());
        ++pairs;
    }
    m_pCurrent = m_sections.empty() ? nullptr : m_sections.front().get();
    return pairs;
}
