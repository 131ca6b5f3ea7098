#include "tarvon/area/CGameArea.h"

#include "tarvon/area/CAreaLoadedData.h"
#include "tarvon/objects/CGameObject.h"

#include <algorithm>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

const CResBitmap* MapData(const CResHelper<CResBitmap, 1>* holder)
{
    return holder && holder->GetRes() && holder->Demand() ? holder->GetRes() : nullptr;
}

// The pixel at (px, py), kept inside the map (objects may stand outside
// the area), and its right, lower and lower-right neighbours; a neighbour
// off the map takes the first pixel's colour.
void ReadFour(const CResBitmap& map, int px, int py, uint32_t (&pixels)[4])
{
    int width = 0, height = 0;
    if (map.GetSize(width, height) && width > 0 && height > 0) {
        px = std::clamp(px, 0, width - 1);
        py = std::clamp(py, 0, height - 1);
    }
    map.GetFourColors(px, py, kWhite, pixels);
}

// A colour's red, green and blue in 16-bit lanes from the bottom, so that
// each blend below works on the three at once: no lane's sum reaches 16
// bits, and the mask after a shift drops what the lane above shifted in.
constexpr uint64_t kLaneBytes = 0x000000FF00FF00FFull;

uint64_t Lanes(uint32_t rgb)
{
    return uint64_t(rgb & 0xFF) | uint64_t(rgb & 0xFF00) << 8 | uint64_t(rgb & 0xFF0000) << 16;
}

uint32_t FromLanes(uint64_t lanes)
{
    return uint32_t(lanes & 0xFF) | uint32_t(lanes >> 8 & 0xFF00) | uint32_t(lanes >> 16 & 0xFF0000);
}

constexpr uint32_t kAreaTypeExtendedNightBit = 0x40;

} // namespace

int32_t CGameArea::GetHeightOffsetAt(const CPoint& point, uint8_t listType)
{
    if (listType == DRAW_LIST_FLIGHT || !m_pLoadedData)
        return 0;
    if (point.x < 0 || point.y < 0 || point.x >= m_view.m_nAreaWidth || point.y >= m_view.m_nAreaHeight)
        return 0;
    const CResBitmap* map = MapData(&m_pLoadedData->m_heightMap);
    int width = 0, height = 0;
    if (!map || !map->GetSize(width, height) || point.x / 16 >= width || point.y / 12 >= height)
        return 0;
    int32_t offset = std::clamp(8 - int32_t(map->GetPixelIndex(point.x / 16, point.y / 12)), -7, 7);
    if (listType == DRAW_LIST_FRONT) {
        // A creature lying there lifts nothing: the body sinks into it.
        const uint8_t* mark = CellMarkAt(point);
        if (mark && *mark > 15)
            offset = std::max(offset - 7, -7);
    }
    return offset;
}

uint32_t CGameArea::GetLightingAt(const CPoint& point, uint8_t listType)
{
    const CResBitmap* map =
        listType == DRAW_LIST_FLIGHT || !m_pLoadedData ? nullptr : MapData(&m_pLoadedData->m_lightMap);
    if (!map)
        return kWhite;
    // Areas with a night light map blend it in by the view's wanted state
    // and day-night level; the others light by the day map alone.
    bool useDay = true, useNight = false;
    if (m_view.m_nAreaType & kAreaTypeExtendedNightBit) {
        useDay = (m_view.m_nNightWanted & CAreaView::STATE_DAY) != 0;
        useNight = (m_view.m_nNightWanted & CAreaView::STATE_NIGHT) != 0;
    }
    const CResBitmap* night =
        useNight && m_pLoadedData->m_nightLightMap ? MapData(m_pLoadedData->m_nightLightMap.get()) : nullptr;
    const int x = std::max(point.x, 0), y = std::max(point.y, 0);
    uint32_t pixels[4];
    if (night == nullptr || useDay) {
        const int sx = std::max<int>(1, m_lightMapScale.cx), sy = std::max<int>(1, m_lightMapScale.cy);
        ReadFour(*map, x / sx, y / sy, pixels);
    }
    if (night != nullptr) {
        uint32_t nightPixels[4];
        ReadFour(*night, x / 16, y / 12, nightPixels);
        const uint64_t level = m_view.m_nDayNightLevel;
        for (int i = 0; i < 4; ++i)
            pixels[i] = useDay ? FromLanes((Lanes(pixels[i]) * level + Lanes(nightPixels[i]) * (255 - level)) >> 8 &
                                           kLaneBytes)
                               : nightPixels[i];
    }
    // Across within 16 pixels, then down within 12.
    const uint64_t fx = uint64_t(x % 16), fy = uint64_t(y % 12);
    const uint64_t top = (Lanes(pixels[0]) * (16 - fx) + Lanes(pixels[1]) * fx) >> 4 & kLaneBytes;
    const uint64_t bottom = (Lanes(pixels[2]) * (16 - fx) + Lanes(pixels[3]) * fx) >> 4 & kLaneBytes;
    const uint64_t down = top * (12 - fy) + bottom * fy;
    return uint32_t(down & 0xFFFF) / 12 | uint32_t(down >> 16 & 0xFFFF) / 12 << 8 |
           uint32_t(down >> 32 & 0xFFFF) / 12 << 16;
}
