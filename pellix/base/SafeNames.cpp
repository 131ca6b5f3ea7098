/*
 * Checks names as text alone, without touching the file system; the plain-name test is the
 * relative-name test plus a search for separators.
 */
#include "pellix/base/SafeNames.h"

#include <cstddef>
#include <cstring>

bool IsSafeRelativeName(const char* szName)
{
    if (szName == nullptr || szName[0] == '\0' || szName[0] == '/' || szName[0] == '\\')
        return false;
    if (((szName[0] >= 'A' && szName[0] <= 'Z') || (szName[0] >= 'a' && szName[0] <= 'z')) && szName[1] == ':')
        return false;
    const char* part = szName;
    for (const char* p = szName;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            // For "a/../b" the second part has length 2 and is refused; "..." has length 3 and
            // passes.
            const size_t length = size_t(p - part);
            if ((length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.'))
                return false;
            if (*p == '\0')
                return true;
            part = p + 1;
        }
    }
}

bool IsSafePlainName(const char* szName)
{
    // The first test also refuses null, so strpbrk gets a real string.
    return IsSafeRelativeName(szName) && strpbrk(szName, "/\\") == nullptr;
}
