/*
 * Walks the EBML element tree recursively and stops at the first element that reaches past its
 * parent. For each element Id and Size decode the header and move the offset on, Elements compares
 * the size with the room left, and master elements are entered in turn. The offset is handed on by
 * reference while the element count is shared by all levels, so the limit covers the whole walk.
 */
#include "pellix/movie/WebmSizes.h"

#include <cstdio>

namespace {

// Bounds the recursion. A master element at this depth has its own size checked, but its children
// are not visited.
constexpr int kMaxDepth = 16;
// Cannot clash with a real size, which has at most 56 value bits.
constexpr uint64_t kUnknownSize = ~uint64_t(0);

// Elements that hold elements: the walk goes into these.
bool IsMaster(uint32_t id)
{
    switch (id) {
    case 0x1A45DFA3:  // EBML header
    case 0x18538067:  // Segment
    case 0x114D9B74: case 0x4DBB:  // SeekHead, Seek
    case 0x1549A966: case 0x6924:  // Info, ChapterTranslate
    case 0x1F43B675: case 0x5854:  // Cluster, SilentTracks
    case 0xA0: case 0x75A1: case 0xA6: case 0x8E: case 0xE8:  // BlockGroup and its parts
    case 0x1654AE6B: case 0xAE:  // Tracks, TrackEntry
    case 0xE0: case 0x55B0: case 0x55D0: case 0x7670:  // Video, Colour, MasteringMetadata, Projection
    case 0xE1: case 0x6624: case 0xE2: case 0xE3: case 0xE4: case 0xE9:  // Audio, track operations
    case 0x6D80: case 0x6240: case 0x5034: case 0x5035: case 0x47E7:  // content encodings
    case 0x1C53BB6B: case 0xBB: case 0xB7: case 0xDB:  // Cues
    case 0x1941A469: case 0x61A7:  // Attachments
    case 0x1043A770: case 0x45B9: case 0xB6: case 0x8F: case 0x80: case 0x6944: case 0x6911:  // Chapters
    case 0x1254C367: case 0x7373: case 0x63C0: case 0x67C8:  // Tags
        return true;
    default:
        return false;
    }
}

class Walk {
public:
    Walk(const uint8_t* data, std::string* why) : m_data(data), m_why(why) {}

    // Elements from `at` to `end`; false on the first that does not fit.
    bool Elements(uint64_t at, uint64_t end, int depth)
    {
        while (at < end) {
            if (++m_count > kMaxElements)
                return true;  // the parser checks the rest as it reads
            uint32_t id = 0;
            uint64_t size = 0;
            const uint64_t start = at;
            // Id relies on the loop's at < end for its first byte; Size must test again, as the id
            // may have used up the last byte.
            if (!Id(at, end, id) || !Size(at, end, size))
                return Fail(start, "element header cut short");
            if (size == kUnknownSize) {
                if (!IsMaster(id))
                    return Fail(start, "element of unknown size");
                // A master element of unknown size is taken to fill the rest of its parent: at
                // offset 40 of a parent ending at 100 it gets 60 bytes.
                size = end - at;
            } else if (size > end - at) {
                char text[96];
                snprintf(text, sizeof text, "element %X of %llu bytes past its parent", id,
                         static_cast<unsigned long long>(size));
                return Fail(start, text);
            }
            if (IsMaster(id) && depth < kMaxDepth && !Elements(at, at + size, depth + 1))
                return false;
            at += size;
        }
        return true;
    }

private:
    static constexpr uint64_t kMaxElements = 1u << 20;

    // The leading zero bits of the first byte give the length, and the marker bit stays in the id:
    // 0x45 0xB9 has its marker in the second bit, so two bytes are read as 0x45B9, the form
    // IsMaster compares. Ids over four bytes fail.
    bool Id(uint64_t& at, uint64_t end, uint32_t& id)
    {
        const uint8_t first = m_data[at];
        int length = 1;
        while (length <= 4 && !(first & (0x80 >> (length - 1))))
            ++length;
        if (length > 4 || uint64_t(length) > end - at)
            return false;
        id = 0;
        for (int i = 0; i < length; ++i)
            id = id << 8 | m_data[at + uint64_t(i)];
        at += uint64_t(length);
        return true;
    }

    bool Size(uint64_t& at, uint64_t end, uint64_t& size)
    {
        if (at >= end)
            return false;
        const uint8_t first = m_data[at];
        int length = 1;
        while (length <= 8 && !(first & (0x80 >> (length - 1))))
            ++length;
        if (length > 8 || uint64_t(length) > end - at)
            return false;
        // Unlike in an id, the marker bit is removed: 0x42 0x10 has length 2, leaving 0x02 and
        // then 0x210, which is 528.
        size = first & (0xFF >> length);
        // All value bits set means unknown size, as in the single byte 0xFF. At length 8 the first
        // byte has no value bits, so the seven bytes after it decide.
        bool allOnes = size == (0xFFu >> length);
        for (int i = 1; i < length; ++i) {
            const uint8_t b = m_data[at + uint64_t(i)];
            allOnes = allOnes && b == 0xFF;
            size = size << 8 | b;
        }
        at += uint64_t(length);
        if (allOnes)
            size = kUnknownSize;
        return true;
    }

    bool Fail(uint64_t at, const char* what)
    {
        char text[160];
        snprintf(text, sizeof text, "%s at offset %llu", what, static_cast<unsigned long long>(at));
        if (m_why)
            *m_why = text;
        return false;
    }

    const uint8_t* m_data;
    std::string* m_why;
    uint64_t m_count = 0;
};

} // namespace

bool WebmElementSizesFit(const uint8_t* data, size_t size, std::string* why)
{
    // Null data fails without writing a reason. A size of 0 passes, as the loop never runs, so
    // Open turns empty data away itself.
    if (data == nullptr)
        return false;
    return Walk(data, why).Elements(0, size, 0);
}
