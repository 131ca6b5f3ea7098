/*
 * Finds texts and sounds by strref in one of two talk tables, with run-time overrides taking
 * precedence for texts. Both ways of opening a table end in Install, which checks the header and
 * the extent of the entry array so that later lookups need to compare only the index. Fetch tries
 * the overrides, translates engine string numbers, then reads the current table and resolves
 * tokens. FetchSound goes straight to the table. Open slot 0 before slot 1, because a failed slot
 * 1 shares what slot 0 holds at that moment.
 */
#include "pellix/res/CStringTable.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/ResBytes.h"
#include "pellix/resman/CMappedFile.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

// The entry count is at byte 10 and the base of the texts at byte 14.
constexpr size_t kHeaderSize = 18;
// Flags at 0, sound name at 2, volume and pitch variance at 10 and 14, text offset at 18, text
// length at 22.
constexpr size_t kEntrySize = 26;

enum : uint16_t { kHasText = 1, kHasSound = 2, kHasTokens = 4 };

} // namespace

// A talk table's bytes: a mapped view of its file, or a block given whole.
struct CStringTable::TalkTable {
    CMappedFile file;
    std::vector<uint8_t> bytes;
    // Points into `file` or `bytes`, so it is valid as long as this object lives.
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::string name;  // the file path, for refusals
};

void CStringTable::SetEngineStrings(uint32_t base, uint32_t count, const uint32_t* strrefs)
{
    m_nEngineBase = base;
    m_engineStrings.assign(strrefs, strrefs + count);
}

bool CStringTable::OpenFile(int slot, const char* path)
{
    auto table = std::make_shared<TalkTable>();
    table->name = path ? path : "(no path)";
    // When the file cannot be opened the data stay null, which Install refuses without a log line.
    if (path && table->file.Open(path)) {
        table->data = static_cast<const uint8_t*>(table->file.GetData());
        table->size = table->file.GetSize();
    }
    return Install(slot, std::move(table));
}

bool CStringTable::OpenData(int slot, std::vector<uint8_t> bytes)
{
    auto table = std::make_shared<TalkTable>();
    table->bytes = std::move(bytes);
    table->data = table->bytes.data();
    table->size = table->bytes.size();
    table->name = "talk table data";
    return Install(slot, std::move(table));
}

bool CStringTable::Install(int slot, Table table)
{
    if (slot != 0 && slot != 1)
        return false;
    bool ok = ResHasTag(table->data, table->size, 0, "TLK ") && table->size >= kHeaderSize;
    if (!ok && table->data != nullptr)
        PellixLog("TLK: %s refused: no talk-table header (%zu bytes)", table->name.c_str(), table->size);
    // The product is made in 64 bits so that a huge count cannot wrap. Text positions are not
    // covered here; Fetch checks them one by one.
    if (ok && !ResFits(table->size, kHeaderSize, uint64_t(ResU32(table->data + 10)) * kEntrySize)) {
        PellixLog("TLK: %s refused: %u entries past the end (%zu bytes)", table->name.c_str(),
                  ResU32(table->data + 10), table->size);
        ok = false;
    }
    if (ok) {
        m_tables[slot] = std::move(table);
        return true;
    }
    // Female texts fall back to the normal table.
    m_tables[slot] = slot == 1 ? m_tables[0] : nullptr;
    return false;
}

const uint8_t* CStringTable::Entry(const Table& t, uint32_t index) const
{
    if (index >= ResU32(t->data + 10))
        return nullptr;
    // Within bounds because Install checked the whole array: index 2 lies at 18 + 2 * 26 = 70.
    return t->data + kHeaderSize + size_t(index) * kEntrySize;
}

void CStringTable::SetSound(const uint8_t* record, CStringTableEntry& entry)
{
    const char* name = reinterpret_cast<const char*>(record + 2);
    // A name of eight characters has no terminator, so its length is limited to the field.
    entry.m_soundResRef = CString(name, int(strnlen(name, 8)));
    entry.m_volumeVariance = ResU32(record + 10);
    entry.m_pitchVariance = ResU32(record + 14);
}

bool CStringTable::Fetch(uint32_t strref, CStringTableEntry& entry, bool plain)
{
    entry = CStringTableEntry{};
    // These two mean no string and succeed with an empty entry, before an override could apply.
    if (strref == 0 || strref == 0xFFFFFFFFu)
        return true;
    // Overrides are matched on the full strref, while the table uses its low 24 bits. Their text
    // is returned as stored, without tokens, number or sound.
    if (m_overrides.Fetch(strref, entry.m_text))
        return true;
    const uint32_t low = strref & 0xFFFFFF;
    // The first comparison keeps the subtraction from wrapping. With base 1000 and 50 strings,
    // 1010 takes element 10. The strref found there is not looked up in the overrides again.
    if (low >= m_nEngineBase && low - m_nEngineBase < m_engineStrings.size()) {
        strref = m_engineStrings[low - m_nEngineBase];
        // An engine string the data maps to no string (an ENGINEST row left
        // out, or one of 0 or -1) says nothing, as those references do
        // themselves; reading the table's entry 0 would show its filler.
        if (strref == 0 || strref == 0xFFFFFFFFu)
            return true;
    }

    const Table& t = m_tables[m_nCurrentTable ? 1 : 0];
    if (!t)
        return false;
    const uint32_t index = strref & 0xFFFFFF;
    const uint8_t* record = Entry(t, index);
    if (!record) {
        // The caller gets this text even though the result is false.
        entry.m_text.Format("Invalid: %ld", long(index));
        return false;
    }
    const uint16_t flags = ResU16(record);
    // Done before the text test, so an entry with sound but no text still delivers its sound.
    if (flags & kHasSound)
        SetSound(record, entry);
    if (!(flags & kHasText)) {
        if (m_bStrrefOn)
            entry.m_text.Format("%ld : NOTEXT", long(index));
        return true;
    }
    // The text offset is relative to the base in the header; 64 bits keep the sum from wrapping.
    const uint64_t at = uint64_t(ResU32(t->data + 14)) + ResU32(record + 18);
    const uint32_t length = ResU32(record + 22);
    if (!ResFits(t->size, at, length) || length > uint32_t(INT_MAX)) {
        PellixLog("TLK: text of %u (%u bytes at %llu) past the end", index, length, (unsigned long long)at);
        return false;
    }
    entry.m_text = SubstituteTokens(CString(reinterpret_cast<const char*>(t->data + at), int(length)), flags);
    // The number is added after token substitution, so it is not scanned for tokens.
    if (!plain && m_bStrrefOn) {
        CString numbered;
        numbered.Format("%ld : %s", long(index), entry.m_text.GetString());
        entry.m_text = numbered;
    }
    return true;
}

bool CStringTable::FetchSound(uint32_t strref, CStringTableEntry& entry)
{
    // Only the sound fields are cleared; the entry's text stays. A strref without sound still
    // returns true.
    entry.m_soundResRef.Empty();
    entry.m_pitchVariance = entry.m_volumeVariance = 0;
    const Table& t = m_tables[m_nCurrentTable ? 1 : 0];
    if (!t)
        return false;
    const uint8_t* record = Entry(t, strref & 0xFFFFFF);
    if (record && (ResU16(record) & kHasSound))
        SetSound(record, entry);
    return true;
}

CString CStringTable::SubstituteTokens(const CString& text, uint16_t flags) const
{
    // Without the flag the text is returned untouched, carriage returns and brackets included.
    if (!(flags & kHasTokens))
        return text;
    // Every character with a meaning here is ASCII, which never occurs
    // inside a multi-byte UTF-8 sequence: walking bytes walks code points.
    const std::string in(text.GetString(), size_t(text.GetLength()));
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\r')
            continue;
        if (c == '<' || c == '[') {
            size_t close = in.find(c == '<' ? '>' : ']', i + 1);
            // An unclosed bracket drops the rest of the text.
            if (close == std::string::npos)
                break;
            if (c == '<') {
                CString value;
                // "Hail <TOKEN>[note]!" with the value "friend" becomes "Hail friend!": square
                // brackets vanish with their content, as do unknown tokens. Inserted values are
                // not scanned again.
                if (m_tokens.Lookup(in.substr(i + 1, close - i - 1).c_str(), value))
                    out.append(value.GetString(), size_t(value.GetLength()));
            }
            i = close;
        } else if (c == '\\') {
            // Keeps the next byte literally, even a bracket or backslash; a backslash at the very
            // end is dropped.
            if (i + 1 < in.size())
                out += in[++i];
        } else {
            out += c;
        }
    }
    // Runs after substitution, so newlines that end an inserted value at the end of the text go
    // too.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return CString(out.data(), int(out.size()));
}
