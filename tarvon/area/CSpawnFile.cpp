#include "tarvon/area/CSpawnFile.h"

namespace {

CString Value(CMemINISection* section, const char* key)
{
    CMemINIValue* value = section ? section->FindValue(key) : nullptr;
    return value ? value->m_value : CString();
}

} // namespace

CSpawnFile::CSpawnFile(std::unique_ptr<CMemINI> ini) : m_ini(std::move(ini))
{
    CMemINISection* main = m_ini ? m_ini->FindSection("spawn_main") : nullptr;
    if (main == nullptr)
        return;
    // The whole value is trimmed, the names in it are not: a space after a
    // separator stays part of the next name.
    CString events = Value(main, "events");
    events.TrimLeft();
    events.TrimRight();
    const char* text = events.GetString();
    CString name;
    for (const char* at = text;; ++at) {
        if (*at == ',' || *at == '.' || *at == '\0') {
            if (!name.IsEmpty())
                m_eventLists.push_back(name);
            name = CString();
            if (*at == '\0')
                break;
        } else {
            name += *at;
        }
    }
    m_enterList = Value(main, "enter");
    m_enterList.TrimLeft();
    m_enterList.TrimRight();
    m_exitList = Value(main, "exit");
    m_exitList.TrimLeft();
    m_exitList.TrimRight();
}
