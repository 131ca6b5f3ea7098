#pragma once
// The character file (type 1018, "CHR V2.0" or "V2.1"): a 100-byte header
// with the character's name and quick slots, then the creature's image.
// Offsets and lengths come from the file and are checked against its size
// before anything is built.

#include <cstddef>
#include <cstdint>

namespace CharacterFile {

constexpr int kResType = 1018;
constexpr int kBiographyType = 1022;
constexpr uint32_t kHeaderSize = 100;
// Shorter files hold no creature at all.
constexpr uint32_t kMinimumSize = 110;

constexpr size_t kVersion = 4;
constexpr size_t kName = 8;
constexpr size_t kNameSize = 32;
constexpr size_t kDataOffset = 40;
constexpr size_t kDataLength = 44;
// The quick buttons' slots, abilities and spell names: the creature's
// 52-byte quick-slot block.
constexpr size_t kQuickSlots = 48;

// Biographies of imported characters and of edited party members live
// under one reference per party slot.
constexpr uint32_t kBiographyBase = 0xF0000D;
constexpr uint32_t kBiographyLast = kBiographyBase + 5;
constexpr uint32_t kDefaultBiography = 0xF003B0;

} // namespace CharacterFile
