// Arbitrary bytes as a tile map: every overlay, tile-map entry and tile
// lookup entry, then every wall group with the polygons its lookup entries
// name and their vertices, all through the map's bounded accessors. Each
// walk is capped, so that a map stating huge sizes takes bounded time.

#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResTables.h"

#include <cstdint>

namespace {

struct Quiet {
    Quiet() { PellixLogSetEcho(false); }
};

struct FuzzTileMap : CResWED {
    ~FuzzTileMap() override { DropData(); }
};

constexpr int kWalkCap = 1 << 14;

uint16_t U16(const uint8_t* p, int at)
{
    return uint16_t(p[at] | p[at + 1] << 8);
}

uint32_t U32(const uint8_t* p, int at)
{
    return uint32_t(U16(p, at)) | uint32_t(U16(p, at + 2)) << 16;
}

volatile uint32_t g_sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Quiet quiet;
    auto bytes = FuzzBytes(data, size);
    FuzzTileMap map;
    map.SetData(bytes.data(), int(bytes.size()), false, true);
    if (!map.Demand())
        return 0;
    uint32_t sum = 0;
    for (int layer = 0; layer < 8; ++layer) {
        const uint8_t* overlay = map.GetOverlay(layer);
        if (!overlay)
            break;
        const int width = U16(overlay, 0), height = U16(overlay, 2);
        for (int i = 0; i < kWalkCap; ++i) {
            const uint8_t* entry = map.GetTileMapEntryByIndex(layer, i);
            if (!entry)
                break;
            sum += U16(entry, 0) + U16(entry, 2);
        }
        if (width > 0 && height > 0)
            if (const uint8_t* last = map.GetTileMapEntry(layer, width - 1, height - 1))
                sum += last[0];
        for (int i = 0; i < kWalkCap; ++i) {
            const int tile = map.GetTileLookupEntry(layer, i);
            if (tile < 0)
                break;
            sum += uint32_t(tile);
        }
    }
    int walked = 0;
    for (int group = 0; group < kWalkCap && walked < kWalkCap; ++group) {
        int start = 0, count = 0;
        if (!map.GetWallGroup(group, start, count))
            break;
        for (int k = 0; k < count && walked < kWalkCap; ++k, ++walked) {
            const uint8_t* wall = map.GetWallPolygon(map.GetPolygonLookupEntry(start + k));
            if (!wall)
                continue;
            const uint32_t first = U32(wall, 0), vertices = U32(wall, 4);
            if (const uint8_t* points = map.GetWallVertices(first, vertices))
                sum += points[0] + points[vertices * 4 - 1];
        }
    }
    g_sink = g_sink + sum;
    return 0;
}
