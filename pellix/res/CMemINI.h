#pragma once
// INI text read into sections of key and value pairs; sections and keys are
// found without regard to case.

#include "pellix/base/CString.h"
#include "pellix/res/CResINI.h"
#include "pellix/resman/CResHelper.h"

#include <cstddef>
#include <list>
#include <memory>

class CResRef;

class CMemINIValue {
public:
    CMemINIValue(const CString& key, const CString& value) : m_key(key), m_value(value) {}
    virtual ~CMemINIValue() = default;
    CString m_key;
    CString m_value;
};

class CMemINISection {
public:
    explicit CMemINISection(const CString& name) : m_name(name) {}
    ~CMemINISection() { RemoveAllValues(); }

    CMemINIValue* FindValue(const char* key);
    // Replaces the value of an existing key, else appends a pair.
    void AddValue(const char* key, const char* value);
    // Appends a pair without looking for the key (the caller knows it is new).
    CMemINIValue* AppendValue(const char* key, const char* value);
    void RemoveAllValues() { m_values.clear(); }
    size_t GetCount() const { return m_values.size(); }
    // The pairs in file order, for readers where a later key overrides an
    // earlier one that sets the same field.
    const std::list<std::unique_ptr<CMemINIValue>>& GetValues() const { return m_values; }

    CString m_name;

private:
    std::list<std::unique_ptr<CMemINIValue>> m_values;
};

class CMemINI {
public:
    ~CMemINI() { RemoveAllSections(); }

    // Binds the INI resource (type 2050) of that name and reads it; returns
    // the number of pairs stored (0 when the resource is missing).
    int Read(const CResRef& name);
    // Reads INI text directly; returns the number of pairs stored.
    int ReadText(const char* text, size_t size);
    CMemINISection* FindSection(const char* name);
    void RemoveAllSections();
    CMemINISection* GetCurrentSection() const { return m_pCurrent; }
    size_t GetSectionCount() const { return m_sections.size(); }

private:
    CResHelper<CResINI, 2050> m_res;
    std::list<std::unique_ptr<CMemINISection>> m_sections;
    CMemINISection* m_pCurrent = nullptr;
};
