/*
 * Builds save archives entry by entry and reads their names back. SaveArchive compresses through
 * SaveArchiveEntry, which leaves the field layout to SaveArchiveRawEntry; SaveArchiveNames walks
 * that same layout, so the two must change together.
 */
#include "tools/datakit/SaveArchiveWriter.h"

#include "tools/datakit/ByteWriter.h"

#include <zlib.h>

namespace datakit {

std::string SaveArchiveRawEntry(const std::string& name, uint32_t unpackedSize, const std::string& packed)
{
    ByteWriter w;
    w.U32(uint32_t(name.size() + 1));
    w.Bytes(name);
    w.U8(0);
    w.U32(unpackedSize);
    w.U32(uint32_t(packed.size()));
    w.Bytes(packed);
    return w.Str();
}

std::string SaveArchiveEntry(const SaveEntry& entry)
{
    uLongf length = compressBound(entry.bytes.size());
    std::string packed(length, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(entry.bytes.data()),
              entry.bytes.size(), 9);
    packed.resize(length);
    return SaveArchiveRawEntry(entry.name, uint32_t(entry.bytes.size()), packed);
}

std::string SaveArchive(const std::vector<SaveEntry>& entries)
{
    std::string archive = "SAV V1.0";
    for (const SaveEntry& e : entries)
        archive += SaveArchiveEntry(e);
    return archive;
}

std::vector<std::string> SaveArchiveNames(const std::string& archive)
{
    // Needs four bytes at the position. The uint8_t casts stop a negative char from spreading its
    // sign into the higher bytes.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(archive[at])) | uint32_t(uint8_t(archive[at + 1])) << 8
            | uint32_t(uint8_t(archive[at + 2])) << 16 | uint32_t(uint8_t(archive[at + 3])) << 24;
    };
    std::vector<std::string> names;
    size_t pos = 8;
    while (pos + 4 <= archive.size()) {
        const uint32_t n = u32(pos);
        // A zero length would make n - 1 wrap around. Only the name and both sizes must fit here,
        // so an entry with cut data is still listed.
        if (n == 0 || pos + 4 + n + 8 > archive.size())
            break;
        names.push_back(archive.substr(pos + 4, n - 1));
        const uint32_t z = u32(pos + 4 + n + 4);
        // A name of 3 characters (n = 4) with 10 packed bytes moves on by 26.
        pos += 4 + n + 8 + z;
    }
    return names;
}

} // namespace datakit
