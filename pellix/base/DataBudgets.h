#pragma once
// What a header read from outside data may ask the program to allocate.
// Every reader checks a size from a header against the data it has and
// against these budgets before allocating; a refusal logs one line naming the
// resource. The budgets lie far above anything real data holds, so only
// damaged or hostile files meet them.

#include <cstdint>

// Cells of a rows-and-columns table (columns x rows): about four million,
// hundreds of times the largest real table.
constexpr uint64_t kMaxTableCells = uint64_t(4) << 20;
// Cells of all the tables the rule tables load when the game object is
// built: twice one table's budget; the tables of real data together hold a
// small fraction of it.
constexpr uint64_t kMaxStartupTableCells = uint64_t(8) << 20;
// A decoded image, 4 bytes a pixel: 256 MiB, an 8192 x 8192 picture.
constexpr uint64_t kMaxImageBytes = uint64_t(256) << 20;
// One sound decoded whole into memory: 512 MiB, about 50 minutes of 16-bit
// stereo at 44.1 kHz.
constexpr uint64_t kMaxSoundBytes = uint64_t(512) << 20;
// One packet of the session layer as a peer announces it: 32 MiB, the
// largest packet the direct transport (ENet) takes, thousands of times the
// largest game message.
constexpr uint64_t kMaxSessionPacketBytes = uint64_t(32) << 20;
