/*
 * Searches, cuts and filters script text by single characters or by marker strings, and measures
 * the distance between two points. The marker functions share FindText and treat its -1 as "not
 * there". TextBefore and TakeSection can shorten the caller's text, so repeated calls walk through
 * it.
 */
#include "tarvon/script/ScriptStrings.h"

#include "pellix/base/CRect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

CString StringBeforeChar(const CString& text, char ch)
{
    const int at = text.Find(ch);
    return at < 0 ? text : text.Left(at);
}

CString StringAfterChar(const CString& text, char ch)
{
    const int at = text.Find(ch);
    return at < 0 ? CString() : text.Mid(at + 1);
}

int FindText(const CString& text, const char* marker, int start)
{
    // Over every byte of the text: source text from data may hold NUL bytes.
    const std::string_view all(text.GetString(), size_t(text.GetLength()));
    // A start equal to the length is valid and finds nothing for a non-empty marker; TakeSection
    // passes it when its first marker ends the text.
    if (start < 0 || size_t(start) > all.size())
        return -1;
    const size_t at = all.find(marker, size_t(start));
    return at == std::string_view::npos ? -1 : int(at);
}

CString TextBefore(CString& text, const char* marker, bool bConsume)
{
    const int markerLength = int(std::strlen(marker));
    if (text.GetLength() < markerLength)
        return text;
    const int at = FindText(text, marker);
    if (at < 0)
        return CString();
    CString before = text.Left(at);
    if (bConsume)
        text = text.Mid(at + markerLength);
    return before;
}

namespace {

bool KeptInSource(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also matches the terminator of its string, so a NUL byte has to be ruled out first.
    return c != '\0' && std::strchr("!\"#()*,-.[]_/", c) != nullptr;
}

} // namespace

CString CleanSourceLine(const CString& line)
{
    const int length = line.GetLength();
    CString cleaned;
    char* out = cleaned.GetBuffer(length + 1);
    int n = 0;
    for (int i = 0; i < length; ++i) {
        const char c = line[i];
        if (c == '/' && i + 1 < length && line[i + 1] == '/')
            break;
        if (KeptInSource(c))
            out[n++] = c;
    }
    cleaned.ReleaseBuffer(n);
    return cleaned;
}

CString TakeSection(CString& text, const char* marker)
{
    const int markerLength = int(std::strlen(marker));
    if (text.GetLength() < markerLength)
        return CString();
    const int open = FindText(text, marker);
    if (open < 0)
        return CString();
    const int start = open + markerLength;
    const int close = FindText(text, marker, start);
    if (close < 0)
        return text.Mid(start);
    // With the marker "#", the text "a#b#c" gives the section "b" and becomes "c"; the "a" before
    // the first marker is dropped as well.
    CString section = text.Mid(start, close - start);
    text = text.Mid(close + markerLength);
    return section;
}

int32_t GetChebyshevDistance(const CPoint& a, const CPoint& b)
{
    // Widened to 64 bits before subtracting, because the difference of two distant 32-bit
    // coordinates can overflow.
    const int64_t dx = std::llabs(int64_t(a.x) - b.x);
    const int64_t dy = std::llabs(int64_t(a.y) - b.y);
    return int32_t(std::max(dx, dy));
}
