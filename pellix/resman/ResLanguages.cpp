/*
 * Keeps the current language code and ties it to the override folders and to the Lua scripts.
 * Languages found on disk or in content archives are reported through setLanguageVisible, and the
 * scripts' "languages" table decides whether a configured code is accepted. The content archives
 * must be mounted before dimmFindLanguages, and a code chosen before dimmAddLanguageFolders, which
 * builds its paths from g_language.
 */
#include "pellix/resman/ResLanguages.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/platform/PlatformLocale.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResSettings.h"
#include "pellix/resman/ResTable.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

extern "C" {
#include <lua.h>
}

namespace {

char g_language[17] = "en_US";

void CallSetLanguageVisible(const char* szCode)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    lua_getglobal(L, "setLanguageVisible");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, szCode);
    // A failed call leaves its error message on the stack, so it is popped to keep the stack
    // level; the error itself is dropped.
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
        lua_pop(L, 1);
}

// Without a Lua state or a "languages" table no code is known, and dimmChooseLanguage then settles
// on en_US.
bool LanguageKnown(const char* szCode)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return false;
    lua_getglobal(L, "languages");
    bool known = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, szCode);
        known = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return known;
}

// The system locale as a language code such as "de_DE".
std::string SystemLocale()
{
    char code[17] = {};
    GetLocaleIdentifier(code, sizeof code - 1);
    return code;
}

} // namespace

const char* dimmGetLanguage()
{
    return g_language;
}

void dimmStoreLanguage(const char* szCode)
{
    strncpy(g_language, szCode != nullptr ? szCode : "", sizeof g_language - 1);
    g_language[sizeof g_language - 1] = '\0';
}

// Re-points the language slots already in the list, recognised by their priorities 1, 4, 6 and 11;
// it adds none. dimmAddLanguageFolders creates those slots.
void dimmSetLanguage(const char* szCode)
{
    dimmStoreLanguage(szCode);
    const std::string lang = std::string("install:/lang/") + g_language;
    for (int i = dimmOverrideCount() - 1; i >= 0; --i) {
        switch (GetResourceDirectory(i).m_nPriority) {
        case 1: dimmSetOverridePath(i, (lang + "/override").c_str()); break;
        case 4: dimmSetOverridePath(i, (lang + "/fonts").c_str()); break;
        case 6: dimmSetOverridePath(i, (lang + "/sounds").c_str()); break;
        case 11: dimmSetOverridePath(i, (lang + "/" + dimmMoviesFolder()).c_str()); break;
        default: break;
        }
    }
    dimmDropSounds();
    dimmSortOverrides();
}

void dimmFindLanguages()
{
    const std::string root = dimmResolvePath("install:/lang");
    if (DIR* dir = opendir(root.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            struct stat st;
            const std::string folder = root + "/" + e->d_name;
            if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && stat((folder + "/dialog.tlk").c_str(), &st) == 0)
                CallSetLanguageVisible(e->d_name);
        }
        closedir(dir);
    }
    for (int i = 0; i < dimmArchiveMemberCount(); ++i) {
        const CArchiveMember* m = dimmArchiveMemberAt(i);
        const size_t len = strlen(m->m_pFolder);
        // "lang/" plus a five-letter code makes 10 characters, so the step back by 5 below stays
        // inside the text: "lang/de_DE" gives "de_DE".
        if (strncmp(m->m_pFolder, "lang/", 5) != 0 || strncmp(m->m_pName, "dialog", 6) != 0 || len < 10)
            continue;
        const char* code = m->m_pFolder + len - 5;
        if (!LanguageKnown(code))
            CallSetLanguageVisible(code);
    }
}

void dimmChooseLanguage()
{
    // Cut to 16 characters, the most g_language can hold beside its NUL.
    std::string code = dimmSettingString("Language", "Text", SystemLocale().c_str()).substr(0, 16);
    if (!LanguageKnown(code.c_str()))
        code = "en_US";
    dimmStoreLanguage(code.c_str());
    dimmSettingWrite("Language", "Text", code.c_str());
}

void dimmAddLanguageFolders()
{
    if (strcasecmp(g_language, "en_US") != 0) {
        const std::string lang = std::string("install:/lang/") + g_language;
        // Each priority is one above the en_US or shared folder of its kind (movies 11 over 10,
        // sounds 6 over 5), so translated files win and the others still fall through.
        dimmAddOverride((lang + "/" + dimmMoviesFolder()).c_str(), 11);
        dimmAddOverride((lang + "/sounds").c_str(), 6);
        dimmAddOverride((lang + "/fonts").c_str(), 4);
        dimmAddOverride((lang + "/override").c_str(), 1);
        dimmSortOverrides();
    }
    dimmScanOverrides("*", "*");
}
