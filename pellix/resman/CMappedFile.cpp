/*
 * Gives access to a file, or to a window of a larger one, by mapping ranges into memory. Open maps
 * the whole window into m_view, and the reading calls work on that view and m_nPosition. OpenFile
 * and OpenWindow only set up the descriptor and bounds, so data is reached through MapRange
 * afterwards. A base and length of zero mark a descriptor that this object owns and closes.
 */
#include "pellix/resman/CMappedFile.h"

#include "pellix/resman/ResRoots.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

bool CMappedFile::Open(const char* szPath)
{
    Close();
    if (!dimmOpenInstallFile(szPath, *this))
        return false;
    return MapRange(0, 0, m_view);
}

bool CMappedFile::OpenFile(const char* szResolvedPath)
{
    Close();
    m_nBase = 0;
    m_nLength = 0;
    m_nDescriptor = open(szResolvedPath, O_RDONLY | O_CLOEXEC);
    if (m_nDescriptor < 0)
        return false;
    struct stat st;
    if (fstat(m_nDescriptor, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(m_nDescriptor);
        m_nDescriptor = -1;
        return false;
    }
    m_nFileSize = st.st_size;
    return true;
}

bool CMappedFile::OpenWindow(int nDescriptor, int64_t nFileSize, int64_t nBase, int64_t nLength)
{
    Close();
    // The length must be above zero because Close tells a window from an owned file by it.
    // Subtracting nBase from the file size avoids the overflow that nBase + nLength could cause.
    if (nDescriptor <= 0 || nBase < 0 || nLength <= 0 || nBase > nFileSize || nLength > nFileSize - nBase)
        return false;
    m_nDescriptor = nDescriptor;
    m_nFileSize = nFileSize;
    m_nBase = nBase;
    m_nLength = nLength;
    return true;
}

int64_t CMappedFile::GetWindowLength() const
{
    return m_nLength != 0 ? m_nLength : m_nFileSize - m_nBase;
}

bool CMappedFile::MapRange(uint64_t nOffset, uint64_t nSize, CResView& view) const
{
    view = CResView{};
    if (m_nDescriptor <= 0)
        return false;
    const uint64_t window = uint64_t(GetWindowLength());
    if (nSize == 0)
        nSize = window;
    // The range must lie inside the window: touching a mapped page past the
    // end of the file would fault rather than fail.
    if (nOffset > window || nSize > window - nOffset || nSize > UINT32_MAX)
        return false;
    if (nSize == 0)
        return false;  // an empty file or member: nothing to map
    const uint64_t page = uint64_t(getpagesize());
    const uint64_t start = uint64_t(m_nBase) + nOffset;
    // mmap needs a page-aligned file offset, so the range is widened at both ends. With 4096-byte
    // pages, a start of 5000 and a size of 100 map bytes 4096 to 8192, and the data begins 904
    // bytes into the mapping.
    const uint64_t mapStart = start / page * page;
    const uint64_t mapEnd = (start + nSize + page - 1) / page * page;
    // Private pages can be written in memory without changing the file, which also lets a
    // read-only descriptor be mapped writable.
    void* p = mmap(nullptr, mapEnd - mapStart, PROT_READ | PROT_WRITE, MAP_PRIVATE, m_nDescriptor, off_t(mapStart));
    if (p == MAP_FAILED)
        return false;
    view.m_pMapping = p;
    view.m_nOffset = uint32_t(start - mapStart);
    view.m_nMappedLength = uint32_t(mapEnd - mapStart);
    view.m_nSize = uint32_t(nSize);
    return true;
}

// Takes the page-aligned start and widened length, not the data pointer. The reset makes a second
// call on the same view harmless.
void CMappedFile::Unmap(CResView& view)
{
    if (view.m_pMapping != nullptr)
        munmap(view.m_pMapping, view.m_nMappedLength);
    view = CResView{};
}

void CMappedFile::Close()
{
    // Releases only the object's own view. Ranges mapped into other views outlive the descriptor
    // and need their own Unmap.
    Unmap(m_view);
    m_nPosition = 0;
    if (m_nBase == 0 && m_nLength == 0) {
        if (m_nDescriptor > 0)
            close(m_nDescriptor);
        m_nDescriptor = 0;
        m_nFileSize = 0;
    } else {
        // A window shares the archive's descriptor and never closes it.
        m_nDescriptor = 0;
        m_nFileSize = 0;
        m_nBase = 0;
        m_nLength = 0;
    }
}

void* CMappedFile::GetData() const
{
    if (m_view.m_pMapping == nullptr)
        return nullptr;
    return static_cast<char*>(m_view.m_pMapping) + m_view.m_nOffset;
}

// The result counts bytes, not items: asking for 10 items of 4 with 30 bytes left copies and
// returns 30, a partial item included.
size_t CMappedFile::Read(void* pBuffer, size_t nItemSize, size_t nCount)
{
    const size_t size = m_view.m_nSize;
    if (m_nPosition >= size || nItemSize == 0)
        return 0;
    const size_t want = nItemSize * nCount;
    const size_t n = std::min(want, size - m_nPosition);
    memcpy(pBuffer, static_cast<const char*>(GetData()) + m_nPosition, n);
    m_nPosition += n;
    return n;
}

int CMappedFile::Seek(long nOffset, int nOrigin)
{
    long from = 0;
    if (nOrigin == SEEK_CUR)
        from = long(m_nPosition);
    else if (nOrigin == SEEK_END)
        from = long(m_view.m_nSize);
    const long to = from + nOffset;
    // A target before the start becomes 0. One past the end is kept, and the next read returns 0.
    m_nPosition = to < 0 ? 0 : size_t(to);
    return 0;
}

size_t CMappedFile::ReadLine(char* pBuffer, size_t nCapacity)
{
    if (nCapacity == 0)
        return 0;
    const size_t size = m_view.m_nSize;
    const char* p = static_cast<const char*>(GetData());
    size_t n = 0;
    // One byte is held back for the NUL, so a long line comes out in pieces: with a capacity of 4,
    // "abcd" and its newline arrive as "abc", then "d" with the newline.
    while (n + 1 < nCapacity && m_nPosition < size) {
        const char c = p[m_nPosition++];
        pBuffer[n++] = c;
        if (c == '\n')
            break;
    }
    pBuffer[n] = '\0';
    return n;
}
