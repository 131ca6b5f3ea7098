/*
 * Stores variables by linear probing: a name is normalised, hashed to a starting entry and
 * followed entry by entry, wrapping at the end, until it or a free entry turns up. A zero first
 * byte of the name marks an entry free, which is why tables are zeroed whole. Entries are not
 * removed singly, so a free one proves that a name is absent. Growing moves every record, and
 * pointers given by Find then go stale.
 */
#include "tarvon/game/CVariableHash.h"

#include <cstring>

namespace {

// Per-position weights of the name hash (91 and 93 stand between 89 and 97).
constexpr uint32_t kWeights[CVariable::kNameLength] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29,  31,
                                                      37, 41, 43, 47, 53, 59, 61, 67, 71, 73,  79,
                                                      83, 89, 91, 93, 97, 101, 103, 107, 113, 127};

// Comparing all 32 bytes works only because NormalizeName pads with zeros.
bool SameName(const char* a, const char* b)
{
    return memcmp(a, b, CVariable::kNameLength) == 0;
}

} // namespace

void CVariable::SetName(const char* name)
{
    memset(m_name, 0, sizeof m_name);
    strncpy(m_name, name, sizeof m_name);
}

CString CVariable::GetName() const
{
    // A name of 32 characters has no terminator, so the length is bounded by the field.
    return CString(m_name, int(strnlen(m_name, sizeof m_name)));
}

CVariableHash::CVariableHash(int32_t count)
    : m_pEntries(nullptr), m_nCount(count < 1 ? 1 : count)
{
    m_pEntries = new CVariable[size_t(m_nCount)];
    memset(static_cast<void*>(m_pEntries), 0, sizeof(CVariable) * size_t(m_nCount));
}

CVariableHash::~CVariableHash()
{
    delete[] m_pEntries;
}

int CVariableHash::NormalizeName(const char* name, size_t length, char out[CVariable::kNameLength])
{
    memset(out, 0, CVariable::kNameLength);
    int kept = 0;
    // The limit counts characters kept, not read: blanks take no room, and " my Var" becomes
    // "MYVAR" with length 5.
    for (size_t i = 0; i < length && name[i] != 0 && kept < CVariable::kNameLength; ++i) {
        char c = name[i];
        if (c == ' ')
            continue;
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        out[kept++] = c;
    }
    return kept;
}

// The result depends on the table's size, so a record's place is good for one size only. With 512
// entries "AB" gives 18 * 2 = 36 and 19 * 3 = 57; the sum 93 plus the product 2052 is 2145, which
// leaves 97.
uint32_t CVariableHash::Hash(const char name[CVariable::kNameLength]) const
{
    const uint32_t count = uint32_t(m_nCount);
    uint32_t sum = 0;
    uint32_t product = 1;
    for (int i = 0; i < CVariable::kNameLength && name[i] != 0; ++i) {
        // The character as a signed byte, widened.
        const uint32_t c = uint32_t(int32_t(static_cast<signed char>(name[i])));
        const uint32_t v = (c % 47u) * kWeights[i];
        sum += v;
        // Once a factor is 0 the product stays 0 and the sum alone decides. Overflow simply wraps,
        // as the arithmetic is unsigned.
        product *= v % count;
    }
    return (sum + product) % count;
}

int CVariableHash::Add(CVariable& variable)
{
    char name[CVariable::kNameLength];
    if (NormalizeName(variable.m_name, sizeof variable.m_name, name) == 0) {
        memset(variable.m_name, 0, sizeof variable.m_name);
        return 0;
    }
    memcpy(variable.m_name, name, sizeof name);
    const uint32_t start = Hash(name);
    uint32_t index = start;
    do {
        CVariable& entry = m_pEntries[index];
        // The first free entry ends the search, as the name cannot lie beyond it. A record of the
        // same name is replaced whole, value and type included.
        if (entry.IsFree() || SameName(entry.m_name, name)) {
            entry = variable;
            return 1;
        }
        index = index + 1 == uint32_t(m_nCount) ? 0 : index + 1;
    } while (index != start);
    // The probe came back to its start without finding room. The doubled table has free entries,
    // so the second Add stores the record without growing again.
    Resize(m_nCount * 2);
    Add(variable);
    return 0;
}

CVariable* CVariableHash::Find(const CString& text) const
{
    char name[CVariable::kNameLength];
    if (NormalizeName(text.GetString(), size_t(text.GetLength()), name) == 0)
        return nullptr;
    const uint32_t start = Hash(name);
    uint32_t index = start;
    do {
        CVariable& entry = m_pEntries[index];
        // Add would have used this free entry, so the name is not in the table.
        if (entry.IsFree())
            return nullptr;
        if (SameName(entry.m_name, name))
            return &entry;
        index = index + 1 == uint32_t(m_nCount) ? 0 : index + 1;
    } while (index != start);
    return nullptr;
}

void CVariableHash::Resize(int32_t count)
{
    CVariable* old = m_pEntries;
    const int32_t oldCount = m_nCount;
    m_nCount = count < 1 ? 1 : count;
    m_pEntries = new CVariable[size_t(m_nCount)];
    memset(static_cast<void*>(m_pEntries), 0, sizeof(CVariable) * size_t(m_nCount));
    // Each record is hashed afresh for the new size. If the count is too small for them, Add
    // doubles the new table during this loop, which goes on reading the old array; that is why it
    // is freed last.
    for (int32_t i = 0; i < oldCount; ++i)
        if (!old[i].IsFree())
            Add(old[i]);
    delete[] old;
}

void CVariableHash::RemoveAll()
{
    memset(static_cast<void*>(m_pEntries), 0, sizeof(CVariable) * size_t(m_nCount));
}

void CVariableHash::ExportVariables(CVariable** out, uint16_t* outCount) const
{
    // The count is 16 bits wide: a larger table exports its first 65535.
    int32_t used = 0;
    // Counts first so that the array can be made to measure; the second pass goes in the same
    // order and stops at the same number.
    for (int32_t i = 0; i < m_nCount && used < 0xFFFF; ++i)
        if (!m_pEntries[i].IsFree())
            ++used;
    *outCount = uint16_t(used);
    *out = nullptr;
    if (used == 0)
        return;
    *out = new CVariable[size_t(used)];
    int32_t next = 0;
    for (int32_t i = 0; i < m_nCount && next < used; ++i)
        if (!m_pEntries[i].IsFree())
            (*out)[next++] = m_pEntries[i];
}
