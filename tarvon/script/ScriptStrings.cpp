#include "tarvon/script/ScriptStrings.h"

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
