/*
 * Takes the locale from the first non-empty environment variable in order of precedence and copies
 * it out.
 */
#include "pellix/platform/PlatformLocale.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" name no language.
std::string LocaleFromEnvironment()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string id(value, std::strcspn(value, ".@"));
        // Ends the search instead of trying the next variable: LC_ALL=C gives "en_US" even when
        // LANG is "de_DE".
        if (id.empty() || id == "C" || id == "POSIX")
            break;
        return id;
    }
    return "en_US";
}

} // namespace

void GetLocaleIdentifier(char* buffer, size_t length)
{
    if (!buffer || length == 0)
        return;
    std::string id = LocaleFromEnvironment();
    // Any room left after the identifier is filled with zeros.
    std::strncpy(buffer, id.c_str(), length);
}
