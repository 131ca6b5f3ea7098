#include "pellix/base/CResRef.h"

#include <cstring>

namespace {

char Upper(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
}

} // namespace

CResRef::CResRef()
{
    std::memset(m_resRef, 0, sizeof(m_resRef));
}

CResRef::CResRef(const char* text)
{
    *this = text;
}

CResRef::CResRef(const CString& text)
{
    *this = text;
}

CResRef::CResRef(const uint8_t* field)
{
    *this = field;
}

void CResRef::Set(const char* text, int length)
{
    std::memset(m_resRef, 0, sizeof(m_resRef));
    for (int i = 0; i < length && i < 8; ++i)
        m_resRef[i] = Upper(text[i]);
}

CResRef& CResRef::operator=(const char* text)
{
    Set(text, text == nullptr ? 0 : int(strnlen(text, 8)));
    return *this;
}

CResRef& CResRef::operator=(const CString& text)
{
    Set(text.GetString(), text.GetLength());
    return *this;
}

CResRef& CResRef::operator=(const uint8_t* field)
{
    std::memcpy(m_resRef, field, sizeof(m_resRef));
    MakeUpper(reinterpret_cast<uint8_t*>(m_resRef));
    return *this;
}

void CResRef::MakeUpper(uint8_t* field)
{
    int i = 0;
    for (; i < 8 && field[i] != 0; ++i)
        field[i] = uint8_t(Upper(char(field[i])));
    for (; i < 8; ++i)
        field[i] = 0;
}

void CResRef::CopyTo(uint8_t* field) const
{
    std::memcpy(field, m_resRef, sizeof(m_resRef));
}

void CResRef::CopyToString(CString& text) const
{
    text = CString(m_resRef, int(strnlen(m_resRef, 8)));
}

CString CResRef::GetResRefStr() const
{
    return CString(m_resRef, int(strnlen(m_resRef, 8)));
}

bool CResRef::operator==(const CResRef& other) const
{
    return std::memcmp(m_resRef, other.m_resRef, sizeof(m_resRef)) == 0;
}

bool CResRef::operator==(const char* text) const
{
    if (text == nullptr)
        text = "";
    for (int i = 0; i < 8; ++i) {
        if (Upper(m_resRef[i]) != Upper(text[i]))
            return false;
        if (text[i] == '\0')
            break;
    }
    return true;
}

CResRef& CResRef::Append(const char* text)
{
    if (!IsValid() || text == nullptr)
        return *this;
    int length = int(strnlen(m_resRef, 8));
    for (int i = 0; length < 8 && text[i] != '\0'; ++i)
        m_resRef[length++] = Upper(text[i]);
    return *this;
}

bool ResRefStartsWithNoCase(const CResRef& name, const char* prefix)
{
    int count = int(strnlen(prefix, 8));
    const char* bytes = name.GetResRef();
    for (int i = 0; i < count; ++i) {
        char a = bytes[i];
        char b = prefix[i];
        if (a >= 'a' && a <= 'z')
            a = char(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = char(b - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}
