#pragma once
// Area files ("AREA" "V1.0"): a 284-byte header, sections of fixed-size
// records found through the header's offset and count fields, and blocks of
// bytes (creature data, trap effects, the explored bitmap, the music and
// rest-encounter blocks). Records are built field by field at their
// offsets; sections and blocks go wherever the test puts them, so damaged
// images are as easy to write as sound ones.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

// A block of zero bytes with little-endian field setters.
class AreaRecord {
public:
    explicit AreaRecord(size_t size) : m_bytes(size, '\0') {}
    AreaRecord& U8(size_t at, uint8_t v);
    AreaRecord& U16(size_t at, uint16_t v);
    AreaRecord& U32(size_t at, uint32_t v);
    AreaRecord& I16(size_t at, int16_t v) { return U16(at, uint16_t(v)); }
    AreaRecord& I32(size_t at, int32_t v) { return U32(at, uint32_t(v)); }
    // Text cut or zero-padded to the width (names, resource names).
    AreaRecord& Text(size_t at, const std::string& text, size_t width);
    const std::string& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

enum class AreaSection {
    Actors, Regions, SpawnPoints, Entrances, Containers, Items, Vertices, Sounds,
    Variables, Doors, Statics, TiledObjects, MapNotes, Traps,
};

// The record size of a section and where the header keeps its offset and
// count (and how wide the count is).
struct AreaSectionLayout {
    size_t recordSize;
    size_t offsetField;
    size_t countField;
    size_t countWidth;  // 2 or 4
};
AreaSectionLayout AreaSectionLayoutOf(AreaSection section);

// Record sizes of the blocks.
constexpr size_t kAreaHeaderSize = 284;
constexpr size_t kAreaMusicSize = 144;
constexpr size_t kAreaRestSize = 228;

// A zero record of the section's size.
AreaRecord AreaSectionRecord(AreaSection section);

// A container record by its named fields, every other byte zero: where it
// stands, its lock (difficulty, flags, key, the text shown when it cannot be
// picked), its trap (detection and removal difficulty, armed, found) and its
// outline in the vertex table.
struct AreaContainer {
    std::string name;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t type = 0;
    uint16_t lockDifficulty = 0;
    uint32_t flags = 0;
    uint16_t trapDetectDifficulty = 0;
    uint16_t trapRemoveDifficulty = 0;
    uint16_t trapped = 0;
    uint16_t trapDetected = 0;
    uint32_t outlineFirst = 0;
    uint16_t outlineCount = 0;
    std::string key;
    uint32_t unpickableText = 0;
};
AreaRecord AreaContainerRecord(const AreaContainer& container);

class AreaFileWriter {
public:
    // The header: signed, every other field zero.
    AreaFileWriter();

    AreaRecord& Header() { return m_header; }

    // Appends bytes at the end of the image; returns their offset.
    uint32_t Append(const std::string& bytes);
    // Puts bytes at an offset, growing the image with zeros as needed;
    // bytes below 284 lie under the header, which covers them.
    void Place(uint32_t at, const std::string& bytes);

    // Appends the section's records and sets its offset and count.
    AreaFileWriter& Section(AreaSection section, const std::vector<AreaRecord>& records);
    // The same at a chosen offset.
    AreaFileWriter& SectionAt(AreaSection section, const std::vector<AreaRecord>& records, uint32_t at);
    // Sets a section's header fields only (for counts that lie).
    AreaFileWriter& SectionFields(AreaSection section, uint32_t offset, uint32_t count);

    // Vertex records, (x, y) pairs of 16 bits.
    static std::vector<AreaRecord> Vertices(const std::vector<std::pair<int16_t, int16_t>>& points);

    // Blocks whose offset the header holds: explored bitmap (size at 0x9C,
    // offset at 0xA0), music block (0xBC), rest-encounter block (0xC0).
    AreaFileWriter& Explored(const std::string& bits);
    AreaFileWriter& Music(const AreaRecord& block);
    AreaFileWriter& Rest(const AreaRecord& block);

    // The whole image; at least the header, however little was placed.
    std::string Image() const;

private:
    AreaRecord m_header;
    std::string m_image;  // the whole image; its first 284 bytes give way to the header
};

} // namespace datakit
