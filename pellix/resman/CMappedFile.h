#pragma once
// A file, or a window of a content archive, read through one private,
// writable memory mapping (copy-on-write: writes never reach the file), with a
// stream position over the mapped view.

#include "pellix/resman/CRes.h"

#include <cstddef>
#include <cstdint>

class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile() { Close(); }
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Opens a path through the install-path fallbacks (archive members and
    // language folders) and maps all of it.
    bool Open(const char* szPath);
    // Opens a real file read-only; base and length become 0 (the whole file).
    bool OpenFile(const char* szResolvedPath);
    // Makes this a window [nBase, nBase + nLength) of an already open file
    // whose descriptor stays owned by someone else.
    bool OpenWindow(int nDescriptor, int64_t nFileSize, int64_t nBase, int64_t nLength);
    // Maps bytes [base + nOffset, base + nOffset + nSize) into view; nSize 0
    // means the whole window. False when the range leaves the window or the
    // file, or the system refuses the mapping.
    bool MapRange(uint64_t nOffset, uint64_t nSize, CResView& view) const;
    static void Unmap(CResView& view);
    // Unmaps the view; closes the descriptor unless this is a window.
    void Close();

    size_t Read(void* pBuffer, size_t nItemSize, size_t nCount);
    int Seek(long nOffset, int nOrigin);
    long Tell() const { return long(m_nPosition); }
    // Bytes up to and including the first line feed, at most nCapacity - 1,
    // NUL-terminated; the number of bytes copied.
    size_t ReadLine(char* pBuffer, size_t nCapacity);

    bool IsOpen() const { return m_nDescriptor > 0; }
    void* GetData() const;
    uint32_t GetSize() const { return m_view.m_nSize; }
    int64_t GetWindowLength() const;

    int m_nDescriptor = 0;    // 0: not open; negative: a failed open
    int64_t m_nFileSize = 0;  // size of the underlying file
    int64_t m_nBase = 0;      // first byte of this file in the underlying file
    int64_t m_nLength = 0;    // window length, 0 for the whole file
    CResView m_view;
    size_t m_nPosition = 0;
};
