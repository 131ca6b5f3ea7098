#pragma once
// File object over a buffered standard stream. A name that is not found as
// written is looked up again in its folder without regard to ASCII case, so
// data written for a case-blind file system still opens here.

#include "pellix/base/CObject.h"
#include "pellix/base/CString.h"

#include <cstdint>
#include <cstdio>

struct CFileStatus {
    int64_t m_ctime = 0; // status-change time, standing in for creation
    int64_t m_mtime = 0;
    int64_t m_atime = 0;
    uint32_t m_size = 0;
    uint8_t m_attribute = 0;
    CString m_szFullName;
};

class CFile : public CObject {
public:
    enum OpenFlags : uint32_t {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
    };
    enum SeekPosition : uint32_t { begin = 0, current = 1, end = 2 };

    CFile();
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual int64_t GetPosition() const;
    // The name part of the stored path.
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(const char* path);
    // 1 when open, 0 on failure.
    virtual int Open(const char* path, uint32_t flags);
    virtual int64_t Seek(int32_t offset, uint32_t origin);
    virtual void SetLength(uint32_t length);
    virtual uint64_t GetLength() const;
    virtual uint32_t Read(void* buffer, uint32_t count);
    virtual uint32_t Write(const void* buffer, uint32_t count);
    virtual void Abort();
    virtual int Flush();
    virtual void Close();

    int GetStatus(CFileStatus& status) const;
    bool IsOpen() const { return m_bOpen && m_pStream != nullptr; }

    // 0 on success, -1 on failure.
    static int Remove(const char* path);

protected:
    FILE* m_pStream = nullptr;
    bool m_bOpen = false;
    CString m_strFileName;
};

// Copies the part of a path after its last '/', backslash or ':' into the
// buffer (at most size bytes, NUL included); with no buffer returns the
// length of that part + 1.
int GetFileNamePart(const char* path, char* buffer, int size);

// Stores the canonical absolute form of a path (links, "." and ".."
// resolved), falling back to the current folder + '/' + path; returns 0 and
// leaves the out path alone when neither resolves.
int MakeFullPath(CString& fullPath, const char* path);
