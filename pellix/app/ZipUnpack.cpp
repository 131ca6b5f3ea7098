/*
 * Unpacks an archive in two passes over one open handle: the first reads and checks the entry
 * names, the second creates folders and writes files. A failure in the first pass leaves the disk
 * untouched. The second stops at the first entry that fails and keeps what was written before it.
 */
#include "pellix/app/ZipUnpack.h"

#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformFolders.h"

#include <minizip/unzip.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Makes the folder and every missing parent.
bool MakeFolders(const std::string& path)
{
    // Starts at 1 so that the root slash of an absolute path yields no empty name: "/a/b/c" makes
    // "/a", "/a/b" and then the whole path. Results for parents are ignored; the last folder's
    // result decides.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        PlatformMakeDirectory(path.substr(0, slash).c_str());
    return PlatformMakeDirectory(path.c_str());
}

bool ReadEntryName(unzFile zip, std::string& name)
{
    // The first call fetches only the name's length, the second the name itself.
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // Names are bounded by the format (16 bits); read exactly that many.
    name.assign(info.size_filename, '\0');
    // The extra byte is the string's own terminator, where minizip writes its closing zero.
    if (info.size_filename &&
        unzGetCurrentFileInfo64(zip, &info, name.data(), uLong(name.size() + 1), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // Cuts at an embedded zero, so the name that is checked and the name that is written are the
    // same.
    name.resize(std::strlen(name.c_str()));
    return true;
}

bool WriteEntry(unzFile zip, const std::string& target)
{
    size_t slash = target.rfind('/');
    if (slash != std::string::npos && !MakeFolders(target.substr(0, slash)))
        return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    // An existing file is replaced. If the open fails, the loop is skipped but the archive entry
    // is still closed below.
    FILE* file = std::fopen(target.c_str(), "wb");
    bool ok = file != nullptr;
    char buffer[16384];
    while (ok) {
        int read = unzReadCurrentFile(zip, buffer, sizeof(buffer));
        if (read < 0)
            ok = false;
        if (read <= 0)
            break;
        ok = std::fwrite(buffer, 1, size_t(read), file) == size_t(read);
    }
    // Closing flushes buffered data, so a full disk may show up only here.
    if (file && std::fclose(file) != 0)
        ok = false;
    // Also reports a checksum mismatch of the whole entry.
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        ok = false;
    // A damaged entry leaves no file that looks whole.
    if (!ok && file)
        std::remove(target.c_str());
    return ok;
}

} // namespace

// Judges whole path parts: "a/../b" is refused even though it would end up inside, while "a..b"
// passes. Null and empty names are refused too.
bool IsSafeEntryName(const char* name)
{
    if (!name || !*name || name[0] == '/' || std::strchr(name, '\\'))
        return false;
    const char* part = name;
    while (*part) {
        const char* end = std::strchr(part, '/');
        size_t length = end ? size_t(end - part) : std::strlen(part);
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return false;
        if (!end)
            break;
        part = end + 1;
    }
    return true;
}

ZipUnpackResult UnpackZipArchive(const char* archivePath, const char* folder)
{
    unzFile zip = unzOpen64(archivePath);
    if (!zip) {
        PellixLog("Unable to open the archive %s", archivePath);
        return ZipUnpackResult::Failed;
    }
    // Every name first: a refused archive writes nothing.
    std::string name;
    int status = unzGoToFirstFile(zip);
    for (; status == UNZ_OK; status = unzGoToNextFile(zip)) {
        if (!ReadEntryName(zip, name)) {
            // Sends an unreadable name to the damaged-archive branch below, since only the
            // end-of-list status counts as a full pass.
            status = UNZ_BADZIPFILE;
            break;
        }
        if (!IsSafeEntryName(name.c_str())) {
            PellixLog("Refused the archive %s: the entry \"%s\" would land outside %s", archivePath, name.c_str(),
                      folder);
            unzClose(zip);
            return ZipUnpackResult::Refused;
        }
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        PellixLog("The archive %s is damaged", archivePath);
        unzClose(zip);
        return ZipUnpackResult::Failed;
    }

    ZipUnpackResult result = ZipUnpackResult::Complete;
    if (!MakeFolders(folder))
        result = ZipUnpackResult::Failed;
    for (status = unzGoToFirstFile(zip); result == ZipUnpackResult::Complete && status == UNZ_OK;
         status = unzGoToNextFile(zip)) {
        if (!ReadEntryName(zip, name)) {
            result = ZipUnpackResult::Failed;
            break;
        }
        std::string target = std::string(folder) + "/" + name;
        // A trailing slash marks a folder entry and is dropped before the folder is made. back()
        // needs a non-empty name, which the first pass has ensured.
        bool ok = name.back() == '/' ? MakeFolders(target.substr(0, target.size() - 1)) : WriteEntry(zip, target);
        if (!ok) {
            PellixLog("Unable to unpack \"%s\" of %s into %s", name.c_str(), archivePath, folder);
            result = ZipUnpackResult::Failed;
        }
    }
    unzClose(zip);
    return result;
}
