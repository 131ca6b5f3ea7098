/*
 * Assembles an area file from a header record and a growing body image that are kept apart until
 * Image() joins them. Section and block calls add bytes to the body and note their offset in the
 * header. Appending never moves earlier bytes, so offsets already handed out stay valid. Records
 * inside a section that point at other data need that data's offset first, so such data is
 * appended before them.
 */
#include "tools/datakit/AreaFileWriter.h"

namespace datakit {

AreaRecord& AreaRecord::U8(size_t at, uint8_t v)
{
    // at() throws std::out_of_range past the record's end; the wider setters and Text all pass
    // through here, so they share the check.
    m_bytes.at(at) = char(v);
    return *this;
}

AreaRecord& AreaRecord::U16(size_t at, uint16_t v)
{
    U8(at, uint8_t(v));
    return U8(at + 1, uint8_t(v >> 8));
}

AreaRecord& AreaRecord::U32(size_t at, uint32_t v)
{
    // Low half first: 0x11223344 is stored as 44 33 22 11.
    U16(at, uint16_t(v));
    return U16(at + 2, uint16_t(v >> 16));
}

AreaRecord& AreaRecord::Text(size_t at, const std::string& text, size_t width)
{
    // Writes the full width, so old bytes are cleared, and a text that fills the width gets no
    // terminator.
    for (size_t i = 0; i < width; ++i)
        U8(at + i, i < text.size() ? uint8_t(text[i]) : 0);
    return *this;
}

AreaSectionLayout AreaSectionLayoutOf(AreaSection section)
{
    // Each row is record size, offset field, count field, count width. The count lies before the
    // offset in some sections and after it in others, so the pairs cannot be derived from one
    // another.
    switch (section) {
    case AreaSection::Actors: return {272, 0x54, 0x58, 2};
    case AreaSection::Regions: return {196, 0x5C, 0x5A, 2};
    case AreaSection::SpawnPoints: return {200, 0x60, 0x64, 4};
    case AreaSection::Entrances: return {104, 0x68, 0x6C, 4};
    case AreaSection::Containers: return {192, 0x70, 0x74, 2};
    case AreaSection::Items: return {20, 0x78, 0x76, 2};
    case AreaSection::Vertices: return {4, 0x7C, 0x80, 2};
    case AreaSection::Sounds: return {212, 0x84, 0x82, 2};
    case AreaSection::Variables: return {84, 0x88, 0x8C, 2};
    case AreaSection::Doors: return {200, 0xA8, 0xA4, 4};
    case AreaSection::Statics: return {76, 0xB0, 0xAC, 4};
    case AreaSection::TiledObjects: return {104, 0xB8, 0xB4, 4};
    case AreaSection::MapNotes: return {52, 0xC4, 0xC8, 4};
    case AreaSection::Traps: return {28, 0xCC, 0xD0, 4};
    }
    return {0, 0, 0, 0};
}

AreaRecord AreaSectionRecord(AreaSection section)
{
    return AreaRecord(AreaSectionLayoutOf(section).recordSize);
}

AreaRecord AreaContainerRecord(const AreaContainer& c)
{
    AreaRecord r = AreaSectionRecord(AreaSection::Containers);
    r.Text(0x00, c.name, 32).I16(0x20, c.x).I16(0x22, c.y).U16(0x24, c.type).U16(0x26, c.lockDifficulty);
    r.U32(0x28, c.flags).U16(0x2C, c.trapDetectDifficulty).U16(0x2E, c.trapRemoveDifficulty);
    // The outline is a first vertex and a count; neither is checked against the vertex table.
    r.U16(0x30, c.trapped).U16(0x32, c.trapDetected).U32(0x50, c.outlineFirst).U16(0x54, c.outlineCount);
    r.Text(0x78, c.key, 8).U32(0x84, c.unpickableText);
    return r;
}

AreaFileWriter::AreaFileWriter() : m_header(kAreaHeaderSize), m_image(kAreaHeaderSize, '\0')
{
    m_header.Text(0, "AREAV1.0", 8);
}

uint32_t AreaFileWriter::Append(const std::string& bytes)
{
    const uint32_t at = uint32_t(m_image.size());
    m_image += bytes;
    return at;
}

void AreaFileWriter::Place(uint32_t at, const std::string& bytes)
{
    // Placing 10 bytes at 300 in a 284-byte image grows it to 310, with 284 to 299 zero. Bytes
    // already there are overwritten, not shifted.
    if (m_image.size() < at + bytes.size())
        m_image.resize(at + bytes.size(), '\0');
    m_image.replace(at, bytes.size(), bytes);
}

AreaFileWriter& AreaFileWriter::SectionFields(AreaSection section, uint32_t offset, uint32_t count)
{
    const AreaSectionLayout layout = AreaSectionLayoutOf(section);
    m_header.U32(layout.offsetField, offset);
    // A 4-byte write to a 2-byte count would spill into its neighbour: the actor count at 0x58 is
    // followed by the region count at 0x5A. Narrow counts keep the low 16 bits, so 65537 is stored
    // as 1.
    if (layout.countWidth == 2)
        m_header.U16(layout.countField, uint16_t(count));
    else
        m_header.U32(layout.countField, count);
    return *this;
}

namespace {

std::string Joined(const std::vector<AreaRecord>& records)
{
    std::string bytes;
    for (const AreaRecord& r : records)
        bytes += r.Bytes();
    return bytes;
}

} // namespace

AreaFileWriter& AreaFileWriter::Section(AreaSection section, const std::vector<AreaRecord>& records)
{
    // An empty list still sets the offset, to the current end, with count 0.
    return SectionFields(section, Append(Joined(records)), uint32_t(records.size()));
}

AreaFileWriter& AreaFileWriter::SectionAt(AreaSection section, const std::vector<AreaRecord>& records, uint32_t at)
{
    Place(at, Joined(records));
    return SectionFields(section, at, uint32_t(records.size()));
}

std::vector<AreaRecord> AreaFileWriter::Vertices(const std::vector<std::pair<int16_t, int16_t>>& points)
{
    std::vector<AreaRecord> records;
    for (const auto& [x, y] : points)
        records.push_back(AreaRecord(4).I16(0, x).I16(2, y));
    return records;
}

AreaFileWriter& AreaFileWriter::Explored(const std::string& bits)
{
    m_header.U32(0x9C, uint32_t(bits.size()));
    m_header.U32(0xA0, Append(bits));
    return *this;
}

AreaFileWriter& AreaFileWriter::Music(const AreaRecord& block)
{
    m_header.U32(0xBC, Append(block.Bytes()));
    return *this;
}

AreaFileWriter& AreaFileWriter::Rest(const AreaRecord& block)
{
    m_header.U32(0xC0, Append(block.Bytes()));
    return *this;
}

std::string AreaFileWriter::Image() const
{
    std::string image = m_image;
    // The header goes in last and into a copy, so fields may still be changed through Header() and
    // Image() called again.
    image.replace(0, kAreaHeaderSize, m_header.Bytes());
    return image;
}

} // namespace datakit
