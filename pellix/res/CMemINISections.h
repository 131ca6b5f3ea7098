#pragma once
// The parsed form of an INI text: sections of key and value pairs in file
// order. An INI resource parses its data into one of these once and every
// reader of that resource shares it (CMemINI), so asking a large INI for
// many animations or keys costs one parse, not one per reader.

#include "pellix/base/CString.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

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

    const CMemINIValue* FindValue(const char* key) const;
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
    CMemINIValue* FindOwnValue(const char* key);
    std::list<std::unique_ptr<CMemINIValue>> m_values;
};

class CMemINISections {
public:
    // Reads INI text: lines end at CR or LF and are trimmed, lines of two
    // characters or fewer and those starting with '/' or ';' are skipped,
    // "[name]" opens or reopens a section, "key=value" stores a pair in the
    // open one (a repeated key replaces the earlier value in place).
    static std::shared_ptr<const CMemINISections> Parse(const char* text, size_t size);

    // The section of that name, compared without regard to case, or null.
    const CMemINISection* Find(const char* name) const;
    const CMemINISection* First() const { return m_sections.empty() ? nullptr : m_sections.front().get(); }
    size_t GetCount() const { return m_sections.size(); }
    int GetPairCount() const { return m_nPairs; }

private:
    std::list<std::unique_ptr<CMemINISection>> m_sections;
    std::unordered_map<std::string, CMemINISection*> m_byFoldedName;
    int m_nPairs = 0;
};
