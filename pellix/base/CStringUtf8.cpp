// UTF-8 case mapping of a CString. Kept in its own unit: it needs the text
// utilities, and only programs that call it link them.

#include "pellix/base/CString.h"

#include <cstring>

// Case mapping of UTF-8 text lives with the text utilities.
void Utf8MakeUpper(char* text);
void Utf8MakeLower(char* text);

void CString::MakeUpperUTF8()
{
    CopyBeforeWrite();
    if (IsSharedEmpty())
        return;
    Utf8MakeUpper(m_pchData);
    GetData()->nDataLength = int(std::strlen(m_pchData));
}

void CString::MakeLowerUTF8()
{
    CopyBeforeWrite();
    if (IsSharedEmpty())
        return;
    Utf8MakeLower(m_pchData);
    GetData()->nDataLength = int(std::strlen(m_pchData));
}
