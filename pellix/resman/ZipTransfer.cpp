#include "pellix/resman/ZipTransfer.h"

#include "pellix/base/CFileFind.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace {

constexpr size_t kMaxEntryName = 256;
constexpr size_t kCopyChunk = 64 * 1024;

bool ReadWholeFile(const std::string& path, std::vector<char>& bytes)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    bytes.clear();
    char chunk[kCopyChunk];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool ok = ferror(f) == 0;
    fclose(f);
    return ok;
}

bool AddFile(zipFile pZip, const std::string& path, const std::string& entryName, int nMethod, int nLevel)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes)) {
        PellixLog("ZipAddDirectory: cannot read %s\n", path.c_str());
        return false;
    }
    zip_fileinfo info = {};
    if (zipOpenNewFileInZip64(pZip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, "", nMethod, nLevel, bytes.size() >= 0xFFFFFFFFu ? 1 : 0) != ZIP_OK)
        return false;
    const bool ok = zipWriteInFileInZip(pZip, bytes.data(), unsigned(bytes.size())) == ZIP_OK;
    return zipCloseFileInZip(pZip) == ZIP_OK && ok;
}

// Streams the current entry into the file; false on a read or write error
// (the partial file is removed).
bool ExtractCurrent(unzFile zip, const std::string& path)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) {
        PellixLog("UnzipArchive: cannot create %s\n", path.c_str());
        return false;
    }
    std::vector<char> chunk(kCopyChunk);
    bool ok = true;
    int got;
    while ((got = unzReadCurrentFile(zip, chunk.data(), unsigned(chunk.size()))) > 0)
        if (fwrite(chunk.data(), 1, size_t(got), out) != size_t(got)) {
            ok = false;
            break;
        }
    ok = ok && got == 0;
    ok = fclose(out) == 0 && ok;
    if (!ok) {
        PellixLog("UnzipArchive: %s could not be unpacked\n", path.c_str());
        remove(path.c_str());
    }
    return ok;
}

} // namespace

bool IsSafeRelativeName(const char* szName)
{
    if (szName == nullptr || szName[0] == '\0' || szName[0] == '/' || szName[0] == '\\')
        return false;
    if (((szName[0] >= 'A' && szName[0] <= 'Z') || (szName[0] >= 'a' && szName[0] <= 'z')) && szName[1] == ':')
        return false;
    const char* part = szName;
    for (const char* p = szName;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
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
    return IsSafeRelativeName(szName) && strpbrk(szName, "/\\") == nullptr;
}

int ZipAddDirectory(const char* szFolder, const char* szZipPath, const char* szPrefix, const char* szPattern,
                    int nMethod, int nLevel, zipFile pZip)
{
    const std::string folder = dimmResolvePath(szFolder);
    const std::string prefix = szPrefix != nullptr ? szPrefix : "";
    const char* pattern = szPattern != nullptr ? szPattern : "*";
    const bool topLevel = prefix.empty();

    CFileFind find;
    bool more = find.FindFile((folder + "/" + pattern).c_str()) != 0;
    zipFile created = nullptr;
    if (more && topLevel && pZip == nullptr) {
        const std::string zipPath = dimmResolvePath(szZipPath);
        pZip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
        if (pZip == nullptr) {
            PellixLog("ZipAddDirectory: cannot create %s\n", zipPath.c_str());
            return 1;
        }
        created = pZip;
    } else if (pZip == nullptr) {
        return 1;
    }
    while (more) {
        more = find.FindNextFile() != 0;
        if (find.IsDots())
            continue;
        const std::string name = find.GetFileName().GetString();
        const std::string entryName = topLevel ? name : prefix + "/" + name;
        if (find.IsDirectory())
            ZipAddDirectory((folder + "/" + name).c_str(), szZipPath, entryName.c_str(), szPattern, nMethod, nLevel,
                            pZip);
        else if (find.GetLength() != 0)
            AddFile(pZip, folder + "/" + name, entryName, nMethod, nLevel);
    }
    if (created != nullptr)
        zipClose(created, "");
    return 1;
}

bool UnzipArchive(const char* szZipPath, const char* szFolder)
{
    const std::string zipPath = dimmResolvePath(szZipPath);
    unzFile zip = unzOpen64(zipPath.c_str());
    if (zip == nullptr) {
        PellixLog("UnzipArchive: cannot open %s\n", zipPath.c_str());
        return false;
    }
    const std::string folder = dimmResolvePath(szFolder);
    dimmCreateDirectories(folder.c_str());
    bool allUnpacked = true;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[kMaxEntryName + 1] = {};
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            allUnpacked = false;
            continue;
        }
        for (char* p = name; *p != '\0'; ++p)
            if (*p == '\\')
                *p = '/';
        if (!IsSafeRelativeName(name)) {
            PellixLog("UnzipArchive: refusing entry %s\n", name);
            allUnpacked = false;
            continue;
        }
        const size_t length = strlen(name);
        if (info.uncompressed_size == 0 && name[length - 1] == '/') {
            dimmCreateDirectories((folder + "/" + name).c_str());
            continue;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            allUnpacked = false;
            continue;
        }
        PellixLog("File: %s\n", name);
        const std::string path = folder + "/" + name;
        // Packed folders carry no folder entries of their own.
        const size_t slash = path.rfind('/');
        dimmCreateDirectories(path.substr(0, slash).c_str());
        if (!ExtractCurrent(zip, path))
            allUnpacked = false;
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    dimmScanOverrides("*", "*");
    return allUnpacked;
}
