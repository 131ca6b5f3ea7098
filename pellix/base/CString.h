#pragma once
// The one text type: a reference-counted, copy-on-write byte string. The
// characters follow a CStringData header and always end in a NUL. Empty
// strings share one static buffer whose count is -1; buffers of up to 768
// characters come from nine never-released pools, longer ones from the heap.
// Strings belong to one thread.

#include <cstdarg>
#include <cstdint>

struct CStringData {
    int32_t nRefs;        // CString objects sharing the buffer; negative: never shared
    int32_t nDataLength;  // characters in use, without the NUL
    int32_t nAllocLength; // characters the buffer holds, without the NUL

    char* data() { return reinterpret_cast<char*>(this + 1); }
};

class CString {
public:
    CString();
    CString(const CString& source);
    CString(const char* text);
    CString(char ch, int repeat = 1);
    CString(const char* bytes, int count);
    // A buffer still shared after this one only loses a count; the rest is
    // out of line.
    ~CString()
    {
        if (GetData()->nRefs > 1)
            --GetData()->nRefs;
        else
            Release();
    }

    CString& operator=(const CString& source);
    CString& operator=(const char* text);
    CString& operator=(char ch);

    int GetLength() const { return GetData()->nDataLength; }
    bool IsEmpty() const { return GetData()->nDataLength == 0; }
    void Empty();

    char GetAt(int index) const { return m_pchData[index]; }
    char operator[](int index) const { return m_pchData[index]; }
    void SetAt(int index, char ch);
    operator const char*() const { return m_pchData; }
    const char* GetString() const { return m_pchData; }

    CString& operator+=(const CString& text);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    int Find(char ch) const;
    int Find(char ch, int start) const;
    int Find(const char* text) const;
    int Find(const char* text, int start) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    void MakeUpper();
    void MakeLower();
    void MakeUpperUTF8();
    void MakeLowerUTF8();
    int Delete(int index, int count = 1);
    int Replace(char oldChar, char newChar);
    int Replace(const char* oldText, const char* newText);
    void TrimRight();
    void TrimRight(char ch);
    void TrimRight(const char* set);
    void TrimLeft();

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);

    // Byte-wise ordering (<0, 0, >0), and ASCII letters without case.
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;

    // The buffer header: reference count, length and capacity.
    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    int GetAllocLength() const { return GetData()->nAllocLength; }

    // The buffer size FormatV takes as its minimum for this format and these
    // arguments.
    static int MeasureFormat(const char* format, va_list args);
    static const CStringData* SharedEmptyData();

protected:
    void Init();
    void AllocBuffer(int length);
    void AllocCopy(CString& target, int count, int index, int extra) const;
    void AssignCopy(int count, const char* bytes);
    void ConcatCopy(int count1, const char* bytes1, int count2, const char* bytes2);
    void ConcatInPlace(int count, const char* bytes);
    void CopyBeforeWrite();
    void AllocBeforeWrite(int length);
    void Release();
    static void Release(CStringData* data);
    static void FreeData(CStringData* data);
    bool IsSharedEmpty() const;

private:
    char* m_pchData;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
