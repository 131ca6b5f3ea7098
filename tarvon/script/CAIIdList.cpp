/*
 * Parses lines of a number and a word into entries and finds these by number or by name. LoadList
 * fetches a resource's text and hands it to LoadText, which skips the header line, appends one
 * entry per line and, if asked, has BuildIndex make an array addressed by id. Find uses that array
 * when there is one and otherwise walks the list, as FindByName does in every case. The list owns
 * the entries and the array only points at them, so Clear drops both together.
 */
#include "tarvon/script/CAIIdList.h"

#include "pellix/base/PellixLog.h"

#include <cstring>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Larger than any base used here, so the single test against the base in ReadNumber rejects
    // letters, signs and blanks as well as digits too high for the base.
    return 99;
}

// An integer in the notation of the C library's "%i" conversion: optional
// sign, then hexadecimal after "0x", octal after a leading zero, decimal
// otherwise. A value beyond 64 bits saturates and the low 32 bits are kept,
// as that conversion stores into a 32-bit integer, but without undefined
// behaviour; bOutOfRange reports it. False (p unchanged) without digits.
bool ReadNumber(const char*& p, const char* end, int32_t& value, bool& bOutOfRange)
{
    const char* s = p;
    while (s < end && IsSpace(*s))
        ++s;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) {
        negative = *s == '-';
        ++s;
    }
    int base = 10;
    if (s < end && *s == '0') {
        // The prefix counts only with a hexadecimal digit behind it; "0xg" reads as octal 0 and
        // stops at the x. In the octal case the zero is not skipped, so a lone "0" still has a
        // digit: "010" gives 8, "08" gives 0.
        if (end - s >= 3 && (s[1] == 'x' || s[1] == 'X') && DigitValue(s[2]) < 16) {
            base = 16;
            s += 2;
        } else {
            base = 8;
        }
    }
    const char* digits = s;
    uint64_t magnitude = 0;
    bool saturated = false;
    while (s < end && DigitValue(*s) < base) {
        const uint64_t digit = uint64_t(DigitValue(*s));
        // Tests before multiplying, since the unsigned product would wrap unnoticed. The remaining
        // digits are still passed over, so the cursor ends behind the whole number.
        if (magnitude > (UINT64_MAX - digit) / uint64_t(base))
            saturated = true;
        else
            magnitude = magnitude * uint64_t(base) + digit;
        ++s;
    }
    if (s == digits)
        return false;
    int64_t wide;
    if (negative) {
        if (saturated || magnitude > uint64_t(INT64_MAX) + 1) {
            wide = INT64_MIN;
            saturated = true;
        } else {
            // The magnitude of INT64_MIN is one more than INT64_MAX, so it cannot be converted
            // first and then negated.
            wide = magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude);
        }
    } else {
        if (saturated || magnitude > uint64_t(INT64_MAX)) {
            wide = INT64_MAX;
            saturated = true;
        } else {
            wide = int64_t(magnitude);
        }
    }
    bOutOfRange = saturated || wide < INT32_MIN || wide > INT32_MAX;
    // 4294967295 is stored as -1 and reported as out of range; a positive value that saturated
    // also gives -1, a negative one 0.
    value = int32_t(uint32_t(uint64_t(wide)));
    p = s;
    return true;
}

// The next word: everything up to white space, whatever its length.
bool ReadWord(const char*& p, const char* end, CString& word)
{
    const char* s = p;
    while (s < end && IsSpace(*s))
        ++s;
    const char* start = s;
    while (s < end && !IsSpace(*s))
        ++s;
    // The word is left as it was, which LoadText relies on to carry the previous word forward.
    if (s == start)
        return false;
    word = CString(start, int(s - start));
    p = s;
    return true;
}

CString HeadOf(const CString& word)
{
    // "Name(I:Count)" gives "Name"; a word without a bracket is its own head.
    const int paren = word.Find('(');
    CString head = paren < 0 ? word : word.Left(paren);
    head.TrimLeft();
    head.TrimRight();
    return head;
}

// Folds only a to z; all other bytes must match exactly, whatever the locale.
bool EqualNoCase(const CString& a, const CString& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    for (int i = 0; i < a.GetLength(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

CAIIdList::CAIIdList() = default;

CAIIdList::CAIIdList(const CResRef& name)
{
    LoadList(name, 0);
}

CAIIdList::~CAIIdList()
{
    Clear();
}

void CAIIdList::Clear()
{
    while (!m_entries.IsEmpty())
        delete m_entries.RemoveHead();
    delete[] m_index;
    m_index = nullptr;
    m_indexSize = 0;
    m_hasIndex = 0;
}

CString CAIIdList::ListName() const
{
    return m_resRef.IsValid() ? m_resRef.GetResRefStr() : CString("(text)");
}

void CAIIdList::LoadList(const CResRef& name, int bIndex)
{
    // Asking for the name already held keeps the entries and the index as they are, without
    // reading again.
    if (std::memcmp(name.GetResRef(), m_resRef.GetResRef(), 8) == 0)
        return;
    Clear();
    // The name is set before the text is fetched, so a resource that cannot be had leaves an empty
    // list under the new name.
    SetResRef(name);
    CResText* res = GetRes();
    if (res == nullptr || res->Demand() == nullptr)
        return;
    const CString& text = res->GetText();
    LoadText(text.GetString(), size_t(text.GetLength()), bIndex);
}

void CAIIdList::LoadText(const char* text, size_t size, int bIndex)
{
    Clear();
    if (text == nullptr)
        return;
    const char* p = static_cast<const char*>(std::memchr(text, '\n', size));
    if (p == nullptr)
        return;  // only the header line
    const char* const end = text + size;
    ++p;

    // A line that gives no number repeats the previous line's number and
    // word; one with a number but no word keeps the previous word. Before
    // the first number these are 0 and the empty text.
    int32_t id = 0;
    CString word;
    int32_t largestId = 0;
    bool negative = false;
    bool reportedRange = false;
    int lineNo = 1;
    while (p < end) {
        ++lineNo;
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* next = lineEnd != nullptr ? lineEnd + 1 : end;
        if (lineEnd == nullptr)
            lineEnd = end;
        // The line is a C string to the reader: a NUL ends it.
        if (const char* nul = static_cast<const char*>(std::memchr(p, '\0', size_t(lineEnd - p))))
            lineEnd = nul;

        const char* cursor = p;
        bool outOfRange = false;
        // On failure the id stays untouched, and the word is not read either, so both carry over
        // from the line before.
        if (ReadNumber(cursor, lineEnd, id, outOfRange)) {
            if (outOfRange && !reportedRange) {
                PellixLog("Identifier list %s: the number on line %d is beyond 32 bits; its low 32 bits are kept",
                          ListName().GetString(), lineNo);
                reportedRange = true;
            }
            ReadWord(cursor, lineEnd, word);
        }

        // Blank lines are not skipped: they too add an entry, a repeat of the previous one.
        CAIId* entry = new CAIId;
        entry->m_id = id;
        entry->m_idName = word;
        entry->m_idName.TrimLeft();
        entry->m_idName.TrimRight();
        entry->m_head = HeadOf(entry->m_idName);
        m_entries.AddTail(entry);
        if (id > largestId)
            largestId = id;
        if (id < 0)
            negative = true;
        p = next;
    }

    // Ids serve as array positions, so one negative id rules the index out, and the upper limit
    // bounds the size of the array.
    if (bIndex && !negative) {
        if (largestId > kMaxIndexedId)
            PellixLog("Identifier list %s: id %d is too large for the direct index; the list is searched in order",
                      ListName().GetString(), largestId);
        else
            BuildIndex(largestId);
    }
}

void CAIIdList::BuildIndex(int32_t largestId)
{
    m_indexSize = largestId + 1;
    // One slot for each id from 0 to the largest, so a largest id of 5 needs 6. The trailing ()
    // sets them to null, which is what Find returns for gaps.
    m_index = new CAIId*[size_t(m_indexSize)]();
    for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
        CAIId* entry = m_entries.GetNext(pos);
        // With a repeated id the last entry takes the slot, whereas the walk in Find returns the
        // first.
        m_index[entry->m_id] = entry;
    }
    m_hasIndex = 1;
}

CAIId* CAIIdList::Find(int32_t id) const
{
    if (m_hasIndex)
        return id >= 1 && id < m_indexSize ? m_index[id] : nullptr;
    for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
        CAIId* entry = m_entries.GetNext(pos);
        if (entry->m_id == id)
            return entry;
    }
    return nullptr;
}

CAIId* CAIIdList::FindByName(CString& text, int bCaseSensitive) const
{
    // Changes the caller's string: it comes back trimmed and, without case sensitivity, in upper
    // case, whether or not an entry is found.
    text.TrimLeft();
    text.TrimRight();
    if (!bCaseSensitive)
        text.MakeUpper();
    for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
        CAIId* entry = m_entries.GetNext(pos);
        // Compares with the head, so the text must be the bare name without a bracket or
        // parameters; the first match in list order wins.
        if (bCaseSensitive ? entry->m_head == text : EqualNoCase(entry->m_head, text))
            return entry;
    }
    return nullptr;
}
