// Files handed over by other applications: zip archives whose extension
// names what they hold, unpacked into the home root.

#include "pellix/app/CPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ZipTransfer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

struct ImportKind {
    const char* extension;
    const char* destination;
};

const ImportKind kFolders[] = {
    {".kq1character", "home:/characters"}, {".kq2character", "home:/characters"}, {".kfmcharacter", "home:/characters"},
    {".kq1data", "home:/"},                {".kq2data", "home:/"},                {".kfmdata", "home:/"},
    {".kq1portrait", "home:/portraits"},   {".kq2portrait", "home:/portraits"},   {".kfmportrait", "home:/portraits"},
    {".kq1override", "home:/override"},    {".kq2override", "home:/override"},    {".kfmoverride", "home:/override"},
    {".kq1sounds", "home:/sounds"},        {".kq2sounds", "home:/sounds"},        {".kfmsounds", "home:/sounds"},
};

// Engine mode 1 sends the first game's saves to the import folders.
const ImportKind kSaveFoldersMode1[] = {
    {".kq1save", "home:/importsave/%d-%s"},     {".kq1mpsave", "home:/importsave/%d-%s"},
    {".wemsave", "home:/importsave/%d-%s"},     {".kq1xjsave", "home:/importxjsave/%d-%s"},
    {".kq1mpxjsave", "home:/importxjsave/%d-%s"},
};

const ImportKind kSaveFolders[] = {
    {".kq1save", "home:/save/%d-%s"},         {".kq2save", "home:/save/%d-%s"},
    {".kfmsave", "home:/save/%d-%s"},         {".wemsave", "home:/wemsave/%d-%s"},
    {".kq1xjsave", "home:/xjsave/%d-%s"},     {".kq2xjsave", "home:/xjsave/%d-%s"},
    {".kq1mpsave", "home:/mpsave/%d-%s"},     {".kq2mpsave", "home:/mpsave/%d-%s"},
    {".kfmmpsave", "home:/mpsave/%d-%s"},     {".kq1mpxjsave", "home:/mpxjsave/%d-%s"},
    {".kq2mpxjsave", "home:/mpxjsave/%d-%s"}, {".wemmpsave", "home:/mpwemsave/%d-%s"},
};

template <size_t N>
const char* Find(const ImportKind (&table)[N], const char* extension)
{
    for (const ImportKind& kind : table)
        if (strcasecmp(kind.extension, extension) == 0)
            return kind.destination;
    return nullptr;
}

// The first free numbered folder; empty when all are taken.
std::string NumberedFolder(const char* pattern, const std::string& name)
{
    for (int number = 100000000; number <= 199999999; ++number) {
        char folder[1024];
        std::snprintf(folder, sizeof(folder), pattern, number, name.c_str());
        if (!dimmFileExists(folder) && !dimmDirectoryExists(folder))
            return dimmResolvePath(folder);
    }
    return std::string();
}

} // namespace

void CPellix::ImportDroppedFile(const char* path)
{
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    if (!dot || !slash || dot == path || slash == path)
        return;

    std::string destination;
    if (const char* folder = Find(kFolders, dot)) {
        destination = dimmResolvePath(folder);
    } else {
        const char* pattern = g_engineIdentity.engineMode == 1 ? Find(kSaveFoldersMode1, dot) : nullptr;
        if (!pattern)
            pattern = Find(kSaveFolders, dot);
        if (pattern) {
            std::string name = dot > slash ? std::string(slash + 1, dot) : std::string(slash + 1);
            destination = NumberedFolder(pattern, name);
            if (destination.empty()) {
                PellixLog("No free folder for the dropped file %s; it stays", path);
                return;
            }
        }
    }
    // A file of no kind we take is not ours to keep: it goes unread.
    if (destination.empty()) {
        PellixLog("The dropped file %s is of no known kind; it is deleted unread", path);
        if (!dimmDeleteFile(path))
            PellixLog("Unable to delete the dropped file %s", path);
        return;
    }
    // An archive of a known kind is the user's only copy: it goes only once
    // all of it is safely unpacked.
    ZipUnpackResult result = ZipUnpackToFolder(path, destination.c_str(), ZipUnsafeEntry::RefuseArchive);
    if (result != ZipUnpackResult::Complete) {
        PellixLog("The dropped file %s was not imported into %s; it stays", path, destination.c_str());
        return;
    }
    // New override files take effect at once.
    dimmScanOverrides("*", "*");
    if (!dimmDeleteFile(path))
        PellixLog("Unable to delete the dropped file %s", path);
}
