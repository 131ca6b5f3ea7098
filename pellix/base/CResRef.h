#pragma once
// An eight-character resource name: letters a-z stored upper-cased, padded
// with zero bytes, not terminated when all eight bytes are used. The same
// eight bytes are the name fields of file records.

#include "pellix/base/CString.h"

#include <cstdint>

class CResRef {
public:
    CResRef();
    CResRef(const char* text);
    CResRef(const CString& text);
    // From a raw 8-byte name field of a file record.
    explicit CResRef(const uint8_t* field);

    CResRef& operator=(const char* text);
    CResRef& operator=(const CString& text);
    CResRef& operator=(const uint8_t* field);

    // Upper-cases an 8-byte field up to its first zero byte and zeroes every
    // byte after it.
    static void MakeUpper(uint8_t* field);

    void CopyTo(uint8_t* field) const;
    void CopyToString(CString& text) const;
    CString GetResRefStr() const;
    // The 8 bytes (not terminated when 8 long).
    const char* GetResRef() const { return m_resRef; }
    bool IsValid() const { return m_resRef[0] != '\0'; }

    bool operator==(const CResRef& other) const;
    bool operator!=(const CResRef& other) const { return !(*this == other); }
    // Without regard to case; "abc" equals ABC but not ABCD.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator==(const CString& text) const { return *this == text.GetString(); }
    bool operator!=(const CString& text) const { return !(*this == text.GetString()); }

    // The name followed by the text, upper-cased, cut to 8 characters; an
    // empty name stays empty.
    CResRef& Append(const char* text);

private:
    void Set(const char* text, int length);

    char m_resRef[8];
};

// The first min(length of prefix, 8) characters match without regard to case.
bool ResRefStartsWithNoCase(const CResRef& name, const char* prefix);
