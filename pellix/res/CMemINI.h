#pragma once
// INI text read into sections of key and value pairs; sections and keys are
// found without regard to case.

#include <cstddef>
#include <list>
#include <memory>
#include <string>

class CMemINIValue {
public:
    CMemINIValue(std::string key, std::string value) : m_key(std::move(key)), m_value(std::move(value)) {}
    virtual ~CMemINIValue() = default;
    std::string m_key;
    std::string m_value;
};

class CMemINISection {
public:
    explicit CMemINISection(std::string name) : m_name(std::move(name)) {}
    ~CMemINISection() { RemoveAllValues(); }

    CMemINIValue* FindValue(const std::string& key);
    // Replaces the value of an existing key, else appends a pair.
    void AddValue(const std::string& key, const std::string& value);
    void RemoveAllValues() { m_values.clear(); }
    size_t GetCount() const { return m_values.size(); }

    std::string m_name;

private:
    std::list<std::unique_ptr<CMemINIValue>> m_values;
};

class CMemINI {
public:
    ~CMemINI() { RemoveAllSections(); }

    // Reads INI text; returns the number of pairs stored.
    int ReadText(const char* text, size_t size);
    CMemINISection* FindSection(const std::string& name);
    void RemoveAllSections();
    CMemINISection* GetCurrentSection() const { return m_pCurrent; }
    size_t GetSectionCount() const { return m_sections.size(); }

private:
    std::list<std::unique_ptr<CMemINISection>> m_sections;
    CMemINISection* m_pCurrent = nullptr;
};
