/*
 * Steps a read position through the frame from front to back: eleven bytes skipped, a 16-bit mask
 * of groups, then the body of each group whose bit is set. Position, facing and area name are
 * kept, other bodies only measured and stepped over. A frame that ends early returns what was read
 * so far, with whole still false.
 */
#pragma once
// Reads the groups of a creature snapshot frame ([0xFF, 'C', 57, payload])
// as a peer receives them, so tests can state what a snapshot carried.

#include <cstdint>
#include <cstring>
#include <string>

struct SpriteSnapshotSeen {
    bool whole = false;
    uint16_t groups = 0;
    int32_t x = 0, y = 0;
    int16_t facing = 0;
    std::string area;
};

inline SpriteSnapshotSeen ReadSpriteSnapshotFrame(const std::string& frame)
{
    SpriteSnapshotSeen seen;
    size_t at = 3 + 8;
    auto has = [&](size_t n) { return at + n <= frame.size(); };
    // Reads without a bounds check, so has() must pass first.
    auto u16 = [&] { uint16_t v = 0; std::memcpy(&v, frame.data() + at, 2); at += 2; return v; };
    auto i32 = [&] { int32_t v = 0; std::memcpy(&v, frame.data() + at, 4); at += 4; return v; };
    if (!has(2))
        return seen;
    seen.groups = u16();
    const uint16_t g = seen.groups;
    if (g & 0x0001) {
        if (!has(2)) return seen;
        const auto n = int16_t(u16());
        // The body is n four-byte entries and 11 more bytes: n = 2 steps over 19.
        if (n < 0 || !has(size_t(n) * 4 + 11)) return seen;
        at += size_t(n) * 4 + 11;
    }
    if (g & 0x0002) { if (!has(8)) return seen; seen.x = i32(); seen.y = i32(); }
    // The tests follow the order of the bytes, not of the bits: 0x0100 and 0x0200 come before
    // 0x0004.
    if (g & 0x0100) { if (!has(2)) return seen; at += 2; }
    if (g & 0x0200) { if (!has(2)) return seen; seen.facing = int16_t(u16()); }
    if (g & 0x0004) { if (!has(4)) return seen; at += 4; }
    if (g & 0x0008) { if (!has(4)) return seen; at += 4; }
    if (g & 0x0010) { if (!has(10)) return seen; at += 10; }
    if (g & 0x0020) {
        if (!has(2)) return seen;
        const auto m = int16_t(u16());
        if (m < 0 || !has(size_t(m) * 4)) return seen;
        at += size_t(m) * 4;
    }
    if (g & 0x0040) { if (!has(5)) return seen; at += 5; }
    if (g & 0x0080) { if (!has(11)) return seen; at += 11; }
    if (g & 0x0400) {
        if (!has(1)) return seen;
        const uint8_t l = uint8_t(frame[at++]);
        if (!has(l)) return seen;
        seen.area = frame.substr(at, l);
        at += l;
    }
    if (g & 0x0800) { if (!has(32)) return seen; at += 32; }
    // Exactly three bytes must follow the last group.
    seen.whole = at + 3 == frame.size();
    return seen;
}
