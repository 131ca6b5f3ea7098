/*
 * Collects archive paths and resource entries in call order, then lays them out as one key file in
 * Build. The table positions are worked out first, so the file is written in one pass.
 */
#include "tools/datakit/KeyFileWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

uint32_t KeyFileWriter::AddArchive(const std::string& path)
{
    m_archives.push_back(path);
    return uint32_t(m_archives.size() - 1);
}

void KeyFileWriter::AddResource(const std::string& name, uint16_t type, uint32_t locator)
{
    m_resources.push_back({name, type, locator});
}

std::string KeyFileWriter::Build() const
{
    // With 2 archives and 3 resources, the resource table starts at 24 + 24 = 48 and the paths at
    // 48 + 42 = 90.
    const uint32_t archiveTable = 24;
    const uint32_t resourceTable = archiveTable + 12 * uint32_t(m_archives.size());
    uint32_t pathOffset = resourceTable + 14 * uint32_t(m_resources.size());
    ByteWriter w;
    w.Bytes("KEY ");
    w.Bytes("V1  ");
    w.U32(uint32_t(m_archives.size()));
    w.U32(uint32_t(m_resources.size()));
    w.U32(archiveTable);
    w.U32(resourceTable);
    for (const std::string& path : m_archives) {
        w.U32(0);  // archive length: not used by readers
        w.U32(pathOffset);
        w.U16(uint16_t(path.size() + 1));
        w.U16(0);
        // Advances past the path and its NUL, so the path loop below must keep this order and
        // terminator.
        pathOffset += uint32_t(path.size() + 1);
    }
    for (const Resource& r : m_resources) {
        w.Fixed(r.name, 8);
        w.U16(r.type);
        w.U32(r.locator);
    }
    for (const std::string& path : m_archives) {
        w.Bytes(path);
        w.U8(0);
    }
    return w.Str();
}

} // namespace datakit
