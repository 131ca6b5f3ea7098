/*
 * Packs folders into zip files and unpacks zip files into folders through minizip. Packing
 * recurses through the sub-folders with one open zip handle passed down, reading each file whole
 * before adding it. Unpacking moves the handle from entry to entry, checks each name, creates the
 * folder it needs and streams the data out in chunks. When unsafe names must refuse the archive, a
 * separate pass over the names comes first, and extraction then starts over at the first entry.
 */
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
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart.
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
    // Left zeroed, so the date and attributes of the source file are not carried into the archive.
    zip_fileinfo info = {};
    if (zipOpenNewFileInZip64(pZip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, "", nMethod, nLevel, bytes.size() >= 0xFFFFFFFFu ? 1 : 0) != ZIP_OK)
        return false;
    const bool ok = zipWriteInFileInZip(pZip, bytes.data(), unsigned(bytes.size())) == ZIP_OK;
    // The entry is closed even after a failed write, because the next one cannot be opened
    // properly while this one is still open.
    return zipCloseFileInZip(pZip) == ZIP_OK && ok;
}

// Reads the current entry's whole name (the format bounds it to 16 bits),
// backslashes turned into separators.
bool ReadEntryName(unzFile zip, std::string& name, unz_file_info64& info)
{
    // The first call passes no buffer and only fetches the name length; the second fills a string
    // of exactly that size. The one extra byte it is offered is the string's own terminator.
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name.assign(info.size_filename, '\0');
    if (info.size_filename != 0 &&
        unzGetCurrentFileInfo64(zip, &info, name.data(), uLong(name.size() + 1), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // Cuts the name at an embedded zero byte, so the text that is checked is the same text that
    // later forms the path.
    name.resize(strlen(name.c_str()));
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return true;
}

// Streams the current entry into the file; false on a read, write or
// checksum error (the partial file is removed).
bool ExtractCurrent(unzFile zip, const std::string& path)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) {
        PellixLog("UnzipArchive: cannot create %s\n", path.c_str());
        unzCloseCurrentFile(zip);
        return false;
    }
    std::vector<char> chunk(kCopyChunk);
    bool ok = true;
    int got;
    // A positive result is a byte count, 0 is the end of the entry and a negative value is an
    // error.
    while ((got = unzReadCurrentFile(zip, chunk.data(), unsigned(chunk.size()))) > 0)
        if (fwrite(chunk.data(), 1, size_t(got), out) != size_t(got)) {
            ok = false;
            break;
        }
    // Reading must have ended with 0; a negative result also leaves the loop and has to count as
    // failure.
    ok = ok && got == 0;
    // Buffered data may not reach the file until fclose, so its result decides about success as
    // well.
    ok = fclose(out) == 0 && ok;
    // Also reports a checksum mismatch of the whole entry.
    ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
    if (!ok) {
        PellixLog("UnzipArchive: %s could not be unpacked\n", path.c_str());
        remove(path.c_str());
    }
    return ok;
}

// Checks every name before anything is written; Complete when all are safe.
ZipUnpackResult CheckAllNames(unzFile zip, const char* szZipPath, const char* szFolder)
{
    std::string name;
    unz_file_info64 info;
    int rc = unzGoToFirstFile(zip);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        if (!ReadEntryName(zip, name, info))
            break;
        if (!IsSafeRelativeName(name.c_str())) {
            PellixLog("Refused the archive %s: the entry \"%s\" would land outside %s", szZipPath, name.c_str(),
                      szFolder);
            return ZipUnpackResult::Refused;
        }
    }
    // An unreadable name breaks out of the loop while rc is still UNZ_OK, so this one test catches
    // both that case and a failed step to the next entry.
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        PellixLog("UnzipArchive: %s is damaged\n", szZipPath);
        return ZipUnpackResult::Failed;
    }
    return ZipUnpackResult::Complete;
}

} // namespace

int ZipAddDirectory(const char* szFolder, const char* szZipPath, const char* szPrefix, const char* szPattern,
                    int nMethod, int nLevel, zipFile pZip)
{
    const std::string folder = dimmResolvePath(szFolder);
    const std::string prefix = szPrefix != nullptr ? szPrefix : "";
    const char* pattern = szPattern != nullptr ? szPattern : "*";
    // An empty prefix marks the outermost call; nested calls receive the entry name of their
    // folder.
    const bool topLevel = prefix.empty();

    CFileFind find;
    bool more = find.FindFile((folder + "/" + pattern).c_str()) != 0;
    // Remembers a zip opened by this very call. Nested calls, and calls given an open zip, keep it
    // null and so leave closing to the owner.
    zipFile created = nullptr;
    // The search runs before the zip is created, so a folder without matches does not leave an
    // empty archive behind.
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
        // Looks ahead before the current match is handled: for the last match this is already
        // false, yet the body still processes it.
        more = find.FindNextFile() != 0;
        if (find.IsDots())
            continue;
        const std::string name = find.GetFileName().GetString();
        // With an empty prefix "a.bmp" stays "a.bmp"; inside the sub-folder "portraits" it becomes
        // "portraits/a.bmp".
        const std::string entryName = topLevel ? name : prefix + "/" + name;
        // Sub-folders come out of the same search, so one whose own name does not match the
        // pattern is not entered.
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

ZipUnpackResult ZipUnpackToFolder(const char* szZipPath, const char* szFolder, ZipUnsafeEntry unsafe)
{
    unzFile zip = unzOpen64(szZipPath);
    if (zip == nullptr) {
        PellixLog("UnzipArchive: cannot open %s\n", szZipPath);
        return ZipUnpackResult::Failed;
    }
    if (unsafe == ZipUnsafeEntry::RefuseArchive) {
        const ZipUnpackResult checked = CheckAllNames(zip, szZipPath, szFolder);
        if (checked != ZipUnpackResult::Complete) {
            unzClose(zip);
            return checked;
        }
    }
    const std::string folder = szFolder;
    // Collects failures over the whole run: a bad entry turns it false, but the entries after it
    // are still unpacked.
    bool allUnpacked = dimmCreateDirectories(folder.c_str());
    std::string name;
    unz_file_info64 info;
    int rc = unzGoToFirstFile(zip);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        if (!ReadEntryName(zip, name, info)) {
            allUnpacked = false;
            continue;
        }
        // For ZipUnsafeEntry::Skip this is the one name check, as the pass over all names was not
        // made. It has to come before the path is built and any folder is created.
        if (!IsSafeRelativeName(name.c_str())) {
            PellixLog("UnzipArchive: refusing entry %s\n", name.c_str());
            allUnpacked = false;
            continue;
        }
        // The slash joined in here guarantees that the later cut at the last '/' finds one:
        // "sub/a.itm" creates "sub" below the folder, and "a.itm" just the folder itself.
        const std::string path = folder + "/" + name;
        // A trailing slash marks a folder entry, which has no data to extract.
        if (name.back() == '/') {
            dimmCreateDirectories(path.c_str());
            continue;
        }
        PellixLog("File: %s\n", name.c_str());
        // Packed folders carry no folder entries of their own.
        dimmCreateDirectories(path.substr(0, path.rfind('/')).c_str());
        if (!ExtractCurrent(zip, path))
            allUnpacked = false;
    }
    // The loop also ends when stepping to the next entry fails; only the regular end of the list
    // counts as complete.
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        allUnpacked = false;
    unzClose(zip);
    return allUnpacked ? ZipUnpackResult::Complete : ZipUnpackResult::Failed;
}

bool UnzipArchive(const char* szZipPath, const char* szFolder)
{
    const std::string zipPath = dimmResolvePath(szZipPath);
    const std::string folder = dimmResolvePath(szFolder);
    const ZipUnpackResult result = ZipUnpackToFolder(zipPath.c_str(), folder.c_str(), ZipUnsafeEntry::Skip);
    // Runs after a failure too, since some entries may already have been written.
    dimmScanOverrides("*", "*");
    return result == ZipUnpackResult::Complete;
}
