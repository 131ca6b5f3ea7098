/*
 * Connects a reader to the sections parsed from an INI resource or a plain text and remembers the
 * section found last. Both read paths drop the old sections, then share one routine that makes the
 * first new section current.
 */
#include "pellix/res/CMemINI.h"

bool CResINI::Parse(void* pData)
{
    m_parsed = CMemINISections::Parse(static_cast<const char*>(pData), size_t(m_nSize > 0 ? m_nSize : 0));
    return true;
}

const CMemINISection* CMemINI::FindSection(const char* name)
{
    const CMemINISection* found = m_sections ? m_sections->Find(name) : nullptr;
    // A miss leaves the current section unchanged.
    if (found)
        m_pCurrent = found;
    return found;
}

void CMemINI::RemoveAllSections()
{
    m_sections.reset();
    m_pCurrent = nullptr;
}

int CMemINI::Take(std::shared_ptr<const CMemINISections> sections)
{
    // Shared ownership keeps m_pCurrent valid even if the resource parses again.
    m_sections = std::move(sections);
    m_pCurrent = m_sections ? m_sections->First() : nullptr;
    return m_sections ? m_sections->GetPairCount() : 0;
}

int CMemINI::Read(const CResRef& name)
{
    RemoveAllSections();
    m_res.SetResRef(name);
    CResINI* res = m_res.GetRes();
    if (!CRes::Demand(res))
        return 0;
    return Take(res->GetSections());
}

int CMemINI::ReadText(const char* text, size_t size)
{
    RemoveAllSections();
    return Take(CMemINISections::Parse(text, size));
}
