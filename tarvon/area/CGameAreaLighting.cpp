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
    pixels[0] = MapPixel(map, px, py, kWhite);
    pixels[1] = MapPixel(map, px + 1, py, pixels[0]);
    pixels[2] = MapPixel(map, px, py + 1, pixels[0]);
    pixels[3] = MapPixel(map, px + 1, py + 1, pixels[0]);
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
        const int level = m_view.m_nDayNightLevel;
        for (int i = 0; i < 4; ++i) {
            if (!useDay) {
                pixels[i] = nightPixels[i];
                continue;
            }
            uint32_t mixed = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const int day = int(pixels[i] >> shift & 0xFF), dark = int(nightPixels[i] >> shift & 0xFF);
                mixed |= uint32_t((day * level + dark * (255 - level)) / 256) << shift;
            }
            pixels[i] = mixed;
        }
    }
    const int fx = x % 16, fy = y % 12;
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = int(pixels[0] >> shift & 0xFF), b = int(pixels[1] >> shift & 0xFF);
        const int c = int(pixels[2] >> shift & 0xFF), d = int(pixels[3] >> shift & 0xFF);
        const int top = (a * (16 - fx) + b * fx) / 16;
        const int bottom = (c * (16 - fx) + d * fx) / 16;
        result |= uint32_t((top * (12 - fy) + bottom * fy) / 12) << shift;
    }
    return result;
}
