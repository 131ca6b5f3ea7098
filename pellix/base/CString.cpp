#include "pellix/base/CString.h"

#include "pellix/base/CMemBlock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

namespace {

// The shared empty buffer: {count -1, length 0, capacity 0} and a NUL.
alignas(CStringData) int32_t s_emptyBuffer[4] = {-1, 0, 0, 0};

constexpr int kPoolCount = 9;
constexpr int kPoolCapacity[kPoolCount] = {4, 8, 16, 32, 64, 128, 256, 512, 768};
constexpr uint32_t kPoolBlockCount[kPoolCount] = {1024, 512, 256, 256, 256, 128, 64, 32, 32};

// Made on first use, never destroyed.
CFixedPool* s_pools[kPoolCount];

int PoolIndexForLength(int length)
{
    for (int i = 0; i < kPoolCount; ++i)
        if (length <= kPoolCapacity[i])
            return i;
    return -1;
}

int PoolIndexForCapacity(int capacity)
{
    for (int i = 0; i < kPoolCount; ++i)
        if (capacity == kPoolCapacity[i])
            return i;
    return -1;
}

CFixedPool& Pool(int index)
{
    if (s_pools[index] == nullptr) {
        // Header, characters and NUL, rounded up to 4 bytes.
        uint32_t size = (uint32_t(sizeof(CStringData)) + kPoolCapacity[index] + 1 + 3) & ~3u;
        s_pools[index] = new CFixedPool(size, kPoolBlockCount[index]);
    }
    return *s_pools[index];
}

CStringData* EmptyData()
{
    return reinterpret_cast<CStringData*>(s_emptyBuffer);
}

int SafeLength(const char* text)
{
    return text == nullptr ? 0 : int(std::strlen(text));
}

bool IsTrimSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

char AsciiUpper(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
}

char AsciiLower(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
}

} // namespace

const CStringData* CString::SharedEmptyData()
{
    return EmptyData();
}

bool CString::IsSharedEmpty() const
{
    return GetData() == EmptyData();
}

void CString::Init()
{
    m_pchData = EmptyData()->data();
}

CString::CString()
{
    Init();
}

CString::CString(const CString& source)
{
    if (source.GetData()->nRefs >= 0) {
        m_pchData = source.m_pchData;
        ++GetData()->nRefs;
    } else {
        Init();
        *this = source.m_pchData;
    }
}

CString::CString(const char* text)
{
    Init();
    int length = SafeLength(text);
    if (length != 0) {
        AllocBuffer(length);
        std::memcpy(m_pchData, text, size_t(length));
    }
}

CString::CString(char ch, int repeat)
{
    Init();
    if (repeat > 0) {
        AllocBuffer(repeat);
        std::memset(m_pchData, ch, size_t(repeat));
    }
}

CString::CString(const char* bytes, int count)
{
    Init();
    if (count > 0) {
        AllocBuffer(count);
        std::memcpy(m_pchData, bytes, size_t(count));
    }
}

void CString::AllocBuffer(int length)
{
    if (length <= 0) {
        Init();
        return;
    }
    CStringData* data;
    int pool = PoolIndexForLength(length);
    if (pool >= 0) {
        data = static_cast<CStringData*>(Pool(pool).Alloc());
        data->nAllocLength = kPoolCapacity[pool];
    } else {
        data = static_cast<CStringData*>(std::malloc(sizeof(CStringData) + size_t(length) + 1));
        data->nAllocLength = length;
    }
    data->nRefs = 1;
    data->nDataLength = length;
    data->data()[length] = '\0';
    m_pchData = data->data();
}

void CString::FreeData(CStringData* data)
{
    int pool = PoolIndexForCapacity(data->nAllocLength);
    if (pool >= 0)
        Pool(pool).Free(data);
    else
        std::free(data);
}

void CString::Release(CStringData* data)
{
    if (data == EmptyData())
        return;
    if (--data->nRefs <= 0)
        FreeData(data);
}

void CString::Release()
{
    Release(GetData());
    Init();
}

void CString::CopyBeforeWrite()
{
    if (GetData()->nRefs > 1) {
        CStringData* old = GetData();
        Release();
        AllocBuffer(old->nDataLength);
        std::memcpy(m_pchData, old->data(), size_t(old->nDataLength) + 1);
    }
}

void CString::AllocBeforeWrite(int length)
{
    if (GetData()->nRefs > 1 || length > GetData()->nAllocLength) {
        Release();
        AllocBuffer(length);
    }
}

void CString::AssignCopy(int count, const char* bytes)
{
    AllocBeforeWrite(count);
    if (IsSharedEmpty())
        return;
    std::memmove(m_pchData, bytes, size_t(count));
    GetData()->nDataLength = count;
    m_pchData[count] = '\0';
}

void CString::AllocCopy(CString& target, int count, int index, int extra) const
{
    int length = count + extra;
    if (length == 0) {
        target.Init();
        return;
    }
    target.AllocBuffer(length);
    std::memcpy(target.m_pchData, m_pchData + index, size_t(count));
}

void CString::ConcatCopy(int count1, const char* bytes1, int count2, const char* bytes2)
{
    int length = count1 + count2;
    if (length == 0)
        return;
    AllocBuffer(length);
    if (count1 > 0)
        std::memcpy(m_pchData, bytes1, size_t(count1));
    if (count2 > 0)
        std::memcpy(m_pchData + count1, bytes2, size_t(count2));
}

void CString::ConcatInPlace(int count, const char* bytes)
{
    if (count == 0)
        return;
    CStringData* data = GetData();
    if (data->nRefs > 1 || data->nDataLength + count > data->nAllocLength) {
        // The old buffer stays alive until both parts are copied: the
        // appended bytes may come from it.
        ConcatCopy(data->nDataLength, data->data(), count, bytes);
        Release(data);
    } else {
        std::memcpy(m_pchData + data->nDataLength, bytes, size_t(count));
        data->nDataLength += count;
        m_pchData[data->nDataLength] = '\0';
    }
}

CString& CString::operator=(const CString& source)
{
    if (m_pchData != source.m_pchData) {
        if ((GetData()->nRefs < 0 && !IsSharedEmpty()) || source.GetData()->nRefs < 0) {
            AssignCopy(source.GetLength(), source.m_pchData);
        } else {
            Release();
            m_pchData = source.m_pchData;
            ++GetData()->nRefs;
        }
    }
    return *this;
}

CString& CString::operator=(const char* text)
{
    AssignCopy(SafeLength(text), text == nullptr ? "" : text);
    return *this;
}

CString& CString::operator=(char ch)
{
    AssignCopy(1, &ch);
    return *this;
}

void CString::Empty()
{
    if (GetLength() == 0)
        return;
    if (GetData()->nRefs >= 0) {
        Release();
    } else {
        GetData()->nDataLength = 0;
        m_pchData[0] = '\0';
    }
}

void CString::SetAt(int index, char ch)
{
    CopyBeforeWrite();
    m_pchData[index] = ch;
}

CString& CString::operator+=(const CString& text)
{
    ConcatInPlace(text.GetLength(), text.m_pchData);
    return *this;
}

CString& CString::operator+=(const char* text)
{
    ConcatInPlace(SafeLength(text), text);
    return *this;
}

CString& CString::operator+=(char ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString result;
    result.ConcatCopy(a.GetLength(), a.m_pchData, b.GetLength(), b.m_pchData);
    return result;
}

CString operator+(const CString& a, const char* b)
{
    CString result;
    result.ConcatCopy(a.GetLength(), a.m_pchData, SafeLength(b), b);
    return result;
}

CString operator+(const char* a, const CString& b)
{
    CString result;
    result.ConcatCopy(SafeLength(a), a, b.GetLength(), b.m_pchData);
    return result;
}

CString operator+(const CString& a, char b)
{
    CString result;
    result.ConcatCopy(a.GetLength(), a.m_pchData, 1, &b);
    return result;
}

CString operator+(char a, const CString& b)
{
    CString result;
    result.ConcatCopy(1, &a, b.GetLength(), b.m_pchData);
    return result;
}

char* CString::GetBuffer(int minLength)
{
    CStringData* data = GetData();
    if (data->nRefs > 1 || minLength > data->nAllocLength) {
        int length = data->nDataLength;
        AllocBuffer(std::max(minLength, length));
        std::memcpy(m_pchData, data->data(), size_t(length) + 1);
        GetData()->nDataLength = length;
        Release(data);
    }
    return m_pchData;
}

char* CString::GetBufferSetLength(int length)
{
    GetBuffer(length);
    if (!IsSharedEmpty()) {
        GetData()->nDataLength = length;
        m_pchData[length] = '\0';
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int newLength)
{
    CopyBeforeWrite();
    if (IsSharedEmpty())
        return;
    if (newLength == -1)
        newLength = int(strnlen(m_pchData, size_t(GetData()->nAllocLength)));
    newLength = std::clamp(newLength, 0, GetData()->nAllocLength);
    GetData()->nDataLength = newLength;
    m_pchData[newLength] = '\0';
}

int CString::Find(char ch) const
{
    return Find(ch, 0);
}

int CString::Find(char ch, int start) const
{
    int length = GetLength();
    if (start < 0)
        start = 0;
    if (start >= length)
        return -1;
    const void* hit = std::memchr(m_pchData + start, ch, size_t(length - start));
    return hit == nullptr ? -1 : int(static_cast<const char*>(hit) - m_pchData);
}

int CString::Find(const char* text) const
{
    return Find(text, 0);
}

int CString::Find(const char* text, int start) const
{
    if (start < 0)
        start = 0;
    if (start > GetLength())
        return -1;
    const char* hit = std::strstr(m_pchData + start, text == nullptr ? "" : text);
    return hit == nullptr ? -1 : int(hit - m_pchData);
}

int CString::ReverseFind(char ch) const
{
    const void* hit = memrchr(m_pchData, ch, size_t(GetLength()));
    return hit == nullptr ? -1 : int(static_cast<const char*>(hit) - m_pchData);
}

int CString::FindOneOf(const char* set) const
{
    const char* hit = std::strpbrk(m_pchData, set);
    return hit == nullptr ? -1 : int(hit - m_pchData);
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength() - first);
}

CString CString::Mid(int first, int count) const
{
    int length = GetLength();
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    if (first > length)
        count = 0;
    else if (int64_t(first) + count > length)
        count = length - first;
    if (first == 0 && count == length)
        return *this;
    CString result;
    AllocCopy(result, count, first, 0);
    return result;
}

CString CString::Left(int count) const
{
    if (count < 0)
        count = 0;
    if (count >= GetLength())
        return *this;
    CString result;
    AllocCopy(result, count, 0, 0);
    return result;
}

CString CString::Right(int count) const
{
    if (count < 0)
        count = 0;
    if (count >= GetLength())
        return *this;
    CString result;
    AllocCopy(result, count, GetLength() - count, 0);
    return result;
}

CString CString::SpanIncluding(const char* set) const
{
    return Left(int(std::strspn(m_pchData, set)));
}

CString CString::SpanExcluding(const char* set) const
{
    return Left(int(std::strcspn(m_pchData, set)));
}

void CString::MakeUpper()
{
    CopyBeforeWrite();
    for (int i = 0; i < GetLength(); ++i)
        m_pchData[i] = AsciiUpper(m_pchData[i]);
}

void CString::MakeLower()
{
    CopyBeforeWrite();
    for (int i = 0; i < GetLength(); ++i)
        m_pchData[i] = AsciiLower(m_pchData[i]);
}

int CString::Delete(int index, int count)
{
    int length = GetLength();
    if (index < 0)
        index = 0;
    if (count > 0 && index < length) {
        // A run reaching past the end is cut there.
        count = std::min(count, length - index);
        CopyBeforeWrite();
        int tail = length - (index + count);
        std::memmove(m_pchData + index, m_pchData + index + count, size_t(tail) + 1);
        GetData()->nDataLength = length - count;
    }
    return GetLength();
}

int CString::Replace(char oldChar, char newChar)
{
    if (oldChar == newChar)
        return 0;
    CopyBeforeWrite();
    int count = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_pchData[i] == oldChar) {
            m_pchData[i] = newChar;
            ++count;
        }
    }
    return count;
}

namespace {

// Calls visit(index) for each occurrence of the text, left to right without
// overlap; the search goes on past embedded NUL bytes up to the length.
template <typename Visit>
int ForEachOccurrence(const char* data, int length, const char* text, int textLength, Visit visit)
{
    int count = 0;
    const char* start = data;
    const char* end = data + length;
    while (start < end) {
        const char* hit;
        while ((hit = std::strstr(start, text)) != nullptr) {
            visit(int(hit - data));
            ++count;
            start = hit + textLength;
        }
        start += std::strlen(start) + 1;
    }
    return count;
}

} // namespace

int CString::Replace(const char* oldText, const char* newText)
{
    int oldLength = SafeLength(oldText);
    if (oldLength == 0 || IsEmpty())
        return 0;
    if (newText == nullptr)
        newText = "";
    int newTextLength = int(std::strlen(newText));
    int length = GetLength();

    int count = ForEachOccurrence(m_pchData, length, oldText, oldLength, [](int) {});
    if (count == 0)
        return 0;

    CopyBeforeWrite();
    int newLength = length + count * (newTextLength - oldLength);

    // Build the result aside, then copy it into a buffer large enough.
    char* result = static_cast<char*>(std::malloc(size_t(newLength) + 1));
    int read = 0;
    int write = 0;
    ForEachOccurrence(m_pchData, length, oldText, oldLength, [&](int at) {
        std::memcpy(result + write, m_pchData + read, size_t(at - read));
        write += at - read;
        std::memcpy(result + write, newText, size_t(newTextLength));
        write += newTextLength;
        read = at + oldLength;
    });
    std::memcpy(result + write, m_pchData + read, size_t(length - read));
    result[newLength] = '\0';

    if (GetData()->nAllocLength < newLength) {
        CStringData* old = GetData();
        AllocBuffer(newLength);
        Release(old);
    }
    std::memcpy(m_pchData, result, size_t(newLength) + 1);
    GetData()->nDataLength = newLength;
    std::free(result);
    return count;
}

void CString::TrimRight()
{
    CopyBeforeWrite();
    int length = GetLength();
    while (length > 0 && IsTrimSpace(m_pchData[length - 1]))
        --length;
    if (length != GetLength()) {
        GetData()->nDataLength = length;
        m_pchData[length] = '\0';
    }
}

void CString::TrimRight(char ch)
{
    CopyBeforeWrite();
    int length = GetLength();
    while (length > 0 && m_pchData[length - 1] == ch)
        --length;
    if (length != GetLength()) {
        GetData()->nDataLength = length;
        m_pchData[length] = '\0';
    }
}

void CString::TrimRight(const char* set)
{
    CopyBeforeWrite();
    int length = GetLength();
    while (length > 0 && std::strchr(set, m_pchData[length - 1]) != nullptr && m_pchData[length - 1] != '\0')
        --length;
    if (length != GetLength()) {
        GetData()->nDataLength = length;
        m_pchData[length] = '\0';
    }
}

void CString::TrimLeft()
{
    CopyBeforeWrite();
    int length = GetLength();
    int skip = 0;
    while (skip < length && IsTrimSpace(m_pchData[skip]))
        ++skip;
    if (skip != 0) {
        std::memmove(m_pchData, m_pchData + skip, size_t(length - skip) + 1);
        GetData()->nDataLength = length - skip;
    }
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    va_list measureArgs;
    va_copy(measureArgs, args);
    int measured = MeasureFormat(format, measureArgs);
    va_end(measureArgs);

    char* buffer = GetBuffer(measured);
    va_list formatArgs;
    va_copy(formatArgs, args);
    int written = std::vsnprintf(buffer, size_t(GetAllocLength()) + 1, format, formatArgs);
    va_end(formatArgs);
    if (written > GetAllocLength()) {
        // The measure fell short (multi-byte wide characters, or conversions
        // it does not know): take a buffer for the real length and format
        // again, so the text is never cut or overrun.
        buffer = GetBuffer(written);
        va_copy(formatArgs, args);
        std::vsnprintf(buffer, size_t(GetAllocLength()) + 1, format, formatArgs);
        va_end(formatArgs);
    }
    ReleaseBuffer(written < 0 ? 0 : -1);
}

int CString::Compare(const char* text) const
{
    return std::strcmp(m_pchData, text == nullptr ? "" : text);
}

int CString::CompareNoCase(const char* text) const
{
    return strcasecmp(m_pchData, text == nullptr ? "" : text);
}

bool operator==(const CString& a, const CString& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetString(), b.GetString(), size_t(a.GetLength())) == 0;
}

bool operator==(const CString& a, const char* b)
{
    return a.Compare(b) == 0;
}

bool operator==(const char* a, const CString& b)
{
    return b.Compare(a) == 0;
}

bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}

bool operator!=(const CString& a, const char* b)
{
    return !(a == b);
}

bool operator!=(const char* a, const CString& b)
{
    return !(a == b);
}

bool operator<(const CString& a, const CString& b)
{
    return a.Compare(b) < 0;
}
