/*
 * Collects files and tile sets, then writes them as one archive. AddFile and AddTileSet queue data
 * together with the padding Pad has gathered; Build writes all files, then all tile sets, and last
 * the table with the offsets it noted on the way. Build changes no state and can be called again.
 */
#include "tools/datakit/ZarcWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

uint32_t ZarcWriter::AddFile(const std::string& bytes, uint16_t type)
{
    m_files.push_back({m_pending, bytes, type, 0, 0});
    // Padding belongs to one item only; what is gathered after the last item is not written.
    m_pending = 0;
    return uint32_t(m_files.size() - 1);
}

uint32_t ZarcWriter::AddTileSet(const std::vector<std::string>& tiles, uint16_t type)
{
    std::string bytes;
    for (const std::string& t : tiles)
        bytes += t;
    // The first tile's size stands for all of them.
    const uint32_t tileSize = tiles.empty() ? 0 : uint32_t(tiles[0].size());
    m_tileSets.push_back({m_pending, bytes, type, uint32_t(tiles.size()), tileSize});
    m_pending = 0;
    return uint32_t(m_tileSets.size());
}

std::string ZarcWriter::Build() const
{
    ByteWriter w;
    w.Bytes("ZARCV1  ");
    w.U32(uint32_t(m_files.size()));
    w.U32(uint32_t(m_tileSets.size()));
    // The table's place is known only after the data, so a zero holds the slot until PatchU32. One
    // unpadded 5-byte file puts the table at 25.
    const size_t tableOffsetAt = w.Size();
    w.U32(0);
    std::vector<uint32_t> fileOffsets, tileOffsets;
    for (const Item& f : m_files) {
        w.Bytes(std::string(f.pad, '\0'));
        fileOffsets.push_back(uint32_t(w.Size()));
        w.Bytes(f.bytes);
    }
    for (const Item& t : m_tileSets) {
        w.Bytes(std::string(t.pad, '\0'));
        tileOffsets.push_back(uint32_t(w.Size()));
        w.Bytes(t.bytes);
    }
    w.PatchU32(tableOffsetAt, uint32_t(w.Size()));
    for (size_t i = 0; i < m_files.size(); ++i) {
        w.U32(uint32_t(i));
        w.U32(fileOffsets[i]);
        w.U32(uint32_t(m_files[i].bytes.size()));
        w.U16(m_files[i].type);
        w.U16(0);
    }
    for (size_t i = 0; i < m_tileSets.size(); ++i) {
        // Set numbers start at 1 and sit above the low 14 bits: the first is 16384, the second
        // 32768.
        w.U32(uint32_t((i + 1) << 14));
        w.U32(tileOffsets[i]);
        w.U32(m_tileSets[i].tileCount);
        w.U32(m_tileSets[i].tileSize);
        w.U16(m_tileSets[i].type);
        w.U16(0);
    }
    return w.Str();
}

} // namespace datakit
