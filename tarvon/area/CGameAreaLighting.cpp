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

// A pixel as red | green << 8 | blue << 16; off the bitmap: the fallback.
uint32_t MapPixel(const CResBitmap& map, int x, int y, uint32_t fallback)
{
    CResBitmapColor colour;
    if (!map.GetPixelColor(x, y, colour))
        return fallback;
    return uint32_t(colour.rgbRed) | uint32_t(colour.rgbGreen) << 8 | uint32_t(colour.rgbBlue) << 16;
}

} // namespace

int32_t CGameArea::GetHeightOffsetAt(const CPoint& point, uint8_t listType)
{
    if (listType == DRAW_LIST_FLIGHT || !m_pLoadedData)
        return 0;
    if (point.x < 0 || point.y < 0 || point.x > m_view.m_nAreaWidth || point.y > m_view.m_nAreaHeight)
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
    // The day map alone; the night map's blend comes with the day-night
    // lighting of the area.
    const int sx = std::max<int>(1, m_lightMapScale.cx), sy = std::max<int>(1, m_lightMapScale.cy);
    const int x = std::max(point.x, 0), y = std::max(point.y, 0);
    const uint32_t p00 = MapPixel(*map, x / sx, y / sy, kWhite);
    const uint32_t p10 = MapPixel(*map, x / sx + 1, y / sy, p00);
    const uint32_t p01 = MapPixel(*map, x / sx, y / sy + 1, p00);
    const uint32_t p11 = MapPixel(*map, x / sx + 1, y / sy + 1, p00);
    const int fx = x % 16, fy = y % 12;
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = int(p00 >> shift & 0xFF), b = int(p10 >> shift & 0xFF);
        const int c = int(p01 >> shift & 0xFF), d = int(p11 >> shift & 0xFF);
        const int top = (a * (16 - fx) + b * fx) / 16;
        const int bottom = (c * (16 - fx) + d * fx) / 16;
        result |= uint32_t((top * (12 - fy) + bottom * fy) / 12) << shift;
    }
    return result;
}
