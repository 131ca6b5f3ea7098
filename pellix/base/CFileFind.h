#pragma once
// Folder listing with shell wildcards. A pattern that finds nothing is tried
// again as a name in its parent folder without regard to ASCII case.
//
// The usual walk:
//     bool more = find.FindFile("dir/*.bmp");
//     while (more) { more = find.FindNextFile(); use find.GetFileName(); }

#include "pellix/base/CObject.h"
#include "pellix/base/CString.h"

#include <sys/stat.h>

#include <cstdint>

struct dirent;

class CFileFind : public CObject {
public:
    enum { attribDirectory = 0x10 };

    CFileFind();
    ~CFileFind() override;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // The current entry's name; empty when there is no current entry.
    virtual CString GetFileName() const;
    // Root, '/' (unless the root ends in one) and the name.
    virtual CString GetFilePath() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFileURL() const;
    virtual CString GetRoot() const;
    // Title before the last '.', extension from it; both empty without '.'.
    virtual void SplitFileName(CString& title, CString& extension) const;
    // Only the directory bit is answered.
    virtual int MatchesMask(uint32_t mask) const;
    virtual int IsDots() const;
    // 1 when at least one entry was found.
    virtual int FindFile(const char* pattern);
    // Makes the next entry current; 1 while more entries follow it.
    virtual int FindNextFile();

    void Close();
    uint32_t GetLength() const;
    bool IsDirectory() const { return MatchesMask(attribDirectory) != 0; }

protected:
    bool HasCurrent() const { return m_nIndex >= 0 && m_nIndex < m_nCount; }

    CString m_strRoot;
    int m_nIndex = -1;
    int m_nCount = 0;
    struct dirent** m_ppEntries = nullptr;
    struct stat m_status {};
    char m_chDirSeparator = '/';
};
