/*
 * Walks the downloaded cloud archives and unpacks each one whose version beats the local save.
 * CopyOne derives the target folder from the file name and compares two .meta versions, one beside
 * the cloud file and one inside the save folder. The version is written only after a complete
 * unpack, so the .meta file also serves as the mark of a finished copy.
 */
#include "pellix/resman/CloudSave.h"

#include "pellix/base/CFileFind.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ZipTransfer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kMaxMetaText = 256;

void CopyOne(const std::string& cloudName, const std::string& cloudPath)
{
    // The first underscore and the first dot decide the split: A_B_C.cloud gives kind A and save
    // name B_C. In A.B_C.cloud the underscore lies beyond the stem "A", so the file is skipped.
    const size_t underscore = cloudName.find('_');
    const size_t dot = cloudName.find('.');
    const std::string stem = cloudName.substr(0, dot);
    if (underscore == std::string::npos || underscore >= stem.size()) {
        PellixLog("dimmCopyFromCloud: %s is not named KIND_SAVE.cloud; skipped\n", cloudName.c_str());
        return;
    }
    std::string saveName = stem.substr(underscore + 1);
    const std::string kind = cloudName.substr(0, underscore);
    // Kind and save name each become one folder name: they must not climb
    // out of the home root or name a sub-folder.
    if (!IsSafePlainName(kind.c_str()) || !IsSafePlainName(saveName.c_str())) {
        PellixLog("dimmCopyFromCloud: refusing cloud file %s\n", cloudName.c_str());
        return;
    }
    std::string savePath = dimmResolvePath(("home:/" + kind + "/" + saveName).c_str());

    const uint64_t cloudVersion = dimmReadMetaVersion(cloudPath.c_str());
    // A save folder without a .meta file reads as version 0, so a cloud copy of version 1 or more
    // counts as newer.
    const uint64_t localVersion = dimmReadMetaVersion((savePath + "/" + cloudName).c_str());
    PellixLog("----");
    PellixLog("cloudName = %s", cloudName.c_str());
    PellixLog("cloudPath = %s", cloudPath.c_str());
    PellixLog("saveName = %s", saveName.c_str());
    PellixLog("savePath = %s", savePath.c_str());
    PellixLog("%lld", (long long)cloudVersion);
    PellixLog("%lld", (long long)localVersion);

    // Only a folder holding both files counts as a local save. Otherwise the versions are not
    // compared and the archive is unpacked straight into savePath.
    if (dimmFileExists((savePath + "/TARVON.gam").c_str()) && dimmFileExists((savePath + "/TARVON.sav").c_str())) {
        if (localVersion >= cloudVersion)
            return;
        // The newer cloud copy lands beside the local save, not over it.
        savePath += "_CLOUD_VERSION";
        saveName += "_CLOUD_VERSION";
    }
    const bool unpacked = UnzipArchive(cloudPath.c_str(), savePath.c_str());
    const std::string metaPath = savePath + "/" + cloudName + ".meta";
    if (!unpacked) {
        PellixLog("dimmCopyFromCloud: %s was not unpacked completely; %s not written\n", cloudName.c_str(),
                  metaPath.c_str());
        return;
    }
    PellixLog("metaPath = %s", metaPath.c_str());
    if (FILE* f = fopen(metaPath.c_str(), "wb")) {
        fprintf(f, "%llu", (unsigned long long)cloudVersion);
        fclose(f);
    }
}

} // namespace

uint64_t dimmReadMetaVersion(const char* szPath)
{
    const std::string metaPath = std::string(szPath) + ".meta";
    PellixLog("read meta file: %s", metaPath.c_str());
    if (!dimmFileExists(metaPath.c_str()))
        return 0;
    FILE* f = dimmOpenFileNoCase(metaPath.c_str(), "rb");
    if (f == nullptr)
        return 0;
    // The extra byte leaves room for the terminator when all 256 bytes are read. strtoull stops at
    // the first character that is not a digit, and text without a number gives 0.
    char text[kMaxMetaText + 1] = {};
    const size_t got = fread(text, 1, kMaxMetaText, f);
    fclose(f);
    text[got] = '\0';
    return strtoull(text, nullptr, 10);
}

void dimmCopyFromCloud()
{
    PellixLog("dimmCopyFromCloud()");
    CFileFind find;
    bool more = find.FindFile(dimmResolvePath("home:/cloudsave/*.cloud")) != 0;
    while (more) {
        // The search advances before the current match is examined, so the body still handles the
        // last match after this has returned zero.
        more = find.FindNextFile() != 0;
        if (find.IsDots() || find.IsDirectory())
            continue;
        CopyOne(find.GetFileName().GetString(), find.GetFilePath().GetString());
    }
}
