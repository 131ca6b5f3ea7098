/*
 * Reads a folder's matching entries into an array in one go and then steps through it. FindFile
 * fills the array and sets the root, FindNextFile moves the index on and refreshes the stat data,
 * and the name, path and directory queries read that shared state. After a successful FindFile no
 * entry is current until the first FindNextFile; another FindFile or Close frees the array.
 */
#include "pellix/base/CFileFind.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxPattern = 259;
constexpr int kMaxRoot = 1023;

// Scans a folder (sorted by name), keeping the entries accepted by keep;
// returns the count, -1 when the folder cannot be read.
template <typename Keep>
int ScanFolder(const char* folder, struct dirent*** out, Keep keep)
{
    struct dirent** entries = nullptr;
    int count = scandir(folder[0] == '\0' ? "." : folder, &entries, nullptr, alphasort);
    if (count < 0) {
        *out = nullptr;
        return -1;
    }
    // Accepted entries are packed to the front of the same array. kept never passes i, so no
    // unread slot is overwritten; a rejected entry is freed here because scandir allocates each
    // one separately.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (keep(entries[i]->d_name))
            entries[kept++] = entries[i];
        else
            std::free(entries[i]);
    }
    if (kept == 0) {
        std::free(entries);
        entries = nullptr;
    }
    *out = entries;
    return kept;
}

} // namespace

CFileFind::CFileFind() = default;

CFileFind::~CFileFind()
{
    Close();
}

// Also runs with a count of -1 from a failed scan: the loop then does nothing and freeing the null
// array has no effect. The root and the last stat data are left as they were.
void CFileFind::Close()
{
    for (int i = 0; i < m_nCount; ++i)
        std::free(m_ppEntries[i]);
    std::free(m_ppEntries);
    m_ppEntries = nullptr;
    m_nCount = 0;
    m_nIndex = -1;
}

CString CFileFind::GetFileName() const
{
    if (!HasCurrent())
        return CString();
    return CString(m_ppEntries[m_nIndex]->d_name);
}

CString CFileFind::GetFilePath() const
{
    CString path = m_strRoot;
    int length = path.GetLength();
    // With no root the name stands alone (it lies in the current folder).
    if (length > 0 && path[length - 1] != '/' && path[length - 1] != '\\')
        path += m_chDirSeparator;
    path += GetFileName();
    return path;
}

CString CFileFind::GetFileTitle() const
{
    return CString();
}

CString CFileFind::GetFileURL() const
{
    return CString("file://");
}

CString CFileFind::GetRoot() const
{
    return m_strRoot;
}

// The last dot decides: "a.tar.gz" gives "a.tar" and ".gz", while ".profile" gives an empty title.
void CFileFind::SplitFileName(CString& title, CString& extension) const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    if (dot < 0) {
        title.Empty();
        extension.Empty();
        return;
    }
    title = name.Left(dot);
    extension = name.Mid(dot);
}

// Reads the stat data stored by FindNextFile; zeroed data, as after a failed stat, answers 0.
int CFileFind::MatchesMask(uint32_t mask) const
{
    if ((mask & attribDirectory) == 0)
        return 0;
    return S_ISDIR(m_status.st_mode) ? 1 : 0;
}

int CFileFind::IsDots() const
{
    if (m_nCount == 0 || !HasCurrent() || !MatchesMask(attribDirectory))
        return 0;
    const char* name = m_ppEntries[m_nIndex]->d_name;
    return (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) ? 1 : 0;
}

int CFileFind::FindFile(const char* pattern)
{
    Close();
    char copy[kMaxPattern + 1];
    std::snprintf(copy, sizeof(copy), "%s", pattern == nullptr ? "" : pattern);

    CString folder;
    CString mask;
    bool hasMask = false;
    const char* star = std::strchr(copy, '*');
    if (star != nullptr) {
        hasMask = true;
        if (std::strcmp(star, "*.*") == 0) {
            mask = "*";
            folder = CString(copy, int(star - copy));
        } else {
            const char* slash = std::strrchr(copy, '/');
            mask = slash == nullptr ? copy : slash + 1;
            folder = slash == nullptr ? CString() : CString(copy, int(slash - copy) + 1);
        }
    } else {
        folder = copy;
    }

    // With flags 0 a '*' also matches a leading dot, so "." and ".." can be among the results and
    // a walk has to skip them with IsDots.
    auto matchesMask = [&](const char* name) {
        return !hasMask || fnmatch(mask, name, 0) == 0;
    };
    m_nCount = ScanFolder(folder, &m_ppEntries, matchesMask);

    if (m_nCount <= 0) {
        // Second try: the pattern's last component as a name in its parent
        // folder, without regard to case.
        const char* slash = std::strrchr(copy, '/');
        // "/name" keeps "/" as its parent, because an empty folder would be scanned as ".".
        CString parent = slash == nullptr ? CString() : CString(copy, slash == copy ? 1 : int(slash - copy));
        const char* last = slash == nullptr ? copy : slash + 1;
        m_nCount = ScanFolder(parent, &m_ppEntries,
                              [&](const char* name) { return strcasecmp(name, last) == 0 && matchesMask(name); });
        if (m_nCount <= 0) {
            Close();
            return 0;
        }
    }

    // The root loses its trailing separator except at the top: "dir/" gives "dir", "/" stays "/",
    // and an empty folder stays empty.
    int cut = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
    m_strRoot = cut > 0 ? folder.Left(cut) : (cut == 0 ? CString("/") : folder);
    if (m_strRoot.GetLength() > kMaxRoot)
        m_strRoot = m_strRoot.Left(kMaxRoot);
    m_nIndex = -1;
    return 1;
}

// The return value speaks of the entries after the current one: three entries give 1, 1, 0, and
// the entry is still to be used after that 0. A fourth call also returns 0 but leaves no current
// entry.
int CFileFind::FindNextFile()
{
    ++m_nIndex;
    if (m_nCount == 0 || m_nIndex >= m_nCount)
        return 0;
    CString path = m_strRoot.IsEmpty() ? CString() : m_strRoot + "/";
    path += m_ppEntries[m_nIndex]->d_name;
    // stat follows links, so a link to nothing fails here and reads as a non-directory of length 0
    // instead of showing the previous entry's data.
    if (stat(path, &m_status) != 0)
        std::memset(&m_status, 0, sizeof(m_status));
    return m_nIndex + 1 < m_nCount ? 1 : 0;
}

uint32_t CFileFind::GetLength() const
{
    return uint32_t(m_status.st_size);
}
