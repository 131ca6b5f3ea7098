#pragma once
// An INI resource read into sections of key and value pairs; sections and
// keys are found without regard to case. The resource parses its data once
// (CResINI); every reader bound to it shares that parse until the data
// changes.

#include "pellix/res/CMemINISections.h"
#include "pellix/res/CResINI.h"
#include "pellix/resman/CResHelper.h"

#include <cstddef>
#include <memory>

class CResRef;

class CMemINI {
public:
    ~CMemINI() { RemoveAllSections(); }

    // Binds the INI resource (type 2050) of that name and takes its parsed
    // sections; returns the number of pairs stored (0 when the resource is
    // missing).
    int Read(const CResRef& name);
    // Reads INI text directly; returns the number of pairs stored.
    int ReadText(const char* text, size_t size);
    // A found section becomes the current section.
    const CMemINISection* FindSection(const char* name);
    void RemoveAllSections();
    const CMemINISection* GetCurrentSection() const { return m_pCurrent; }
    size_t GetSectionCount() const { return m_sections ? m_sections->GetCount() : 0; }

private:
    int Take(std::shared_ptr<const CMemINISections> sections);

    CResHelper<CResINI, 2050> m_res;
    std::shared_ptr<const CMemINISections> m_sections;
    const CMemINISection* m_pCurrent = nullptr;
};
