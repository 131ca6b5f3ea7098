#pragma once
// The string-override resources of version 1: the entry table (type 1031,
// 28-byte entries) and the chained 524-byte text pieces (type 1030).

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct OverridePiece {
    std::string text;   // up to 512 bytes (zero-padded)
    uint32_t next = 0xFFFFFFFF;
};

// Pieces laid end to end from offset 0; piece i starts at i x 524.
std::string WriteOverridePieces(const std::vector<OverridePiece>& pieces);
constexpr uint32_t kOverridePieceSize = 524;

struct OverrideEntryV1 {
    int32_t strref = 0;
    uint32_t firstPiece = 0;   // offset into the pieces resource
};

std::string WriteOverrideTableV1(const std::vector<OverrideEntryV1>& entries, uint32_t version = 1);

// Convenience: texts cut into chained pieces, returned as the two resources.
struct OverrideV1 {
    std::string table;
    std::string pieces;
};
OverrideV1 WriteOverridesV1(const std::vector<std::pair<int32_t, std::string>>& texts);

} // namespace datakit
