#include "pellix/res/CMemINI.h"

#include "pellix/res/ResText.h"

CMemINIValue* CMemINISection::FindValue(const std::string& key)
{
    for (auto& v : m_values)
        if (ResEqualNoCase(v->m_key, key))
            return v.get();
    return nullptr;
}

void CMemINISection::AddValue(const std::string& key, const std::string& value)
{
    if (CMemINIValue* v = FindValue(key))
        v->m_value = value;
    else
        m_values.push_back(std::make_unique<CMemINIValue>(key, value));
}

CMemINISection* CMemINI::FindSection(const std::string& name)
{
    for (auto& s : m_sections)
        if (ResEqualNoCase(s->m_name, name)) {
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
            section = FindSection(name);
            if (!section) {
                m_sections.push_back(std::make_unique<CMemINISection>(name));
                section = m_sections.back().get();
            }
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || eq == line.size() - 1)
            continue;
        if (!section)
            continue;   // pairs before the first section are dropped
        section->AddValue(ResTrimRight(line.substr(0, eq)), ResTrimLeft(line.substr(eq + 1)));
        ++pairs;
    }
    m_pCurrent = m_sections.empty() ? nullptr : m_sections.front().get();
    return pairs;
}
