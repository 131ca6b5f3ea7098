/*
 * Wraps a C stdio stream in a file class and adds path helpers. Open records the resolved path,
 * tries the name as given, then looks for the same name in other letter case, and may finally
 * create the file. Reading, writing and seeking go through the one stream pointer, and without a
 * stream they do nothing and return 0. Status comes from the recorded path, not from the stream.
 */
#include "pellix/base/CFile.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxPath = 259;

// Stream modes indexed by (access bits) XOR 2: read-write, (none), read, write.
const char* const kStreamModes[4] = {"r+", "", "r", "w+"};

// Slash, backslash and colon all end a folder part. A path ending in one of them gives an empty
// name.
const char* NamePart(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\' || *p == ':')
            name = p + 1;
    return name;
}

// Finds, in the folder of the path, the first name (in sorted order) equal
// to the path's last component without regard to ASCII case; the path of
// that entry goes to out.
bool FindNameIgnoringCase(const char* path, CString& out)
{
    char cut[kMaxPath + 1];
    std::snprintf(cut, sizeof(cut), "%s", path);
    char* slash = std::strrchr(cut, '/');
    const char* folder = ".";
    const char* name = cut;
    if (slash != nullptr) {
        *slash = '\0';
        // For a file directly under the root, cutting at the slash leaves an empty string, so "/"
        // is named explicitly. Only the last component is matched loosely; the folder must be
        // spelled exactly.
        folder = slash == cut ? "/" : cut;
        name = slash + 1;
    }
    struct dirent** entries = nullptr;
    int count = scandir(folder, &entries, nullptr, alphasort);
    if (count < 0)
        return false;
    bool found = false;
    // The loop runs on after a match because each entry from scandir has to be freed.
    for (int i = 0; i < count; ++i) {
        if (!found && strcasecmp(entries[i]->d_name, name) == 0) {
            CString joined = slash == nullptr ? CString(entries[i]->d_name)
                                              : CString(slash == cut ? "" : cut) + "/" + entries[i]->d_name;
            out = joined.Left(int(kMaxPath));
            found = true;
        }
        std::free(entries[i]);
    }
    std::free(entries);
    return found;
}

} // namespace

// Returns the full name's length plus the terminator, even when the copy was cut short: "a.wav"
// gives 6. A null buffer just asks for that size.
int GetFileNamePart(const char* path, char* buffer, int size)
{
    const char* name = NamePart(path);
    if (buffer == nullptr)
        return int(std::strlen(name)) + 1;
    if (size > 0)
        std::snprintf(buffer, size_t(size), "%s", name);
    return int(std::strlen(name)) + 1;
}

int MakeFullPath(CString& fullPath, const char* path)
{
    char resolved[PATH_MAX];
    // realpath succeeds only for paths that exist. If both attempts fail, fullPath is left
    // unchanged and 0 is returned.
    if (realpath(path, resolved) != nullptr) {
        fullPath = resolved;
        return 1;
    }
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)) == nullptr)
        return 0;
    CString joined = CString(cwd) + "/" + path;
    if (realpath(joined, resolved) != nullptr) {
        fullPath = resolved;
        return 1;
    }
    return 0;
}

CFile::CFile() = default;

CFile::~CFile()
{
    if (m_pStream != nullptr && m_bOpen) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
        m_bOpen = false;
        m_strFileName.Empty();
    }
}

int64_t CFile::GetPosition() const
{
    return m_pStream == nullptr ? 0 : int64_t(ftello(m_pStream));
}

CString CFile::GetFileName() const
{
    CFileStatus status;
    // The result can be ignored, since GetStatus sets the name before anything in it can fail.
    GetStatus(status);
    char name[256];
    GetFileNamePart(status.m_szFullName, name, sizeof(name));
    return CString(name);
}

CString CFile::GetFileTitle() const
{
    return CString();
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

void CFile::SetFilePath(const char* path)
{
    m_strFileName = path;
}

int CFile::Open(const char* path, uint32_t flags)
{
    m_bOpen = false;
    m_pStream = nullptr;
    m_strFileName.Empty();
    MakeFullPath(m_strFileName, path);

    // Access bits 0 pick index 2, "r"; bits 1 pick index 3, "w+"; bits 2 pick index 0, "r+".
    const char* mode = kStreamModes[(flags & 3) ^ 2];
    m_pStream = std::fopen(path, mode);
    if (m_pStream == nullptr) {
        CString found;
        // Tried before creating, so an existing file in other letter case is used instead of
        // making a second one beside it.
        if (FindNameIgnoringCase(path, found)) {
            m_strFileName = found;
            m_pStream = std::fopen(found, mode);
        } else if (flags & modeCreate) {
            m_pStream = std::fopen(path, (flags & modeNoTruncate) ? "a+" : "w");
        } else {
            return 0;
        }
        if (m_pStream == nullptr)
            return 0;
    }
    m_bOpen = true;
    return 1;
}

int64_t CFile::Seek(int32_t offset, uint32_t origin)
{
    static const int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // An origin above 2 moves nothing. The position is returned either way.
    if (m_pStream != nullptr && origin <= 2)
        fseeko(m_pStream, off_t(offset), kWhence[origin]);
    return GetPosition();
}

void CFile::SetLength(uint32_t length)
{
    if (m_pStream == nullptr)
        return;
    // Buffered writes must reach the file before its size is set, or they could land after the cut
    // and change it again.
    std::fflush(m_pStream);
    if (ftruncate(fileno(m_pStream), off_t(length)) != 0)
        return;
}

uint64_t CFile::GetLength() const
{
    if (m_pStream == nullptr)
        return 0;
    // Measuring moves the stream to its end, so the caller's position is saved and restored.
    off_t position = ftello(m_pStream);
    fseeko(m_pStream, 0, SEEK_END);
    off_t length = ftello(m_pStream);
    fseeko(m_pStream, position, SEEK_SET);
    return length < 0 ? 0 : uint64_t(length);
}

uint32_t CFile::Read(void* buffer, uint32_t count)
{
    if (count == 0 || m_pStream == nullptr)
        return 0;
    return uint32_t(std::fread(buffer, 1, count, m_pStream));
}

uint32_t CFile::Write(const void* buffer, uint32_t count)
{
    if (count == 0 || m_pStream == nullptr)
        return 0;
    return uint32_t(std::fwrite(buffer, 1, count, m_pStream));
}

void CFile::Abort()
{
    if (m_pStream != nullptr)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    m_bOpen = false;
    m_strFileName.Empty();
}

int CFile::Flush()
{
    if (m_pStream == nullptr)
        return 0;
    return std::fflush(m_pStream);
}

void CFile::Close()
{
    if (m_pStream != nullptr)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    m_bOpen = false;
    m_strFileName.Empty();
}

// Without an open stream this succeeds with just the name filled in and the rest zero. With one, 0
// means the recorded path couldn't be examined.
int CFile::GetStatus(CFileStatus& status) const
{
    status.m_ctime = status.m_mtime = status.m_atime = 0;
    status.m_size = 0;
    status.m_attribute = 0;
    status.m_szFullName = m_strFileName;
    if (m_pStream == nullptr)
        return 1;
    struct stat info;
    if (stat(m_strFileName, &info) != 0)
        return 0;
    status.m_mtime = int64_t(info.st_mtime);
    // A zero change or access time is replaced by the modification time.
    status.m_ctime = info.st_ctime != 0 ? int64_t(info.st_ctime) : status.m_mtime;
    status.m_atime = info.st_atime != 0 ? int64_t(info.st_atime) : status.m_mtime;
    status.m_size = uint32_t(info.st_size);
    return 1;
}

// Returns 0 on success and -1 on failure, unlike Open, where 0 means failure.
int CFile::Remove(const char* path)
{
    return std::remove(path) == 0 ? 0 : -1;
}
