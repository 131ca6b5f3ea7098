#include "pellix/res/CStringTable.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/ResBytes.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr size_t kHeaderSize = 18;
constexpr size_t kEntrySize = 26;

enum : uint16_t { kHasText = 1, kHasSound = 2, kHasTokens = 4 };

std::string Format(const char* format, long number, const std::string& text = std::string())
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer + text;
}

} // namespace

void CStringTable::SetEngineStrings(uint32_t base, uint32_t count, const uint32_t* strrefs)
{
    m_nEngineBase = base;
    m_engineStrings.assign(strrefs, strrefs + count);
}

bool CStringTable::OpenFile(int slot, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return OpenData(slot, std::move(bytes));
}

bool CStringTable::OpenData(int slot, std::vector<uint8_t> bytes)
{
    if (slot != 0 && slot != 1)
        return false;
    bool ok = ResHasTag(bytes.data(), bytes.size(), 0, "TLK ") && bytes.size() >= kHeaderSize;
    if (ok && !ResFits(bytes.size(), kHeaderSize, uint64_t(ResU32(bytes.data() + 10)) * kEntrySize)) {
        PellixLog("TLK: %u entries past the end (%zu bytes)", ResU32(bytes.data() + 10), bytes.size());
        ok = false;
    }
    if (ok) {
        m_tables[slot] = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
        return true;
    }
    // Female texts fall back to the normal table.
    m_tables[slot] = slot == 1 ? m_tables[0] : nullptr;
    return false;
}

const uint8_t* CStringTable::Entry(const Table& t, uint32_t index) const
{
    if (index >= ResU32(t->data() + 10))
        return nullptr;
    return t->data() + kHeaderSize + size_t(index) * kEntrySize;
}

void CStringTable::SetSound(const uint8_t* record, CStringTableEntry& entry)
{
    const char* name = reinterpret_cast<const char*>(record + 2);
    entry.m_soundResRef.assign(name, strnlen(name, 8));
    entry.m_volumeVariance = ResU32(record + 10);
    entry.m_pitchVariance = ResU32(record + 14);
}

bool CStringTable::Fetch(uint32_t strref, CStringTableEntry& entry, bool plain)
{
    entry = CStringTableEntry{};
    if (strref == 0 || strref == 0xFFFFFFFFu)
        return true;
    if (m_overrides.Fetch(strref, entry.m_text))
        return true;
    const uint32_t low = strref & 0xFFFFFF;
    if (low >= m_nEngineBase && low - m_nEngineBase < m_engineStrings.size())
        strref = m_engineStrings[low - m_nEngineBase];

    const Table& t = m_tables[m_nCurrentTable ? 1 : 0];
    if (!t)
        return false;
    const uint32_t index = strref & 0xFFFFFF;
    const uint8_t* record = Entry(t, index);
    if (!record) {
        entry.m_text = Format("Invalid: %ld", long(index));
        return false;
    }
    const uint16_t flags = ResU16(record);
    if (flags & kHasSound)
        SetSound(record, entry);
    if (!(flags & kHasText)) {
        if (m_bStrrefOn)
            entry.m_text = Format("%ld : NOTEXT", long(index));
        return true;
    }
    const uint64_t at = uint64_t(ResU32(t->data() + 14)) + ResU32(record + 18);
    const uint32_t length = ResU32(record + 22);
    if (!ResFits(t->size(), at, length)) {
        PellixLog("TLK: text of %u (%u bytes at %llu) past the end", index, length, (unsigned long long)at);
        return false;
    }
    entry.m_text = SubstituteTokens(std::string(reinterpret_cast<const char*>(t->data() + at), length), flags);
    if (!plain && m_bStrrefOn)
        entry.m_text = Format("%ld : ", long(index), entry.m_text);
    return true;
}

bool CStringTable::FetchSound(uint32_t strref, CStringTableEntry& entry)
{
    entry.m_soundResRef.clear();
    entry.m_pitchVariance = entry.m_volumeVariance = 0;
    const Table& t = m_tables[m_nCurrentTable ? 1 : 0];
    if (!t)
        return false;
    const uint8_t* record = Entry(t, strref & 0xFFFFFF);
    if (record && (ResU16(record) & kHasSound))
        SetSound(record, entry);
    return true;
}

std::string CStringTable::SubstituteTokens(const std::string& text, uint16_t flags) const
{
    if (!(flags & kHasTokens))
        return text;
    // Every character with a meaning here is ASCII, which never occurs
    // inside a multi-byte UTF-8 sequence: walking bytes walks code points.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r')
            continue;
        if (c == '<' || c == '[') {
            size_t close = text.find(c == '<' ? '>' : ']', i + 1);
            if (close == std::string::npos)
                break;
            if (c == '<') {
                auto it = m_tokens.find(text.substr(i + 1, close - i - 1));
                if (it != m_tokens.end())
                    out += it->second;
            }
            i = close;
        } else if (c == '\\') {
            if (i + 1 < text.size())
                out += text[++i];
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}
