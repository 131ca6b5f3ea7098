#pragma once
// Writes save archives ("SAV V1.0", zlib-compressed entries), including
// damaged forms for the reader's error paths.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct SaveEntry {
    std::string name;   // "NAME.ext"
    std::string bytes;  // uncompressed data
};

// One entry: N, the name with its NUL, the uncompressed size, the
// compressed size and the data compressed at level 9.
std::string SaveArchiveEntry(const SaveEntry& entry);
// An entry with the given fields as they stand (sizes may lie, the data
// need not be zlib).
std::string SaveArchiveRawEntry(const std::string& name, uint32_t unpackedSize, const std::string& packed);
// The signature followed by the entries.
std::string SaveArchive(const std::vector<SaveEntry>& entries);

// The entry names of an archive in file order; stops at the first entry
// that does not fit the bytes.
std::vector<std::string> SaveArchiveNames(const std::string& archive);

} // namespace datakit
