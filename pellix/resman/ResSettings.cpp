/*
 * Forwards settings access to the private-profile functions and copies text results into
 * std::string, so callers keep no pointers into the store.
 */
#include "pellix/resman/ResSettings.h"

#include "pellix/settings/PellixSettings.h"

#include <string>

int dimmSettingInt(const char* szSection, const char* szKey, int nDefault)
{
    return GetPrivateProfileInt(szSection, szKey, nDefault);
}

std::string dimmSettingString(const char* szSection, const char* szKey, const char* szDefault)
{
    const char* value = GetPrivateProfileValue(szSection, szKey);
    // Only a null value selects the default; an empty text is returned as empty.
    return value != nullptr ? std::string(value) : std::string(szDefault);
}

void dimmSettingWrite(const char* szSection, const char* szKey, const char* szValue)
{
    WritePrivateProfileString(szSection, szKey, szValue);
}

std::vector<std::pair<std::string, std::string>> dimmSettingSection(const char* szSection)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // The lambda captures nothing so that it can serve as a plain callback; the vector reaches it
    // through the user pointer.
    ForEachPrivateProfileKey(
        szSection,
        [](const char* key, const char* value, void* user) {
            static_cast<std::vector<std::pair<std::string, std::string>>*>(user)->emplace_back(key, value);
        },
        &pairs);
    return pairs;
}
